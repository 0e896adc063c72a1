#include "opponent/forcing_stack.h"

#include "opponent/search_memory.h"
#include "opponent/stacked_threat.h"
#include "opponent/winning_column.h"

std::optional<Column> findForcingStackMove(SearchMemory& memory, const Position& position, Side piece,
                                           const UnsafeColumns& unsafe) {
    const Side opponentPiece = other(piece);
    for (int m = 1; m <= BOARD_COLUMNS; ++m) {
        if (heightOf(position, m) >= BOARD_ROWS) continue;                        // 1.
        Position scratch = position;                                              // 2.
        UnsafeColumns scratchUnsafe = unsafe;
        dropPiece(scratch, m, piece);                                             // 3.
        flagOf(scratchUnsafe, m) = 0;
        const std::optional<Column> w = findWinningColumn(memory, scratch, piece);  // 4.
        if (!w) continue;
        dropPiece(scratch, *w, opponentPiece);                                    // 5.
        flagOf(scratchUnsafe, *w) = 0;
        const std::optional<Column> k =                                           // 6.
            findStackedThreatMove(memory, scratch, piece, scratchUnsafe, StackedThreatMode::Record);
        if (!k) continue;
        if (flagOf(unsafe, m) != 1) return m;                                     // 7.
        if (flagOf(unsafe, *k) == 1) continue;                                    // 8.
        return k;                                                                 // 9.
    }
    return std::nullopt;
}
