// Why the computer played its column: what the step of its move that
// chose it was after. The stacked threat, the forcing move and the line
// are each a step for either side (its own or the human's), one reason.
#pragma once

namespace vintorla {

enum class Reason {
    Wins,                // its own four
    BlocksFour,          // the human's four
    BlocksDoubleThreat,  // the human's double threat
    SetsUpDoubleThreat,  // its own double threat
    Opening,             // on top of the human's move, once, early in the game
    StackedThreat,       // makes its own or blocks the human's
    Forces,              // a move that forces the reply, its own or the human's
    FillsStack,          // toward its own stacked threat
    BuildsLine,          // on an open line, its own or the human's
    Random,              // nothing stood out: the seed file's draw
};
inline constexpr int REASON_COUNT = static_cast<int>(Reason::Random) + 1;

}  // namespace vintorla
