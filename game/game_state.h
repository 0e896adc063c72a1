// What the game flow keeps for the screen and the dialogue; what each
// side's move selection keeps is its own (opponent/side_state.h).
#pragma once

#include <array>
#include <cstdint>

#include "game/board_text.h"

namespace vintorla {

struct GameState {
    Position position;
    MarkerRow markerRow = blankMarkerRow();
    std::int32_t difficultyLevel = 0;   // as typed; at least 1 once accepted
    std::array<Column, SIDE_COUNT> lastColumns{};  // each side's last move, 0 before its first
    std::array<char, 2> firstMoveAnswer{};
};

}  // namespace vintorla
