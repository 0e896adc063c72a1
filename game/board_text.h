// The board as the text screen shows it, among the game's other words.
#pragma once

#include <array>
#include <optional>

#include "board/board.h"

namespace vintorla {

struct Console;

// The characters of the text board: each side's piece, an empty cell, and
// the mark over the column of the computer's last move.
inline constexpr char HUMAN_PIECE = 'O';
inline constexpr char COMPUTER_PIECE = 'X';
inline constexpr char EMPTY_CELL = ' ';
inline constexpr char LAST_MOVE_MARK = '!';

constexpr char pieceLetter(std::optional<Side> cell) {
    if (!cell) return EMPTY_CELL;
    return *cell == Side::Human ? HUMAN_PIECE : COMPUTER_PIECE;
}

// The row above the board, indexed by column (element 0 unused):
// EMPTY_CELL or LAST_MOVE_MARK.
using MarkerRow = std::array<char, BOARD_COLUMNS + 1>;

// A blank marker row.
MarkerRow blankMarkerRow();

// Writes the 16 records of the board: marks, column numbers, six boxed rows
// (top row first) and an empty record. Reads its arguments only.
void drawBoard(Console& console, const Position& position, const MarkerRow& markerRow);

}  // namespace vintorla
