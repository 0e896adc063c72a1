#include "board/four_in_row.h"

#include "console/console.h"

void testFourInRow(Console& console, char piece, const Position& board, bool& fourFound,
                   std::int32_t silent) {
    if (!hasFourInRow(piece, board)) return;
    if (silent != 1) {
        if (piece == HUMAN_PIECE) {
            writeRecord(console, {"Tu has guanyat"});
        } else {
            writeRecord(console, {"Has perdut misserablement!"});
            writeRecord(console, {});
        }
    }
    fourFound = true;
}
