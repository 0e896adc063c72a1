// The board, its companions and the two elementary moves.
#pragma once

#include <array>
#include <cstdint>

struct Console;

inline constexpr int BOARD_ROWS = 6;
inline constexpr int BOARD_COLUMNS = 7;

inline constexpr char HUMAN_PIECE = 'O';
inline constexpr char COMPUTER_PIECE = 'X';
inline constexpr char EMPTY_CELL = ' ';
inline constexpr char LAST_MOVE_MARK = '!';

/*
 * Board: 42 cells stored column by column, bottom row first.
 *
 *   row 6 |  5 | 11 | 17 | 23 | 29 | 35 | 41 |
 *   row 5 |  4 | 10 | 16 | 22 | 28 | 34 | 40 |
 *    ...  |    |    |    |    |    |    |    |
 *   row 1 |  0 |  6 | 12 | 18 | 24 | 30 | 36 |
 *          col1 col2 col3 col4 col5 col6 col7
 *
 * Cell (r, c) is element 6 * (c - 1) + (r - 1). Rows and columns are 1-based.
 */
using Board = std::array<char, BOARD_ROWS * BOARD_COLUMNS>;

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

inline char& cellAt(Board& board, int row, int column) {
    return board[static_cast<std::size_t>(cellIndex(row, column))];
}
inline char cellAt(const Board& board, int row, int column) {
    return board[static_cast<std::size_t>(cellIndex(row, column))];
}

inline std::int32_t& heightOf(ColumnHeights& heights, int column) {
    return heights[static_cast<std::size_t>(column)];
}
inline std::int32_t heightOf(const ColumnHeights& heights, int column) {
    return heights[static_cast<std::size_t>(column)];
}

// An empty board: every cell EMPTY_CELL.
Board emptyBoard();
// A blank marker row.
MarkerRow blankMarkerRow();

// Precondition: heights[column] < 6. Raises the height, then puts the piece
// into the cell at the new height, whatever that cell held.
void dropPiece(Board& board, ColumnHeights& heights, int column, char piece);

// Precondition: undoes the dropPiece made last into this column.
void takeBackPiece(Board& board, ColumnHeights& heights, int column);

// Writes the 16 records of the board: marks, column numbers, six boxed rows
// (top row first) and an empty record. Reads its arguments only.
void drawBoard(Console& console, const Board& board, const MarkerRow& markerRow);
