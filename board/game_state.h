// The game state: what the game flow owns for the whole run and hands, by
// reference, to the computer's move and the random column.
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"

struct GameState {
    Position position;
    MarkerRow markerRow = blankMarkerRow();
    UnsafeColumns unsafeColumns{};
    ReservedColumns reservedColumns{};
    std::int32_t difficultyLevel = 0;   // at least 1 once accepted
    std::int32_t computerTurns = 0;     // the opening rule may set it to 4
    std::int32_t humanColumn = 0;       // the human's entry
    std::int32_t lastHumanColumn = 0;   // set at the start of each computer turn
    std::int32_t chosenColumn = 0;      // the computer's move being decided
    bool winFlag = false;               // once the side just tested has four in a row
    std::array<char, 2> firstMoveAnswer{};
};
