// Files that cannot be read: set aside untouched, the previous copy used if it reads, else
// defaults, with exactly one log line each time.
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "engine/prefs/NamedPipe.h"

namespace siren {
namespace {

using test::TestFolder;
namespace fs = std::filesystem;

const std::string kGood = R"({"version":1,"ints":{"currency":250,"unlockedLevels":3},"strings":{"savedTime":"x"}})";

struct BadFile {
    const char* name;
    std::string bytes;
};

std::vector<BadFile> badFiles() {
    std::string binary;
    for (int i = 0; i < 1024; ++i) binary += static_cast<char>((i * 37 + 11) & 0xff);
    std::string huge = R"({"version":1,"ints":{"currency":1}})";
    huge += std::string(10 * 1024 * 1024, ' ');
    // 66,000 nested lists as one value (about 130 KB): deep enough to overflow any reader that recurses.
    const std::string deep = R"({"version":1,"ints":{"a":)" + std::string(66000, '[') + std::string(66000, ']') + "}}";
    return {
        {"truncated", kGood.substr(0, kGood.size() / 2)},
        {"empty", ""},
        {"binary garbage", binary},
        {"int written as a text", R"({"version":1,"ints":{"currency":"250"}})"},
        {"int beyond 32 bits", R"({"version":1,"ints":{"currency":3000000000}})"},
        {"int below 32 bits", R"({"version":1,"ints":{"currency":-2147483649}})"},
        {"int with a fraction", R"({"version":1,"ints":{"currency":2.5}})"},
        {"text written as a number", R"({"version":1,"strings":{"savedTime":5}})"},
        {"ints not an object", R"({"version":1,"ints":[1,2]})"},
        {"key both int and text", R"({"version":1,"ints":{"k":1},"strings":{"k":"a"}})"},
        {"top level an array", R"([{"version":1}])"},
        {"top level a number", "42"},
        {"no version", R"({"ints":{"currency":1}})"},
        {"unknown version", R"({"version":2,"ints":{"currency":1}})"},
        {"over 10 MB", huge},
        {"nested 66,000 deep", deep},
        {"number beyond a double", R"({"version":1,"ints":{"currency":1e999}})"},
        {"key given twice", R"({"version":1,"ints":{"currency":1,"currency":900000}})"},
    };
}

enum class Backup { Good, Missing, Bad };

std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    return out;
}

TEST(PreferenceStoreRecovery, BadFileIsSetAsideAndTheBackupOrDefaultsUsed) {
    for (const BadFile& bad : badFiles()) {
        for (Backup backup : {Backup::Good, Backup::Missing, Backup::Bad}) {
            SCOPED_TRACE(std::string(bad.name) + (backup == Backup::Good ? ", good backup" :
                                                  backup == Backup::Missing ? ", no backup" : ", bad backup"));
            TestFolder dir;
            const fs::path file = dir / "prefs.json";
            const fs::path bak = dir / "prefs.json.bak";
            if (backup == Backup::Good) TestFolder::write(bak, kGood);
            if (backup == Backup::Bad) TestFolder::write(bak, "{\"version\":1,");
            TestFolder::write(file, bad.bytes);

            LogCapture log;
            PreferenceStore s(file);
            s.load();

            if (backup == Backup::Good) {
                EXPECT_EQ(s.getInt("currency"), 250);
                EXPECT_EQ(s.getString("savedTime"), "x");
            } else {
                EXPECT_FALSE(s.hasKey("currency"));
            }
            ASSERT_EQ(log.lines().size(), 1u);
            const std::string& line = log.lines()[0];
            EXPECT_NE(line.find(file.string()), std::string::npos) << line;
            EXPECT_NE(line.find(".broken-"), std::string::npos) << line;
            const char* outcome = backup == Backup::Good ? "restored" : "default";
            EXPECT_NE(line.find(outcome), std::string::npos) << line;
            EXPECT_LT(line.size(), 1000u); // a readable line, not the file dumped into the log

            EXPECT_FALSE(fs::exists(file));
            auto aside = filesStartingWith(dir.path(), "prefs.json.broken-");
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_TRUE(TestFolder::read(aside[0]) == bad.bytes);
            if (backup == Backup::Bad) {
                EXPECT_FALSE(fs::exists(bak));
                EXPECT_EQ(filesStartingWith(dir.path(), "prefs.json.bak.broken-").size(), 1u);
            }

            // The game goes on: the next save writes a good file and leaves the good backup alone.
            s.setInt("unlockedLevels", 4);
            ASSERT_TRUE(s.save());
            log.clear();
            PreferenceStore again(file);
            again.load();
            EXPECT_TRUE(log.lines().empty());
            EXPECT_EQ(again.getInt("unlockedLevels"), 4);
            if (backup == Backup::Good) {
                EXPECT_EQ(TestFolder::read(bak), kGood);
            }
            EXPECT_EQ(filesStartingWith(dir.path(), "prefs.json.broken-").size(), 1u);
        }
    }
}

TEST(PreferenceStoreRecovery, FolderInPlaceOfTheFileIsSetAside) {
    TestFolder dir;
    fs::create_directory(dir / "prefs.json");
    TestFolder::write(dir / "prefs.json" / "inside", "kept");
    LogCapture log;
    PreferenceStore s(dir / "prefs.json");
    s.load();
    EXPECT_EQ(log.lines().size(), 1u);
    auto aside = filesStartingWith(dir.path(), "prefs.json.broken-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(TestFolder::read(aside[0] / "inside"), "kept");
    s.setInt("a", 1);
    EXPECT_TRUE(s.save());
}

TEST(PreferenceStoreRecovery, SetAsideFilesAreNeverOverwritten) {
    TestFolder dir;
    const fs::path file = dir / "prefs.json";
    // Several bad files within the same second get names of their own.
    for (int i = 0; i < 3; ++i) {
        TestFolder::write(file, "bad " + std::to_string(i));
        LogCapture log;
        PreferenceStore s(file);
        s.load();
        EXPECT_EQ(log.lines().size(), 1u);
    }
    auto aside = filesStartingWith(dir.path(), "prefs.json.broken-");
    ASSERT_EQ(aside.size(), 3u);
    std::vector<std::string> contents;
    for (auto& p : aside) contents.push_back(TestFolder::read(p));
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"bad 0", "bad 1", "bad 2"}));
}

// A store that saves without loading first must not turn a file it cannot read into the backup,
// nor replace it.
TEST(PreferenceStoreRecovery, SaveWithoutLoadSetsAForeignFileAside) {
    TestFolder dir;
    const fs::path file = dir / "prefs.json";
    TestFolder::write(dir / "prefs.json.bak", kGood);
    TestFolder::write(file, "not ours");
    LogCapture log;
    PreferenceStore s(file);
    s.setInt("currency", 1);
    ASSERT_TRUE(s.save());
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(TestFolder::read(dir / "prefs.json.bak"), kGood);
    auto aside = filesStartingWith(dir.path(), "prefs.json.broken-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(TestFolder::read(aside[0]), "not ours");
}

// A named pipe where the file should be: refused at once as not a regular file, never waited on.
TEST(PreferenceStoreRecovery, NamedPipeInPlaceOfTheFileIsSetAsideWithoutWaiting) {
    TestFolder dir;
    const fs::path file = dir / "prefs.json";
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    TestFolder::write(dir / "prefs.json.bak", kGood);
    LogCapture log;
    PreferenceStore s(file);
    if (!test::finishesWithoutWaitingOn(file, [&] { s.load(); })) {
        ADD_FAILURE() << "load() waits for a writer on the pipe";
        return;
    }
    EXPECT_EQ(s.getInt("currency"), 250);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("is a named pipe, not a regular file"), std::string::npos) << log.lines()[0];
    EXPECT_EQ(filesStartingWith(dir.path(), "prefs.json.broken-").size(), 1u);
}

// A file that cannot be opened is not a corrupt file: it may hold the player's progress behind a
// permission. It stays where it is, the game runs on the backup, and saving waits until it reads.
TEST(PreferenceStoreRecovery, FileThatCannotBeOpenedIsKeptAndSavesWaitForIt) {
    struct Cause {
        const char* name;
        std::function<void(const fs::path&)> make; // turns a good prefs.json unreadable
        std::function<void(const fs::path&)> undo;
    };
    std::vector<Cause> causes = {
        // A link to itself cannot be opened by anyone, root included.
        {"link loop",
         [](const fs::path& f) {
             fs::rename(f, fs::path(f) += ".real");
             fs::create_symlink(f.filename(), f);
         },
         [](const fs::path& f) {
             fs::remove(f);
             fs::rename(fs::path(f) += ".real", f);
         }},
    };
    if (::geteuid() != 0) // root reads whatever the permissions say
        causes.push_back({"no read permission", [](const fs::path& f) { ::chmod(f.c_str(), 0); },
                          [](const fs::path& f) { ::chmod(f.c_str(), 0644); }});
    for (const Cause& cause : causes) {
        SCOPED_TRACE(cause.name);
        TestFolder dir;
        const fs::path file = dir / "prefs.json";
        const std::string mine = R"({"version":1,"ints":{"currency":999}})";
        TestFolder::write(file, mine);
        TestFolder::write(dir / "prefs.json.bak", kGood);
        cause.make(file);

        LogCapture log;
        PreferenceStore s(file);
        s.load();
        EXPECT_EQ(s.getInt("currency"), 250); // the backup, in memory
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find("cannot be opened"), std::string::npos) << log.lines()[0];
        EXPECT_NE(log.lines()[0].find("kept"), std::string::npos) << log.lines()[0];
        EXPECT_TRUE(filesStartingWith(dir.path(), "prefs.json.broken-").empty());

        s.setInt("unlockedLevels", 5);
        EXPECT_FALSE(s.save());
        EXPECT_FALSE(s.save()); // tried again, reported once
        EXPECT_EQ(log.lines().size(), 2u);
        EXPECT_TRUE(s.dirty());
        EXPECT_EQ(TestFolder::read(dir / "prefs.json.bak"), kGood);

        cause.undo(file); // the player mends the permission: the next save goes through
        EXPECT_EQ(TestFolder::read(file), mine);
        ASSERT_TRUE(s.save());
        PreferenceStore again(file);
        again.load();
        EXPECT_EQ(again.getInt("unlockedLevels"), 5);
        EXPECT_EQ(TestFolder::read(dir / "prefs.json.bak"), mine); // their file became the backup
    }
}

} // namespace
} // namespace siren
