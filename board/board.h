// The position, its companions and the two elementary moves.
#pragma once

#include <array>
#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace vintorla {

inline constexpr int BOARD_ROWS = 6;
inline constexpr int BOARD_COLUMNS = 7;

// A column number, 1 (left) to 7 (right); a search that finds none answers
// std::nullopt.
using Column = std::int32_t;

// The two sides, named after who plays them in the terminal game; the text
// board draws the human's pieces 'O' and the computer's 'X'. Rows and
// columns are 1-based.
enum class Side : std::uint8_t { Human, Computer };
inline constexpr int SIDE_COUNT = 2;

constexpr Side other(Side side) { return side == Side::Human ? Side::Computer : Side::Human; }

constexpr std::size_t indexOf(Side side) { return static_cast<std::size_t>(side); }

/*
 * A cell mask: bit 7 * (c - 1) + (r - 1) stands for cell (r, c). Each column
 * takes seven bits, the seventh (row 7) being a guard that no mask ever
 * holds, so that a shift along a line cannot run from the top of one column
 * into the bottom of the next:
 *
 *   guard   6 13 20 27 34 41 48
 *   row 6   5 12 19 26 33 40 47
 *   row 5   4 11 18 25 32 39 46
 *   row 4   3 10 17 24 31 38 45
 *   row 3   2  9 16 23 30 37 44
 *   row 2   1  8 15 22 29 36 43
 *   row 1   0  7 14 21 28 35 42
 *         c1 c2 c3 c4 c5 c6 c7
 *
 * Along a line the step is 1 up, 7 right, 8 up-right and 6 down-right.
 */
using CellMask = std::uint64_t;
inline constexpr int MASK_COLUMN_BITS = BOARD_ROWS + 1;

constexpr CellMask cellBit(int row, int column) {
    return CellMask{1} << (MASK_COLUMN_BITS * (column - 1) + (row - 1));
}

// Every cell of the board, guards left out.
inline constexpr CellMask ALL_CELLS = [] {
    CellMask all = 0;
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        for (int r = 1; r <= BOARD_ROWS; ++r) all |= cellBit(r, c);
    }
    return all;
}();

/*
 * Per-column arrays are indexed by the 1-based column number; element 0 is
 * never read or written, so that column c is simply [c].
 *
 *   index   0   1   2   3   4   5   6   7
 *         | - | c1| c2| c3| c4| c5| c6| c7|
 */
using ColumnHeights = std::array<std::int32_t, BOARD_COLUMNS + 1>;  // pieces per column, 0..6

/*
 * A hazard flag per column, 0 or 1; readers test == 1. The two kinds
 * (opponent/column_hazards.h says what each means) are distinct types, so
 * that one cannot be handed on where the other is meant.
 */
template <typename Meaning>
struct ColumnFlags {
    std::array<std::int32_t, BOARD_COLUMNS + 1> byColumn{};
    std::int32_t& operator[](std::size_t column) { return byColumn[column]; }
    std::int32_t operator[](std::size_t column) const { return byColumn[column]; }
    friend bool operator==(const ColumnFlags&, const ColumnFlags&) = default;
};
using UnsafeColumns = ColumnFlags<struct UnsafeMeaning>;
using ReservedColumns = ColumnFlags<struct ReservedMeaning>;

/*
 * The position: one mask per side (bit set where the cell holds that side's
 * piece), which are what is drawn and what the rules speak of, and the
 * heights, which say where the next piece lands. The masks are written only
 * by setCell, so a cell never holds two pieces; dropPiece and takeBackPiece
 * move a height and its cell together. Only the stack fill's scratch copies
 * put pieces above a height, with setCell. Position{} is the position at the
 * start of a game: every cell empty, every height 0.
 */
class Position {
public:
    // The piece in cell (r, c), nothing for an empty cell.
    friend std::optional<Side> cellAt(const Position& position, int row, int column) {
        const CellMask bit = cellBit(row, column);
        if ((position.pieces_[indexOf(Side::Human)] & bit) != 0) return Side::Human;
        if ((position.pieces_[indexOf(Side::Computer)] & bit) != 0) return Side::Computer;
        return std::nullopt;
    }

    // The cells holding the side's pieces.
    friend CellMask piecesOf(const Position& position, Side side) { return position.pieces_[indexOf(side)]; }

    friend std::int32_t heightOf(const Position& position, int column) {
        return position.heights_[static_cast<std::size_t>(column)];
    }
    const ColumnHeights& heights() const { return heights_; }

    // Puts a piece, or nothing, into cell (r, c), whatever it held. The
    // height is left as it is.
    friend void setCell(Position& position, int row, int column, std::optional<Side> content) {
        const CellMask bit = cellBit(row, column);
        position.pieces_[0] &= ~bit;
        position.pieces_[1] &= ~bit;
        if (content) position.pieces_[indexOf(*content)] |= bit;
    }

    // Raises the column's height, then puts the piece into the cell at the
    // new height, whatever that cell held.
    friend void dropPiece(Position& position, int column, Side side) {
        assert(column >= 1 && column <= BOARD_COLUMNS && "a column of the board");
        std::int32_t& height = position.heights_[static_cast<std::size_t>(column)];
        assert(height < BOARD_ROWS && "the column has room");
        height += 1;
        setCell(position, height, column, side);
    }

    // Undoes the dropPiece made last into this column.
    friend void takeBackPiece(Position& position, int column) {
        assert(column >= 1 && column <= BOARD_COLUMNS && "a column of the board");
        std::int32_t& height = position.heights_[static_cast<std::size_t>(column)];
        assert(height > 0 && cellAt(position, height, column).has_value() && "a piece to take back");
        setCell(position, height, column, std::nullopt);
        height -= 1;
    }

    // The same position with the sides' pieces exchanged, the heights as
    // they were. The computer's move played on it is its move in the
    // human's place.
    friend Position sidesSwapped(const Position& position) {
        Position swapped = position;
        swapped.pieces_[0] = position.pieces_[1];
        swapped.pieces_[1] = position.pieces_[0];
        return swapped;
    }

    // What every position of a game holds to: each height 0 to 6, every cell
    // under a height holding one piece, no piece elsewhere. (The stack fill's
    // scratch copies, with pieces above the heights, do not.)
    bool isConsistent() const;

    friend bool operator==(const Position&, const Position&) = default;

private:
    std::array<CellMask, SIDE_COUNT> pieces_{};
    ColumnHeights heights_{};
};

// Row 1 of every column.
inline constexpr CellMask BOTTOM_ROW = [] {
    CellMask row = 0;
    for (int c = 1; c <= BOARD_COLUMNS; ++c) row |= cellBit(1, c);
    return row;
}();

// One bit per column, in the row above its height: the landing square, or
// the guard of a full column.
inline CellMask columnTops(const Position& position) {
    CellMask tops = 0;
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        tops |= CellMask{1} << (MASK_COLUMN_BITS * (c - 1) + heightOf(position, c));
    }
    return tops;
}

// The cells a column's height covers: rows 1 to heights[c] of every column.
inline CellMask cellsUnderHeights(const Position& position) { return columnTops(position) - BOTTOM_ROW; }

// The landing square of every column that has room.
inline CellMask landingSquares(const Position& position) { return columnTops(position) & ALL_CELLS; }

// The cells of one column, rows 1 to 6.
constexpr CellMask columnCells(int column) {
    return ((CellMask{1} << BOARD_ROWS) - 1) << (MASK_COLUMN_BITS * (column - 1));
}

// The column (1..7) of the lowest cell in a mask that is not empty.
constexpr int columnOfLowestCell(CellMask cells) {
    return std::countr_zero(cells) / MASK_COLUMN_BITS + 1;
}

}  // namespace vintorla
