#include "game/replay.h"

#include <array>
#include <cerrno>
#include <cstring>

#include "console/platform.h"

namespace {

bool isBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

// The whole file, or nothing with errno set.
std::optional<std::string> readWhole(const char* path) {
    const int fd = openFile(CURRENT_DIRECTORY, path, FileAccess::ReadOnly, false);
    if (fd < 0) return std::nullopt;
    if (fileKind(fd) == FileKind::Directory) {
        closeFile(fd);
        errno = EISDIR;
        return std::nullopt;
    }
    std::string content;
    std::array<char, 4096> chunk{};
    for (;;) {
        const std::int64_t got = readFile(fd, chunk.data(), chunk.size());
        if (got < 0) {
            const int error = errno;
            closeFile(fd);
            errno = error;
            return std::nullopt;
        }
        if (got == 0) break;
        content.append(chunk.data(), static_cast<std::size_t>(got));
    }
    closeFile(fd);
    return content;
}

// Built by appending: mingw-w64's GCC 12 warns falsely (-Wrestrict) on a
// concatenation of temporaries here.
std::string quoted(const char* path) {
    std::string text = "'";
    text += path;
    text += '\'';
    return text;
}

}  // namespace

std::variant<GameRecord, std::string> loadRecord(const char* path, int number) {
    const std::optional<std::string> content = readWhole(path);
    if (!content) return "cannot read " + quoted(path) + ": " + std::strerror(errno);
    // Each record's line and its line number.
    struct Found {
        std::string_view text;
        int lineNumber;
    };
    std::optional<Found> wanted;
    int records = 0;
    int lineNumber = 0;
    std::string_view rest = *content;
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        ++lineNumber;
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (isBlankLine(line)) continue;
        ++records;
        if (number == 0 || records == number) wanted = Found{line, lineNumber};
    }
    if (!wanted) {
        if (number == 0) return quoted(path) + " holds no record";
        return quoted(path) + " holds no record " + std::to_string(number) + " (it holds " +
               std::to_string(records) + ")";
    }
    std::variant<GameRecord, std::string> parsed = parseRecordOrLink(wanted->text);
    if (auto* wrong = std::get_if<std::string>(&parsed)) {
        return std::string(path) + ":" + std::to_string(wanted->lineNumber) + ": " + *wrong;
    }
    return parsed;
}

std::string replayInput(const GameRecord& record) {
    std::string input = "\n";
    input += std::to_string(record.level);
    input += '\n';
    input += record.first == Side::Computer ? "no\n" : "si\n";
    for (std::size_t i = 0; i < record.moveCount; ++i) {
        if (record.playerOf(i) == Side::Human) input += std::to_string(record.moves[i]) + "\n";
    }
    return input;
}

void fillSeedFile(const GameRecord& record, MemoryFile& file) {
    file = MemoryFile{};
    file.exists = record.seedFileExists;
    file.length = record.seedLength;
    std::memcpy(file.bytes.data(), record.seed.data(), record.seedLength);
}

std::optional<std::string> replayDifference(const GameRecord& recorded, const GameRecorder& played) {
    const GameRecord& game = played.record();
    auto column = [](const GameRecord& r, std::size_t i) {
        return i < r.moveCount ? "column " + std::to_string(r.moves[i]) : std::string("no move");
    };
    for (std::size_t i = 0; i < recorded.moveCount || i < game.moveCount; ++i) {
        if (i < recorded.moveCount && i < game.moveCount && recorded.moves[i] == game.moves[i]) continue;
        return "replay differs at move " + std::to_string(i + 1) + ": recorded " + column(recorded, i) +
               ", played " + column(game, i);
    }
    if (!played.finished()) {
        return "replay differs at the end: recorded result " + std::string(resultWord(recorded.result)) +
               ", the game did not finish";
    }
    if (game.result != recorded.result) {
        return "replay differs at the end: recorded result " + std::string(resultWord(recorded.result)) +
               ", played " + std::string(resultWord(game.result));
    }
    return std::nullopt;
}
