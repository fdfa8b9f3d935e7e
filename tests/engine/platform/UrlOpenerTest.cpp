#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"
#include "engine/prefs/TestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace siren {
namespace {

using test::TestFolder;
namespace fs = std::filesystem;

TEST(UrlOpener, AllowsOnlyHttpAndHttpsWithAHost) {
    struct Case {
        std::string url;
        bool allowed;
    };
    const std::vector<Case> cases = {
        {"https://example.com", true},
        {"http://example.com/path?q=1#top", true},
        {"HTTPS://Example.COM/", true},
        {"https://user@example.com:8443/x", true},
        {"https://[::1]:8080/", true},
        {"https://example.com/$(touch${IFS}x);`id`|&", true}, // harmless: no shell ever sees it
        {"", false},
        {"example.com", false},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"market://details?id=x", false},
        {"https://", false},
        {"https:///path", false},
        {"https://?q", false},
        {"https://user@/x", false},
        {"https://:8080/", false},
        {"https://[]/", false},
        {"https:example.com", false},
        {"--help", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--new-window", false},
        {"https://example.com/\t", false},
        {std::string("https://example.com/\0x", 22), false},
        {"https://example.com/\x7f", false},
        {"https://example.com/" + std::string(9000, 'a'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(UrlOpener::forLog(c.url));
        std::string why;
        EXPECT_EQ(UrlOpener::isAllowed(c.url, why), c.allowed) << why;
        if (!c.allowed) {
            EXPECT_FALSE(why.empty());
        }
    }
}

TEST(UrlOpener, ForLogEscapesControlCharacters) {
    EXPECT_EQ(UrlOpener::forLog("a\nb\x1b[2J"), "a\\x0ab\\x1b[2J");
    EXPECT_LT(UrlOpener::forLog(std::string(1000, 'x')).size(), 210u);
}

class UrlOpenerLaunch : public ::testing::Test {
protected:
    TestFolder dir;
    fs::path out = dir / "opened.txt";
    fs::path program = dir / "fake-xdg-open";

    void SetUp() override {
        // Writes its arguments, one a line, then exits.
        TestFolder::write(program, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out.string() +
                                       ".part'\nmv '" + out.string() + ".part' '" + out.string() + "'\n");
        ::chmod(program.c_str(), 0755);
    }

};

TEST_F(UrlOpenerLaunch, PassesTheAddressAsOneArgumentWithoutAShell) {
    UrlOpener opener(program.string());
    const std::string url = "https://example.com/?a=$(touch${IFS}" + (dir / "pwned").string() + ")&b=`id`;c='x'";
    ASSERT_TRUE(opener.open(url));
    EXPECT_EQ(opener.runningChildren(), 1u);
    // The launcher has written its arguments once it has exited: wait for it, not for a time.
    EXPECT_EQ(opener.waitForLaunchers(), 1u);
    EXPECT_EQ(TestFolder::read(out), url + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_EQ(opener.runningChildren(), 0u);
}

TEST_F(UrlOpenerLaunch, ReapingNeverWaitsForALauncherStillRunning) {
    // A launcher that stays until the test lets it go: it reads a line from a pipe.
    const fs::path gate = dir / "gate";
    ASSERT_EQ(::mkfifo(gate.c_str(), 0600), 0);
    const fs::path held = dir / "held-xdg-open";
    TestFolder::write(held, "#!/bin/sh\nread line < '" + gate.string() + "'\n");
    ::chmod(held.c_str(), 0755);
    UrlOpener opener(held.string());
    ASSERT_TRUE(opener.open("https://example.com"));
    opener.reapFinished(); // would hang the test if it waited
    EXPECT_EQ(opener.runningChildren(), 1u);
    // Read-write, so the open never waits for the launcher; the line lets it exit.
    int fd = ::open(gate.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "go\n", 3), 3);
    EXPECT_EQ(opener.waitForLaunchers(), 1u);
    ::close(fd);
    EXPECT_EQ(opener.runningChildren(), 0u);
}

TEST_F(UrlOpenerLaunch, RefusedAddressStartsNothing) {
    UrlOpener opener(program.string());
    LogCapture log;
    EXPECT_FALSE(opener.open("file:///etc/shadow"));
    EXPECT_EQ(log.lines().size(), 1u);
    // Nothing was started, so nothing can write later: no wait proves more than this.
    EXPECT_EQ(opener.runningChildren(), 0u);
    EXPECT_EQ(opener.waitForLaunchers(), 0u);
    EXPECT_FALSE(fs::exists(out));
}

TEST(UrlOpener, MissingProgramIsReportedNotFatal) {
    UrlOpener opener("siren-no-such-program-for-urls");
    LogCapture log;
    EXPECT_FALSE(opener.open("https://example.com"));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("siren-no-such-program-for-urls"));
}

} // namespace
} // namespace siren
