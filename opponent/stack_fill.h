// The computer plays into its own stacked threat when filling up to it is safe.
#pragma once

#include <cstdint>

#include "board/board.h"

struct SearchMemory;

// Only the first column (not nearly full, not unsafe) holding a stacked
// threat of the computer is considered, with its lowest pair: `column` gets
// that column, or 0 when a fill level comes out unsafe for it. Nothing found:
// `column` is left. Uses and keeps memory.fillReserved across calls; board,
// heights and unsafe are only read.
void findStackFillColumn(SearchMemory& memory, const Board& board, std::int32_t& column,
                         const ColumnHeights& heights, const ColumnFlags& unsafe);
