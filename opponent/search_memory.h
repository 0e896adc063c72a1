// What the computer's searches keep for the whole run. It lives in the run's
// state and is never reset while the run lasts.
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"
#include "board/four_in_row.h"

namespace vintorla {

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
 *
 * winsMemo           wins masks already worked out, each beside the side's
 *                    cells it belongs to, in the slot that a hash of those
 *                    cells picks. The hazard passes ask the same question of
 *                    the same cells many times over (the dropped piece is the
 *                    other side's). A mask is the same function of the same
 *                    cells whenever it is worked out, so what the memo holds
 *                    never changes an answer; all zero is a true entry (no
 *                    cells, no wins).
 */
struct WinsMemoEntry {
    CellMask cells = 0;
    CellMask wins = 0;
};
inline constexpr int WINS_MEMO_BITS = 8;

struct SearchMemory {
    std::array<std::int32_t, 3> knownStackColumns{};
    ReservedColumns fillReserved{};
    std::array<WinsMemoEntry, std::size_t{1} << WINS_MEMO_BITS> winsMemo{};
};

// winningCells(own), from the memo when it holds the answer.
inline CellMask winsOf(SearchMemory& memory, CellMask own) {
    const auto slot = static_cast<std::size_t>((own * 0x9E3779B97F4A7C15ULL) >> (64 - WINS_MEMO_BITS));
    WinsMemoEntry& entry = memory.winsMemo[slot];
    if (entry.cells != own) entry = {own, winningCells(own)};
    return entry.wins;
}

template <typename Meaning>
std::int32_t flagOf(const ColumnFlags<Meaning>& flags, int column) {
    return flags[static_cast<std::size_t>(column)];
}
template <typename Meaning>
std::int32_t& flagOf(ColumnFlags<Meaning>& flags, int column) {
    return flags[static_cast<std::size_t>(column)];
}

}  // namespace vintorla
