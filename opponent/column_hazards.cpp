#include "opponent/column_hazards.h"

#include "opponent/double_threat.h"
#include "opponent/search_memory.h"
#include "opponent/stacked_threat.h"
#include "opponent/winning_column.h"

namespace {

// One pass: drop `dropped` into each column with room in turn, answer with
// `answering`, write `written`. `unsafe` and `reserved` are handed on as
// they stand at that moment; `written` is one of them.
void hazardPass(SearchMemory& memory, ColumnFlags& unsafe, const Board& board,
                const ColumnHeights& heights, char dropped, char answering, ColumnFlags& reserved,
                ColumnFlags& written) {
    Board scratchBoard = board;                                                  // 1.
    ColumnHeights scratchHeights = heights;
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {                                   // 2.
        std::int32_t answer = 0;                                                 // 2.1
        if (heightOf(scratchHeights, c) >= BOARD_ROWS) continue;                 // 2.2
        dropPiece(scratchBoard, scratchHeights, c, dropped);                     // 2.3
        findDoubleThreatColumn(memory, scratchBoard, scratchHeights, answer, answering, unsafe, reserved);
        flagOf(written, c) = answer == c ? 1 : 0;                                // 2.4
        findStackedThreatMove(memory, scratchBoard, scratchHeights, answer, answering, unsafe,
                              CHECK_MODE);
        if (answer == c) flagOf(written, c) = 1;                                 // 2.5
        findWinningColumn(memory, scratchBoard, answer, scratchHeights, answering);
        if (answer == c) flagOf(written, c) = 1;                                 // 2.6
        takeBackPiece(scratchBoard, scratchHeights, c);                          // 2.7
    }
}

}  // namespace

void computeColumnHazards(SearchMemory& memory, ColumnFlags& unsafe, const Board& board,
                          const ColumnHeights& heights, char piece, ColumnFlags& reserved) {
    const char opponentPiece = opponentOf(piece);
    hazardPass(memory, unsafe, board, heights, opponentPiece, piece, reserved, unsafe);
    hazardPass(memory, unsafe, board, heights, piece, opponentPiece, reserved, reserved);
}
