#include "opponent/stacked_threat.h"

#include <algorithm>

#include "board/four_in_row.h"
#include "opponent/search_memory.h"

namespace {

bool isKnownStackColumn(const SearchMemory& memory, int c) {
    const auto& known = memory.knownStackColumns;
    return std::find(known.begin(), known.end(), c) != known.end();
}

void recordStackColumn(SearchMemory& memory, int c) {
    for (std::int32_t& entry : memory.knownStackColumns) {
        if (entry == 0) {
            entry = c;
            return;
        }
    }
}

// Puts the piece into the cell, tests, and leaves the cell empty.
bool completesFour(Board& scratchBoard, int row, int c, char piece) {
    cellAt(scratchBoard, row, c) = piece;
    const bool fourFound = hasFourInRow(piece, scratchBoard);
    cellAt(scratchBoard, row, c) = EMPTY_CELL;
    return fourFound;
}

}  // namespace

void findStackedThreatMove(SearchMemory& memory, const Board& board, const ColumnHeights& heights,
                           std::int32_t& column, char piece, const ColumnFlags& unsafe,
                           std::int32_t checkMode) {
    // m = 0: no first move; m = 1..7: the first move tried.
    for (int m = 0; m <= BOARD_COLUMNS; ++m) {
        Board scratchBoard = board;                                             // 1.
        ColumnHeights scratchHeights = heights;
        if (m >= 1 && heightOf(scratchHeights, m) < BOARD_ROWS) {               // 2.
            dropPiece(scratchBoard, scratchHeights, m, piece);
        }
        for (int c = 1; c <= BOARD_COLUMNS; ++c) {                              // 3.
            // The list is consulted as it stands when the column is reached.
            if (isKnownStackColumn(memory, c)) continue;
            for (int r = heightOf(scratchHeights, c); r <= 4; ++r) {
                if (!completesFour(scratchBoard, r + 1, c, piece)) continue;   // 3.1
                const bool upper = completesFour(scratchBoard, r + 2, c, piece); // 3.2
                if (m >= 1) {                                                   // 3.3
                    if (upper && flagOf(unsafe, m) != 1 && heightOf(heights, m) < BOARD_ROWS) {
                        column = m;
                        return;
                    }
                    continue;
                }
                if (upper) {                                                    // 3.4
                    if (checkMode == CHECK_MODE) {
                        column = 0;
                        return;
                    }
                    recordStackColumn(memory, c);
                }
            }
        }
    }
    // 4. Nothing found: `column` is left as it was.
}
