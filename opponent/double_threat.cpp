#include "opponent/double_threat.h"

#include "board/four_in_row.h"
#include "opponent/search_memory.h"
#include "opponent/winning_column.h"

void findDoubleThreatColumn(const Board& board, const ColumnHeights& heights, std::int32_t& column,
                            char piece, const ColumnFlags& unsafe, const ColumnFlags& reserved) {
    // 1. The other side's pieces never change the piece's wins: only the
    // squares its block takes matter, and the heights say which.
    const CellMask own = piecesOf(board, piece);
    // 2.
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        if (heightOf(heights, c) >= BOARD_ROWS) continue;                      // 2.1
        ColumnHeights scratchHeights = heights;                                 // 2.2
        // 2.3 The trial move.
        const CellMask trial = own | landingSquare(scratchHeights, c);
        heightOf(scratchHeights, c) += 1;
        const CellMask trialWins = winningCells(trial);
        const std::int32_t firstWin = firstWinningColumn(trial, trialWins, scratchHeights);  // 2.4
        if (firstWin == 0) continue;
        // 2.5 The block takes the landing square of firstWin from the piece,
        // should it hold one there.
        const CellMask blocked = trial & ~landingSquare(scratchHeights, firstWin);
        heightOf(scratchHeights, firstWin) += 1;
        const CellMask blockedWins = blocked == trial ? trialWins : winningCells(blocked);
        const std::int32_t secondWin = firstWinningColumn(blocked, blockedWins, scratchHeights);  // 2.6
        if (secondWin == 0) continue;
        if (flagOf(unsafe, c) == 1) continue;                                   // 2.7
        if (secondWin == firstWin) continue;                                    // 2.8
        if (piece == HUMAN_PIECE && flagOf(reserved, c) == 1) continue;         // 2.9
        column = c;                                                             // 2.10
        return;
    }
    // 3. None: `column` is left as it was.
}
