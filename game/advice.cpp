#include "game/advice.h"

#include <cassert>

#include "opponent/pipeline.h"

namespace vintorla {

Column hintedColumn(const Position& position, Side side, SideState& state) {
    // A source that draws nothing cannot end the run.
    assert(state.random == &NO_RANDOM_COLUMN && "the hint never draws");
    if (side == Side::Computer) return chooseComputerMove(position, state).value_or(0);
    return chooseComputerMove(sidesSwapped(position), state).value_or(0);
}

}  // namespace vintorla
