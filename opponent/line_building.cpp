#include "opponent/line_building.h"

#include <cstdlib>

#include "opponent/search_memory.h"

namespace {

// Whether the line from (r, c) in direction (dr, dc) stays on the board.
bool directionTaken(int r, int c, int dr, int dc) {
    if (dr == 0 && dc == 0) return false;
    if (dr == -1 && dc == 0) return false;  // vertical lines are taken upward only
    const int lastRow = r + 3 * dr;
    const int lastColumn = c + 3 * dc;
    return lastRow >= 1 && lastRow <= BOARD_ROWS && lastColumn >= 1 && lastColumn <= BOARD_COLUMNS;
}

struct EmptyCell {
    int column;
    int offset;
};

int distanceFromMiddle(const ColumnHeights& heights, int c) {
    return std::abs(heightOf(heights, c) - MIDDLE_HEIGHT);
}

}  // namespace

void findLineBuildingColumn(const Board& board, const ColumnHeights& heights, std::int32_t& column,
                            char piece, const ColumnFlags& unsafe, const ColumnFlags& reserved) {
    ColumnFlags buildFlags{};                                                     // 1.
    // 2. Examine the lines.
    for (int r = 1; r <= BOARD_ROWS; ++r) {
        for (int c = 1; c <= BOARD_COLUMNS; ++c) {
            const char start = cellAt(board, r, c);
            if (start != piece && start != EMPTY_CELL) continue;
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    if (!directionTaken(r, c, dr, dc)) continue;
                    int emptyCount = 0;                                           // 2.1
                    std::array<EmptyCell, 2> recorded{};
                    if (start == EMPTY_CELL) recorded[static_cast<std::size_t>(emptyCount++)] = {c, 0};
                    bool abandoned = false;
                    for (int k = 1; k <= 3 && !abandoned; ++k) {                  // 2.2
                        const char cell = cellAt(board, r + k * dr, c + k * dc);
                        if (cell == piece) continue;
                        if (cell == EMPTY_CELL) {
                            if (emptyCount < 2) {
                                recorded[static_cast<std::size_t>(emptyCount)] = {c + k * dc, k};
                            }
                            ++emptyCount;
                            continue;
                        }
                        abandoned = true;
                    }
                    if (abandoned || emptyCount >= 3) continue;                  // 2.3
                    for (int i = 0; i < emptyCount; ++i) {                        // 2.4
                        const EmptyCell empty = recorded[static_cast<std::size_t>(i)];
                        const int row = r + empty.offset * dr;
                        if (flagOf(unsafe, empty.column) != 1 &&
                            row == heightOf(heights, empty.column) + 1) {
                            flagOf(buildFlags, empty.column) = 1;
                        }
                    }
                }
            }
        }
    }
    // 3. Find the candidates.
    auto qualifies = [&](int c) {
        return flagOf(buildFlags, c) == 1 && heightOf(heights, c) < BOARD_ROWS &&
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
    // 4. Choose between the sides; a tie goes to the right.
    int choice = 0;
    if (leftCandidate != 0 && rightCandidate != 0) {
        choice = distanceFromMiddle(heights, rightCandidate) > distanceFromMiddle(heights, leftCandidate)
                     ? leftCandidate
                     : rightCandidate;
    } else {
        choice = leftCandidate != 0 ? leftCandidate : rightCandidate;
    }
    // 5. Column 4 takes over from an outer or a farther choice.
    if (centreCandidate == 4) {
        if (choice == 0 || choice == 1 || choice == 7 ||
            distanceFromMiddle(heights, choice) > distanceFromMiddle(heights, 4)) {
            choice = 4;
        }
    }
    // 6. The human's line is not worth blocking in an empty column.
    if (choice != 0 && piece == HUMAN_PIECE && heightOf(heights, choice) == 0) choice = 0;
    // 7.
    column = choice;
}
