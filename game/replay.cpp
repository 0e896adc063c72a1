#include "game/replay.h"

#include <array>
#include <cerrno>
#include <cstring>

#include "console/platform.h"
#include "game/shown_text.h"

namespace vintorla {

namespace {

constexpr std::string_view BYTE_ORDER_MARK = "\xEF\xBB\xBF";

bool isBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t\r") == std::string_view::npos;
}

std::string quoted(const char* path) { return quotedText(path); }

// The file's lines, one at a time, none longer than the limit: a device
// or a file with no line end costs no more than that.
struct LineReader {
    int fd = -1;
    std::array<char, 4096> chunk{};
    std::size_t start = 0;
    std::size_t end = 0;
    bool atEnd = false;
    std::string line;

    enum class Got { Line, End, TooLong, Failed };

    Got next() {
        line.clear();
        for (;;) {
            if (start == end) {
                if (atEnd) return line.empty() ? Got::End : Got::Line;
                const std::int64_t got = readFile(fd, chunk.data(), chunk.size());
                if (got < 0) return Got::Failed;
                start = 0;
                end = static_cast<std::size_t>(got);
                atEnd = got == 0;
                continue;
            }
            const char* from = chunk.data() + start;
            const auto* newline = static_cast<const char*>(std::memchr(from, '\n', end - start));
            const std::size_t count = newline == nullptr ? end - start : static_cast<std::size_t>(newline - from);
            if (line.size() + count > RECORD_FILE_LINE_LIMIT) return Got::TooLong;
            line.append(from, count);
            start += count;
            if (newline != nullptr) {
                ++start;
                return Got::Line;
            }
        }
    }
};

}  // namespace

std::variant<GameRecord, std::string> loadRecord(const char* path, int number) {
    const std::string cannot = "cannot read " + quoted(path) + ": ";
    LineReader reader;
    // A pipe's open waits for its writer, as a reader of a pipe expects.
    reader.fd = openFile(CURRENT_DIRECTORY, path, FileAccess::ReadOnly, false);
    if (reader.fd < 0) return cannot + std::strerror(errno);
    const FileKind kind = fileKind(reader.fd);
    if (kind != FileKind::Regular && kind != FileKind::Pipe) {
        closeFile(reader.fd);
        return cannot + (kind == FileKind::Directory ? std::strerror(EISDIR) : "a device, not a file of records");
    }
    // The record wanted and its line number.
    std::string wanted;
    int wantedLine = 0;
    int records = 0;
    int lineNumber = 0;
    std::optional<std::string> failed;
    for (;;) {
        const LineReader::Got got = reader.next();
        if (got == LineReader::Got::End) break;
        if (got == LineReader::Got::Failed) {
            failed = cannot + std::strerror(errno);
            break;
        }
        ++lineNumber;
        if (got == LineReader::Got::TooLong) {
            failed = shownText(path) + ":" + std::to_string(lineNumber) + ": a line longer than any record (" +
                     std::to_string(RECORD_FILE_LINE_LIMIT) + " bytes)";
            break;
        }
        std::string_view line = reader.line;
        if (lineNumber == 1 && line.starts_with(BYTE_ORDER_MARK)) line.remove_prefix(BYTE_ORDER_MARK.size());
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (isBlankLine(line)) continue;
        ++records;
        if (number == 0 || records == number) {
            wanted = line;
            wantedLine = lineNumber;
            if (records == number) break;  // nothing after it counts
        }
    }
    closeFile(reader.fd);
    if (failed) return *failed;
    if (wantedLine == 0) {
        if (number == 0) return quoted(path) + " holds no record";
        return quoted(path) + " holds no record " + std::to_string(number) + " (it holds " +
               std::to_string(records) + ")";
    }
    std::variant<GameRecord, std::string> parsed = parseRecordOrLink(wanted);
    if (auto* wrong = std::get_if<std::string>(&parsed)) {
        return shownText(path) + ":" + std::to_string(wantedLine) + ": " + *wrong;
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

}  // namespace vintorla
