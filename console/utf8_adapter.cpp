// vintorla-utf8: plays the game on a UTF-8 terminal. The game writes code
// page 437, as it always has; this starts it, converts its output to UTF-8
// with iconv(3) as it streams, and ends with the game's exit status. The
// keyboard goes to the game directly, unchanged.
//   vintorla-utf8            the game installed beside this program
//   vintorla-utf8 GAME       another game binary
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <iconv.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

std::string gameBesideThisProgram() {
    std::array<char, 4096> self{};
    const ssize_t length = ::readlink("/proc/self/exe", self.data(), self.size() - 1);
    std::string path = length > 0 ? std::string(self.data(), static_cast<std::size_t>(length)) : "";
    const std::size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/vintorla";
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t wrote = ::write(fd, data, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        data += wrote;
        size -= static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string game = argc > 1 ? argv[1] : gameBesideThisProgram();
    iconv_t convert = ::iconv_open("UTF-8", "CP437");
    if (convert == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "vintorla-utf8: no conversion from CP437 to UTF-8: %s\n", std::strerror(errno));
        return 127;
    }
    int output[2];
    if (::pipe(output) != 0) {
        std::perror("vintorla-utf8: pipe");
        return 127;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("vintorla-utf8: fork");
        return 127;
    }
    if (child == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::close(output[0]);
        ::close(output[1]);
        char* const arguments[] = {const_cast<char*>(game.c_str()), nullptr};
        ::execv(game.c_str(), arguments);
        std::fprintf(stderr, "vintorla-utf8: cannot start %s: %s\n", game.c_str(), std::strerror(errno));
        ::_exit(127);
    }
    ::close(output[1]);
    // Ctrl-C reaches the game too; stay to report how it ended.
    std::signal(SIGINT, SIG_IGN);
    std::signal(SIGQUIT, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);

    // Each chunk is written the moment it arrives: the game flushes before
    // every read, so its prompt is on the screen before it waits. Code page
    // 437 is one byte a character, so a chunk never splits one.
    std::array<char, 4096> in{};
    std::array<char, 4 * 4096> out{};
    for (;;) {
        const ssize_t got = ::read(output[0], in.data(), in.size());
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        char* from = in.data();
        std::size_t fromLeft = static_cast<std::size_t>(got);
        while (fromLeft > 0) {
            char* to = out.data();
            std::size_t toLeft = out.size();
            const std::size_t done = ::iconv(convert, &from, &fromLeft, &to, &toLeft);
            if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
                // Not expected for code page 437; pass the byte on as it is.
                *to++ = *from++;
                --fromLeft;
            }
            writeAll(STDOUT_FILENO, out.data(), static_cast<std::size_t>(to - out.data()));
        }
    }
    ::iconv_close(convert);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}
