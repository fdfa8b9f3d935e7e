/*
 * Reads one regular file whole into memory, up to a byte limit. readRegularFile opens the path,
 * examines the open descriptor with fstat and then reads, so the type and size checked are those
 * of the very file being read. A step that fails sets a status and, except for Missing, a text
 * that follows the file name in a message. Once the file is open, the branches all run down to the
 * one close at the end.
 */
#include "engine/data/FileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace siren {

std::string errnoText(int err) {
    return std::string(std::strerror(err)) + " (errno " + std::to_string(err) + ")";
}

namespace {

const char* notRegularText(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder, not a regular file";
    if (S_ISFIFO(mode)) return "is a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
    if (S_ISSOCK(mode)) return "is a socket, not a regular file";
    return "is not a regular file";
}

std::string tooLargeText(std::size_t maxBytes) {
    return "is larger than the limit of " + std::to_string(maxBytes) + " bytes";
}

} // namespace

FileReadResult readRegularFile(const std::filesystem::path& file, std::size_t maxBytes) {
    FileReadResult r;
    int fd;
    // O_NONBLOCK: opening a named pipe for reading would otherwise wait for a writer forever.
    do {
        fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // ENOTDIR means that a part of the path needed as a folder is something else, so no such
        // file can exist.
        if (errno == ENOENT || errno == ENOTDIR) {
            r.status = FileReadResult::Status::Missing;
        } else {
            r.status = FileReadResult::Status::Unreadable;
            r.error = "cannot be opened: " + errnoText(errno);
        }
        return r;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        r.status = FileReadResult::Status::Unreadable;
        r.error = "cannot be examined: " + errnoText(errno);
    } else if (!S_ISREG(st.st_mode)) {
        r.status = FileReadResult::Status::Refused;
        r.error = notRegularText(st.st_mode);
    } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        r.status = FileReadResult::Status::Refused;
        r.error = tooLargeText(maxBytes) + " (" + std::to_string(st.st_size) + " bytes)";
    } else {
        // Read up to one byte past the limit: the file may have grown since fstat.
        std::string text(static_cast<std::size_t>(st.st_size) + 1, '\0');
        std::size_t used = 0;
        int err = 0;
        for (;;) {
            if (used == text.size()) {
                // A full buffer larger than the limit proves the file too large. Otherwise it
                // doubles: with a limit of 100 and 10 bytes from fstat it goes 11, 22, 44, 88,
                // 101. A file that has not grown leaves the extra byte free, and the next read
                // returns 0.
                if (text.size() > maxBytes) break;
                text.resize(std::min(text.size() * 2, maxBytes + 1));
            }
            ssize_t n = ::read(fd, text.data() + used, text.size() - used);
            if (n < 0) {
                if (errno == EINTR) continue;
                err = errno;
                break;
            }
            if (n == 0) break;
            used += static_cast<std::size_t>(n);
        }
        if (err != 0) {
            r.status = FileReadResult::Status::Unreadable;
            r.error = "cannot be read: " + errnoText(err);
        } else if (used > maxBytes) {
            // Reading stopped one byte past the limit, so the true size is unknown and the message
            // gives the limit alone.
            r.status = FileReadResult::Status::Refused;
            r.error = tooLargeText(maxBytes);
        } else {
            text.resize(used);
            r.text = std::move(text);
            r.status = FileReadResult::Status::Ok;
        }
    }
    ::close(fd);
    return r;
}

} // namespace siren
