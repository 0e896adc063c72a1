// What one side's move selection reads and keeps from one turn to the next:
// the computer's own, or a copy of the same for the human (the hint).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "board/board.h"
#include "opponent/search_memory.h"

namespace vintorla {

struct SideState;

// The last step, when no search has chosen: a column drawn by whoever keeps
// the random sequence (the game, with its seed file). `draw` answers a
// column with room that passes the side's flag test, or nothing: the source
// draws none (the hint's), or the run has ended with a failure report.
struct RandomColumnSource {
    virtual std::optional<Column> draw(const Position& position, const SideState& side) const = 0;

protected:
    ~RandomColumnSource() = default;
};

// The source that draws nothing.
struct NoRandomColumn final : RandomColumnSource {
    std::optional<Column> draw(const Position&, const SideState&) const override { return std::nullopt; }
};
inline constexpr NoRandomColumn NO_RANDOM_COLUMN{};

/*
 * level               the game's level, at least 1; the gates read it
 * unsafeColumns,      the hazard flags, rewritten at each move for the
 * reservedColumns     columns that are not full, cleared when a piece
 *                     of either side drops into their column
 * turns               the side's turns begun; the opening rule may set it to 4
 * opponentLastColumn  the other side's last column, set at each turn's start
 * memory              the searches' memory, never reset while the game lasts
 * random              the last resort
 */
struct SideState {
    std::int32_t level = 0;
    UnsafeColumns unsafeColumns{};
    ReservedColumns reservedColumns{};
    std::int32_t turns = 0;
    std::int32_t opponentLastColumn = 0;
    SearchMemory memory;
    const RandomColumnSource* random = &NO_RANDOM_COLUMN;
};

// A piece of either side has dropped into the column.
inline void clearColumnFlags(SideState& side, int column) {
    side.unsafeColumns[static_cast<std::size_t>(column)] = 0;
    side.reservedColumns[static_cast<std::size_t>(column)] = 0;
}

}  // namespace vintorla
