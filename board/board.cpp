#include "board/board.h"

MarkerRow blankMarkerRow() {
    MarkerRow markers;
    markers.fill(EMPTY_CELL);
    return markers;
}

Position sidesSwapped(const Position& position) {
    Position swapped = position;
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        for (int r = 1; r <= BOARD_ROWS; ++r) {
            const char cell = cellAt(position, r, c);
            if (cell == HUMAN_PIECE) setCell(swapped, r, c, COMPUTER_PIECE);
            if (cell == COMPUTER_PIECE) setCell(swapped, r, c, HUMAN_PIECE);
        }
    }
    return swapped;
}
