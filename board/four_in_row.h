// The one rule test: does a piece have four in a straight line?
#pragma once

#include <cstdint>

#include "board/board.h"

// Scans rows 1..6, columns 1..7, trying left, right, up-left, up, up-right from
// every cell of `piece`. On the first line found: announces it unless silent is
// 1 ("Tu has guanyat" for 'O', "Has perdut misserablement!" and an empty record
// for any other piece), then sets fourFound to 1. Never sets fourFound to 0.
void testFourInRow(Console& console, char piece, const Board& board, std::int32_t& fourFound,
                   std::int32_t silent);

// The searches' silent form, which needs no console.
bool hasFourInRow(char piece, const Board& board);
