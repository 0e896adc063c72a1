// Plays one session from standard input in the current directory, as the
// program does, and prints every record written to the seed file in order,
// one a line without its CR LF, and "create" where the file is (re)created.
// The kill and crash tests compare what a dead program left with this
// history.
//
//   seed_history                 the whole session
//   seed_history before N        dies by SIGKILL just before the session's
//                                Nth change of the seed file: an open that
//                                may create it, a write, or a cut
//   seed_history half N          dies by SIGKILL once half the bytes of the
//                                session's Nth write are written, as a torn
//                                write leaves it ("torn" is printed then)
//
// A session with fewer changes than N ends normally. Linked with --wrap for
// openat, write, pwrite and ftruncate, so only the game's own calls pass
// through here; the game itself is the same code as the program's.
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string_view>

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include "game/run.h"

using namespace vintorla;

extern "C" {
int __real_openat(int directory, const char* name, int flags, ...);
ssize_t __real_write(int fd, const void* data, std::size_t size);
ssize_t __real_pwrite(int fd, const void* data, std::size_t size, off_t offset);
int __real_ftruncate(int fd, off_t length);
}

namespace {

Run theRun;
int seedFd = -1;

enum class Death { None, Before, Half };
Death death = Death::None;
long deathAt = 0;   // the change (Before) or the write (Half) the process dies at, from 1
long changes = 0;   // seen so far
long writes = 0;

void printRecord(const void* data, std::size_t size) {
    std::string_view text(static_cast<const char*>(data), size);
    if (text.ends_with("\r\n")) text.remove_suffix(2);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

// Nothing is flushed or closed: the process ends as a kill ends it.
[[noreturn]] void die() {
    std::raise(SIGKILL);
    std::abort();
}

void atChange() {
    if (death == Death::Before && ++changes == deathAt) die();
}

// A write of the seed file about to be made; with Half, makes half of it
// and dies.
void atWrite(int fd, const void* data, std::size_t size, const off_t* offset) {
    atChange();
    if (death != Death::Half || ++writes != deathAt) return;
    const std::size_t half = size / 2;
    if (offset != nullptr) __real_pwrite(fd, data, half, *offset);
    else __real_write(fd, data, half);
    std::puts("torn");
    die();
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
    const bool seed = name == SEED_FILE_NAME;
    if (seed && (flags & O_CREAT) != 0) atChange();
    const int fd = __real_openat(directory, name, flags, mode);
    if (fd >= 0 && seed) {
        seedFd = fd;
        if ((flags & O_CREAT) != 0) std::puts("create");
    }
    return fd;
}

extern "C" ssize_t __wrap_write(int fd, const void* data, std::size_t size) {
    if (fd != seedFd) return __real_write(fd, data, size);
    atWrite(fd, data, size, nullptr);
    const ssize_t wrote = __real_write(fd, data, size);
    printRecord(data, size);
    return wrote;
}

extern "C" ssize_t __wrap_pwrite(int fd, const void* data, std::size_t size, off_t offset) {
    if (fd != seedFd) return __real_pwrite(fd, data, size, offset);
    atWrite(fd, data, size, &offset);
    const ssize_t wrote = __real_pwrite(fd, data, size, offset);
    printRecord(data, size);
    return wrote;
}

extern "C" int __wrap_ftruncate(int fd, off_t length) {
    if (fd == seedFd) atChange();
    return __real_ftruncate(fd, length);
}

int main(int argc, char** argv) {
    if (argc == 3) {
        death = std::strcmp(argv[1], "before") == 0 ? Death::Before
                : std::strcmp(argv[1], "half") == 0 ? Death::Half
                                                      : Death::None;
        deathAt = std::atol(argv[2]);
    }
    if (argc != 1 && (death == Death::None || deathAt < 1)) {
        std::fputs("usage: seed_history [before|half N]\n", stderr);
        return 2;
    }
    // Every line is out before a death.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::ostringstream screen;  // the dialogue is not wanted here
    startRun(theRun, std::cin, screen);
    return runProgram(theRun);
}
