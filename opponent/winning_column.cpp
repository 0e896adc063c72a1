#include "opponent/winning_column.h"

#include "board/four_in_row.h"

void findWinningColumn(const Board& board, std::int32_t& column, const ColumnHeights& heights,
                       char piece) {
    // 1. Private scratch copies: the caller's position is never changed.
    ColumnHeights scratchHeights = heights;
    Board scratchBoard = board;
    // 2.
    std::int32_t found = 0;
    // 3.
    for (int k = 1; k <= BOARD_COLUMNS; ++k) {
        if (heightOf(scratchHeights, k) >= BOARD_ROWS) continue;
        dropPiece(scratchBoard, scratchHeights, k, piece);
        // Any line of four anywhere on the scratch board counts.
        if (hasFourInRow(piece, scratchBoard)) found = 1;
        if (found == 1) {
            column = k;
            return;
        }
        takeBackPiece(scratchBoard, scratchHeights, k);
    }
    // 4. No winning column: `column` is left as it was.
}
