// Two moves ahead: a move that forces a block and then allows a stacked threat.
#pragma once

#include <cstdint>

#include "board/board.h"

struct SearchMemory;

// Tries each move m of the piece that threatens an immediate win w; after
// the other side blocks at w, asks the stacked threat search (record mode,
// so it may add to knownStackColumns) for a move k. Answers m, or k when m
// is flagged unsafe and k is not. Writes `column` only with an answer;
// board, heights and unsafe are only read.
void findForcingStackMove(SearchMemory& memory, const Board& board, const ColumnHeights& heights,
                          std::int32_t& column, char piece, const ColumnFlags& unsafe);
