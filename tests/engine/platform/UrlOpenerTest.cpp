#include "engine/core/Log.h"
#include "engine/platform/UrlOpener.h"
#include "engine/prefs/TestFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sys/stat.h>
#include <thread>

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

    std::string waitForOutput() {
        for (int i = 0; i < 2000 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return TestFolder::read(out);
    }
};

TEST_F(UrlOpenerLaunch, PassesTheAddressAsOneArgumentWithoutAShell) {
    UrlOpener opener(program.string());
    const std::string url = "https://example.com/?a=$(touch${IFS}" + (dir / "pwned").string() + ")&b=`id`;c='x'";
    ASSERT_TRUE(opener.open(url));
    EXPECT_EQ(waitForOutput(), url + "\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    // The finished launcher is collected without ever blocking.
    for (int i = 0; i < 2000 && opener.runningChildren() > 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        opener.reapFinished();
    }
    EXPECT_EQ(opener.runningChildren(), 0u);
}

TEST_F(UrlOpenerLaunch, RefusedAddressStartsNothing) {
    UrlOpener opener(program.string());
    LogCapture log;
    EXPECT_FALSE(opener.open("file:///etc/shadow"));
    EXPECT_EQ(opener.runningChildren(), 0u);
    EXPECT_EQ(log.lines().size(), 1u);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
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
