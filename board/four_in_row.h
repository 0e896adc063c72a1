// The one rule test: does a piece have four in a straight line?
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "board/board.h"

// Scans rows 1..6, columns 1..7, trying left, right, up-left, up, up-right from
// every cell of `piece`. On the first line found: announces it unless silent is
// 1 ("Tu has guanyat" for 'O', "Has perdut misserablement!" and an empty record
// for any other piece), then sets fourFound to 1. Never sets fourFound to 0.
void testFourInRow(Console& console, char piece, const Board& board, std::int32_t& fourFound,
                   std::int32_t silent);

namespace four_in_row_detail {

/*
 * The scan over every cell of the piece in the directions left, right,
 * up-left, up and up-right finds a line exactly when some four cells in a
 * straight line hold the piece. That is tested here on a bit mask of the
 * piece's cells, bit i standing for element i of the board (column by
 * column, bottom row first, as the board is stored):
 *
 *   bit  5 11 17 23 29 35 41    row 6
 *        .  .  .  .  .  .  .
 *   bit  0  6 12 18 24 30 36    row 1
 *
 * A line starting at bit i in a direction with step d covers bits i, i + d,
 * i + 2d, i + 3d: up is d = 1, right is d = 6, up-right d = 7, down-right
 * d = 5 (an up-left line read from its other end). The line is on the board
 * only for the starting cells in that direction's mask.
 */
struct LineDirection {
    int step;
    std::uint64_t starts;
};

constexpr std::uint64_t startsWhere(bool (*fits)(int row, int column)) {
    std::uint64_t mask = 0;
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        for (int r = 1; r <= BOARD_ROWS; ++r) {
            if (fits(r, c)) mask |= std::uint64_t{1} << cellIndex(r, c);
        }
    }
    return mask;
}

inline constexpr LineDirection LINE_DIRECTIONS[] = {
    {1, startsWhere([](int r, int) { return r <= 3; })},
    {6, startsWhere([](int, int c) { return c <= 4; })},
    {7, startsWhere([](int r, int c) { return r <= 3 && c <= 4; })},
    {5, startsWhere([](int r, int c) { return r >= 4 && c <= 4; })},
};

// Bit i set where element i of the board holds the piece.
inline std::uint64_t cellsOf(char piece, const Board& board) {
#if defined(__SSE2__)
    const __m128i wanted = _mm_set1_epi8(piece);
    auto maskOf = [&](int from) {
        const __m128i cells = _mm_loadu_si128(reinterpret_cast<const __m128i*>(board.data() + from));
        return static_cast<std::uint64_t>(
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(cells, wanted))));
    };
    // Bytes 0-15, 16-31 and 26-41: the last load overlaps the second.
    return maskOf(0) | (maskOf(16) << 16) | (maskOf(26) << 26);
#else
    std::uint64_t mask = 0;
    for (std::size_t i = 0; i < board.size(); ++i) {
        if (board[i] == piece) mask |= std::uint64_t{1} << i;
    }
    return mask;
#endif
}

}  // namespace four_in_row_detail

// The searches' silent form, which needs no console: is there a line of
// four of the piece anywhere on the board? Reads the cells only.
inline bool hasFourInRow(char piece, const Board& board) {
    using namespace four_in_row_detail;
    const std::uint64_t cells = cellsOf(piece, board);
    for (const LineDirection& direction : LINE_DIRECTIONS) {
        const int d = direction.step;
        const std::uint64_t pairs = cells & (cells >> d);
        if ((pairs & (pairs >> (2 * d)) & direction.starts) != 0) return true;
    }
    return false;
}
