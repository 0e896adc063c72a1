// What differs between the systems the game runs on: the seed file's
// descriptors and the standard streams. platform_posix.cpp,
// platform_windows.cpp and platform_web.cpp (the page's storage) implement
// it; CMake builds the one for the target.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vintorla {

// A directory that seed files are opened in: the current one, or one a test
// or a tool registered with openDirectory.
using DirectoryHandle = int;
inline constexpr DirectoryHandle CURRENT_DIRECTORY = -100;

// Append: write-only, every write at the end (a game's record file).
enum class FileAccess { ReadWrite, WriteOnly, ReadOnly, Append };
enum class FileKind { Regular, Directory, Pipe, Other };

// The file `name` in `directory`, opened in binary for `access`, created
// (readable and writable by all, as the umask allows) when `create` is set.
// The descriptor, or -1 with errno set. Interrupted calls are retried in
// every function here.
int openFile(DirectoryHandle directory, const char* name, FileAccess access, bool create);
FileKind fileKind(int fd);

// What an open file is: its kind, its size (a regular file's) and what
// tells it from every other file on the machine, whatever name or link it
// was opened by.
struct FileStatus {
    FileKind kind = FileKind::Other;
    std::int64_t size = 0;
    std::uint64_t device = 0;
    std::uint64_t node = 0;
};
// False with errno set when it cannot be had.
bool fileStatus(int fd, FileStatus& status);
inline bool sameFile(const FileStatus& a, const FileStatus& b) { return a.device == b.device && a.node == b.node; }

// As openFile, but the open itself never waits: a pipe opened for writing
// with no reader fails with ENXIO, one opened for reading opens at once.
// Reads and writes on the descriptor then wait as usual. `createNew`
// creates the file, failing with EEXIST when it is there.
int openFileNoWait(DirectoryHandle directory, const char* name, FileAccess access, bool createNew);
// Removes the file `name` in `directory`. False with errno set.
bool removeFile(DirectoryHandle directory, const char* name);
// Bytes read from `position` on, 0 at the end, -1 with errno set.
std::int64_t readFileAt(int fd, char* buffer, std::size_t size, std::int64_t position);
// Bytes read, 0 at the end, -1 with errno set.
std::int64_t readFile(int fd, char* buffer, std::size_t size);
// Bytes written at `position` (a regular file) or at the end (anything
// else), -1 with errno set.
std::int64_t writeFileAt(int fd, const char* data, std::size_t size, std::int64_t position);
std::int64_t writeFile(int fd, const char* data, std::size_t size);
// Cuts the file to `length` bytes. False with errno set.
bool cutFile(int fd, std::int64_t length);
void closeFile(int fd);

// The error numbers of a full device or an exhausted quota.
bool isDeviceFull(int error);

// A directory to open seed files in, or -1 when it cannot be had.
DirectoryHandle openDirectory(const char* path);
void closeDirectory(DirectoryHandle directory);

// Sets up the standard streams before anything is read or written: the bytes
// pass unchanged (the game writes its own CR LF), and a reader that goes away
// does not kill the game mid-write.
void prepareStandardStreams();

// True when standard output is a terminal that shows UTF-8: only then are the
// code page 437 bytes converted.
bool terminalWantsUtf8();

}  // namespace vintorla
