#include "opponent/winning_column.h"

#include "board/four_in_row.h"
#include "opponent/search_memory.h"

void findWinningColumn(SearchMemory& memory, const Board& board, std::int32_t& column,
                       const ColumnHeights& heights, char piece) {
    // 1, 2. The side's cells stand in for the scratch board; any line of four
    // anywhere on it counts.
    const CellMask own = piecesOf(board, piece);
    const std::int32_t found = firstWinningColumn(own, winsOf(memory, own), landingSquares(heights));
    // 4. No winning column: `column` is left as it was.
    if (found != 0) column = found;
}
