#include "opponent/double_threat.h"

#include "board/four_in_row.h"
#include "opponent/search_memory.h"
#include "opponent/winning_column.h"

namespace {

// The landing squares once a piece has landed on `square`: the one above it
// takes its place (none above row 6).
CellMask afterLanding(CellMask landing, CellMask square) {
    return (landing & ~square) | ((square << 1) & ALL_CELLS);
}

}  // namespace

std::optional<Column> findDoubleThreatColumn(SearchMemory& memory, const Position& position, Side piece,
                                             const UnsafeColumns& unsafe, const ReservedColumns& reserved) {
    // 1. The other side's pieces never change the piece's wins: its block
    // only takes a square, and the landing squares say which.
    const CellMask own = piecesOf(position, piece);
    const CellMask landing = landingSquares(position);
    // 2.
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        const CellMask trialSquare = landing & columnCells(c);
        if (trialSquare == 0) continue;                                         // 2.1 full
        // 2.7 and 2.9 first: they only read the flags, and a flagged column
        // cannot be answered whatever its trial gives.
        if (flagOf(unsafe, c) == 1) continue;                                   // 2.7
        if (piece == Side::Human && flagOf(reserved, c) == 1) continue;         // 2.9
        // 2.2, 2.3 The trial move, from the caller's position.
        const CellMask trial = own | trialSquare;
        const CellMask trialLanding = afterLanding(landing, trialSquare);
        const CellMask trialWins = winsOf(memory, trial);
        const Column firstWin = firstWinningColumn(trial, trialWins, trialLanding);  // 2.4
        if (firstWin == 0) continue;
        // 2.5 The block takes the landing square of firstWin, and with it the
        // piece's own piece, should one stand there.
        const CellMask blockSquare = trialLanding & columnCells(firstWin);
        const CellMask blocked = trial & ~blockSquare;
        const CellMask blockedWins = blocked == trial ? trialWins : winsOf(memory, blocked);
        const Column secondWin =                                                // 2.6
            firstWinningColumn(blocked, blockedWins, afterLanding(trialLanding, blockSquare));
        if (secondWin == 0) continue;
        if (secondWin == firstWin) continue;                                    // 2.8
        return c;                                                               // 2.10
    }
    return std::nullopt;                                                        // 3.
}
