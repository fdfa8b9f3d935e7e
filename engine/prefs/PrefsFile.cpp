/*
 * Does the POSIX work that lets a save survive a crash: writing and flushing a file, refreshing
 * the backup through a staging name, flushing a folder and moving a bad file out of the way. The
 * int results are 0 or an errno, copied before cleanup calls can change it. The caller orders the
 * steps, and the folder flush comes last because it makes the renames before it durable.
 */
#include "engine/prefs/PrefsFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace siren::prefsfile {
namespace {

// O_CLOEXEC keeps the descriptor out of programs this process starts; `mode` matters only with
// O_CREAT.
int openRetry(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

int writeAll(int fd, std::string_view data) {
    const char* p = data.data();
    std::size_t left = data.size();
    // write() may take less than it is given: of 10000 bytes it might accept 4096, leaving 5904
    // for the next turn.
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

std::string utcStamp() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

// Rename that refuses to replace an existing `to`. Returns 0 or the errno (EEXIST when taken).
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two mean that the kernel or file system does not support the flag; another errno, such
    // as EEXIST, is the real answer.
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // No atomic form on this file system: check, then rename. Nobody else names files like this.
    struct stat st{};
    // lstat() does not follow links, so a dangling symbolic link also counts as a taken name.
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

} // namespace

std::filesystem::path folderOf(const std::filesystem::path& file) {
    auto parent = file.parent_path();
    return parent.empty() ? std::filesystem::path(".") : parent;
}

int writeDurably(const std::filesystem::path& file, std::string_view data) {
    int fd = openRetry(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return errno;
    int err = writeAll(fd, data);
    // `err` keeps the first failure; later steps do not overwrite it.
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    // close() can report a deferred write error (NFS, quota).
    if (::close(fd) != 0 && err == 0 && errno != EINTR) err = errno;
    if (err != 0) ::unlink(file.c_str());
    return err;
}

int replaceBackup(const std::filesystem::path& file, const std::filesystem::path& backup) {
    auto staging = backup;
    staging += ".tmp";
    // link() fails with EEXIST on a leftover staging name, for example after an interrupted run.
    if (::unlink(staging.c_str()) != 0 && errno != ENOENT) return errno;
    // A hard link shares the file's data, which is safe because a saved file is never written
    // again: the next version always arrives by rename.
    if (::link(file.c_str(), staging.c_str()) != 0) {
        int err = errno;
        // These errors mean a hard link cannot be made here, though a copy may still work. ENOENT
        // goes back to save(), which carries on without a new backup.
        if (err != EPERM && err != EXDEV && err != EMLINK && err != ENOTSUP && err != EOPNOTSUPP) return err;
        FileReadResult copy = readRegularFile(file, static_cast<std::size_t>(1) << 30);
        if (copy.status != FileReadResult::Status::Ok) return copy.status == FileReadResult::Status::Missing ? ENOENT : EIO;
        if (int werr = writeDurably(staging, copy.text); werr != 0) return werr;
    }
    if (::rename(staging.c_str(), backup.c_str()) != 0) {
        int err = errno;
        ::unlink(staging.c_str());
        return err;
    }
    return 0;
}

int fsyncFolder(const std::filesystem::path& folder) {
    int fd = openRetry(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return errno;
    int err = 0;
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) err = errno;
    ::close(fd);
    return err;
}

std::optional<std::filesystem::path> setAside(const std::filesystem::path& file, std::string& error) {
    const std::string base = file.string() + ".broken-" + utcStamp();
    // The stamp has one-second steps, so names can clash: the first try has no suffix, the second
    // adds "-2", and the last "-999".
    for (int i = 1; i < 1000; ++i) {
        std::filesystem::path target = i == 1 ? base : base + "-" + std::to_string(i);
        int err = renameNoReplace(file, target);
        if (err == 0) return target;
        if (err != EEXIST) {
            error = "could not rename it to " + target.string() + ": " + errnoText(err);
            return std::nullopt;
        }
    }
    error = "could not find a free name of the form " + base + "-N";
    return std::nullopt;
}

} // namespace siren::prefsfile
