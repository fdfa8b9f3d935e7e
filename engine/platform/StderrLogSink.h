#pragma once
// The desktop's debug log on stderr, warnings and errors marked. Debug lines print only once
// setVerbose(true) (the --verbose option) has been called; the level is the process's own, like
// stderr itself. Installed by the desktop platform and the script runs for as long as they live.
#include "engine/core/Log.h"

#include <string>

namespace siren {

class StderrLogSink {
public:
    StderrLogSink();
    ~StderrLogSink();
    StderrLogSink(const StderrLogSink&) = delete;
    StderrLogSink& operator=(const StderrLogSink&) = delete;

    // "warning: text" for a warning; info and debug lines as they are. One line, newline included.
    static std::string format(LogLevel level, const std::string& line);
    // Whether a line of this level goes to stderr.
    static bool prints(LogLevel level);
    static void setVerbose(bool on);

private:
    int id_;
};

} // namespace siren
