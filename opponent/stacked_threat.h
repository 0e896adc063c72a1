// Stacked threats: two empty squares of one column, one above the other, at
// or above its next free square, each of which alone completes four.
#pragma once

#include <optional>

#include "board/board.h"

namespace vintorla {

struct SearchMemory;

// What the search does with stacked threats that stand already.
enum class StackedThreatMode {
    Check,   // stops on one at once, answering none
    Record,  // stores their columns in knownStackColumns and goes on
};

// The smallest first move (not full, not flagged unsafe) after which the
// piece has a stacked threat in a column outside knownStackColumns, or none.
// Reads the position and unsafe only.
std::optional<Column> findStackedThreatMove(SearchMemory& memory, const Position& position, Side piece,
                                            const UnsafeColumns& unsafe, StackedThreatMode mode);

}  // namespace vintorla
