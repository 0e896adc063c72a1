#include "opponent/winning_column.h"

#include "board/four_in_row.h"
#include "opponent/search_memory.h"

std::int32_t firstWinningColumn(CellMask own, CellMask wins, CellMask landing) {
    // 3. Columns with room, left to right, each by its landing square.
    if ((own & landing) == 0) {
        // No landing square holds the side's piece, so the take-backs change
        // nothing and the first landing square in the wins mask answers.
        const CellMask hits = wins & landing;
        return hits != 0 ? columnOfLowestCell(hits) : 0;
    }
    for (CellMask rest = landing; rest != 0; rest &= rest - 1) {
        const CellMask square = rest & ~(rest - 1);
        if ((wins & square) != 0) return columnOfLowestCell(square);     // 3.2 to 3.4
        // 3.5 The take-back empties the landing square. Only a board with
        // pieces put above the heights holds the side's piece there; the
        // later drops are then judged without it.
        if ((own & square) != 0) {
            own &= ~square;
            wins = winningCells(own);
        }
    }
    return 0;
}

void findWinningColumn(SearchMemory& memory, const Board& board, std::int32_t& column, const ColumnHeights& heights,
                       char piece) {
    // 1, 2. The side's cells stand in for the scratch board; any line of four
    // anywhere on it counts.
    const CellMask own = piecesOf(board, piece);
    const std::int32_t found = firstWinningColumn(own, winsOf(memory, own), landingSquares(heights));
    // 4. No winning column: `column` is left as it was.
    if (found != 0) column = found;
}
