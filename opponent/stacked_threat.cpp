#include "opponent/stacked_threat.h"

#include <algorithm>

#include "board/four_in_row.h"
#include "opponent/search_memory.h"

namespace vintorla {

namespace {

bool isKnownStackColumn(const SearchMemory& memory, int c) {
    const auto& known = memory.knownStackColumns;
    return std::find(known.begin(), known.end(), c) != known.end();
}

CellMask knownStackCells(const SearchMemory& memory) {
    CellMask known = 0;
    for (std::int32_t entry : memory.knownStackColumns) {
        if (entry != 0) known |= columnCells(entry);
    }
    return known;
}

void recordStackColumn(SearchMemory& memory, int c) {
    for (std::int32_t& entry : memory.knownStackColumns) {
        if (entry == 0) {
            entry = c;
            return;
        }
    }
}

// Each test of a square puts the piece into a square and leaves it empty. The
// side's own piece standing there (only on a board with pieces put above
// the heights) is then gone for the tests that follow.
void emptyAfterTest(CellMask& own, CellMask& wins, int row, int c) {
    if ((own & cellBit(row, c)) == 0) return;
    own &= ~cellBit(row, c);
    wins = winningCells(own);
}

}  // namespace

std::optional<Column> findStackedThreatMove(SearchMemory& memory, const Position& position, Side piece,
                                            const UnsafeColumns& unsafe, StackedThreatMode mode) {
    const CellMask own = piecesOf(position, piece);
    const CellMask tops = columnTops(position);
    const CellMask covered = tops - BOTTOM_ROW;
    const CellMask landing = tops & ALL_CELLS;
    CellMask known = knownStackCells(memory);
    // m = 0: no first move; m = 1..7: the first move tried.
    for (int m = 0; m <= BOARD_COLUMNS; ++m) {
        // The scratch position: the side's cells with the first move.
        // A first move that the scan could never answer (full, or flagged
        // unsafe) is not tried: its scan changes nothing.
        CellMask firstMove = 0;
        if (m >= 1) {
            firstMove = landing & columnCells(m);
            if (firstMove == 0 || flagOf(unsafe, m) == 1) continue;
        }
        CellMask scratch = own | firstMove;
        CellMask wins = winsOf(memory, scratch);
        // The squares examined: above the heights, outside the known
        // columns. A lower square in row 6 has no square above it, so a
        // column needs two free squares to hold a pair.
        const CellMask examined = ALL_CELLS & ~(covered | firstMove) & ~known;
        if ((scratch & examined) == 0) {
            // None of the side's pieces stands on an examined square, so
            // emptying a square after its test changes nothing: every pair
            // (lower and upper square) is read from the same wins mask.
            CellMask pairs = wins & (wins >> 1) & examined;
            if (pairs == 0) continue;
            if (m >= 1) return m;                                               // a first move is answered
            if (mode == StackedThreatMode::Check) return std::nullopt;          // check mode: one is enough
            // Column by column, lowest pair first, as the scan meets them.
            for (; pairs != 0; pairs &= pairs - 1) recordStackColumn(memory, columnOfLowestCell(pairs));
            known = knownStackCells(memory);
            continue;
        }
        ColumnHeights scratchHeights = position.heights();
        if (m >= 1) scratchHeights[static_cast<std::size_t>(m)] += 1;
        for (int c = 1; c <= BOARD_COLUMNS; ++c) {
            // The list is consulted as it stands when the column is reached.
            if (isKnownStackColumn(memory, c)) continue;
            for (int r = scratchHeights[static_cast<std::size_t>(c)]; r <= 4; ++r) {
                const bool lower = completesFour(wins, r + 1, c);               // the lower test
                emptyAfterTest(scratch, wins, r + 1, c);
                if (!lower) continue;
                const bool upper = completesFour(wins, r + 2, c);               // the upper test
                emptyAfterTest(scratch, wins, r + 2, c);
                if (m >= 1) {                                                   // a first move is answered
                    if (upper) return m;
                    continue;
                }
                if (upper) {                                                    // no first move: recorded
                    if (mode == StackedThreatMode::Check) return std::nullopt;
                    recordStackColumn(memory, c);
                }
            }
        }
        known = knownStackCells(memory);
    }
    return std::nullopt;
}

}  // namespace vintorla
