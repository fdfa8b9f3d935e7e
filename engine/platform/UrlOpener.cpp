/*
 * Checks a web address and hands it to a launcher program in a child process. open does not wait
 * for the launcher: it keeps the process id in children_, and later calls collect those that have
 * ended. True from open therefore means that the launcher started, not that a page appeared.
 * waitForLaunchers is the blocking counterpart, which waits for all those still listed.
 */
#include "engine/platform/UrlOpener.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace siren {
namespace {

constexpr std::size_t kMaxUrlLength = 8192;

// `prefix` must be given in lower case, as only `s` is folded. Only A to Z are folded, whatever
// the locale.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = s[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

} // namespace

UrlOpener::UrlOpener(std::string program) : program_(std::move(program)) {}

UrlOpener::~UrlOpener() {
    // Launchers still running are left to finish on their own; init reaps them after we exit.
    reapFinished();
}

bool UrlOpener::isAllowed(std::string_view url, std::string& why) {
    if (url.empty()) {
        why = "the address is empty";
        return false;
    }
    if (url.size() > kMaxUrlLength) {
        why = "the address is longer than " + std::to_string(kMaxUrlLength) + " characters";
        return false;
    }
    for (unsigned char c : url) {
        // The unsigned type matters: as negative chars, bytes from 0x80 up would count as control
        // characters.
        if (c <= 0x20 || c == 0x7f) {
            why = "the address contains whitespace or a control character";
            return false;
        }
    }
    std::size_t rest;
    if (startsWithNoCase(url, "https://")) rest = 8;
    else if (startsWithNoCase(url, "http://")) rest = 7;
    else {
        why = "only http:// and https:// addresses are opened";
        return false;
    }
    std::string_view authority = url.substr(rest);
    // The path is cut off first so that an @ inside it is not taken for the end of the user part.
    // "a:b@host:80/x" becomes "a:b@host:80", then "host:80", and at last "host".
    authority = authority.substr(0, authority.find_first_of("/?#"));
    if (auto at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
    std::string_view host = authority;
    if (!host.empty() && host.front() == '[') {
        auto close = host.find(']');
        // Brackets hold an IPv6 address, whose own colons must not be read as the start of a port.
        // A missing closing bracket gives an empty host, refused below.
        host = close == std::string_view::npos ? std::string_view{} : host.substr(1, close - 1);
    } else {
        host = host.substr(0, host.find(':'));
    }
    if (host.empty()) {
        why = "the address has no host";
        return false;
    }
    return true;
}

std::string UrlOpener::forLog(std::string_view url) { return printableForLog(url, 200); }

bool UrlOpener::open(const std::string& url) {
    reapFinished();
    std::string why;
    if (!isAllowed(url, why)) {
        Log::warning("Refused to open \"" + forLog(url) + "\": " + why);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The browser must not read the game's terminal.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // argv needs writable strings, hence the copies. The address is one argument and no shell
    // reads it, so characters such as & keep no special meaning.
    std::string program = program_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    // The error comes back as the result, not through errno. The program is looked up in PATH when
    // its name has no slash.
    int err = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        Log::error("Could not open \"" + forLog(url) + "\": starting " + program_ + " failed: " + std::strerror(err));
        return false;
    }
    children_.push_back(pid);
    return true;
}

void UrlOpener::reapFinished() {
    auto finished = [](pid_t pid) {
        int status = 0;
        pid_t r;
        do {
            // With WNOHANG a result of 0 means still running, so that process stays listed.
            r = ::waitpid(pid, &status, WNOHANG);
        } while (r < 0 && errno == EINTR);
        // r < 0 (ECHILD): someone else reaped it, e.g. SIGCHLD set to SIG_IGN. Forget it.
        return r != 0;
    };
    children_.erase(std::remove_if(children_.begin(), children_.end(), finished), children_.end());
}

std::size_t UrlOpener::waitForLaunchers() {
    std::size_t waited = 0;
    for (pid_t pid : children_) {
        int status = 0;
        pid_t r;
        do {
            r = ::waitpid(pid, &status, 0);
        } while (r < 0 && errno == EINTR);
        // A process already collected elsewhere gives -1 and is not counted.
        if (r == pid) ++waited;
    }
    // The system may reuse collected process ids, so none may stay for a later wait.
    children_.clear();
    return waited;
}

} // namespace siren
