#include "opponent/forcing_stack.h"

#include "opponent/search_memory.h"
#include "opponent/stacked_threat.h"
#include "opponent/winning_column.h"

namespace vintorla {

std::optional<Column> findForcingStackMove(SearchMemory& memory, const Position& position, Side piece,
                                           const UnsafeColumns& unsafe) {
    const Side opponentPiece = other(piece);
    for (int m = 1; m <= BOARD_COLUMNS; ++m) {
        if (heightOf(position, m) >= BOARD_ROWS) continue;                        // full
        Position scratch = position;
        UnsafeColumns scratchUnsafe = unsafe;
        dropPiece(scratch, m, piece);                                             // the forcing move
        flagOf(scratchUnsafe, m) = 0;
        const std::optional<Column> w = findWinningColumn(memory, scratch, piece);  // the four it threatens
        if (!w) continue;
        dropPiece(scratch, *w, opponentPiece);                                    // the other side's forced block
        flagOf(scratchUnsafe, *w) = 0;
        const std::optional<Column> k =                                           // then a stacked threat
            findStackedThreatMove(memory, scratch, piece, scratchUnsafe, StackedThreatMode::Record);
        if (!k) continue;
        if (flagOf(unsafe, m) != 1) return m;                                     // the forcing move, when safe
        if (flagOf(unsafe, *k) == 1) continue;                                    // or else the threat's own move,
        return k;                                                                 // when that is safe
    }
    return std::nullopt;
}

}  // namespace vintorla
