#include "opponent/double_threat.h"

#include "opponent/search_memory.h"
#include "opponent/winning_column.h"

void findDoubleThreatColumn(const Board& board, const ColumnHeights& heights, std::int32_t& column,
                            char piece, const ColumnFlags& unsafe, const ColumnFlags& reserved) {
    // 1.
    const char opponentPiece = opponentOf(piece);
    // 2.
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        if (heightOf(heights, c) >= BOARD_ROWS) continue;                      // 2.1
        ColumnHeights scratchHeights = heights;                                 // 2.2
        Board scratchBoard = board;
        dropPiece(scratchBoard, scratchHeights, c, piece);                      // 2.3
        std::int32_t firstWin = 0;                                              // 2.4
        findWinningColumn(scratchBoard, firstWin, scratchHeights, piece);
        if (firstWin == 0) continue;
        dropPiece(scratchBoard, scratchHeights, firstWin, opponentPiece);       // 2.5
        std::int32_t secondWin = 0;                                             // 2.6
        findWinningColumn(scratchBoard, secondWin, scratchHeights, piece);
        if (secondWin == 0) continue;
        if (flagOf(unsafe, c) == 1) continue;                                   // 2.7
        if (secondWin == firstWin) continue;                                    // 2.8
        if (piece == HUMAN_PIECE && flagOf(reserved, c) == 1) continue;         // 2.9
        column = c;                                                             // 2.10
        return;
    }
    // 3. None: `column` is left as it was.
}
