// Stacked threats: two empty squares of one column, one above the other, at
// or above its next free square, each of which alone completes four.
#pragma once

#include <cstdint>

#include "board/board.h"

struct SearchMemory;

inline constexpr std::int32_t CHECK_MODE = 1;
inline constexpr std::int32_t RECORD_MODE = 0;

// Looks for the smallest first move (not full, not flagged unsafe) after which
// the piece has a stacked threat in a column outside knownStackColumns.
// Stacked threats that stand already: check mode writes 0 into `column` and
// returns; record mode stores their columns in the list. Otherwise `column`
// is written only with a move found. Reads board, heights and unsafe only.
void findStackedThreatMove(SearchMemory& memory, const Board& board, const ColumnHeights& heights,
                           std::int32_t& column, char piece, const ColumnFlags& unsafe,
                           std::int32_t checkMode);
