/*
 * Sends log lines to the registered sinks, or to stderr while there are none, and escapes control
 * characters in outside text. One lock guards the sink list and stays held while sinks run, so
 * they get lines from different threads one at a time.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>
#include <utility>

namespace siren {
namespace {
struct SinkEntry {
    int id;
    Log::Sink sink;
};
// Lines can come from a background loader thread; sinks are called under the lock.
std::recursive_mutex& sinkMutex() {
    // Recursive because a sink may log or change the sinks on the same thread while write holds
    // the lock.
    static std::recursive_mutex m;
    return m;
}
std::vector<SinkEntry>& sinks() {
    static std::vector<SinkEntry> s;
    return s;
}
int nextId = 1;
} // namespace

void Log::write(LogLevel level, std::string_view line) {
    std::lock_guard lock(sinkMutex());
    std::string text(line);
    if (sinks().empty()) {
        const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
        std::fprintf(stderr, "%s%s\n", prefix, text.c_str());
        return;
    }
    // Copy: a sink may add or remove sinks.
    auto copy = sinks();
    // A sink removed by an earlier one still gets this line.
    for (auto& e : copy) e.sink(level, text);
}

int Log::addSink(Sink sink) {
    std::lock_guard lock(sinkMutex());
    int id = nextId++;
    sinks().push_back({id, std::move(sink)});
    return id;
}

void Log::removeSink(int id) {
    std::lock_guard lock(sinkMutex());
    auto& s = sinks();
    for (auto it = s.begin(); it != s.end(); ++it) {
        if (it->id == id) {
            s.erase(it);
            return;
        }
    }
}

bool Log::hasSinks() {
    std::lock_guard lock(sinkMutex());
    return !sinks().empty();
}

std::string printableForLog(std::string_view text, std::size_t max) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    // Unsigned, so that bytes from 0x80 up pass through unchanged instead of comparing as
    // negative.
    for (unsigned char c : text) {
        // Tested before each character, so an escape may overshoot: with max 5, "abcd" and a
        // newline give 8 characters, and the dots follow only if more text remains.
        if (out.size() >= max) {
            out += "...";
            break;
        }
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

LogCapture::LogCapture() {
    // The sink holds this object's address, so the destructor has to remove it.
    id_ = Log::addSink([this](LogLevel, const std::string& line) { lines_.push_back(line); });
}
LogCapture::~LogCapture() { Log::removeSink(id_); }

bool LogCapture::contains(std::string_view needle) const { return count(needle) > 0; }

// Counts lines, not occurrences: a line holding the needle twice adds one.
int LogCapture::count(std::string_view needle) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.find(needle) != std::string::npos) ++n;
    return n;
}

} // namespace siren
