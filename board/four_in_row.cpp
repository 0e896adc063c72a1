#include "board/four_in_row.h"

#include "console/console.h"

namespace {

struct Direction {
    int rowStep;
    int columnStep;
};

// In the order they are tried; there is no downward direction.
constexpr std::array<Direction, 5> DIRECTIONS = {{{0, -1}, {0, +1}, {+1, -1}, {+1, 0}, {+1, +1}}};

// The fourth cell of the line must lie on the board.
bool directionFits(int row, int column, Direction d) {
    const int lastRow = row + 3 * d.rowStep;
    const int lastColumn = column + 3 * d.columnStep;
    return lastRow >= 1 && lastRow <= BOARD_ROWS && lastColumn >= 1 && lastColumn <= BOARD_COLUMNS;
}

}  // namespace

bool hasFourInRow(char piece, const Board& board) {
    for (int r = 1; r <= BOARD_ROWS; ++r) {
        for (int c = 1; c <= BOARD_COLUMNS; ++c) {
            if (cellAt(board, r, c) != piece) continue;
            for (Direction d : DIRECTIONS) {
                if (!directionFits(r, c, d)) continue;
                int count = 0;
                for (int k = 1; k <= 3; ++k) {
                    if (cellAt(board, r + k * d.rowStep, c + k * d.columnStep) == piece) ++count;
                }
                if (count == 3) return true;
            }
        }
    }
    return false;
}

void testFourInRow(Console& console, char piece, const Board& board, std::int32_t& fourFound,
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
    fourFound = 1;
}
