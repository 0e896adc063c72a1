// Building on open lines of four: the landing square of a line that already
// holds two or more of the piece and none of the other side's.
#pragma once

#include <cstdint>

#include "board/board.h"

inline constexpr int MIDDLE_HEIGHT = 3;

// Always writes `column`: the choice, or 0. Prefers the centre and columns
// whose height is near the middle; never a full, unsafe or reserved column,
// nor an empty column for 'O'. Reads the rest only.
void findLineBuildingColumn(const Board& board, const ColumnHeights& heights, std::int32_t& column,
                            char piece, const ColumnFlags& unsafe, const ColumnFlags& reserved);
