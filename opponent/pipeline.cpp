#include "opponent/pipeline.h"

#include "opponent/column_hazards.h"
#include "opponent/double_threat.h"
#include "opponent/forcing_stack.h"
#include "opponent/line_building.h"
#include "opponent/search_memory.h"
#include "opponent/stack_fill.h"
#include "opponent/stacked_threat.h"
#include "opponent/winning_column.h"

namespace {

// When the computer's 2nd or 3rd turn answers a human move in a middle
// column, it plays on top of it; ComputerTurns = 4 keeps this to once a game.
void applyOpeningRule(GameState& game) {
    if ((game.computerTurns == 2 || game.computerTurns == 3) && game.lastHumanColumn > 2 &&
        game.lastHumanColumn < 6) {
        game.chosenColumn = game.lastHumanColumn;
        game.computerTurns = 4;
    }
}

}  // namespace

bool chooseComputerMove(GameState& game, SearchMemory& memory, RandomColumnSource randomColumn) {
    GameState& g = game;
    const std::int32_t level = g.difficultyLevel;
    std::int32_t& chosen = g.chosenColumn;
    char side = HUMAN_PIECE;

    // Defence: what the human could do next, the computer takes first.
    computeColumnHazards(memory, g.unsafeColumns, g.board, g.columnHeights, side,  // 1
                         g.reservedColumns);
    findWinningColumn(memory, g.board, chosen, g.columnHeights, side);                     // 2
    if (chosen == 0) {                                                                       // 3
        findDoubleThreatColumn(memory, g.board, g.columnHeights, chosen, side, g.unsafeColumns,
                               g.reservedColumns);
    }
    if (chosen == 0) applyOpeningRule(g);                                                    // 4
    if (chosen == 0 && level > 1) {                                                          // 5
        findStackedThreatMove(memory, g.board, g.columnHeights, chosen, side,
                              g.unsafeColumns, RECORD_MODE);
    }
    if (chosen == 0 && level > 2) {                                                          // 6
        findForcingStackMove(memory, g.board, g.columnHeights, chosen, side, g.unsafeColumns);
    }

    // Attack: the computer's own double threat and win replace any earlier choice.
    side = COMPUTER_PIECE;                                                          // 7
    if (level > 1) {                                                                         // 8
        findDoubleThreatColumn(memory, g.board, g.columnHeights, chosen, side, g.unsafeColumns,
                               g.reservedColumns);
    }
    findWinningColumn(memory, g.board, chosen, g.columnHeights, side);                      // 9
    if (chosen == 0) findStackFillColumn(memory, g.board, chosen, g.columnHeights, g.unsafeColumns);  // 10
    if (chosen == 0 && level > 1) {                                                          // 11
        findStackedThreatMove(memory, g.board, g.columnHeights, chosen, side,
                              g.unsafeColumns, RECORD_MODE);
    }
    if (chosen == 0 && level > 2) {                                                          // 12
        findForcingStackMove(memory, g.board, g.columnHeights, chosen, side, g.unsafeColumns);
    }
    if (chosen == 0 && level > 3) {                                                          // 13
        findLineBuildingColumn(g.board, g.columnHeights, chosen, side, g.unsafeColumns,
                               g.reservedColumns);
    }
    if (chosen == 0 && level > 3) {                                                          // 14
        side = HUMAN_PIECE;
        findLineBuildingColumn(g.board, g.columnHeights, chosen, side, g.unsafeColumns,
                               g.reservedColumns);
    }
    if (chosen == 0) return randomColumn.draw(randomColumn.owner);                          // 15
    return true;
}
