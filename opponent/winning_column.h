// The first column, left to right, where dropping the piece gives it four in a row.
#pragma once

#include <optional>

#include "board/board.h"
#include "board/four_in_row.h"

namespace vintorla {

struct SearchMemory;

// The winning column, or none. Reads the position only (the memory only for
// its wins memo).
std::optional<Column> findWinningColumn(SearchMemory& memory, const Position& position, Side piece);

// The same search on the side's cells alone, for the searches that look one
// move ahead: `wins` is winningCells(own) and `landing` the landing square of
// every column with room. Answers the column, or 0 for none: it runs in the
// innermost loop of the hazard passes, where a plain number costs least.
inline Column firstWinningColumn(CellMask own, CellMask wins, CellMask landing) {
    // Columns with room, left to right, each by its landing square.
    if ((own & landing) == 0) {
        // No landing square holds the side's piece, so the take-backs change
        // nothing and the first landing square in the wins mask answers.
        const CellMask hits = wins & landing;
        return hits != 0 ? columnOfLowestCell(hits) : 0;
    }
    for (CellMask rest = landing; rest != 0; rest &= rest - 1) {
        const CellMask square = rest & ~(rest - 1);
        if ((wins & square) != 0) return columnOfLowestCell(square);     // the drop wins
        // The take-back empties the landing square. Only a board with
        // pieces put above the heights holds the side's piece there; the
        // later drops are then judged without it.
        if ((own & square) != 0) {
            own &= ~square;
            wins = winningCells(own);
        }
    }
    return 0;
}

}  // namespace vintorla
