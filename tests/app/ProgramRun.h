#pragma once
// The real program run from a test: its exit status and everything it printed.
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace siren::test {

struct ProgramRun {
    int status = -1;
    std::string output; // stdout and stderr
};

// `environment` (VAR=value ...) and `arguments` go to a shell as written.
inline ProgramRun runProgram(const std::string& environment, const std::string& arguments) {
    ProgramRun r;
    const std::string command = environment + " '" + SIREN_BINARY + "' " + arguments + " 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) r.output.append(buf, n);
    const int status = ::pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

} // namespace siren::test
