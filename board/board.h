// The board, its companions and the two elementary moves.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

struct Console;

inline constexpr int BOARD_ROWS = 6;
inline constexpr int BOARD_COLUMNS = 7;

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
 * The position: the cells, which are what is drawn and what the rules speak
 * of, and one mask per side derived from them (bit set where the cell holds
 * that side's piece). setCell is the one writer of a cell, so the two can
 * never disagree; dropPiece and takeBackPiece write through it.
 */
struct Board {
    Cells cells{};
    CellMask humanCells = 0;
    CellMask computerCells = 0;
    friend bool operator==(const Board&, const Board&) = default;
};

/*
 * Per-column arrays are indexed by the 1-based column number; element 0 is
 * never read or written, so that column c is simply [c].
 *
 *   index   0   1   2   3   4   5   6   7
 *         | - | c1| c2| c3| c4| c5| c6| c7|
 */
using ColumnHeights = std::array<std::int32_t, BOARD_COLUMNS + 1>;  // pieces per column, 0..6
using ColumnFlags = std::array<std::int32_t, BOARD_COLUMNS + 1>;    // 0 or 1; readers test == 1
using MarkerRow = std::array<char, BOARD_COLUMNS + 1>;              // EMPTY_CELL or LAST_MOVE_MARK

constexpr int cellIndex(int row, int column) {
    return BOARD_ROWS * (column - 1) + (row - 1);
}

inline char cellAt(const Board& board, int row, int column) {
    return board.cells[static_cast<std::size_t>(cellIndex(row, column))];
}

// The cells holding the piece: one side's mask ('O' or 'X'; nothing else
// stands on a board).
inline CellMask piecesOf(const Board& board, char piece) {
    if (piece == HUMAN_PIECE) return board.humanCells;
    if (piece == COMPUTER_PIECE) return board.computerCells;
    return 0;
}

// Puts `content` (a piece or EMPTY_CELL) into cell (r, c), whatever it held,
// and keeps both masks in step.
inline void setCell(Board& board, int row, int column, char content) {
    board.cells[static_cast<std::size_t>(cellIndex(row, column))] = content;
    const CellMask bit = cellBit(row, column);
    board.humanCells = content == HUMAN_PIECE ? board.humanCells | bit : board.humanCells & ~bit;
    board.computerCells = content == COMPUTER_PIECE ? board.computerCells | bit : board.computerCells & ~bit;
}

inline std::int32_t& heightOf(ColumnHeights& heights, int column) {
    return heights[static_cast<std::size_t>(column)];
}
inline std::int32_t heightOf(const ColumnHeights& heights, int column) {
    return heights[static_cast<std::size_t>(column)];
}

// Row 1 of every column.
inline constexpr CellMask BOTTOM_ROW = [] {
    CellMask row = 0;
    for (int c = 1; c <= BOARD_COLUMNS; ++c) row |= cellBit(1, c);
    return row;
}();

// One bit per column, in the row above its height: the landing square, or
// the guard of a full column.
inline CellMask columnTops(const ColumnHeights& heights) {
    CellMask tops = 0;
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        tops |= CellMask{1} << (MASK_COLUMN_BITS * (c - 1) + heightOf(heights, c));
    }
    return tops;
}

// The cells a column's height covers: rows 1 to heights[c] of every column.
inline CellMask cellsUnderHeights(const ColumnHeights& heights) { return columnTops(heights) - BOTTOM_ROW; }

// The landing square of every column that has room.
inline CellMask landingSquares(const ColumnHeights& heights) { return columnTops(heights) & ALL_CELLS; }

// The cells of one column, rows 1 to 6.
constexpr CellMask columnCells(int column) {
    return ((CellMask{1} << BOARD_ROWS) - 1) << (MASK_COLUMN_BITS * (column - 1));
}

// The column (1..7) of the lowest cell in a mask that is not empty.
constexpr int columnOfLowestCell(CellMask cells) {
    return std::countr_zero(cells) / MASK_COLUMN_BITS + 1;
}

// An empty board: every cell EMPTY_CELL.
Board emptyBoard();
// A blank marker row.
MarkerRow blankMarkerRow();

// Precondition: heights[column] < 6. Raises the height, then puts the piece
// into the cell at the new height, whatever that cell held.
inline void dropPiece(Board& board, ColumnHeights& heights, int column, char piece) {
    heightOf(heights, column) += 1;
    setCell(board, heightOf(heights, column), column, piece);
}

// Precondition: undoes the dropPiece made last into this column.
inline void takeBackPiece(Board& board, ColumnHeights& heights, int column) {
    setCell(board, heightOf(heights, column), column, EMPTY_CELL);
    heightOf(heights, column) -= 1;
}

// Writes the 16 records of the board: marks, column numbers, six boxed rows
// (top row first) and an empty record. Reads its arguments only.
void drawBoard(Console& console, const Board& board, const MarkerRow& markerRow);
