// A drop that threatens a win which, once blocked, leaves another win elsewhere.
#pragma once

#include <optional>

#include "board/board.h"

namespace vintorla {

struct SearchMemory;

// The first such column, or none. Reads the rest only (the memory only for
// its wins memo). The reserved flags are read for Side::Human only.
std::optional<Column> findDoubleThreatColumn(SearchMemory& memory, const Position& position, Side piece,
                                             const UnsafeColumns& unsafe, const ReservedColumns& reserved);

}  // namespace vintorla
