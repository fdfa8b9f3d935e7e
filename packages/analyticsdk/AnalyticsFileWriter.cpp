/*
 * Takes finished event lines from the caller and writes them to session files on a thread of its
 * own. push() queues commands under mutex_; run() swaps the whole queue out and executes it
 * without the lock, so opens, lines and closes take effect in the order they were given. The open
 * file, its byte count and the list of older sessions are touched by the writer thread alone.
 * After an error, commands already queued are still taken off but do nothing, so flush() and the
 * destructor still return.
 */
#include "packages/analyticsdk/AnalyticsFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "engine/core/Log.h"

namespace siren {

namespace fs = std::filesystem;

// A queueCapacity of 0 is raised to 1, as push() would otherwise refuse every line.
AnalyticsFileWriter::AnalyticsFileWriter(fs::path folder, std::uintmax_t sizeCapBytes,
                                         std::size_t queueCapacity)
    : folder_(std::move(folder)),
      cap_(sizeCapBytes),
      capacity_(std::max<std::size_t>(1, queueCapacity)),
      thread_([this] { run(); }) {}

AnalyticsFileWriter::~AnalyticsFileWriter() {
    {
        // Setting stop_ under the lock keeps run() from missing the wake-up between testing its
        // condition and going to sleep. run() tests for an empty queue before it leaves, so
        // commands still queued are executed first.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

bool AnalyticsFileWriter::isSessionFile(const fs::path& path) {
    const std::string name = path.filename().string();
    // "session-" takes 8 characters and ".jsonl" 6, so more than 14 means at least one character
    // between them: "session-.jsonl" is not a session file.
    return name.size() > 14 && name.rfind("session-", 0) == 0 &&
           name.compare(name.size() - 6, 6, ".jsonl") == 0;
}

// ---------------------------------------------------------------- main thread

bool AnalyticsFileWriter::push(Op op, std::string text) {
    if (failed_) return false;
    {
        std::lock_guard lock(mutex_);
        // The capacity applies to lines alone. Opens and closes are queued even when it is used
        // up, since losing one would send later lines to the wrong file.
        if (op == Op::Line) {
            if (queuedLines_ >= capacity_) {
                if (!droppedLogged_) {
                    droppedLogged_ = true;
                    Log::warning("analytics: the file writer is behind; some events are kept in memory only");
                }
                return false;
            }
            ++queuedLines_;
        }
        queue_.push_back(Command{op, std::move(text)});
    }
    wake_.notify_one();
    return true;
}

void AnalyticsFileWriter::openSession(const std::string& fileName) { push(Op::Open, fileName); }
bool AnalyticsFileWriter::append(std::string line) { return push(Op::Line, std::move(line)); }
void AnalyticsFileWriter::closeSession() { push(Op::Close, {}); }

void AnalyticsFileWriter::flush() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

// ---------------------------------------------------------------- writer thread

void AnalyticsFileWriter::run() {
    for (;;) {
        std::deque<Command> batch;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (queue_.empty()) break;  // stopping, and everything is written
            batch.swap(queue_);
            // The swapped-out batch no longer counts as waiting, so up to capacity_ new lines can
            // queue while it is being written.
            queuedLines_ = 0;
            // Set under the same lock as the swap: flush() would otherwise see an empty queue and
            // return while the batch is still unwritten.
            busy_ = true;
        }
        for (Command& c : batch) execute(c);
        // One flush a batch: lines reach the disk soon without a write per event.
        if (file_ && !failed_ && std::fflush(file_) != 0) fail("cannot write " + current_.string(), errno);
        {
            std::lock_guard lock(mutex_);
            busy_ = false;
        }
        idle_.notify_all();
    }
    closeFile();
}

void AnalyticsFileWriter::execute(Command& command) {
    if (failed_) return;
    switch (command.op) {
        case Op::Open: open(command.text); break;
        case Op::Line: write(command.text); break;
        case Op::Close: closeFile(); break;
    }
}

void AnalyticsFileWriter::open(const std::string& fileName) {
    // Ends a session that was not closed, so the scan below counts its file among the old ones.
    closeFile();
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
        fail("cannot create the folder " + folder_.string(), ec.value());
        return;
    }
    oldFiles_.clear();
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& p = it->path();
        if (!isSessionFile(p) || p.filename() == fileName) continue;
        std::error_code sizeEc;
        std::uintmax_t size = fs::file_size(p, sizeEc);
        // A file whose size cannot be read is left out, so it neither counts towards the cap nor
        // gets deleted for it.
        if (!sizeEc) oldFiles_.push_back(OldFile{p, size});
    }
    // Names start with the session's start time, so name order is age order.
    std::sort(oldFiles_.begin(), oldFiles_.end(),
              [](const OldFile& a, const OldFile& b) { return a.path.filename() < b.path.filename(); });

    current_ = folder_ / fileName;
    file_ = std::fopen(current_.c_str(), "abe") /* e: close-on-exec, so a browser we start never inherits it */;
    if (!file_) {
        fail("cannot open " + current_.string(), errno);
        return;
    }
    currentBytes_ = 0;
    capReached_ = false;
    enforceCap(0);
}

void AnalyticsFileWriter::write(const std::string& line) {
    if (!file_ || capReached_) return;
    const std::uintmax_t size = line.size() + 1;
    enforceCap(size);
    if (currentBytes_ + size > cap_) {
        // Stays set until the next open(), so a shorter line that would still fit is skipped too
        // and the file has no gap in the middle. With a cap of 100 and 90 bytes written, a line of
        // 20 characters needs 21, and 111 is over.
        capReached_ = true;
        Log::warning("analytics: " + current_.string() + " reached the size cap of " + std::to_string(cap_) +
                     " bytes; later events of this session are kept in memory only");
        return;
    }
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() || std::fputc('\n', file_) == EOF) {
        fail("cannot write " + current_.string(), errno);
        return;
    }
    currentBytes_ += size;
}

// Counts the current file, the incoming bytes and the old files, then deletes from the front of
// oldFiles_. With a cap of 100, 30 bytes written, 21 incoming and old files of 40 and 30, the
// total is 121; removing the first leaves 81, so the second stays. The current file is not in the
// list and is not deleted here.
void AnalyticsFileWriter::enforceCap(std::uintmax_t incoming) {
    std::uintmax_t total = currentBytes_ + incoming;
    for (const OldFile& f : oldFiles_) total += f.size;
    std::size_t removed = 0;
    while (total > cap_ && removed < oldFiles_.size()) {
        std::error_code ec;
        fs::remove(oldFiles_[removed].path, ec);  // gone or not, it no longer counts as ours
        total -= oldFiles_[removed].size;
        ++removed;
    }
    oldFiles_.erase(oldFiles_.begin(), oldFiles_.begin() + static_cast<std::ptrdiff_t>(removed));
}

void AnalyticsFileWriter::closeFile() {
    if (!file_) return;
    std::FILE* f = file_;
    // Cleared before fclose(), because fail() closes file_ when it is set and would close the same
    // stream twice.
    file_ = nullptr;
    if (std::fclose(f) != 0) fail("cannot write " + current_.string(), errno);
}

void AnalyticsFileWriter::fail(const std::string& what, int errorNumber) {
    // exchange() lets the first error through and turns later ones away, which keeps the log to
    // one line.
    if (failed_.exchange(true)) return;
    Log::warning("analytics: " + what + ": " + std::system_category().message(errorNumber) +
                 "; events are kept in memory only");
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

}  // namespace siren
