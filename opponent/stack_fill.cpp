#include "opponent/stack_fill.h"

#include "board/four_in_row.h"
#include "opponent/column_hazards.h"
#include "opponent/search_memory.h"

void findStackFillColumn(SearchMemory& memory, const Board& board, std::int32_t& column,
                         const ColumnHeights& heights, const ColumnFlags& unsafe) {
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        const int height = heightOf(heights, c);
        if (height >= 5 || flagOf(unsafe, c) == 1) continue;                     // 1.
        ColumnFlags scratchUnsafe = unsafe;                                       // 2.
        Board scratchBoard = board;
        for (int r = height + 1; r <= 5; ++r) {                                   // 3.
            setCell(scratchBoard, r, c, COMPUTER_PIECE);                          // 3.1
            if (!hasFourInRow(COMPUTER_PIECE, scratchBoard)) {
                setCell(scratchBoard, r, c, EMPTY_CELL);
                continue;
            }
            setCell(scratchBoard, r, c, EMPTY_CELL);                              // 3.2
            setCell(scratchBoard, r + 1, c, COMPUTER_PIECE);
            const bool upper = hasFourInRow(COMPUTER_PIECE, scratchBoard);
            setCell(scratchBoard, r + 1, c, EMPTY_CELL);
            if (!upper) continue;
            // 3.3 A stacked threat at rows r and r + 1: fill up to it, level
            // by level, with the heights as they are.
            for (int k = height + 1; k <= r; ++k) {
                setCell(scratchBoard, k, c, COMPUTER_PIECE);
                computeColumnHazards(memory, scratchUnsafe, scratchBoard, heights, HUMAN_PIECE,
                                     memory.fillReserved);
                if (flagOf(scratchUnsafe, c) == 1) {
                    column = 0;
                    return;
                }
            }
            column = c;                                                           // 3.4
            return;
        }
    }
    // No stacked threat of the computer: `column` is left as it was.
}
