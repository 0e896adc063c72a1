#include "opponent/line_building.h"

#include <array>
#include <cstdlib>

#include "opponent/search_memory.h"

namespace vintorla {

namespace {

// The cells from which a line of four runs on the board with step d (up,
// right, up-right, down-right in the mask picture of board/board.h).
struct LineDirection {
    int step;
    CellMask starts;
};

constexpr CellMask startsWhere(bool (*fits)(int row, int column)) {
    CellMask mask = 0;
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        for (int r = 1; r <= BOARD_ROWS; ++r) {
            if (fits(r, c)) mask |= cellBit(r, c);
        }
    }
    return mask;
}

constexpr LineDirection LINE_DIRECTIONS[] = {
    {1, startsWhere([](int r, int) { return r <= 3; })},
    {MASK_COLUMN_BITS, startsWhere([](int, int c) { return c <= 4; })},
    {MASK_COLUMN_BITS + 1, startsWhere([](int r, int c) { return r <= 3 && c <= 4; })},
    {MASK_COLUMN_BITS - 1, startsWhere([](int r, int c) { return r >= 4 && c <= 4; })},
};

int distanceFromMiddle(const Position& position, int c) {
    return std::abs(heightOf(position, c) - MIDDLE_HEIGHT);
}

}  // namespace

std::optional<Column> findLineBuildingColumn(const Position& position, Side piece, const UnsafeColumns& unsafe,
                                             const ReservedColumns& reserved) {
    std::array<bool, BOARD_COLUMNS + 1> buildFlags{};
    /*
     * The lines. Every line of the board is met from one of its
     * ends, and a line counts when it is open (no cell of the other side)
     * and holds at most two empty cells, that is at least two of the piece.
     * Its empty cells that are landing squares of columns not flagged unsafe
     * get their column's flag. All 69 lines are judged at once, each by the
     * mask bit of its start cell.
     */
    const CellMask own = piecesOf(position, piece);
    const CellMask free = ALL_CELLS & ~piecesOf(position, other(piece));
    CellMask lineCells = 0;
    for (const LineDirection& direction : LINE_DIRECTIONS) {
        const int d = direction.step;
        const CellMask open = direction.starts & free & (free >> d) & (free >> (2 * d)) & (free >> (3 * d));
        const CellMask first = own;
        const CellMask second = own >> d;
        const CellMask third = own >> (2 * d);
        const CellMask fourth = own >> (3 * d);
        const CellMask twoOrMore =
            (first & second) | (third & fourth) | ((first ^ second) & (third ^ fourth));
        const CellMask counted = open & twoOrMore;
        lineCells |= counted | (counted << d) | (counted << (2 * d)) | (counted << (3 * d));
    }
    const CellMask building = lineCells & ~own & landingSquares(position);
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        if ((building & columnCells(c)) != 0 && flagOf(unsafe, c) != 1) {
            buildFlags[static_cast<std::size_t>(c)] = true;
        }
    }
    // The candidates: the first on each side, nearest the middle first.
    auto qualifies = [&](int c) {
        return buildFlags[static_cast<std::size_t>(c)] && heightOf(position, c) < BOARD_ROWS &&
               flagOf(unsafe, c) != 1 && flagOf(reserved, c) != 1;
    };
    int rightCandidate = 0;
    for (int c : {5, 6, 7}) {
        if (qualifies(c)) {
            rightCandidate = c;
            break;
        }
    }
    int leftCandidate = 0;
    for (int c : {3, 2, 1}) {
        if (qualifies(c)) {
            leftCandidate = c;
            break;
        }
    }
    const int centreCandidate = qualifies(4) ? 4 : 0;
    // Between the sides, a tie goes to the right.
    int choice = 0;
    if (leftCandidate != 0 && rightCandidate != 0) {
        choice = distanceFromMiddle(position, rightCandidate) > distanceFromMiddle(position, leftCandidate)
                     ? leftCandidate
                     : rightCandidate;
    } else {
        choice = leftCandidate != 0 ? leftCandidate : rightCandidate;
    }
    // Column 4 takes over from an outer or a farther choice.
    if (centreCandidate == 4) {
        if (choice == 0 || choice == 1 || choice == 7 ||
            distanceFromMiddle(position, choice) > distanceFromMiddle(position, 4)) {
            choice = 4;
        }
    }
    // The human's line is not worth blocking in an empty column.
    if (choice != 0 && piece == Side::Human && heightOf(position, choice) == 0) choice = 0;
    if (choice == 0) return std::nullopt;
    return choice;
}

}  // namespace vintorla
