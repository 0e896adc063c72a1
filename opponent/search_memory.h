// What the computer's searches keep for the whole run. It lives in the run's
// state and is never reset while the run lasts.
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"

/*
 * knownStackColumns  columns in which a stacked threat has been recorded,
 *                    filled in order, 0 = a free entry; never emptied. A
 *                    column in it is never examined again by the stacked
 *                    threat search, for either side.
 *
 *                    | entry 1 | entry 2 | entry 3 |
 *
 * fillReserved       the stacked threat fill's scratch reserved flags: each
 *                    hazard computation it makes starts from what the
 *                    previous one left, across calls.
 */
struct SearchMemory {
    std::array<std::int32_t, 3> knownStackColumns{};
    ColumnFlags fillReserved{};
};

// The other side: 'X' for 'O', and 'O' for any other piece.
constexpr char opponentOf(char piece) { return piece == HUMAN_PIECE ? COMPUTER_PIECE : HUMAN_PIECE; }

inline std::int32_t flagOf(const ColumnFlags& flags, int column) {
    return flags[static_cast<std::size_t>(column)];
}
inline std::int32_t& flagOf(ColumnFlags& flags, int column) {
    return flags[static_cast<std::size_t>(column)];
}
