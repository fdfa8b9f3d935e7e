/*
 * Checks what a PreferenceStore keeps across runs, using real files in a folder made for each
 * test. In most tests one store sets values and saves, then a second store loads the same path, so
 * what passes has gone through the disk and not just memory. The tests also follow the dirty flag,
 * the backup that a later save leaves beside the file, and the log, which stays empty on a first
 * start and gets one line when a backup is restored.
 */
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace siren {
namespace {

using test::TestFolder;

class PreferenceStoreTest : public ::testing::Test {
protected:
    // Declared before file, whose initialiser uses it; members are built in declaration order.
    // Google Test makes a new fixture for each test, so no test sees another's files.
    TestFolder dir;
    std::filesystem::path file = dir / "prefs.json";

    // A store that knows only what is on disk now; changes another store has not saved do not show
    // in it.
    PreferenceStore loaded() {
        PreferenceStore s(file);
        s.load();
        return s;
    }
};

TEST_F(PreferenceStoreTest, ValuesSurviveSaveAndLoad) {
    PreferenceStore s(file);
    s.load();
    s.setInt("currency", 250);
    s.setInt("min", std::numeric_limits<int32_t>::min());
    s.setInt("max", std::numeric_limits<int32_t>::max());
    s.setString("savedTime", "12/24/2026 09:00:00");
    s.setString("empty", "");
    s.setString("tricky \"key\"\n", "quote \" backslash \\ newline \n tab \t nul-free \xc3\xa9\xe2\x82\xac");
    ASSERT_TRUE(s.save());

    PreferenceStore r = loaded();
    EXPECT_EQ(r.getInt("currency"), 250);
    EXPECT_EQ(r.getInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(r.getInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(r.getString("savedTime"), "12/24/2026 09:00:00");
    EXPECT_TRUE(r.hasKey("empty"));
    // The default differs from the stored text, so an empty result proves the key was found.
    EXPECT_EQ(r.getString("empty", "def"), "");
    EXPECT_EQ(r.getString("tricky \"key\"\n"), "quote \" backslash \\ newline \n tab \t nul-free \xc3\xa9\xe2\x82\xac");
    EXPECT_FALSE(r.dirty());
}

TEST_F(PreferenceStoreTest, AKeyHoldsEitherAnIntOrAText) {
    PreferenceStore s(file);
    s.setInt("k", 5);
    // A getter of the other type behaves as if the key were absent and returns the caller's
    // default.
    EXPECT_EQ(s.getString("k", "def"), "def");
    s.setString("k", "five");
    EXPECT_EQ(s.getInt("k", -1), -1);
    EXPECT_EQ(s.getString("k"), "five");
    // Setting one type has to drop the other: a file with the same key in both groups is refused
    // on load.
    s.setInt("k", 6);
    EXPECT_EQ(s.getInt("k"), 6);
    ASSERT_TRUE(s.save());
    PreferenceStore r = loaded();
    EXPECT_EQ(r.getInt("k"), 6);
    EXPECT_EQ(r.getString("k", "def"), "def");
    EXPECT_EQ(r.getInt("absent", 42), 42);
}

TEST_F(PreferenceStoreTest, DirtyFollowsRealChanges) {
    PreferenceStore s(file);
    s.load();
    EXPECT_FALSE(s.dirty());
    s.setInt("a", 1);
    s.setString("b", "x");
    EXPECT_TRUE(s.dirty());
    ASSERT_TRUE(s.save());
    EXPECT_FALSE(s.dirty());
    // Writing what is already there, or deleting what is not, changes nothing.
    s.setInt("a", 1);
    s.setString("b", "x");
    s.deleteKey("never-there");
    EXPECT_FALSE(s.dirty());
    s.deleteKey("a");
    EXPECT_TRUE(s.dirty());
    EXPECT_FALSE(s.hasKey("a"));
    PreferenceStore r = loaded();
    EXPECT_FALSE(r.dirty());
    EXPECT_TRUE(r.hasKey("a")); // the delete was never saved
}

TEST_F(PreferenceStoreTest, DeleteAllEmptiesTheFileToo) {
    PreferenceStore s(file);
    s.setInt("a", 1);
    s.setString("b", "x");
    ASSERT_TRUE(s.save());
    s.deleteAll();
    EXPECT_FALSE(s.hasKey("a"));
    EXPECT_FALSE(s.hasKey("b"));
    ASSERT_TRUE(s.save());
    PreferenceStore r = loaded();
    EXPECT_FALSE(r.hasKey("a"));
    EXPECT_FALSE(r.hasKey("b"));
}

TEST_F(PreferenceStoreTest, SaveKeepsThePreviousVersionAsBackup) {
    PreferenceStore s(file);
    s.load();
    s.setInt("gen", 1);
    ASSERT_TRUE(s.save());
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.bak")); // nothing earlier to keep
    s.setInt("gen", 2);
    ASSERT_TRUE(s.save());
    s.setInt("gen", 3);
    // Third save: prefs.json goes from 2 to 3, and the backup goes from 1 to 2.
    ASSERT_TRUE(s.save());

    PreferenceStore bak(dir / "prefs.json.bak");
    bak.load();
    EXPECT_EQ(bak.getInt("gen"), 2);
    EXPECT_EQ(loaded().getInt("gen"), 3);
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.json.bak.tmp"));
}

// Someone deleting the file while the game runs must not stop every later save.
TEST_F(PreferenceStoreTest, FileRemovedWhileRunningIsWrittenAgain) {
    PreferenceStore s(file);
    s.load();
    s.setInt("gen", 1);
    ASSERT_TRUE(s.save());
    std::filesystem::remove(file);
    s.setInt("gen", 2);
    EXPECT_TRUE(s.save());
    EXPECT_EQ(loaded().getInt("gen"), 2);
}

TEST_F(PreferenceStoreTest, MissingFileIsAQuietFirstStart) {
    // Capture starts before the load, so a line written during it would be seen.
    LogCapture log;
    PreferenceStore s = loaded();
    EXPECT_FALSE(s.hasKey("currency"));
    EXPECT_FALSE(s.dirty());
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(PreferenceStoreTest, SaveCreatesMissingFolders) {
    PreferenceStore s(dir / "a" / "b" / "prefs.json");
    s.load();
    s.setInt("x", 1);
    ASSERT_TRUE(s.save());
    PreferenceStore r(dir / "a" / "b" / "prefs.json");
    r.load();
    EXPECT_EQ(r.getInt("x"), 1);
}

TEST_F(PreferenceStoreTest, MissingFileWithABackupRestoresTheBackup) {
    {
        PreferenceStore s(file);
        s.setInt("gen", 1);
        ASSERT_TRUE(s.save());
        s.setInt("gen", 2);
        // The first save has nothing to back up; this one keeps generation 1 as the backup while
        // the file gets 2.
        ASSERT_TRUE(s.save());
    }
    std::filesystem::remove(file);
    LogCapture log;
    PreferenceStore s = loaded();
    EXPECT_EQ(s.getInt("gen"), 1);
    EXPECT_TRUE(s.dirty()); // prefs.json does not hold these values
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains(file.string() + " is missing"));
    EXPECT_TRUE(log.contains("prefs.json.bak"));
}

// Texts with invalid UTF-8 must not make save() throw or fail.
TEST_F(PreferenceStoreTest, InvalidUtf8IsReplacedNotFatal) {
    PreferenceStore s(file);
    // The bytes 0xff and 0xfe cannot occur anywhere in valid UTF-8.
    s.setString("name", std::string("ab\xff\xfe", 4));
    ASSERT_TRUE(s.save());
    std::string v = loaded().getString("name");
    // Only the valid start is fixed. What stands in for the bad bytes is left open, as long as
    // they do not come back unchanged.
    EXPECT_EQ(v.substr(0, 2), "ab");
    EXPECT_NE(v, std::string("ab\xff\xfe", 4));
}

} // namespace
} // namespace siren
