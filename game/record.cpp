#include "game/record.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "board/four_in_row.h"

namespace vintorla {

namespace {

constexpr std::string_view HEX_DIGITS = "0123456789ABCDEF";

// A byte the seed field keeps as it is: printable, not a blank, not the
// escape, and not '#', so that no record line is taken for a link.
bool keptInSeed(char ch) { return ch >= '!' && ch <= '~' && ch != '%' && ch != '#'; }

// What encodeURIComponent leaves as it is, and the escape.
bool inEncodedRecord(char ch) {
    constexpr std::string_view KEPT = "-_.!~*'()%";
    return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
           KEPT.find(ch) != std::string_view::npos;
}

int hexValue(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
}

enum class Decoded { Whole, BadText, TooLong };

// `text` with its %XX escapes decoded into `out`; every other byte must be
// `allowed`.
template <std::size_t N>
Decoded percentDecode(std::string_view text, std::array<char, N>& out, std::size_t& length,
                      bool (*allowed)(char)) {
    length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (ch == '%') {
            if (i + 2 >= text.size()) return Decoded::BadText;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return Decoded::BadText;
            ch = static_cast<char>(high * 16 + low);
            i += 2;
        } else if (!allowed(ch)) {
            return Decoded::BadText;
        }
        if (length == out.size()) return Decoded::TooLong;
        out[length++] = ch;
    }
    return Decoded::Whole;
}

// A piece of a line for an error: at most 40 bytes, anything unprintable as '?'.
std::string shown(std::string_view text) {
    constexpr std::size_t SHOWN = 40;
    std::string result;
    for (char ch : text.substr(0, SHOWN)) result += ch >= ' ' && ch <= '~' ? ch : '?';
    if (text.size() > SHOWN) result += "...";
    return result;
}

std::string bad(std::string_view field, std::string_view value, std::string_view why = {}) {
    std::string error = "record: bad " + std::string(field) + " '" + shown(value) + "'";
    if (!why.empty()) error += " (" + std::string(why) + ")";
    return error;
}

// The fields of a line, one space apart.
struct Fields {
    std::string_view rest;
    bool ended = false;

    std::string_view next() {
        const std::size_t space = rest.find(' ');
        std::string_view field = rest.substr(0, space);
        if (space == std::string_view::npos) {
            ended = true;
            rest = {};
        } else {
            rest.remove_prefix(space + 1);
        }
        return field;
    }
};

// The value of `name=value`, or nothing.
bool valueOf(std::string_view field, std::string_view name, std::string_view& value) {
    if (!field.starts_with(name) || field.size() <= name.size() || field[name.size()] != '=') return false;
    value = field.substr(name.size() + 1);
    return true;
}

std::string missing(std::string_view name, std::string_view found) {
    if (found.empty()) return "record: no " + std::string(name) + " field";
    return "record: no " + std::string(name) + " field where '" + shown(found) + "' stands";
}

bool parsePlayer(std::string_view word, Side& player) {
    for (Side p : {Side::Human, Side::Computer}) {
        if (word == playerWord(p)) {
            player = p;
            return true;
        }
    }
    return false;
}

bool parseResult(std::string_view word, Result& result) {
    for (Result r : {Result::HumanWon, Result::ComputerWon, Result::Draw}) {
        if (word == resultWord(r)) {
            result = r;
            return true;
        }
    }
    return false;
}

bool parseLevel(std::string_view text, std::int32_t& level) {
    if (text.empty() || text.front() < '1' || text.front() > '9') return false;
    for (char ch : text) {
        if (ch < '0' || ch > '9') return false;
    }
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), level);
    return error == std::errc{} && end == text.data() + text.size();
}

// Appends to a fixed line.
struct LineWriter {
    RecordLine& line;
    std::size_t length = 0;
    void put(char ch) { line[length++] = ch; }
    void put(std::string_view text) {
        for (char ch : text) put(ch);
    }
};

}  // namespace

Side GameRecord::playerOf(std::size_t i) const {
    return i % 2 == 0 ? first : other(first);
}

bool operator==(const GameRecord& a, const GameRecord& b) {
    return a.level == b.level && a.first == b.first && a.seedFileExists == b.seedFileExists &&
           a.seedContent() == b.seedContent() &&
           std::equal(a.moves.begin(), a.moves.begin() + static_cast<std::ptrdiff_t>(a.moveCount), b.moves.begin(),
                      b.moves.begin() + static_cast<std::ptrdiff_t>(b.moveCount)) &&
           a.result == b.result;
}

std::string_view resultWord(Result result) {
    switch (result) {
    case Result::HumanWon:
        return "human";
    case Result::ComputerWon:
        return "computer";
    case Result::Draw:
        break;
    }
    return "draw";
}

std::string_view playerWord(Side player) { return player == Side::Human ? "human" : "computer"; }

std::string_view writeRecordLine(const GameRecord& record, RecordLine& line) {
    LineWriter out{line};
    out.put(RECORD_VERSION);
    out.put(" level=");
    std::array<char, 12> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), record.level);
    out.put(std::string_view(digits.data(), static_cast<std::size_t>(written.ptr - digits.data())));
    out.put(" first=");
    out.put(playerWord(record.first));
    if (record.seedFileExists) {
        out.put(" seed=");
        for (char ch : record.seedContent()) {
            if (keptInSeed(ch)) {
                out.put(ch);
            } else {
                const auto byte = static_cast<unsigned char>(ch);
                out.put('%');
                out.put(HEX_DIGITS[byte >> 4U]);
                out.put(HEX_DIGITS[byte & 0xFU]);
            }
        }
    } else {
        out.put(" noseed");
    }
    out.put(" moves=");
    for (Column c : record.playedMoves()) out.put(static_cast<char>('0' + c));
    out.put(" result=");
    out.put(resultWord(record.result));
    return {line.data(), out.length};
}

std::variant<Result, std::string> judgeMoves(Side first, std::span<const Column> moves) {
    Position position;
    Side mover = first;
    for (std::size_t i = 0; i < moves.size(); ++i) {
        const std::string at = " at move " + std::to_string(i + 1);
        const Column c = moves[i];
        if (c < 1 || c > BOARD_COLUMNS) return "column " + std::to_string(c) + at;
        if (heightOf(position, c) == BOARD_ROWS) return "column " + std::to_string(c) + " full" + at;
        if (i > 0 && (hasFourInRow(Side::Human, position) || hasFourInRow(Side::Computer, position))) {
            return "the game was over before move " + std::to_string(i + 1);
        }
        dropPiece(position, c, mover);
        mover = other(mover);
    }
    if (hasFourInRow(Side::Human, position)) return Result::HumanWon;
    if (hasFourInRow(Side::Computer, position)) return Result::ComputerWon;
    if (moves.size() == MOVE_LIMIT) return Result::Draw;
    return "the game is not over after " + std::to_string(moves.size()) + " moves";
}

std::variant<GameRecord, std::string> parseRecordLine(std::string_view line) {
    GameRecord record;
    // Blanks an editor leaves at the end are no field.
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    Fields fields{line};
    const std::string_view version = fields.next();
    if (version != RECORD_VERSION) {
        return bad("version", version, "this program reads " + std::string(RECORD_VERSION));
    }
    std::string_view value;

    const std::string_view level = fields.next();
    if (!valueOf(level, "level", value)) return missing("level", level);
    if (!parseLevel(value, record.level)) return bad("level", value, "1 to 2147483647");

    const std::string_view first = fields.next();
    if (!valueOf(first, "first", value)) return missing("first", first);
    if (!parsePlayer(value, record.first)) return bad("first", value, "human or computer");

    const std::string_view seed = fields.next();
    if (seed == "noseed") {
        record.seedFileExists = false;
    } else if (valueOf(seed, "seed", value)) {
        record.seedFileExists = true;
        switch (percentDecode(value, record.seed, record.seedLength, keptInSeed)) {
        case Decoded::Whole:
            break;
        case Decoded::BadText:
            return bad("seed", value, "only ! to ~ but % and #, and %XX");
        case Decoded::TooLong:
            return bad("seed", value, "longer than " + std::to_string(SEED_CONTENT_LIMIT) + " bytes");
        }
    } else {
        return missing("seed", seed);
    }

    const std::string_view moves = fields.next();
    if (!valueOf(moves, "moves", value)) return missing("moves", moves);
    if (value.size() > MOVE_LIMIT) return bad("moves", value, "more than 42");
    for (char ch : value) {
        if (ch < '1' || ch > '7') return bad("moves", value, "columns 1 to 7");
        record.moves[record.moveCount++] = ch - '0';
    }
    const std::variant<Result, std::string> judged = judgeMoves(record.first, record.playedMoves());
    if (const auto* wrong = std::get_if<std::string>(&judged)) return bad("moves", value, *wrong);

    const std::string_view result = fields.next();
    if (!valueOf(result, "result", value)) return missing("result", result);
    if (!parseResult(value, record.result)) return bad("result", value, "human, computer or draw");
    const Result played = std::get<Result>(judged);
    const bool bothWins = record.result != Result::Draw && played != Result::Draw;
    if (record.result != played && bothWins) {
        // The winner made the last move, so the result and the count of
        // moves say who opened: the first field is the one that disagrees.
        const bool winnerOpened = record.moveCount % 2 == 1;
        return "record: first=" + std::string(playerWord(record.first)) + " does not fit the moves and result=" +
               std::string(value) + " (" + std::to_string(record.moveCount) + " moves: the winner " +
               (winnerOpened ? "opened" : "did not open") + ")";
    }
    if (record.result != played) {
        return bad("result", value, "the moves end in " + std::string(resultWord(played)));
    }
    if (!fields.ended) return "record: text after the result: '" + shown(fields.rest) + "'";
    return record;
}

std::variant<GameRecord, std::string> parseRecordOrLink(std::string_view text) {
    const std::size_t mark = text.find(LINK_MARK);
    if (mark == std::string_view::npos) return parseRecordLine(text);
    std::string_view encoded = text.substr(mark + LINK_MARK.size());
    // The record ends at the first byte that an encoded record never holds:
    // a blank, the '>' of a link written <...>, the '&' of more parameters.
    std::size_t end = 0;
    while (end < encoded.size() && inEncodedRecord(encoded[end])) ++end;
    encoded = encoded.substr(0, end);
    std::array<char, RECORD_LINE_LIMIT> decoded{};
    std::size_t length = 0;
    if (percentDecode(encoded, decoded, length, [](char) { return true; }) != Decoded::Whole) {
        return "record: bad link '" + shown(encoded) + "' (a % without two hex digits, or too long)";
    }
    return parseRecordLine(std::string_view(decoded.data(), length));
}

}  // namespace vintorla
