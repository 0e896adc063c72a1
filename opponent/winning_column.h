// The first column, left to right, where dropping the piece gives it four in a row.
#pragma once

#include <cstdint>

#include "board/board.h"

struct SearchMemory;

// Writes `column` only when a winning column is found; reads the rest only
// (the memory only for its wins memo).
void findWinningColumn(SearchMemory& memory, const Board& board, std::int32_t& column, const ColumnHeights& heights,
                       char piece);

// The same search on the side's cells alone, for the searches that look one
// move ahead: `wins` is winningCells(own) and `landing` the landing square of
// every column with room. Answers the column, or 0.
std::int32_t firstWinningColumn(CellMask own, CellMask wins, CellMask landing);
