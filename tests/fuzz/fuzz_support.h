// Shared by the fuzz targets: a scratch directory for the seed file and the
// check that a seed file holds exactly one line as the game writes it.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "game/random_column.h"

using namespace vintorla;

// The seed file's name as the system calls want it.
inline const char* seedFileName() {
    static const std::string name(SEED_FILE_NAME);
    return name.c_str();
}

// One directory for the whole fuzzing process, under TMPDIR when set (so
// that tools/ci/fuzz.sh removes it); each input starts from a fresh seed file
// (or none).
inline int fuzzDirectory() {
    static const int fd = [] {
        const char* const tmp = std::getenv("TMPDIR");
        std::string path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/vintorla-fuzz-XXXXXX";
        if (::mkdtemp(path.data()) == nullptr) std::abort();
        return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }();
    return fd;
}

inline void writeSeedFile(const std::string& content) {
    ::unlinkat(fuzzDirectory(), seedFileName(), 0);
    const int fd = ::openat(fuzzDirectory(), seedFileName(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) std::abort();
    if (!content.empty() && ::write(fd, content.data(), content.size()) != static_cast<ssize_t>(content.size())) {
        std::abort();
    }
    ::close(fd);
}

inline std::optional<std::string> readSeedFile() {
    const int fd = ::openat(fuzzDirectory(), seedFileName(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::string content;
    char buffer[256];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) content.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return content;
}

// "  " + a field of 14 (" d.ddddddE+ddd") or the zero field of 17, then CR LF.
inline bool isOneWrittenLine(const std::string& content) {
    if (content == "           .0000000\r\n") return true;
    if (content.size() != 18) return false;
    const std::string pattern = "   0.000000E+000\r\n";
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char p = pattern[i];
        const char c = content[i];
        if (p == '0' && (c < '0' || c > '9')) return false;
        if (p == '+' && c != '+' && c != '-') return false;
        if (p != '0' && p != '+' && c != p) return false;
    }
    return true;
}
