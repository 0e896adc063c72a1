#include "opponent/stack_fill.h"

#include "board/four_in_row.h"
#include "opponent/column_hazards.h"
#include "opponent/search_memory.h"

namespace vintorla {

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
            setCell(scratch, r, c, Side::Computer);                               // the lower test
            if (!hasFourInRow(Side::Computer, scratch)) {
                setCell(scratch, r, c, std::nullopt);
                continue;
            }
            setCell(scratch, r, c, std::nullopt);                                   // the upper test
            setCell(scratch, r + 1, c, Side::Computer);
            const bool upper = hasFourInRow(Side::Computer, scratch);
            setCell(scratch, r + 1, c, std::nullopt);
            if (!upper) continue;
            // A stacked threat at rows r and r + 1: fill up to it, level
            // by level, with the heights as they are.
            for (int k = height + 1; k <= r; ++k) {
                setCell(scratch, k, c, Side::Computer);
                computeColumnHazards(memory, scratch, Side::Human, scratchUnsafe, memory.fillReserved);
                if (flagOf(scratchUnsafe, c) == 1) return std::nullopt;
            }
            return c;
        }
    }
    return std::nullopt;
}

}  // namespace vintorla
