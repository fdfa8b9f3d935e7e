#pragma once
// Hands an address to the desktop's browser: `xdg-open URL`, started directly with an argument
// vector (never through a shell, so nothing in the address is interpreted). The launch does not
// wait for the program; finished launchers are reaped later by reapFinished(), which only ever
// waits for the children this opener started.
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace siren {

class UrlOpener {
public:
    // `program` is looked up on PATH; tests pass their own.
    explicit UrlOpener(std::string program = "xdg-open");
    ~UrlOpener();
    UrlOpener(const UrlOpener&) = delete;
    UrlOpener& operator=(const UrlOpener&) = delete;

    // True for "http://" or "https://" (any letter case) followed by a host, with no whitespace or
    // control characters anywhere. Otherwise false, with `why` saying what is wrong.
    static bool isAllowed(std::string_view url, std::string& why);
    // The address made safe for a log line: control characters escaped, long ones cut.
    static std::string forLog(std::string_view url);

    // Checks the address and starts the program. False, with one log line, when the address is
    // refused or the program could not be started.
    bool open(const std::string& url);

    // Collects launchers that have exited; never blocks. Called by every open() too.
    void reapFinished();
    std::size_t runningChildren() const { return children_.size(); }
    // Blocks until every launcher this opener started has exited (tests, a shutdown that must not
    // leave them behind); returns how many it waited for.
    std::size_t waitForLaunchers();

private:
    std::string program_;
    std::vector<pid_t> children_;
};

} // namespace siren
