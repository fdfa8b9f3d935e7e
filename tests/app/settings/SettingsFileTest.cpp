/*
 * Covers the settings file from text to Settings and back: parseSettings and settingsToJson work
 * on strings, while readSettings and writeSettings add the file, its folders and the log. Reading
 * gives a complete Settings whatever the input, with defaults standing in for what is absent or
 * bad, and a list of problems beside it. readSettings folds those problems into one log line. The
 * tests also use paths that are not regular files, and environment variables that move the file. A
 * LogCapture is made before the call whose messages it should hold.
 */
#include "app/settings/Settings.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "engine/core/Log.h"
#include "tests/engine/platform/EnvGuard.h"
#include "tests/engine/prefs/NamedPipe.h"
#include "tests/engine/prefs/TestFolder.h"

namespace siren {
namespace {

namespace fs = std::filesystem;
using test::TestFolder;

TEST(SettingsFile, MissingFileGivesDefaultsQuietly) {
    TestFolder dir;
    LogCapture log;
    auto r = readSettings(dir / "settings.json");
    // A first run has no file, which is a normal state: found tells it apart from a file that was
    // read, and neither a problem nor a log line comes of it.
    EXPECT_FALSE(r.found);
    EXPECT_TRUE(r.problems.empty());
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(r.settings.audio.music, AudioSettings{}.music);
    EXPECT_EQ(r.settings.input.actions[size_t(Action::Throttle)], defaultBindings(Action::Throttle));
}

TEST(SettingsFile, WrittenSettingsReadBackTheSame) {
    TestFolder dir;
    Settings s;
    // These three values are exact in binary, so they can be compared with EXPECT_EQ after the
    // trip through text. The 0.3 of the dead zone is not exact, and EXPECT_FLOAT_EQ is used for
    // it.
    s.audio = {0.25f, 0.5f, 0.75f};
    s.display.fullscreen = true;
    s.display.width = 1920;
    s.display.height = 1080;
    s.display.vsync = false;
    s.display.gles = true;
    s.display.safeInset = 96;
    s.accessibility.colourVision = ColourVision::Tritanopia;
    s.accessibility.textScale = 1.25f;
    s.accessibility.uiScale = 1.5f;
    s.accessibility.reduceFlashing = true;
    s.accessibility.captions = true;
    s.accessibility.handbrake = PressMode::Toggle;
    s.input.deadZone = 0.3f;
    s.input.actions[size_t(Action::Siren)] = {"K", "pad:leftshoulder"};
    // An empty list means that the action has no binding. It has to be written out as an empty
    // list, because an action left out of the file reads back with its default keys.
    s.input.actions[size_t(Action::Screenshot)] = {};
    s.input.axes[size_t(Axis::Throttle)] = {"pad:lefty-"};
    const fs::path file = dir / "deep" / "folder" / "settings.json"; // folders made on the way
    ASSERT_TRUE(writeSettings(file, s));
    // The writer must leave no temporary file beside the finished one.
    EXPECT_FALSE(fs::exists(dir / "deep" / "folder" / "settings.json.tmp"));
    LogCapture log;
    auto r = readSettings(file);
    // The streamed front() is evaluated only when the check fails, which is when the list has an
    // entry to show.
    EXPECT_TRUE(r.problems.empty()) << r.problems.front();
    EXPECT_EQ(r.settings.audio.master, 0.25f);
    EXPECT_EQ(r.settings.audio.effects, 0.75f);
    EXPECT_TRUE(r.settings.display.fullscreen);
    EXPECT_EQ(r.settings.display.width, 1920);
    // The inset is optional: with no value set it must come back as no value, not as 0, which
    // would be an inset of its own.
    EXPECT_FALSE(r.settings.display.vsync);
    EXPECT_FLOAT_EQ(r.settings.input.deadZone, 0.3f);
    EXPECT_EQ(r.settings.input.actions[size_t(Action::Siren)], (std::vector<std::string>{"K", "pad:leftshoulder"}));
    EXPECT_TRUE(r.settings.input.actions[size_t(Action::Screenshot)].empty());
    EXPECT_EQ(r.settings.input.axes[size_t(Axis::Throttle)], std::vector<std::string>{"pad:lefty-"});
    EXPECT_TRUE(r.settings.display.gles);
    EXPECT_EQ(r.settings.display.safeInset, 96);
    EXPECT_EQ(r.settings.accessibility, s.accessibility);
    EXPECT_TRUE(log.lines().empty());
    // Left out, the inset is the display's own.
    EXPECT_FALSE(parseSettings(settingsToJson(Settings{})).settings.display.safeInset);
}

TEST(SettingsFile, OnScreenControlsReadByNameAndABadOneIsReported) {
    struct Case {
        const char* json;
        OnScreenControls mode;
        const char* problem;
    };
    // A null problem means the text must parse without complaint. Otherwise the string only has to
    // occur within the one message, so the last case pins the field's name and leaves the wording
    // open. An unknown word and a value of the wrong type both fall back to Auto.
    for (const Case& c : {Case{R"({"controls": {"onScreen": "always"}})", OnScreenControls::Always, nullptr},
                          Case{R"({"controls": {"onScreen": "never"}})", OnScreenControls::Never, nullptr},
                          Case{R"({})", OnScreenControls::Auto, nullptr},
                          Case{R"({"controls": {"onScreen": "sometimes"}})", OnScreenControls::Auto,
                               "field 'controls.onScreen': expected \"auto\", \"always\" or \"never\""},
                          Case{R"({"controls": {"onScreen": true}})", OnScreenControls::Auto, "controls.onScreen"}}) {
        auto r = parseSettings(c.json);
        EXPECT_EQ(r.settings.controls.onScreen, c.mode) << c.json;
        if (c.problem) {
            ASSERT_EQ(r.problems.size(), 1u) << c.json;
            EXPECT_NE(r.problems[0].find(c.problem), std::string::npos) << r.problems[0];
        } else {
            EXPECT_TRUE(r.problems.empty()) << c.json;
        }
    }
}

TEST(SettingsFile, LeftOutFieldsKeepTheirDefaults) {
    // Defaults are filled in field by field, even inside a section that is present: music is given
    // and master is not, siren is given and brake is not.
    auto r = parseSettings(R"({ "audio": { "music": 0.1 }, "input": { "actions": { "siren": ["J"] } } })");
    EXPECT_TRUE(r.problems.empty());
    EXPECT_FLOAT_EQ(r.settings.audio.music, 0.1f);
    EXPECT_EQ(r.settings.audio.master, AudioSettings{}.master);
    EXPECT_EQ(r.settings.input.actions[size_t(Action::Siren)], std::vector<std::string>{"J"});
    EXPECT_EQ(r.settings.input.actions[size_t(Action::Brake)], defaultBindings(Action::Brake));
}

// Each bad file: one log line naming the file and the field; that field at its default; the file untouched.
TEST(SettingsFile, BadFilesNameTheFieldAndUseDefaults) {
    // A parser that calls itself for each bracket could run out of stack on 100000 of them, so the
    // depth limit has to stop it first. The string is a named variable because the table keeps
    // only its c_str() pointer, which must stay valid through the loop.
    const std::string deepSettings = "{\"audio\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    // Each field entry is a part of the expected log line, not the whole of it. In the first case
    // the text is 11 bytes long and stops where a value is due, so the error is at byte 11 counted
    // from 0, which is column 12 counted from 1.
    const struct {
        const char* name;
        const char* text;
        const char* field;
    } cases[] = {
        {"not JSON", "{ \"audio\": ", "not valid JSON at byte 11 (line 1, column 12)"},
        {"not an object", "[1, 2]", "'(top level)': expected an object"},
        {"volume too loud", R"({ "audio": { "master": 3, "music": 0.5 } })", "'audio.master': expected a number from 0 to 1"},
        {"volume as text", R"({ "audio": { "effects": "loud" } })", "'audio.effects'"},
        {"audio not an object", R"({ "audio": 1 })", "'audio': expected an object"},
        {"fullscreen as number", R"({ "display": { "fullscreen": 1 } })", "'display.fullscreen': expected true or false"},
        {"width too small", R"({ "display": { "width": 10 } })", "'display.width': expected a whole number"},
        {"unknown action", R"({ "input": { "actions": { "fly": ["F"] } } })", "'input.actions.fly': unknown action"},
        {"unknown key", R"({ "input": { "actions": { "brake": ["S", "Bogus"] } } })",
         "'input.actions.brake[1]': unknown input \"Bogus\""},
        {"binding not a list", R"({ "input": { "actions": { "brake": "S" } } })", "'input.actions.brake': expected a list"},
        {"button as an axis", R"({ "input": { "axes": { "steer": ["pad:a"] } } })", "'input.axes.steer[0]': \"pad:a\" is not a controller axis"},
        {"dead zone too big", R"({ "input": { "deadZone": 1 } })", "'input.deadZone'"},
        {"unknown section", R"({ "vidoe": {} })", "'vidoe': unknown setting"},
        {"unknown graphics api", R"({ "display": { "api": "vulkan" } })", "'display.api': expected \"gl\" or \"gles\""},
        {"inset below zero", R"({ "display": { "safeInset": -4 } })", "'display.safeInset'"},
        {"colour vision unknown", R"({ "accessibility": { "colourVision": "mono" } })",
         "'accessibility.colourVision': expected \"off\", \"deuteranopia\""},
        {"text size not offered", R"({ "accessibility": { "textSize": 1.4 } })",
         "'accessibility.textSize': expected 1, 1.25 or 1.5"},
        {"ui scale as text", R"({ "accessibility": { "uiScale": "big" } })", "'accessibility.uiScale'"},
        {"siren neither hold nor toggle", R"({ "accessibility": { "siren": "tap" } })",
         "'accessibility.siren': expected \"hold\" or \"toggle\""},
        {"captions as a number", R"({ "accessibility": { "captions": 1 } })", "'accessibility.captions': expected true or false"},
        {"unknown accessibility setting", R"({ "accessibility": { "bigger": true } })", "'accessibility.bigger': unknown setting"},
        // Numbers past a double's range are the file's problem, not the end of the program.
        {"volume beyond a double", R"({"audio":{"master":1e999}})", "a number is too large"},
        {"a bare huge number", "1e380", "a number is too large"},
        {"nested too deep", deepSettings.c_str(), "nested more than 64 levels deep"},
        // Names from the file are shown with their control characters escaped.
        {"control characters in a name", "{ \"vid\\u001b[2Jeo\": {} }", "'vid\\x1b[2Jeo': unknown setting"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, so the count of directory entries at the end sees
        // only what this one read left behind.
        TestFolder dir;
        const fs::path file = dir / "settings.json";
        TestFolder::write(file, c.text);
        LogCapture log;
        auto r = readSettings(file);
        ASSERT_EQ(log.lines().size(), 1u);
        const std::string& line = log.lines()[0];
        EXPECT_NE(line.find(file.string()), std::string::npos) << line;
        EXPECT_NE(line.find(c.field), std::string::npos) << line;
        // The same default checks run for every case, whichever field is bad. That also shows that
        // a fault in one section does not disturb the others.
        EXPECT_EQ(r.settings.audio.master, AudioSettings{}.master);
        EXPECT_EQ(r.settings.audio.effects, AudioSettings{}.effects);
        EXPECT_EQ(r.settings.display.width, DisplaySettings{}.width);
        EXPECT_FALSE(r.settings.display.fullscreen);
        EXPECT_EQ(r.settings.input.actions[size_t(Action::Brake)], defaultBindings(Action::Brake));
        EXPECT_EQ(r.settings.input.axes[size_t(Axis::Steer)], InputBindings::defaultAxisBindings()[size_t(Axis::Steer)]);
        EXPECT_EQ(r.settings.accessibility, AccessibilitySettings{});
        EXPECT_FALSE(r.settings.display.gles);
        EXPECT_FALSE(r.settings.display.safeInset);
        EXPECT_EQ(TestFolder::read(file), c.text); // left in place, as it was
        // The single entry is settings.json itself: reading a bad file makes no backup, no renamed
        // copy and no repaired one.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    }
}

TEST(SettingsFile, GoodFieldsBesideABadOneAreKept) {
    auto r = parseSettings(R"({ "audio": { "master": -1, "music": 0.3 }, "display": { "vsync": false } })");
    // Only the bad field falls back. Music stays at 0.3 although it sits in the same object as the
    // refused master, so one typing mistake does not cost the player the rest of the file.
    ASSERT_EQ(r.problems.size(), 1u);
    EXPECT_EQ(r.settings.audio.master, AudioSettings{}.master);
    EXPECT_FLOAT_EQ(r.settings.audio.music, 0.3f);
    EXPECT_FALSE(r.settings.display.vsync);
}

TEST(SettingsFile, SeveralProblemsStillMakeOneLine) {
    TestFolder dir;
    TestFolder::write(dir / "settings.json", R"({ "audio": { "master": 9, "music": 9, "effects": 9 } })");
    LogCapture log;
    auto r = readSettings(dir / "settings.json");
    // The result lists all three problems, while the log stays at one line that counts the last of
    // them as \"and 1 more\". Code that needs the full list has to take it from the result.
    EXPECT_EQ(r.problems.size(), 3u);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("and 1 more"), std::string::npos) << log.lines()[0];
}

TEST(SettingsFile, UnreadableOrUnwritablePathsAreReported) {
    TestFolder dir;
    fs::create_directories(dir / "settings.json"); // a folder where the file should be
    LogCapture log;
    auto r = readSettings(dir / "settings.json");
    EXPECT_EQ(log.count("not a regular file"), 1);
    // A folder cannot be replaced by the file, so the write reports failure through its return
    // value and the log. The folder must survive, and the temporary file must not be left behind.
    EXPECT_FALSE(writeSettings(dir / "settings.json", r.settings));
    EXPECT_EQ(log.count("settings not saved"), 1);
    EXPECT_TRUE(fs::is_directory(dir / "settings.json"));
    EXPECT_FALSE(fs::exists(dir / "settings.json.tmp"));
}

TEST(SettingsFile, NamedPipeIsRefusedWithoutWaiting) {
    TestFolder dir;
    const fs::path file = dir / "settings.json";
    // Opening a named pipe for reading normally blocks until something opens it for writing, which
    // would hang the program at startup. The kind of file therefore has to be found out without
    // such an open.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    LogCapture log;
    SettingsReadResult r;
    // When the read did not finish by itself the test stops here, as the values in r would say
    // nothing about a refused pipe.
    if (!test::finishesWithoutWaitingOn(file, [&] { r = readSettings(file); })) {
        ADD_FAILURE() << "readSettings waits for a writer on the pipe";
        return;
    }
    EXPECT_EQ(r.settings.audio.master, AudioSettings{}.master);
    EXPECT_EQ(log.count("is a named pipe, not a regular file"), 1);
}

TEST(SettingsFile, LivesInTheConfigFolderFromTheEnvironment) {
    // Both variables are handed to the guard before the test changes either of them.
    test::EnvGuard env({"HOME", "XDG_CONFIG_HOME"});
    // No value stands for an unset variable, which is a different state from one set to an empty
    // string. Both lead to .config under HOME, and so does a relative path, since it would depend
    // on the folder the program was started from. Only the absolute path is used as given.
    const struct {
        const char* name;
        std::optional<std::string> xdg;
        fs::path expected;
    } cases[] = {
        {"unset", std::nullopt, "/home/ana/.config/siren-city/settings.json"},
        {"empty", "", "/home/ana/.config/siren-city/settings.json"},
        {"relative", "conf", "/home/ana/.config/siren-city/settings.json"},
        {"absolute", "/etc/xdg-test", "/etc/xdg-test/siren-city/settings.json"},
    };
    ::setenv("HOME", "/home/ana", 1);
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::EnvGuard::set("XDG_CONFIG_HOME", c.xdg);
        // The path has to be worked out from the environment on each call: one kept from the first
        // case would fail the last.
        EXPECT_EQ(settingsFilePath(), c.expected);
    }
}

} // namespace
} // namespace siren
