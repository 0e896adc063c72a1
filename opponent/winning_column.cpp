#include "opponent/winning_column.h"

#include "board/four_in_row.h"
#include "opponent/search_memory.h"

namespace vintorla {

std::optional<Column> findWinningColumn(SearchMemory& memory, const Position& position, Side piece) {
    // The side's cells stand in for the scratch board; any line of four
    // anywhere on it counts.
    const CellMask own = piecesOf(position, piece);
    const Column found = firstWinningColumn(own, winsOf(memory, own), landingSquares(position));
    if (found == 0) return std::nullopt;
    return found;
}

}  // namespace vintorla
