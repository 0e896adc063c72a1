#include "opponent/double_threat.h"

#include "board/four_in_row.h"
#include "opponent/search_memory.h"
#include "opponent/winning_column.h"

namespace vintorla {

namespace {

// The landing squares once a piece has landed on `square`: the one above it
// takes its place (none above row 6).
CellMask afterLanding(CellMask landing, CellMask square) {
    return (landing & ~square) | ((square << 1) & ALL_CELLS);
}

}  // namespace

std::optional<Column> findDoubleThreatColumn(SearchMemory& memory, const Position& position, Side piece,
                                             const UnsafeColumns& unsafe, const ReservedColumns& reserved) {
    // The other side's pieces never change the piece's wins: its block
    // only takes a square, and the landing squares say which.
    const CellMask own = piecesOf(position, piece);
    const CellMask landing = landingSquares(position);
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        const CellMask trialSquare = landing & columnCells(c);
        if (trialSquare == 0) continue;                                         // full
        // The flag tests first: they only read the flags, and a flagged column
        // cannot be answered whatever its trial gives.
        if (flagOf(unsafe, c) == 1) continue;                                   // unsafe: never answered
        if (piece == Side::Human && flagOf(reserved, c) == 1) continue;         // reserved: never the human's
        // The trial move, from the caller's position.
        const CellMask trial = own | trialSquare;
        const CellMask trialLanding = afterLanding(landing, trialSquare);
        const CellMask trialWins = winsOf(memory, trial);
        const Column firstWin = firstWinningColumn(trial, trialWins, trialLanding);  // the threat the trial makes
        if (firstWin == 0) continue;
        // The other side's block takes the landing square of firstWin, and with it the
        // piece's own piece, should one stand there.
        const CellMask blockSquare = trialLanding & columnCells(firstWin);
        const CellMask blocked = trial & ~blockSquare;
        const CellMask blockedWins = blocked == trial ? trialWins : winsOf(memory, blocked);
        const Column secondWin =                                                // a win left after the block
            firstWinningColumn(blocked, blockedWins, afterLanding(trialLanding, blockSquare));
        if (secondWin == 0) continue;
        if (secondWin == firstWin) continue;                                    // on top of the block: no threat
        return c;
    }
    return std::nullopt;
}

}  // namespace vintorla
