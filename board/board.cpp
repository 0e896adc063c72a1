#include "board/board.h"

namespace vintorla {

bool Position::isConsistent() const {
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        const std::int32_t height = heights_[static_cast<std::size_t>(c)];
        if (height < 0 || height > BOARD_ROWS) return false;
    }
    const CellMask human = pieces_[indexOf(Side::Human)];
    const CellMask computer = pieces_[indexOf(Side::Computer)];
    return (human & computer) == 0 && (human | computer) == cellsUnderHeights(*this);
}

}  // namespace vintorla
