#include "opponent/winning_column.h"

#include "board/four_in_row.h"

std::int32_t firstWinningColumn(CellMask own, CellMask wins, const ColumnHeights& heights) {
    // 3.
    for (int k = 1; k <= BOARD_COLUMNS; ++k) {
        if (heightOf(heights, k) >= BOARD_ROWS) continue;                       // 3.1
        const int landing = heightOf(heights, k) + 1;                           // 3.2, 3.3
        if (completesFour(wins, landing, k)) return k;                          // 3.4
        // 3.5 The take-back empties the landing square. Only a board with
        // pieces put above the heights can hold the side's piece there; the
        // later drops are then judged without it.
        if ((own & cellBit(landing, k)) != 0) {
            own &= ~cellBit(landing, k);
            wins = winningCells(own);
        }
    }
    return 0;
}

void findWinningColumn(const Board& board, std::int32_t& column, const ColumnHeights& heights,
                       char piece) {
    // 1, 2. The side's cells stand in for the scratch board; any line of four
    // anywhere on it counts.
    const CellMask own = piecesOf(board, piece);
    const std::int32_t found = firstWinningColumn(own, winningCells(own), heights);
    // 4. No winning column: `column` is left as it was.
    if (found != 0) column = found;
}
