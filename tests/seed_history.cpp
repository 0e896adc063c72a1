// Plays one session from standard input in the current directory, as the
// program does, and prints every record written to the seed file in order,
// one a line without its CR LF, and "create" where the file is (re)created.
// The kill test compares what a killed program left with this history.
//
// Linked with --wrap for openat, write and pwrite, so only the game's own
// calls pass through here.
#include <cstdarg>
#include <cstdio>
#include <string_view>
#include <iostream>
#include <sstream>

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include "game/run.h"

extern "C" {
int __real_openat(int directory, const char* name, int flags, ...);
ssize_t __real_write(int fd, const void* data, std::size_t size);
ssize_t __real_pwrite(int fd, const void* data, std::size_t size, off_t offset);
}

namespace {

Run theRun;
int seedFd = -1;

void printRecord(const void* data, std::size_t size) {
    std::string_view text(static_cast<const char*>(data), size);
    if (text.ends_with("\r\n")) text.remove_suffix(2);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

}  // namespace

extern "C" int __wrap_openat(int directory, const char* name, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0) {
        va_list rest;
        va_start(rest, flags);
        mode = static_cast<mode_t>(va_arg(rest, unsigned int));
        va_end(rest);
    }
    const int fd = __real_openat(directory, name, flags, mode);
    if (fd >= 0 && name == SEED_FILE_NAME) {
        seedFd = fd;
        if ((flags & O_CREAT) != 0) std::puts("create");
    }
    return fd;
}

extern "C" ssize_t __wrap_write(int fd, const void* data, std::size_t size) {
    if (fd == seedFd) printRecord(data, size);
    return __real_write(fd, data, size);
}

extern "C" ssize_t __wrap_pwrite(int fd, const void* data, std::size_t size, off_t offset) {
    if (fd == seedFd) printRecord(data, size);
    return __real_pwrite(fd, data, size, offset);
}

int main() {
    std::ostringstream screen;  // the dialogue is not wanted here
    startRun(theRun, std::cin, screen);
    const int status = runProgram(theRun);
    std::fflush(stdout);
    return status;
}
