#include "opponent/stack_fill.h"

#include "board/four_in_row.h"
#include "opponent/column_hazards.h"
#include "opponent/search_memory.h"

std::optional<Column> findStackFillColumn(SearchMemory& memory, const Position& position,
                                          const UnsafeColumns& unsafe) {
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        const int height = heightOf(position, c);
        if (height >= 5 || flagOf(unsafe, c) == 1) continue;                     // no room for a pair, or unsafe
        UnsafeColumns scratchUnsafe = unsafe;
        // Its heights stay those of the position: the pieces put in below
        // stand above them, and the hazard computation is handed them so.
        Position scratch = position;
        for (int r = height + 1; r <= 5; ++r) {                                   // r: the lower square of a pair
            setCell(scratch, r, c, COMPUTER_PIECE);                               // the lower test
            if (!hasFourInRow(COMPUTER_PIECE, scratch)) {
                setCell(scratch, r, c, EMPTY_CELL);
                continue;
            }
            setCell(scratch, r, c, EMPTY_CELL);                                   // the upper test
            setCell(scratch, r + 1, c, COMPUTER_PIECE);
            const bool upper = hasFourInRow(COMPUTER_PIECE, scratch);
            setCell(scratch, r + 1, c, EMPTY_CELL);
            if (!upper) continue;
            // A stacked threat at rows r and r + 1: fill up to it, level
            // by level, with the heights as they are.
            for (int k = height + 1; k <= r; ++k) {
                setCell(scratch, k, c, COMPUTER_PIECE);
                computeColumnHazards(memory, scratch, HUMAN_PIECE, scratchUnsafe, memory.fillReserved);
                if (flagOf(scratchUnsafe, c) == 1) return std::nullopt;
            }
            return c;
        }
    }
    return std::nullopt;
}
