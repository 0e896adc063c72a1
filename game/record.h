// A finished game as one line of text: all it takes to play it again
// exactly. The seed file's content at the start, the level and who opened
// decide every move of the computer, given the human's columns.
//
//   vintorla1 level=1 first=human seed=%20%20%202.000000E-001%0D%0A moves=35333355636266775725447 result=human
//
// Six fields, one space between them, in this order:
//   vintorla1      the version word; a record of another version is refused
//   level=N        the level as the game read it: 1 to 2147483647
//   first=W        who opened: human or computer
//   seed=TEXT      the seed file's bytes when the game started, each byte
//                  outside ! to ~, and % and #, written %XX (two upper-case
//                  hex digits); `seed=` is an empty file. `noseed` in its
//                  place: there was none
//   moves=DIGITS   the columns of both sides in play order, 1 to 7
//   result=W       human, computer or draw
// The moves must be a whole game: each column has room, no four before
// the last move, and the last one ends it as the result says.
//
// A shared game is a link: any URL whose fragment is `#game=` followed by
// the line percent-encoded (as encodeURIComponent does). No record line
// holds a '#', so a text that holds `#game=` is a link.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "board/board.h"
#include "console/seed_channel.h"

namespace vintorla {

inline constexpr std::string_view RECORD_VERSION = "vintorla1";
inline constexpr std::string_view LINK_MARK = "#game=";
inline constexpr std::size_t SEED_CONTENT_LIMIT = MEMORY_FILE_SIZE;
inline constexpr std::size_t MOVE_LIMIT = BOARD_ROWS * BOARD_COLUMNS;
// The fields of a line, one space between each: the version word, then
// level, first, seed, moves and result.
inline constexpr std::size_t RECORD_FIELDS = 6;

enum class Result { HumanWon, ComputerWon, Draw };

struct GameRecord {
    std::int32_t level = 1;
    Side first = Side::Human;
    bool seedFileExists = false;
    std::array<char, SEED_CONTENT_LIMIT> seed{};
    std::size_t seedLength = 0;
    std::array<Column, MOVE_LIMIT> moves{};
    std::size_t moveCount = 0;
    Result result = Result::Draw;

    std::string_view seedContent() const { return {seed.data(), seedLength}; }
    std::span<const Column> playedMoves() const { return {moves.data(), moveCount}; }
    // Who played move i (0-based).
    Side playerOf(std::size_t i) const;
    // The unused parts of the arrays do not count.
    friend bool operator==(const GameRecord& a, const GameRecord& b);
};

// The longest line a record can take, line end excluded.
inline constexpr std::size_t RECORD_LINE_LIMIT =
    RECORD_VERSION.size() + sizeof(" level=2147483647 first=computer seed=") - 1 + 3 * SEED_CONTENT_LIMIT +
    sizeof(" moves= result=computer") - 1 + MOVE_LIMIT;
// Room for a line end after the line, and one before it that ends a line
// the file was left with.
using RecordLine = std::array<char, RECORD_LINE_LIMIT + 2>;

// The line for a record, written into `line` (no allocation), no line end.
std::string_view writeRecordLine(const GameRecord& record, RecordLine& line);

// A line read back, or what is wrong with it: "record: bad level 'x'" and
// the like, naming the field.
std::variant<GameRecord, std::string> parseRecordLine(std::string_view line);

// A record given as its line or as a link holding it: the text from the
// link's `#game=` to the first byte that encodeURIComponent never writes
// (a blank, a '>' closing <...>, the '&' of other parameters), or the end,
// percent-decoded, then parsed as a line. Blanks and tabs after the result
// are passed over.
std::variant<GameRecord, std::string> parseRecordOrLink(std::string_view text);

// What a game's moves say, `first` having opened: its result when they make
// a whole game (as the rule above says), else what is wrong, e.g. "column 8
// at move 3".
std::variant<Result, std::string> judgeMoves(Side first, std::span<const Column> moves);

// A record's words for a result and a player, as the line writes them.
std::string_view resultWord(Result result);
std::string_view playerWord(Side player);

}  // namespace vintorla
