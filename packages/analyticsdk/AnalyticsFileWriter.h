#pragma once
// Background writer of the analytics session files. The main thread only hands over finished
// lines under a short lock; opening, appending, flushing and deleting old sessions happen on the
// writer's own thread, so a slow or failing disk never holds up a frame.
//
// Failures: the first I/O error (folder cannot be made, file cannot be opened, a write or
// flush fails, e.g. a read-only folder or a full disk) logs one line and switches file output
// off for the rest of the process. A queue that is full drops the line from the file (once
// logged). Either way the caller keeps its events in memory.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace siren {

class AnalyticsFileWriter {
public:
    // folder: where the session files go (made when the first session opens).
    // sizeCapBytes: all session files together; the oldest are deleted first.
    // queueCapacity: lines that may wait for the writer before new ones are dropped.
    AnalyticsFileWriter(std::filesystem::path folder, std::uintmax_t sizeCapBytes,
                        std::size_t queueCapacity);
    ~AnalyticsFileWriter();  // writes what is queued, then stops

    AnalyticsFileWriter(const AnalyticsFileWriter&) = delete;
    AnalyticsFileWriter& operator=(const AnalyticsFileWriter&) = delete;

    // Session files are named by the caller; the name must sort by start time.
    void openSession(const std::string& fileName);
    // False when the line will not reach the file (output off or queue full).
    bool append(std::string line);
    void closeSession();

    // Blocks until everything handed over so far has been dealt with (tests, quitting).
    void flush();
    bool failed() const { return failed_.load(); }

    // Files of this writer's form in the folder: "session-*.jsonl".
    static bool isSessionFile(const std::filesystem::path& path);

private:
    enum class Op { Open, Line, Close };
    struct Command {
        Op op;
        std::string text;
    };
    struct OldFile {
        std::filesystem::path path;
        std::uintmax_t size;
    };

    bool push(Op op, std::string text);
    void run();
    void execute(Command& command);
    void open(const std::string& fileName);
    void write(const std::string& line);
    void closeFile();
    void enforceCap(std::uintmax_t incomingBytes);  // delete the oldest sessions until the new bytes fit
    void fail(const std::string& what, int errorNumber);

    const std::filesystem::path folder_;
    const std::uintmax_t cap_;
    const std::size_t capacity_;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Command> queue_;
    std::size_t queuedLines_ = 0;
    bool busy_ = false;
    bool stop_ = false;
    bool droppedLogged_ = false;
    std::atomic<bool> failed_{false};

    // Writer thread only.
    std::FILE* file_ = nullptr;
    std::filesystem::path current_;
    std::uintmax_t currentBytes_ = 0;
    std::vector<OldFile> oldFiles_;  // oldest first
    bool capReached_ = false;

    std::thread thread_;  // last: starts once everything above exists
};

}  // namespace siren
