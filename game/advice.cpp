#include "game/advice.h"

#include "opponent/pipeline.h"

Column hintedColumn(const Position& position, SideState& human) {
    Column column = 0;
    // A source that draws nothing cannot end the run: what it answers is
    // always true.
    chooseComputerMove(sidesSwapped(position), human, column);
    return column;
}
