// Building on open lines of four: the landing square of a line that already
// holds two or more of the piece and none of the other side's.
#pragma once

#include <optional>

#include "board/board.h"

namespace vintorla {

inline constexpr int MIDDLE_HEIGHT = 3;

// The choice, or none. Prefers the centre and columns whose height is near
// the middle; never a full, unsafe or reserved column, nor an empty column
// for Side::Human. Reads its arguments only.
std::optional<Column> findLineBuildingColumn(const Position& position, Side piece, const UnsafeColumns& unsafe,
                                             const ReservedColumns& reserved);

}  // namespace vintorla
