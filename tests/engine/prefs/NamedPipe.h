#pragma once
// For tests of readers given a named pipe: a reader that opens it blocking would wait for a writer
// forever, so the call runs aside and the test gives up on it after a while.
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <unistd.h>

namespace siren::test {

// Runs f(); false when it was still waiting after 20 s (a writer is then opened on `pipe`, so that
// the stuck reader can finish before the test goes on).
template <class F>
bool finishesWithoutWaitingOn(const std::filesystem::path& pipe, F&& f) {
    auto running = std::async(std::launch::async, std::forward<F>(f));
    if (running.wait_for(std::chrono::seconds(20)) == std::future_status::ready) return true;
    int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    running.wait();
    if (fd >= 0) ::close(fd);
    return false;
}

} // namespace siren::test
