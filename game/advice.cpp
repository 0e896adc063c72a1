#include "game/advice.h"

#include <cassert>

#include "opponent/pipeline.h"

Column hintedColumn(const Position& position, Side side, SideState& state) {
    // A source that draws nothing cannot end the run.
    assert(state.random == &NO_RANDOM_COLUMN && "the hint never draws");
    if (side == Side::Computer) return chooseComputerMove(position, state).value_or(0);
    return chooseComputerMove(sidesSwapped(position), state).value_or(0);
}

Reason reasonOfStep(int step) {
    switch (step) {
    case 2: return Reason::BlocksFour;
    case 3: return Reason::BlocksDoubleThreat;
    case 4: return Reason::Opening;
    case 5: return Reason::StackedThreat;
    case 6: return Reason::Forces;
    case 8: return Reason::SetsUpDoubleThreat;
    case 9: return Reason::Wins;
    case 10: return Reason::FillsStack;
    case 11: return Reason::StackedThreat;
    case 12: return Reason::Forces;
    case 13: return Reason::BuildsLine;
    case 14: return Reason::BuildsLine;
    default: return Reason::Random;  // step 15; the others never choose
    }
}
