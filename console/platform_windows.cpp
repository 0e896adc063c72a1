// The platform layer on Windows, through the C runtime's descriptors. Every
// descriptor is binary: in text mode the runtime would turn the game's CR LF
// into CR CR LF and report fewer bytes written than went to disk.
#include "console/platform.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

namespace {

// Registered directories: openDirectory hands out slots, each one written
// once by the thread that asked for it before it opens anything there.
constexpr std::size_t DIRECTORY_SLOTS = 16;
constexpr std::size_t PATH_ROOM = MAX_PATH + 1;
std::array<std::array<char, PATH_ROOM>, DIRECTORY_SLOTS> directoryPaths{};
std::atomic<int> directoriesHandedOut{0};

// One descriptor call does at most this much.
constexpr std::size_t LARGEST_CALL = 1U << 30;

unsigned int callSize(std::size_t size) {
    return static_cast<unsigned int>(size < LARGEST_CALL ? size : LARGEST_CALL);
}

}  // namespace

int openFile(DirectoryHandle directory, const char* name, FileAccess access, bool create) {
    int flags = access == FileAccess::ReadWrite  ? _O_RDWR
                : access == FileAccess::WriteOnly ? _O_WRONLY
                : access == FileAccess::Append    ? _O_WRONLY | _O_APPEND
                                                  : _O_RDONLY;
    flags |= _O_BINARY | _O_NOINHERIT;
    if (create) flags |= _O_CREAT;
    std::array<char, 2 * PATH_ROOM> path{};
    if (directory == CURRENT_DIRECTORY) {
        std::snprintf(path.data(), path.size(), "%s", name);
    } else {
        const auto slot = static_cast<std::size_t>(directory);
        std::snprintf(path.data(), path.size(), "%s\\%s", directoryPaths[slot].data(), name);
    }
    return ::_open(path.data(), flags, _S_IREAD | _S_IWRITE);
}

FileKind fileKind(int fd) {
    struct _stat64 status {};
    if (::_fstat64(fd, &status) != 0) return FileKind::Other;
    if ((status.st_mode & _S_IFMT) == _S_IFDIR) return FileKind::Directory;
    return (status.st_mode & _S_IFMT) == _S_IFREG ? FileKind::Regular : FileKind::Other;
}

std::int64_t readFile(int fd, char* buffer, std::size_t size) {
    return ::_read(fd, buffer, callSize(size));
}

std::int64_t writeFileAt(int fd, const char* data, std::size_t size, std::int64_t position) {
    if (::_lseeki64(fd, position, SEEK_SET) < 0) return -1;
    return ::_write(fd, data, callSize(size));
}

std::int64_t writeFile(int fd, const char* data, std::size_t size) {
    return ::_write(fd, data, callSize(size));
}

bool cutFile(int fd, std::int64_t length) {
    const errno_t error = ::_chsize_s(fd, length);
    if (error == 0) return true;
    errno = error;
    return false;
}

void closeFile(int fd) { ::_close(fd); }

bool isDeviceFull(int error) { return error == ENOSPC; }

DirectoryHandle openDirectory(const char* path) {
    if (std::strlen(path) >= PATH_ROOM) return -1;
    const int slot = directoriesHandedOut.fetch_add(1);
    if (slot >= static_cast<int>(DIRECTORY_SLOTS)) return -1;
    std::snprintf(directoryPaths[static_cast<std::size_t>(slot)].data(), PATH_ROOM, "%s", path);
    return slot;
}

void closeDirectory(DirectoryHandle) {}

void prepareStandardStreams() {
    ::_setmode(::_fileno(stdin), _O_BINARY);
    ::_setmode(::_fileno(stdout), _O_BINARY);
    ::_setmode(::_fileno(stderr), _O_BINARY);
}

// _isatty answers any nonzero value for a character device (64 on a console).
// The console shows UTF-8 only under code page 65001; under the OEM code
// pages (437, 850) the bytes go out as they are.
bool terminalWantsUtf8() {
    return ::_isatty(::_fileno(stdout)) != 0 && ::GetConsoleOutputCP() == CP_UTF8;
}
