// The platform layer on Linux and other POSIX systems.
#include "console/platform.h"

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vintorla {

int openFile(DirectoryHandle directory, const char* name, FileAccess access, bool create) {
    int flags = access == FileAccess::ReadWrite  ? O_RDWR
                : access == FileAccess::WriteOnly ? O_WRONLY
                : access == FileAccess::Append    ? O_WRONLY | O_APPEND
                                                  : O_RDONLY;
    if (create) flags |= O_CREAT;
    const int at = directory == CURRENT_DIRECTORY ? AT_FDCWD : directory;
    for (;;) {
        const int fd = ::openat(at, name, flags | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

namespace {

FileKind kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return FileKind::Directory;
    if (S_ISFIFO(mode) || S_ISSOCK(mode)) return FileKind::Pipe;
    return S_ISREG(mode) ? FileKind::Regular : FileKind::Other;
}

}  // namespace

FileKind fileKind(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) return FileKind::Other;
    return kindOf(status.st_mode);
}

bool fileStatus(int fd, FileStatus& status) {
    struct stat found {};
    if (::fstat(fd, &found) != 0) return false;
    status.kind = kindOf(found.st_mode);
    status.size = static_cast<std::int64_t>(found.st_size);
    status.device = static_cast<std::uint64_t>(found.st_dev);
    status.node = static_cast<std::uint64_t>(found.st_ino);
    return true;
}

int openFileNoWait(DirectoryHandle directory, const char* name, FileAccess access, bool createNew) {
    int flags = access == FileAccess::ReadWrite  ? O_RDWR
                : access == FileAccess::WriteOnly ? O_WRONLY
                : access == FileAccess::Append    ? O_WRONLY | O_APPEND
                                                  : O_RDONLY;
    if (createNew) flags |= O_CREAT | O_EXCL;
    const int at = directory == CURRENT_DIRECTORY ? AT_FDCWD : directory;
    int fd = -1;
    for (;;) {
        fd = ::openat(at, name, flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd >= 0 || errno != EINTR) break;
    }
    if (fd < 0) return fd;
    const int kept = ::fcntl(fd, F_GETFL);
    if (kept < 0 || ::fcntl(fd, F_SETFL, kept & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

bool removeFile(DirectoryHandle directory, const char* name) {
    return ::unlinkat(directory == CURRENT_DIRECTORY ? AT_FDCWD : directory, name, 0) == 0;
}

std::int64_t readFileAt(int fd, char* buffer, std::size_t size, std::int64_t position) {
    for (;;) {
        const ssize_t got = ::pread(fd, buffer, size, static_cast<off_t>(position));
        if (got >= 0 || errno != EINTR) return got;
    }
}

std::int64_t readFile(int fd, char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd, buffer, size);
        if (got >= 0 || errno != EINTR) return got;
    }
}

std::int64_t writeFileAt(int fd, const char* data, std::size_t size, std::int64_t position) {
    for (;;) {
        const ssize_t wrote = ::pwrite(fd, data, size, static_cast<off_t>(position));
        if (wrote >= 0 || errno != EINTR) return wrote;
    }
}

std::int64_t writeFile(int fd, const char* data, std::size_t size) {
    for (;;) {
        const ssize_t wrote = ::write(fd, data, size);
        if (wrote >= 0 || errno != EINTR) return wrote;
    }
}

bool cutFile(int fd, std::int64_t length) {
    for (;;) {
        if (::ftruncate(fd, static_cast<off_t>(length)) == 0) return true;
        if (errno != EINTR) return false;
    }
}

void closeFile(int fd) { ::close(fd); }

bool isDeviceFull(int error) { return error == ENOSPC || error == EDQUOT; }

DirectoryHandle openDirectory(const char* path) {
    return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void closeDirectory(DirectoryHandle directory) {
    if (directory >= 0) ::close(directory);
}

void prepareStandardStreams() { std::signal(SIGPIPE, SIG_IGN); }

// Asks the locale for the terminal's character set and puts the "C" locale
// back at once, so nothing else in the run depends on it.
bool terminalWantsUtf8() {
    if (::isatty(STDOUT_FILENO) != 1) return false;
    if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
    const bool utf8 = std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0;
    std::setlocale(LC_CTYPE, "C");
    return utf8;
}

}  // namespace vintorla
