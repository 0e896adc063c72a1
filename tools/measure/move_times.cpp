// The time the game takes for each typed line of a whole run: the human's
// move, the computer's answer and the board drawn, up to the next read. The
// page's figures for the same lines come from web/test/measure.js.
//   move_times INPUT [SEED_FILE] [REPEATS]
// Prints, for each line, its number, its text and the median of REPEATS
// (default 200) runs in microseconds. The seed file is rewritten at every
// draw: TMPDIR=/dev/shm keeps the disk out of the figures.
#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "game/run.h"

using namespace vintorla;

namespace {

using Clock = std::chrono::steady_clock;

// Hands the game one line per read and notes when the next read comes.
class TimedLines final : public std::streambuf {
public:
    explicit TimedLines(const std::vector<std::string>& lines) : lines_(lines) {}
    std::vector<double> micros;  // per line delivered: until the next read or the end

    void finish() { note(); }

protected:
    int_type underflow() override {
        note();
        if (next_ == lines_.size()) return traits_type::eof();
        std::string& line = current_ = lines_[next_++];
        setg(line.data(), line.data(), line.data() + line.size());
        delivered_ = Clock::now();
        return traits_type::to_int_type(line[0]);
    }

private:
    void note() {
        if (delivered_) {
            micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - *delivered_).count());
            delivered_.reset();
        }
    }
    const std::vector<std::string>& lines_;
    std::size_t next_ = 0;
    std::string current_;
    std::optional<Clock::time_point> delivered_;
};

class Discard final : public std::streambuf {
protected:
    int_type overflow(int_type ch) override { return traits_type::not_eof(ch); }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

std::string readAll(const char* name) {
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        std::fprintf(stderr, "move_times: cannot read %s\n", name);
        std::exit(2);
    }
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fputs("usage: move_times INPUT [SEED_FILE] [REPEATS]\n", stderr);
        return 2;
    }
    const std::string input = readAll(argv[1]);
    const std::optional<std::string> seed = argc >= 3 && std::string(argv[2]) != "-"
                                                ? std::optional(readAll(argv[2]))
                                                : std::nullopt;
    const int repeats = argc == 4 ? std::max(1, std::atoi(argv[3])) : 200;
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < input.size();) {
        const std::size_t end = input.find('\n', start);
        const std::size_t stop = end == std::string::npos ? input.size() : end + 1;
        lines.push_back(input.substr(start, stop - start));
        start = stop;
    }

    // The seed file goes to a scratch directory under TMPDIR (default /tmp).
    const char* scratch = std::getenv("TMPDIR");
    std::string dirName = std::string(scratch != nullptr && *scratch != '\0' ? scratch : "/tmp") +
                          "/vintorla-move-times-XXXXXX";
    if (::mkdtemp(dirName.data()) == nullptr) return 2;
    const int directory = ::open(dirName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::vector<std::vector<double>> perLine;
    static Run run;
    for (int r = 0; r < repeats; ++r) {
        ::unlinkat(directory, std::string(SEED_FILE_NAME).c_str(), 0);
        if (seed) {
            const int fd = ::openat(directory, std::string(SEED_FILE_NAME).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0 || ::write(fd, seed->data(), seed->size()) != static_cast<ssize_t>(seed->size())) return 2;
            ::close(fd);
        }
        TimedLines typed(lines);
        Discard shown;
        std::istream in(&typed);
        std::ostream out(&shown);
        startRun(run, in, out, {.directory = directory});
        runProgram(run);
        typed.finish();
        if (perLine.size() < typed.micros.size()) perLine.resize(typed.micros.size());
        for (std::size_t i = 0; i < typed.micros.size(); ++i) perLine[i].push_back(typed.micros[i]);
    }
    ::unlinkat(directory, std::string(SEED_FILE_NAME).c_str(), 0);
    ::close(directory);
    ::rmdir(dirName.c_str());

    for (std::size_t i = 0; i < perLine.size(); ++i) {
        auto& times = perLine[i];
        std::nth_element(times.begin(), times.begin() + static_cast<std::ptrdiff_t>(times.size() / 2), times.end());
        std::string text = i < lines.size() ? lines[i] : "";
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        std::printf("%3zu %-6s %10.1f\n", i + 1, text.c_str(), times[times.size() / 2]);
    }
    return 0;
}
