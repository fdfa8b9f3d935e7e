/*
 * Registers a callback with Log for as long as the object lives; a line goes through prints, then
 * format, then to stderr. The callback uses nothing of the object, and all sinks share one verbose
 * flag.
 */
#include "engine/platform/StderrLogSink.h"

#include <atomic>
#include <cstdio>

namespace siren {

namespace {
// Atomic because one thread may log while another changes it.
std::atomic<bool> gVerbose{false};
} // namespace

bool StderrLogSink::prints(LogLevel level) { return level != LogLevel::Debug || gVerbose.load(); }
void StderrLogSink::setVerbose(bool on) { gVerbose = on; }

StderrLogSink::StderrLogSink() {
    id_ = Log::addSink([](LogLevel level, const std::string& line) {
        if (!prints(level)) return;
        const std::string text = format(level, line);
        // One write per line, so lines from two threads do not interleave.
        std::fwrite(text.data(), 1, text.size(), stderr);
    });
}

StderrLogSink::~StderrLogSink() { Log::removeSink(id_); }

std::string StderrLogSink::format(LogLevel level, const std::string& line) {
    const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
    return prefix + line + "\n";
}

} // namespace siren
