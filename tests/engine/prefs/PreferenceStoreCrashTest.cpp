// A process killed at any moment of a save leaves a complete file behind: one generation of
// values, never a mix, never nothing once a save has succeeded.
#include "engine/core/Log.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/prefs/TestFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace siren {
namespace {

using test::TestFolder;
namespace fs = std::filesystem;

constexpr int kKeys = 50;
constexpr int kRounds = 220;

std::string keyName(int i) { return "mission.progress.key" + std::to_string(i); }

// Child: continue from what is on disk, save generation after generation, tell the parent about
// each save that returned true. Never returns.
[[noreturn]] void saveForever(const fs::path& file, int reportFd) {
    PreferenceStore s(file);
    s.load();
    int32_t gen = s.getInt(keyName(0));
    for (;;) {
        ++gen;
        for (int i = 0; i < kKeys; ++i) s.setInt(keyName(i), gen);
        s.setString("generation", "gen " + std::to_string(gen));
        if (s.save()) {
            if (::write(reportFd, &gen, sizeof gen) != sizeof gen) ::_exit(3);
        }
    }
}

// Average time of one save of the same shape, so kills can be spread over a save on any machine
// (sanitizer builds save many times slower).
long microsPerSave(const fs::path& dir) {
    PreferenceStore s(dir / "calibrate.json");
    const auto start = std::chrono::steady_clock::now();
    constexpr int kSaves = 20;
    for (int gen = 1; gen <= kSaves; ++gen) {
        for (int i = 0; i < kKeys; ++i) s.setInt(keyName(i), gen);
        s.setString("generation", "gen " + std::to_string(gen));
        s.save();
    }
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    return std::max<long>(1, static_cast<long>(us.count()) / kSaves);
}

// Waits until the child reports its first save; false if none came within 5 s.
bool readFirstReport(int fd, int32_t& gen) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 5000) != 1) return false;
    return ::read(fd, &gen, sizeof gen) == sizeof gen;
}

void sleepMicros(long us) {
    timespec ts{us / 1'000'000, (us % 1'000'000) * 1000};
    while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

TEST(PreferenceStoreCrash, KilledMidSaveLeavesOneCompleteGeneration) {
    TestFolder dir;
    const fs::path file = dir / "prefs.json";
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    // Up to two saves' worth, so kills land inside saves and between them.
    std::uniform_int_distribution<long> delay(0, 2 * microsPerSave(dir.path()));
    fs::remove(dir / "calibrate.json");
    fs::remove(dir / "calibrate.json.bak");

    LogCapture log;
    int32_t confirmed = 0; // the newest generation whose save() returned true
    int roundsWithSaves = 0;
    for (int round = 0; round < kRounds; ++round) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            saveForever(file, fds[1]);
        }
        ::close(fds[1]);
        int32_t reported = 0;
        bool any = false;
        // Most rounds kill a child that is saving; every eighth may also kill it while it starts.
        if (round % 8 != 0) {
            any = readFirstReport(fds[0], reported);
            if (!any) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, nullptr, 0);
                ::close(fds[0]);
                FAIL() << "round " << round << ": the child saved nothing within 5 s";
            }
            confirmed = reported;
        }
        sleepMicros(delay(rng));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child ended on its own, status " << status;
        while (::read(fds[0], &reported, sizeof reported) == sizeof reported) {
            confirmed = reported;
            any = true;
        }
        ::close(fds[0]);
        roundsWithSaves += any;

        PreferenceStore s(file);
        s.load();
        SCOPED_TRACE("round " + std::to_string(round) + ", confirmed generation " + std::to_string(confirmed));
        if (!s.hasKey(keyName(0))) {
            ASSERT_EQ(confirmed, 0) << "values lost after a successful save";
            continue;
        }
        const int32_t gen = s.getInt(keyName(0));
        // A save may have finished just before the kill but after its report.
        ASSERT_TRUE(gen == confirmed || gen == confirmed + 1) << "loaded generation " << gen;
        for (int i = 1; i < kKeys; ++i) ASSERT_EQ(s.getInt(keyName(i), -1), gen) << keyName(i);
        ASSERT_EQ(s.getString("generation"), "gen " + std::to_string(gen));
        confirmed = gen;
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    for (auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find("broken"), std::string::npos) << e.path();
    // The kills must have hit running saves, not only start-ups.
    EXPECT_GT(roundsWithSaves, kRounds / 2);
}

} // namespace
} // namespace siren
