// The one rule test: does a piece have four in a straight line?
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

#include "board/board.h"

namespace vintorla {

namespace four_in_row_detail {

// The steps along the four directions of a line (see the mask picture in
// board/board.h): up, right, up-right, down-right.
inline constexpr int LINE_STEPS[] = {1, MASK_COLUMN_BITS, MASK_COLUMN_BITS + 1, MASK_COLUMN_BITS - 1};

// Cells x such that x and the three cells that follow it with step d are all
// in `cells` (the guards, never in a mask, keep a line on the board).
constexpr CellMask lineStarts(CellMask cells, int d) {
    const CellMask pairs = cells & (cells >> d);
    return pairs & (pairs >> (2 * d));
}

}  // namespace four_in_row_detail

// One cell of the board, 1-based.
struct CellPlace {
    int row;
    int column;
    friend bool operator==(const CellPlace&, const CellPlace&) = default;
};
using FourCells = std::array<CellPlace, 4>;

// The cells of a line of four in `cells`, left to right and, in one column,
// bottom to top. False when there is none. With several lines, the first
// found (up, right, up-right, down-right; lowest cell first) is given.
inline bool findFourCells(CellMask cells, FourCells& four) {
    for (int d : four_in_row_detail::LINE_STEPS) {
        const CellMask starts = four_in_row_detail::lineStarts(cells, d);
        if (starts == 0) continue;
        const int first = std::countr_zero(starts);
        for (int k = 0; k < 4; ++k) {
            const int bit = first + k * d;
            four[static_cast<std::size_t>(k)] = {bit % MASK_COLUMN_BITS + 1, bit / MASK_COLUMN_BITS + 1};
        }
        return true;
    }
    return false;
}

// Whether the cells hold four in a straight line. The scan from every cell
// in the directions left, right, up-left, up and up-right finds exactly
// these lines, each from one of its ends.
constexpr bool holdsFour(CellMask cells) {
    for (int d : four_in_row_detail::LINE_STEPS) {
        if (four_in_row_detail::lineStarts(cells, d) != 0) return true;
    }
    return false;
}

// Is there a line of four of the piece anywhere on the board? Reads the
// cells only; the game flow says what a line means.
inline bool hasFourInRow(Side piece, const Position& board) { return holdsFour(piecesOf(board, piece)); }

/*
 * The wins mask of a side: every cell x (empty or not) such that the side's
 * cells with a piece put into x hold four in a row somewhere. That is the
 * answer of "put the piece there, test the whole board" for all 42 cells at
 * once; when the side already holds four, every cell is in it.
 *
 * For each direction with step d, x completes a line when the three other
 * cells of one of the four lines through x are the side's: x-3d..x-d,
 * x-2d..x+d (without x), x-d..x+2d, or x+d..x+3d.
 */
constexpr CellMask winningCells(CellMask own) {
    CellMask wins = 0;
    for (int d : four_in_row_detail::LINE_STEPS) {
        const CellMask below = (own << d) & (own << (2 * d));  // x-d and x-2d are the side's
        const CellMask above = (own >> d) & (own >> (2 * d));  // x+d and x+2d
        wins |= below & ((own << (3 * d)) | (own >> d));
        wins |= above & ((own >> (3 * d)) | (own << d));
    }
    wins &= ALL_CELLS;
    // A cell of the side inside a completed line: the side holds four already.
    return (wins & own) != 0 ? ALL_CELLS : wins;
}

// Whether a piece put into cell (r, c) completes four, read from its side's
// wins mask.
constexpr bool completesFour(CellMask wins, int row, int column) {
    return (wins & cellBit(row, column)) != 0;
}

}  // namespace vintorla
