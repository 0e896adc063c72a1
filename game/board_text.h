// The board as the text screen shows it, among the game's other words.
#pragma once

#include "board/board.h"

struct Console;

// Writes the 16 records of the board: marks, column numbers, six boxed rows
// (top row first) and an empty record. Reads its arguments only.
void drawBoard(Console& console, const Position& position, const MarkerRow& markerRow);
