#pragma once
// The desktop's debug log: every line on stderr, warnings and errors marked. Installed by the
// desktop platform for as long as it lives.
#include "engine/core/Log.h"

#include <string>

namespace siren {

class StderrLogSink {
public:
    StderrLogSink();
    ~StderrLogSink();
    StderrLogSink(const StderrLogSink&) = delete;
    StderrLogSink& operator=(const StderrLogSink&) = delete;

    // "warning: text" for a warning; info lines as they are. One line, newline included.
    static std::string format(LogLevel level, const std::string& line);

private:
    int id_;
};

} // namespace siren
