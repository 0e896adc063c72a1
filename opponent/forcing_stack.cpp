#include "opponent/forcing_stack.h"

#include "opponent/search_memory.h"
#include "opponent/stacked_threat.h"
#include "opponent/winning_column.h"

void findForcingStackMove(SearchMemory& memory, const Board& board, const ColumnHeights& heights,
                          std::int32_t& column, char piece, const ColumnFlags& unsafe) {
    const char opponentPiece = opponentOf(piece);
    for (int m = 1; m <= BOARD_COLUMNS; ++m) {
        if (heightOf(heights, m) >= BOARD_ROWS) continue;                         // 1.
        Board scratchBoard = board;                                               // 2.
        ColumnHeights scratchHeights = heights;
        ColumnFlags scratchUnsafe = unsafe;
        dropPiece(scratchBoard, scratchHeights, m, piece);                        // 3.
        flagOf(scratchUnsafe, m) = 0;
        std::int32_t w = 0;                                                       // 4.
        findWinningColumn(memory, scratchBoard, w, scratchHeights, piece);
        if (w == 0) continue;
        dropPiece(scratchBoard, scratchHeights, w, opponentPiece);                // 5.
        flagOf(scratchUnsafe, w) = 0;
        std::int32_t k = 0;                                                       // 6.
        findStackedThreatMove(memory, scratchBoard, scratchHeights, k, piece, scratchUnsafe,
                              RECORD_MODE);
        if (k == 0) continue;
        if (flagOf(unsafe, m) != 1) {                                             // 7.
            column = m;
            return;
        }
        if (flagOf(unsafe, k) == 1) continue;                                     // 8.
        column = k;                                                               // 9.
        return;
    }
    // Nothing found: `column` is left as it was.
}
