// The exact value of a position: who wins with perfect play on both sides,
// and how soon.
//
// Scores are for the side to move: positive when it wins, 1 when it wins
// with its last stone, 2 with the one before, ... (22 minus the number of
// stones the winner has placed when it completes its four); 0 a draw;
// negative when it loses, -1 when the other side wins with its last stone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "board/board.h"

namespace vintorla {

/*
 * A position as two masks, one bit per cell, in the cell-mask layout of
 * board/board.h: bit 7 * (c - 1) + (r - 1) for cell (r, c), the seventh bit
 * of each column a guard that neither mask ever holds.
 *
 *   guard   6 13 20 27 34 41 48
 *   row 6   5 12 19 26 33 40 47
 *   ...
 *   row 1   0  7 14 21 28 35 42
 *         c1 c2 c3 c4 c5 c6 c7
 *
 * `own` holds the stones of the side to move, `taken` every stone. The two
 * together name the position: own + taken sets, in each column, the bit
 * just above its stones, and below it the side to move's stones, so it is
 * a key no two positions share.
 */
struct SolverPosition {
    std::uint64_t own = 0;
    std::uint64_t taken = 0;
    int moves = 0;
};

inline constexpr int SOLVER_CELLS = BOARD_ROWS * BOARD_COLUMNS;
inline constexpr int SOLVER_MIN_SCORE = -SOLVER_CELLS / 2 + 3;    // lost with the last stone of the board
inline constexpr int SOLVER_MAX_SCORE = (SOLVER_CELLS + 1) / 2 - 3;  // won with the fourth stone

// Why a line of moves is no position.
enum class MovesFault {
    None,
    NotAColumn,  // a character other than 1 to 7
    FullColumn,
    MakesFour,   // the game is over: this move or one before it made four
    TooMany,     // more than 42 moves
};

struct ParsedMoves {
    SolverPosition position;
    MovesFault fault = MovesFault::None;
    std::size_t faultAt = 0;  // 0-based index of the move at fault
};

// The position the columns played from the empty board lead to ("4453").
ParsedMoves parseMoves(std::string_view moves);

// Whether the column (1 to 7) has room.
bool canPlay(const SolverPosition& position, int column);
// Whether the side to move makes four by playing the column, which has room.
bool winsAt(const SolverPosition& position, int column);
// Plays the column, which has room, for the side to move.
void play(SolverPosition& position, int column);

// The position's key, and the key of the same position mirrored left to
// right; the smaller of the two names both in the opening book.
std::uint64_t positionKey(const SolverPosition& position);
std::uint64_t mirroredKey(const SolverPosition& position);

/*
 * The transposition table: what earlier searches learnt of a position, a
 * bound of its score. Sized by a constant; a slot is found by the key
 * modulo the table's size, a prime above 2^17, so that the low 32 bits of
 * the key, kept in the slot, tell the one position it holds (keys have 49
 * bits, and a prime above 2^17 times 2^32 covers them all).
 */
#ifndef VINTORLA_SOLVER_TABLE_MIB
#define VINTORLA_SOLVER_TABLE_MIB 16
#endif
inline constexpr std::size_t SOLVER_TABLE_BYTES = std::size_t{VINTORLA_SOLVER_TABLE_MIB} << 20;

constexpr bool isPrime(std::size_t n) {
    if (n < 2) return false;
    for (std::size_t d = 2; d * d <= n; ++d) {
        if (n % d == 0) return false;
    }
    return true;
}
constexpr std::size_t largestPrimeUpTo(std::size_t n) {
    while (!isPrime(n)) --n;
    return n;
}
// Each slot: four bytes of key and one of bound.
inline constexpr std::size_t SOLVER_TABLE_SLOTS = largestPrimeUpTo(SOLVER_TABLE_BYTES / 5);
static_assert(SOLVER_TABLE_SLOTS > (std::size_t{1} << 17), "too small a table to tell its keys apart");

struct TranspositionTable {
    std::array<std::uint32_t, SOLVER_TABLE_SLOTS> keys;
    std::array<std::uint8_t, SOLVER_TABLE_SLOTS> bounds;  // 0: empty slot
};

// The opening book: exact scores of every position up to a number of stones,
// a position and its mirror image under one key. How many positions there
// are of up to each number of stones (games not over, one of each mirror
// pair):
inline constexpr std::array<std::size_t, 11> POSITIONS_UP_TO = {1,     5,     30,     151,    719,    2863,
                                                                11094, 38203, 129498, 399029, 1208493};
// Room for the book the build puts in: every position of up to
// VINTORLA_BOOK_STONES stones, as the build says.
#ifndef VINTORLA_BOOK_STONES
#define VINTORLA_BOOK_STONES 10
#endif
inline constexpr std::size_t BOOK_CAPACITY = POSITIONS_UP_TO[VINTORLA_BOOK_STONES];
// An entry is the key (49 bits) over the score's byte: sorted as numbers,
// the entries are sorted by key, and each takes 8 bytes, not 16.
struct OpeningBook {
    std::array<std::uint64_t, BOOK_CAPACITY> entries;  // sorted
    std::size_t count = 0;
    int depth = -1;  // the most stones of a position it holds; -1: no book
};

// Everything a search needs, allocated once (it is large: keep it static
// or make it once).
struct Solver {
    TranspositionTable table;
    OpeningBook book;
    std::uint64_t nodes = 0;  // positions searched, for the figures of the tools
};

// Empties the table (the book stays).
void clearTable(Solver& solver);

// Reads a book written by the generator: one position a line, its moves, a
// blank and its score, every position of up to `depth` stones that is not
// over, one of each mirror pair. False, the solver left without a book, for
// a text that is not one.
bool loadBook(Solver& solver, std::string_view text);

// The book's score of the position, or none when it holds no such position.
std::optional<int> bookScore(const OpeningBook& book, const SolverPosition& position);

// The position's score. Precondition: the game is not over (no four on the
// board, a column with room).
int solve(Solver& solver, const SolverPosition& position);

// A column's score: the score, for the side to move, of playing it; or
// FULL_COLUMN.
inline constexpr int FULL_COLUMN = 100;
using ColumnScores = std::array<int, BOARD_COLUMNS + 1>;  // [1] to [7]; [0] unused

// One column's score (1 to 7), or FULL_COLUMN. Precondition: the game is
// not over.
int columnScore(Solver& solver, const SolverPosition& position, int column);
// Every column's score. Precondition: the game is not over; a full board
// gives FULL_COLUMN for all.
ColumnScores columnScores(Solver& solver, const SolverPosition& position);

// The column perfect play advises: of the columns with the best score, the
// one nearest the centre (the left one of two as near), and its score;
// column 0 when no column has room.
struct BestColumn {
    int column = 0;
    int score = 0;
};
// From every column's score.
BestColumn bestColumn(const ColumnScores& scores);
// Worked out directly, the same column and score: the position's own score
// first, then the columns nearest the centre first, each asked only whether
// it reaches that score, which is far quicker than every column's exact
// score. `told`, when given, hears after each step how many of how many
// are done. Precondition: the game is not over.
BestColumn bestColumn(Solver& solver, const SolverPosition& position, void (*told)(int done, int total) = nullptr);

}  // namespace vintorla
