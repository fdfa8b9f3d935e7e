// The command table against the documented script commands: every command has one way to be
// carried out, and the table and docs/automation.md list the same commands.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/automation/ScriptCommands.h"

namespace siren::test {
namespace {

std::vector<std::string> wordsOf(const std::string& s) {
    std::vector<std::string> out;
    std::istringstream in(s);
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// The command a documented form such as `expect pref KEY absent` stands for: the longest name of
// the table whose words begin it ("" for none).
std::string commandOfForm(const std::string& form) {
    const std::vector<std::string> words = wordsOf(form);
    std::string best;
    size_t bestWords = 0;
    for (const ScriptCommandSpec& s : scriptCommands()) {
        const std::vector<std::string> name = wordsOf(s.name);
        if (name.size() <= bestWords || name.size() > words.size()) continue;
        if (std::equal(name.begin(), name.end(), words.begin())) {
            best = s.name;
            bestWords = name.size();
        }
    }
    return best;
}

TEST(ScriptCommands, EachIsAnActionOrAnExpectationAndNamedOnce) {
    std::set<std::string> names;
    for (const ScriptCommandSpec& s : scriptCommands()) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(names.insert(s.name).second) << "named twice";
        EXPECT_NE(s.run == nullptr, s.evaluate == nullptr) << "needs exactly one of a handler and an evaluator";
        EXPECT_EQ(std::string(s.name).rfind("expect ", 0) == 0, s.isCondition()) << "only expect commands are conditions";
        EXPECT_EQ(findScriptCommand(s.name), &s);
    }
    EXPECT_EQ(findScriptCommand("expect nothing"), nullptr);
}

TEST(ScriptCommands, TheTableAndTheDocumentedListAgree) {
    std::ifstream in(std::string(SIREN_TEST_DATA) + "/../../docs/automation.md");
    ASSERT_TRUE(in) << "docs/automation.md";
    std::set<std::string> documented;
    bool inTable = false;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("| command |", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable || line.rfind("|---", 0) == 0) continue;
        if (line.rfind("|", 0) != 0) break;
        // The first cell holds one or more forms in backticks: `autopilot on` / `autopilot off`.
        const std::string cell = line.substr(1, line.find('|', 1) - 1);
        for (size_t open = cell.find('`'); open != std::string::npos; open = cell.find('`', open + 1)) {
            size_t close = cell.find('`', open + 1);
            ASSERT_NE(close, std::string::npos) << line;
            const std::string form = cell.substr(open + 1, close - open - 1);
            const std::string command = commandOfForm(form);
            EXPECT_FALSE(command.empty()) << "documented but not in the table: " << form;
            documented.insert(command);
            open = close;
        }
    }
    for (const ScriptCommandSpec& s : scriptCommands())
        EXPECT_TRUE(documented.count(s.name)) << "in the table but not documented: " << s.name;
}

} // namespace
} // namespace siren::test
