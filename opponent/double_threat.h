// A drop that threatens a win which, once blocked, leaves another win elsewhere.
#pragma once

#include <cstdint>

#include "board/board.h"

struct SearchMemory;

// Writes `column` only when one is found; reads the rest only (the memory
// only for its wins memo). The reserved flags are read for 'O' only.
void findDoubleThreatColumn(SearchMemory& memory, const Board& board, const ColumnHeights& heights,
                            std::int32_t& column, char piece, const ColumnFlags& unsafe,
                            const ColumnFlags& reserved);
