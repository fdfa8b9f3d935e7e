// Saves that cannot be written: the old file stays, save() says false, the log says it once.
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/TestFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

namespace siren {
namespace {

using test::TestFolder;
namespace fs = std::filesystem;

// Root (as in CI) writes through chmod 0555; find out whether it stops writes here.
bool chmodStopsWrites(const fs::path& dir) {
    ::chmod(dir.c_str(), 0555);
    fs::path probe = dir / "probe";
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.c_str());
    ::chmod(dir.c_str(), 0755);
    return false;
}

struct Failure {
    const char* name;
    // Makes the next save fail; returns what undoes it.
    std::function<std::function<void()>(const fs::path& dir)> make;
};

std::vector<Failure> failures() {
    return {
        {"read-only folder",
         [](const fs::path& dir) -> std::function<void()> {
             if (chmodStopsWrites(dir)) return [dir] { ::chmod(dir.c_str(), 0755); };
             // Running as root: a folder where the temporary file goes blocks the write just as well.
             fs::create_directory(dir / "prefs.json.tmp");
             return [dir] { fs::remove(dir / "prefs.json.tmp"); };
         }},
        {"disk full (file size limit)",
         [](const fs::path&) -> std::function<void()> {
             rlimit old{};
             ::getrlimit(RLIMIT_FSIZE, &old);
             auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
             rlimit small = old;
             small.rlim_cur = 16;
             ::setrlimit(RLIMIT_FSIZE, &small);
             return [old, oldHandler] {
                 ::setrlimit(RLIMIT_FSIZE, &old);
                 std::signal(SIGXFSZ, oldHandler);
             };
         }},
    };
}

TEST(PreferenceStoreSaveFailure, OldFileKeptFalseReturnedLoggedOnce) {
    for (const Failure& f : failures()) {
        SCOPED_TRACE(f.name);
        TestFolder dir;
        const fs::path file = dir / "prefs.json";
        PreferenceStore s(file);
        s.load();
        s.setInt("currency", 100);
        ASSERT_TRUE(s.save());
        const std::string before = TestFolder::read(file);

        LogCapture log;
        auto undo = f.make(dir.path());
        s.setInt("currency", 200);
        EXPECT_FALSE(s.save());
        s.setInt("currency", 300);
        EXPECT_FALSE(s.save());
        EXPECT_FALSE(s.save());
        undo();

        ASSERT_EQ(log.lines().size(), 1u);
        const std::string& line = log.lines()[0];
        EXPECT_NE(line.find(file.string()), std::string::npos) << line;
        EXPECT_NE(line.find("errno"), std::string::npos) << line;
        EXPECT_NE(line.find("previous file is kept"), std::string::npos) << line;
        EXPECT_EQ(TestFolder::read(file), before);
        EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp"));
        // The game goes on with what it has in memory.
        EXPECT_EQ(s.getInt("currency"), 300);
        EXPECT_TRUE(s.dirty());

        ASSERT_TRUE(s.save());
        PreferenceStore r(file);
        r.load();
        EXPECT_EQ(r.getInt("currency"), 300);

        // After a success the same failure is news again.
        undo = f.make(dir.path());
        s.setInt("currency", 400);
        EXPECT_FALSE(s.save());
        undo();
        EXPECT_EQ(log.lines().size(), 2u);
    }
}

TEST(PreferenceStoreSaveFailure, FolderThatCannotBeCreated) {
    TestFolder dir;
    TestFolder::write(dir / "occupied", "a file where the folder should be");
    LogCapture log;
    PreferenceStore s(dir / "occupied" / "prefs.json");
    s.load();
    EXPECT_TRUE(log.lines().empty());
    s.setInt("a", 1);
    EXPECT_FALSE(s.save());
    EXPECT_FALSE(s.save());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find((dir / "occupied").string()), std::string::npos) << log.lines()[0];
    EXPECT_EQ(TestFolder::read(dir / "occupied"), "a file where the folder should be");
}

} // namespace
} // namespace siren
