// Reading automation scripts: every bad line is caught before anything runs, with its line number.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "engine/automation/ScriptParser.h"
#include "tests/engine/prefs/NamedPipe.h"
#include "tests/engine/prefs/TestFolder.h"

namespace siren::test {
namespace {

// Checks that script text becomes a list of commands, or one error naming the script and line,
// without running anything. A table of faulty scripts is fed one by one through a parameterised
// test, and further tests read good scripts back command by command. The last ones read from disk,
// where the kind and size of the file are checked as well as its text.
struct BadLine {
    const char* script;
    int line;
    const char* message; // a part of the error after "t.script:LINE: "
};

class BadScriptTest : public ::testing::TestWithParam<BadLine> {};

// Runs once for each row of the table below. The error must begin with the exact file and line,
// while the message may stand anywhere after it, so a row needs to give just the telling part.
TEST_P(BadScriptTest, NamesLineAndProblem) {
    const BadLine& c = GetParam();
    Script s;
    std::string error;
    ASSERT_FALSE(parseScript(c.script, "t.script", s, error)) << c.script;
    std::string prefix = "t.script:" + std::to_string(c.line) + ": ";
    // Searching backwards from position 0 can match only at the start, so this is a starts-with
    // test.
    EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, BadScriptTest,
    ::testing::Values(
        BadLine{"wait 1\nclik Start", 2, "unknown command 'clik'"},
        BadLine{"# a comment\n\nexpect sceen Menu", 3, "unknown command 'expect sceen'"},
        BadLine{"wait", 1, "wait: missing arguments (usage: wait SECONDS)"},
        BadLine{"wait 1 2", 1, "wait: too many arguments"},
        BadLine{"wait soon", 1, "SECONDS: 'soon' is not a number"},
        BadLine{"wait -1", 1, "SECONDS must be 0 or more"},
        BadLine{"wait 0x10", 1, "is not a number"},
        BadLine{"wait nan", 1, "is not a number"},
        BadLine{"frames 2.5", 1, "not a whole number 0 or above"},
        BadLine{"frames -3", 1, "not a whole number 0 or above"},
        BadLine{"click", 1, "click: missing arguments"},
        BadLine{"click \"\"", 1, "an empty object name"},
        BadLine{"key jump", 1, "unknown key 'jump'"},
        BadLine{"hold throttle 1.5 2", 1, "VALUE must be between -1 and 1"},
        BadLine{"hold siren 1 2", 1, "'siren' is not a driving action"},
        BadLine{"autopilot maybe", 1, "'maybe' is not one of on|off"},
        BadLine{"set clock tomorrow", 1, "set clock"},
        // Beyond what the clock can hold: refused here rather than overflowing when it is set.
        BadLine{"set clock 6146-12-24T09:00", 1, "the year 6146 is outside 1678-2261"},
        BadLine{"set clock 3000-01-01T00:00", 1, "the year 3000 is outside"},
        BadLine{"set clock 1600-01-01T00:00Z", 1, "the year 1600 is outside"},
        BadLine{"advance clock 999999999d", 1, "at most 36500d"},
        // Control characters from the script are shown escaped, never sent raw to the terminal.
        BadLine{"clik\x1b[2J", 1, "unknown command 'clik\\x1b[2J'"},
        BadLine{"advance clock 5 minutes", 1, "too many arguments"},
        BadLine{"advance clock 5x", 1, "advance clock"},
        BadLine{"set net sometimes", 1, "not one of online|offline"},
        BadLine{"set ads fill 2", 1, "fill must be between 0 and 1"},
        BadLine{"set ads latency -1", 1, "latency must be 0 seconds or more"},
        BadLine{"set ads failcode 2.5", 1, "failcode must be a whole number"},
        BadLine{"set ads speed 1", 1, "not one of fill|latency|failcode"},
        BadLine{"set pref coins lots", 1, "neither a whole number nor a quoted text"},
        BadLine{"expect pref coins lots", 1, "neither a whole number, a quoted text nor absent"},
        BadLine{"call LevelManager", 1, "call: missing arguments"},
        BadLine{"expect near Car 1 2 3", 1, "missing arguments"},
        BadLine{"expect near Car 1 2 3 -1", 1, "RADIUS must be 0 or more"},
        BadLine{"expect interactable Play yes", 1, "'yes' is not true or false"},
        BadLine{"expect field Timer 1", 1, "'Timer' is not TYPE.FIELD"},
        BadLine{"expect field Cars/Car.1@Timer 1", 1, "is not TYPE.FIELD or PATH@TYPE.FIELD"},
        BadLine{"expect events", 1, "missing arguments"},
        BadLine{"expect progression begin GamePlay Level 1", 1, "not one of start|complete|fail"},
        BadLine{"expect progression start GamePlay Level one", 1, "SCORE: 'one' is not a whole number"},
        BadLine{"expect ad banner ready", 1, "'ready' is not a state of banner (shown|hidden)"},
        BadLine{"expect ad rewarded shown", 1, "not a state of rewarded (ready|showing|none)"},
        BadLine{"expect ad video none", 1, "not one of banner|mrec"},
        BadLine{"ad skip", 1, "not one of close|finish"},
        BadLine{"expect no opened \"x\"", 1, "too many arguments"},
        BadLine{"expect text Title \"open", 1, "a quoted text is not closed"},
        BadLine{"expect text Title \"a\"b", 1, "a space must follow the quoted text"},
        BadLine{"expect text Title a\"b\"", 1, "a quote inside the word"},
        BadLine{"until", 1, "until: needs a condition"},
        BadLine{"until scene Menu within", 1, "until: within needs SECONDS"},
        BadLine{"until scene Menu within soon", 1, "until: within needs SECONDS"},
        BadLine{"until wait 3", 1, "until: unknown command 'expect wait'"},
        BadLine{"until expect scene", 1, "until: expect scene: missing arguments"},
        BadLine{"wait 1\r\nframes x\r\n", 2, "frames"}));

// The text is parsed twice: whole, to see that the bad tenth line is the one reported, then cut
// short, to look at the commands before it.
TEST(ScriptParserTest, ReadsCommandsArgumentsAndComments) {
    const char* text =
        "#! args: --seed 3\n"
        "wait 1.5   # trailing comment\n"
        "click \"Menu Panel/Play\"\n"
        "expect text Title \"say \\\"hi\\\" \\\\ bye\"\n"
        "set const activeMode 2\n"
        "expect event prefix \"PoliceMode:\"\n"
        "expect event prefix\n"
        "expect no log \"error:\"\n"
        "call LevelManager loadLevel 3\n"
        "expect color #ff0000 # not a comment? it is: # starts a word\n";
    Script s;
    std::string error;
    // The last line is an unknown command; everything before it reads.
    ASSERT_FALSE(parseScript(text, "t.script", s, error));
    EXPECT_NE(error.find("t.script:10: unknown command 'expect color'"), std::string::npos) << error;

    // Keeps the characters before the last line, so nine lines remain. The first is a comment,
    // which leaves eight commands.
    std::string good(text, std::string(text).rfind("expect color"));
    ASSERT_TRUE(parseScript(good, "t.script", s, error)) << error;
    ASSERT_EQ(s.commands.size(), 8u);
    EXPECT_EQ(s.commands[0].name, "wait");
    // The opening "#!" line gives no command but still counts as a line.
    EXPECT_EQ(s.commands[0].line, 2);
    ASSERT_EQ(s.commands[0].args.size(), 1u);
    EXPECT_EQ(s.commands[1].args[0].text, "Menu Panel/Play");
    EXPECT_TRUE(s.commands[1].args[0].quoted);
    EXPECT_EQ(s.commands[2].args[1].text, "say \"hi\" \\ bye");
    EXPECT_EQ(s.commands[3].name, "set const");
    // "expect event" would fit this line too; the longer name wins when an argument is left over
    // for it.
    EXPECT_EQ(s.commands[4].name, "expect event prefix");
    EXPECT_EQ(s.commands[4].args[0].text, "PoliceMode:");
    // Alone, "prefix" is the event id.
    EXPECT_EQ(s.commands[5].name, "expect event");
    EXPECT_EQ(s.commands[5].args[0].text, "prefix");
    EXPECT_EQ(s.commands[6].name, "expect no log");
    EXPECT_EQ(s.commands[7].name, "call");
    // The words after "call" stay separate arguments: the type, the operation and its value.
    EXPECT_EQ(s.commands[7].args.size(), 3u);
}

// A condition is stored inside its until command under its full name, with "expect" added where
// the script left it out.
TEST(ScriptParserTest, UntilTakesAnyConditionWithOrWithoutExpect) {
    Script s;
    std::string error;
    ASSERT_TRUE(parseScript("until scene GamePlay\n"
                            "until expect text Timer \"0:59\" within 90\n"
                            "until no log \"loading\" within 0\n",
                            "t.script", s, error))
        << error;
    ASSERT_EQ(s.commands.size(), 3u);
    ASSERT_TRUE(s.commands[0].condition);
    EXPECT_EQ(s.commands[0].condition->name, "expect scene");
    // Without "within" the limit is 30 seconds.
    EXPECT_DOUBLE_EQ(s.commands[0].withinSeconds, 30);
    EXPECT_EQ(s.commands[1].condition->name, "expect text");
    EXPECT_EQ(s.commands[1].condition->args[1].text, "0:59");
    EXPECT_DOUBLE_EQ(s.commands[1].withinSeconds, 90);
    EXPECT_EQ(s.commands[2].condition->name, "expect no log");
    // Zero is a limit in its own right and does not fall back to the default.
    EXPECT_DOUBLE_EQ(s.commands[2].withinSeconds, 0);
    // "within" as the text being waited for is not the limit.
    ASSERT_TRUE(parseScript("until log \"within\"\n", "t.script", s, error)) << error;
    // The same Script is used again, and its first command is now the new one, so a parse replaces
    // what was there and does not add to it.
    EXPECT_EQ(s.commands[0].condition->args[0].text, "within");
}

TEST(ScriptParserTest, MissingFileIsNamed) {
    Script s;
    std::string error;
    EXPECT_FALSE(readScriptFile("/nonexistent/dir/x.script", s, error));
    EXPECT_NE(error.find("/nonexistent/dir/x.script"), std::string::npos) << error;
    // An empty name gets a message of its own, as there would be no path to show in the error.
    EXPECT_FALSE(readScriptFile("", s, error));
    EXPECT_NE(error.find("file name is empty"), std::string::npos) << error;
}

// Only a regular file of sensible size is a script: anything else is refused at once, never read
// until the memory runs out or waited on forever.
TEST(ScriptParserTest, FoldersDevicesPipesAndHugeFilesAreRefused) {
    test::TestFolder dir;
    const std::string fifo = (dir / "pipe.script").string();
    // Nothing ever writes to this pipe, so a plain blocking open for reading would wait forever.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = (dir / "huge.script").string();
    {
        // Every line is a valid command, which leaves the size as the sole reason to refuse the
        // file. At 7 bytes a line the loop stops at 599187 lines, or 4194309 bytes, just 5 over
        // the limit.
        std::string line = "wait 0\n";
        std::string text;
        while (text.size() <= 4u * 1024 * 1024) text += line;
        test::TestFolder::write(huge, text);
    }
    // Reading /dev/zero would never reach an end, and the pipe would never start, so the kind of
    // file has to be found out before its content is read.
    const struct {
        std::string path;
        const char* message;
    } cases[] = {
        {dir.path().string(), "is a folder, not a regular file"},
        {"/dev/zero", "is a device, not a regular file"},
        {fifo, "is a named pipe, not a regular file"},
        {huge, "is larger than the limit of 4194304 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        Script s;
        std::string error;
        // Starts as true so that the check below passes only if the reader ran and returned false.
        bool ok = true;
        // The read goes through a helper that reports false if it got stuck on the pipe, so a
        // reader that blocks makes this test fail and does not hang the whole run. The results are
        // then skipped, as they say nothing about the refusal.
        if (!test::finishesWithoutWaitingOn(fifo, [&] { ok = readScriptFile(c.path, s, error); })) {
            ADD_FAILURE() << "reading the script waits for a writer";
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

} // namespace
} // namespace siren::test
