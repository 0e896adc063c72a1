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

namespace vintorla {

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

int flagsFor(FileAccess access) {
    const int flags = access == FileAccess::ReadWrite  ? _O_RDWR
                      : access == FileAccess::WriteOnly ? _O_WRONLY
                      : access == FileAccess::Append    ? _O_WRONLY | _O_APPEND
                                                        : _O_RDONLY;
    return flags | _O_BINARY | _O_NOINHERIT;
}

FileKind kindOf(unsigned int mode) {
    if ((mode & _S_IFMT) == _S_IFDIR) return FileKind::Directory;
    if ((mode & _S_IFMT) == _S_IFIFO) return FileKind::Pipe;
    return (mode & _S_IFMT) == _S_IFREG ? FileKind::Regular : FileKind::Other;
}

std::array<char, 2 * PATH_ROOM> pathIn(DirectoryHandle directory, const char* name) {
    std::array<char, 2 * PATH_ROOM> path{};
    if (directory == CURRENT_DIRECTORY) {
        std::snprintf(path.data(), path.size(), "%s", name);
    } else {
        const auto slot = static_cast<std::size_t>(directory);
        std::snprintf(path.data(), path.size(), "%s\\%s", directoryPaths[slot].data(), name);
    }
    return path;
}

// The runtime refuses to open a directory with EACCES; it is told as
// EISDIR, as on POSIX, so that a directory is not taken for a file
// without permission.
int opened(const char* path, int flags) {
    const int fd = ::_open(path, flags, _S_IREAD | _S_IWRITE);
    if (fd < 0 && errno == EACCES) {
        const DWORD attributes = ::GetFileAttributesA(path);
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) errno = EISDIR;
    }
    return fd;
}

}  // namespace

int openFile(DirectoryHandle directory, const char* name, FileAccess access, bool create) {
    return opened(pathIn(directory, name).data(), flagsFor(access) | (create ? _O_CREAT : 0));
}

FileKind fileKind(int fd) {
    struct _stat64 status {};
    if (::_fstat64(fd, &status) != 0) return FileKind::Other;
    return kindOf(status.st_mode);
}

// The runtime's st_ino is always 0: the volume's serial number and the
// file's index tell files apart.
bool fileStatus(int fd, FileStatus& status) {
    struct _stat64 found {};
    if (::_fstat64(fd, &found) != 0) return false;
    status.kind = kindOf(found.st_mode);
    status.size = found.st_size;
    status.device = 0;
    status.node = 0;
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    BY_HANDLE_FILE_INFORMATION information{};
    if (status.kind == FileKind::Regular && handle != INVALID_HANDLE_VALUE &&
        ::GetFileInformationByHandle(handle, &information) != 0) {
        status.device = information.dwVolumeSerialNumber;
        status.node = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32U) | information.nFileIndexLow;
    }
    return true;
}

// An open on Windows does not wait for the other end of anything.
int openFileNoWait(DirectoryHandle directory, const char* name, FileAccess access, bool createNew) {
    return opened(pathIn(directory, name).data(), flagsFor(access) | (createNew ? _O_CREAT | _O_EXCL : 0));
}

bool removeFile(DirectoryHandle directory, const char* name) { return ::_unlink(pathIn(directory, name).data()) == 0; }

std::int64_t readFileAt(int fd, char* buffer, std::size_t size, std::int64_t position) {
    if (::_lseeki64(fd, position, SEEK_SET) < 0) return -1;
    return ::_read(fd, buffer, callSize(size));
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

}  // namespace vintorla
