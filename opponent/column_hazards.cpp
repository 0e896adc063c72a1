#include "opponent/column_hazards.h"

#include "opponent/double_threat.h"
#include "opponent/search_memory.h"
#include "opponent/stacked_threat.h"
#include "opponent/winning_column.h"

namespace vintorla {

namespace {

// One pass: drop `dropped` into each column with room in turn, answer with
// the other side, write `written`, which is `unsafe` or `reserved` itself:
// the searches see both as they stand at that moment.
template <typename Written>
void hazardPass(SearchMemory& memory, const Position& position, Side dropped, const UnsafeColumns& unsafe,
                const ReservedColumns& reserved, Written& written) {
    const Side answering = other(dropped);
    Position scratch = position;
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        // Each search answers afresh, and its answer is judged at once.
        if (heightOf(scratch, c) >= BOARD_ROWS) continue;                        // full: its flag keeps its value
        dropPiece(scratch, c, dropped);                                          // the hypothetical drop
        flagOf(written, c) =                                                     // the answering side's double threat
            findDoubleThreatColumn(memory, scratch, answering, unsafe, reserved) == c ? 1 : 0;
        if (findStackedThreatMove(memory, scratch, answering, unsafe, StackedThreatMode::Check) == c) {
            flagOf(written, c) = 1;                                              // its stacked threat
        }
        if (findWinningColumn(memory, scratch, answering) == c) flagOf(written, c) = 1;  // its four
        takeBackPiece(scratch, c);
    }
}

}  // namespace

void computeColumnHazards(SearchMemory& memory, const Position& position, Side piece, UnsafeColumns& unsafe,
                          ReservedColumns& reserved) {
    hazardPass(memory, position, other(piece), unsafe, reserved, unsafe);
    hazardPass(memory, position, piece, unsafe, reserved, reserved);
}

}  // namespace vintorla
