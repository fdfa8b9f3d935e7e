#pragma once
// The debug log. Every line goes to each registered sink; the desktop prints to stderr, the headless
// runner records lines so scripts can expect them. Levels: debug lines are the game's own
// diagnostics (recorded for scripts and tests, on stderr only with --verbose); info is what a player
// starting the game from a terminal may want to read; warnings and errors always print.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace siren {

enum class LogLevel { Debug, Info, Warning, Error };

class Log {
public:
    using Sink = std::function<void(LogLevel, const std::string&)>;

    static void debug(std::string_view line) { write(LogLevel::Debug, line); }
    static void info(std::string_view line) { write(LogLevel::Info, line); }
    static void warning(std::string_view line) { write(LogLevel::Warning, line); }
    static void error(std::string_view line) { write(LogLevel::Error, line); }
    static void write(LogLevel level, std::string_view line);

    // Returns an id for removeSink. Sinks are called in the order they were added.
    static int addSink(Sink sink);
    static void removeSink(int id);
    // With no sink at all, lines go to stderr so nothing is silently lost.
    static bool hasSinks();
};

// Text from outside (a file, an address) made safe for one log line: control characters as \xNN,
// cut after `max` characters with "...".
std::string printableForLog(std::string_view text, std::size_t max = 200);

// RAII helper for tests: records every line while alive.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(std::string_view needle) const;
    int count(std::string_view needle) const;
    void clear() { lines_.clear(); }

private:
    int id_;
    std::vector<std::string> lines_;
};

} // namespace siren
