// The computer plays into its own stacked threat when filling up to it is safe.
#pragma once

#include <optional>

#include "board/board.h"

namespace vintorla {

struct SearchMemory;

// Only the first column (not nearly full, not unsafe) holding a stacked
// threat of the computer is considered, with its lowest pair: the answer is
// that column, or none when a fill level comes out unsafe for it or no column
// holds such a threat. Uses and keeps memory.fillReserved across calls; the
// position and unsafe are only read.
std::optional<Column> findStackFillColumn(SearchMemory& memory, const Position& position,
                                          const UnsafeColumns& unsafe);

}  // namespace vintorla
