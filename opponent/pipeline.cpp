#include "opponent/pipeline.h"

#include "game/random_column.h"
#include "game/run.h"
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

bool chooseComputerMove(Run& run) {
    GameState& game = run.game;
    game.searchPiece = HUMAN_PIECE;

    // Defence: where the human would win next move, the computer goes first.
    findWinningColumn(game.board, game.chosenColumn, game.columnHeights, game.searchPiece);
    if (game.chosenColumn == 0) applyOpeningRule(game);

    // Attack: a winning column of the computer's replaces any earlier choice.
    game.searchPiece = COMPUTER_PIECE;
    findWinningColumn(game.board, game.chosenColumn, game.columnHeights, game.searchPiece);

    if (game.chosenColumn == 0) return pickRandomColumn(run);
    return true;
}
