// The position, its companions and the two elementary moves.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

inline constexpr int BOARD_ROWS = 6;
inline constexpr int BOARD_COLUMNS = 7;

// A column number, 1 (left) to 7 (right); a search that finds none answers
// std::nullopt.
using Column = std::int32_t;

inline constexpr char HUMAN_PIECE = 'O';
inline constexpr char COMPUTER_PIECE = 'X';
inline constexpr char EMPTY_CELL = ' ';
inline constexpr char LAST_MOVE_MARK = '!';

/*
 * Cells: 42 characters stored column by column, bottom row first.
 *
 *   row 6 |  5 | 11 | 17 | 23 | 29 | 35 | 41 |
 *   row 5 |  4 | 10 | 16 | 22 | 28 | 34 | 40 |
 *    ...  |    |    |    |    |    |    |    |
 *   row 1 |  0 |  6 | 12 | 18 | 24 | 30 | 36 |
 *          col1 col2 col3 col4 col5 col6 col7
 *
 * Cell (r, c) is element 6 * (c - 1) + (r - 1). Rows and columns are 1-based.
 */
using Cells = std::array<char, BOARD_ROWS * BOARD_COLUMNS>;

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
using MarkerRow = std::array<char, BOARD_COLUMNS + 1>;              // EMPTY_CELL or LAST_MOVE_MARK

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
 * The position: the cells, which are what is drawn and what the rules speak
 * of; one mask per side derived from them (bit set where the cell holds that
 * side's piece); and the heights, which say where the next piece lands.
 * setCell is the one writer of a cell, so cells and masks never disagree;
 * dropPiece and takeBackPiece move a height and its cell together. Only the
 * stack fill's scratch copies put pieces above a height, with setCell.
 */
inline constexpr Cells EMPTY_CELLS = [] {
    Cells cells{};
    for (char& cell : cells) cell = EMPTY_CELL;
    return cells;
}();

// Position{} is the position at the start of a game: every cell EMPTY_CELL,
// every height 0.
struct Position {
    Cells cells = EMPTY_CELLS;
    CellMask humanCells = 0;
    CellMask computerCells = 0;
    ColumnHeights heights{};
    friend bool operator==(const Position&, const Position&) = default;
};

constexpr int cellIndex(int row, int column) {
    return BOARD_ROWS * (column - 1) + (row - 1);
}

inline char cellAt(const Position& position, int row, int column) {
    return position.cells[static_cast<std::size_t>(cellIndex(row, column))];
}

// The cells holding the piece: one side's mask ('O' or 'X'; nothing else
// stands on a board).
inline CellMask piecesOf(const Position& position, char piece) {
    if (piece == HUMAN_PIECE) return position.humanCells;
    if (piece == COMPUTER_PIECE) return position.computerCells;
    return 0;
}

// Puts `content` (a piece or EMPTY_CELL) into cell (r, c), whatever it held,
// and keeps both masks in step. The height is left as it is.
inline void setCell(Position& position, int row, int column, char content) {
    position.cells[static_cast<std::size_t>(cellIndex(row, column))] = content;
    const CellMask bit = cellBit(row, column);
    position.humanCells = content == HUMAN_PIECE ? position.humanCells | bit : position.humanCells & ~bit;
    position.computerCells =
        content == COMPUTER_PIECE ? position.computerCells | bit : position.computerCells & ~bit;
}

inline std::int32_t heightOf(const Position& position, int column) {
    return position.heights[static_cast<std::size_t>(column)];
}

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

// A blank marker row.
MarkerRow blankMarkerRow();

// The same position with the sides' pieces exchanged: every 'O' an 'X' and
// every 'X' an 'O', the masks with them, the heights as they were. The
// computer's move played on it is its move in the human's place.
Position sidesSwapped(const Position& position);

// Precondition: the column's height < 6. Raises the height, then puts the
// piece into the cell at the new height, whatever that cell held.
inline void dropPiece(Position& position, int column, char piece) {
    std::int32_t& height = position.heights[static_cast<std::size_t>(column)];
    height += 1;
    setCell(position, height, column, piece);
}

// Precondition: undoes the dropPiece made last into this column.
inline void takeBackPiece(Position& position, int column) {
    std::int32_t& height = position.heights[static_cast<std::size_t>(column)];
    setCell(position, height, column, EMPTY_CELL);
    height -= 1;
}
