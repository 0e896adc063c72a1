// A drop that threatens a win which, once blocked, leaves another win elsewhere.
#pragma once

#include <cstdint>

#include "board/board.h"

// Writes `column` only when one is found; reads the rest only. The reserved
// flags are read for 'O' only.
void findDoubleThreatColumn(const Board& board, const ColumnHeights& heights, std::int32_t& column,
                            char piece, const ColumnFlags& unsafe, const ColumnFlags& reserved);
