#include "board/board.h"

MarkerRow blankMarkerRow() {
    MarkerRow markers;
    markers.fill(EMPTY_CELL);
    return markers;
}

