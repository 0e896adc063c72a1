// The board's side masks and the wins mask, against the cells they stand for.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>

#include "board/four_in_row.h"
#include "tests/support.h"

using namespace vintorla;

namespace {

struct Generator {
    std::uint64_t state;
    unsigned below(unsigned bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<unsigned>(state >> 33) % bound;
    }
};

// Each side's mask read back from the cells, one cell at a time.
CellMask maskFromCells(const Position& board, Side piece) {
    CellMask mask = 0;
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        for (int r = 1; r <= BOARD_ROWS; ++r) {
            if (cellAt(board, r, c) == piece) mask |= cellBit(r, c);
        }
    }
    return mask;
}

// The board kept the plain way beside the position: a cell per row and
// column, and the heights.
struct PlainBoard {
    std::array<std::array<std::optional<Side>, BOARD_COLUMNS + 1>, BOARD_ROWS + 1> cells{};
    std::array<int, BOARD_COLUMNS + 1> heights{};
};

void expectSameBoard(const Position& board, const PlainBoard& plain, int step) {
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        ASSERT_EQ(heightOf(board, c), plain.heights[static_cast<std::size_t>(c)]) << "step " << step;
        for (int r = 1; r <= BOARD_ROWS; ++r) {
            ASSERT_EQ(cellAt(board, r, c), plain.cells[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])
                << "step " << step << ", cell (" << r << ", " << c << ")";
        }
    }
    ASSERT_EQ(piecesOf(board, Side::Human), maskFromCells(board, Side::Human)) << "step " << step;
    ASSERT_EQ(piecesOf(board, Side::Computer), maskFromCells(board, Side::Computer)) << "step " << step;
    ASSERT_TRUE(board.isConsistent()) << "step " << step;
}

TEST(BoardMasks, AgreeWithAPlainBoardAfterRandomDropsAndTakeBacks) {
    Generator random{2024};
    for (int game = 0; game < 2000; ++game) {
        Position board;
        PlainBoard plain;
        std::array<int, 64> played{};  // the columns dropped into, last on top
        int depth = 0;
        for (int step = 0; step < 120; ++step) {
            const int column = 1 + static_cast<int>(random.below(BOARD_COLUMNS));
            const bool takeBack = depth > 0 && random.below(3) == 0;
            if (takeBack) {
                const int taken = played[static_cast<std::size_t>(--depth)];
                takeBackPiece(board, taken);
                int& height = plain.heights[static_cast<std::size_t>(taken)];
                plain.cells[static_cast<std::size_t>(height)][static_cast<std::size_t>(taken)] = std::nullopt;
                --height;
            } else if (heightOf(board, column) < BOARD_ROWS) {
                const Side side = random.below(2) == 0 ? Side::Human : Side::Computer;
                dropPiece(board, column, side);
                int& height = plain.heights[static_cast<std::size_t>(column)];
                ++height;
                plain.cells[static_cast<std::size_t>(height)][static_cast<std::size_t>(column)] = side;
                played[static_cast<std::size_t>(depth++)] = column;
            }
            expectSameBoard(board, plain, step);
        }
    }
}

TEST(BoardMasks, ADropOverAPieceAndItsTakeBackLeaveTheMasksRight) {
    // The searches drop onto squares that may hold a piece put there above
    // the heights; the drop replaces it and the take-back empties the cell.
    Position position =
        positionFromPicture({".......", ".......", ".......", "..o....", "..X....", "..X...."});
    EXPECT_FALSE(position.isConsistent()) << "a piece above a height";
    dropPiece(position, 3, Side::Computer);
    EXPECT_EQ(cellAt(position, 3, 3), Side::Computer);
    EXPECT_EQ(piecesOf(position, Side::Human), 0U);
    EXPECT_TRUE(position.isConsistent());
    takeBackPiece(position, 3);
    EXPECT_EQ(cellAt(position, 3, 3), std::nullopt);
    EXPECT_EQ(heightOf(position, 3), 2);
    EXPECT_TRUE(position.isConsistent());
}

// A cell under a height left empty, or a piece put on a cell the other side
// holds, is not a position of a game.
TEST(BoardMasks, ConsistencyCatchesAnEmptyCellUnderAHeight) {
    Position position = positionFromMoves("4433");
    EXPECT_TRUE(position.isConsistent());
    setCell(position, 1, 4, std::nullopt);
    EXPECT_FALSE(position.isConsistent());
    setCell(position, 1, 4, Side::Computer);
    EXPECT_TRUE(position.isConsistent());
    setCell(position, 5, 7, Side::Human);
    EXPECT_FALSE(position.isConsistent());
}

// The board's preconditions are checked where the build keeps the
// assertions (VINTORLA_ASSERTIONS: the test and sanitize presets).
TEST(BoardMasksDeathTest, ADropIntoAFullColumnStopsTheProgram) {
#if defined(NDEBUG) && defined(VINTORLA_ASSERTIONS_KEPT)
    GTEST_FAIL() << "the build should keep the assertions, and NDEBUG turns them off";
#elif defined(NDEBUG)
    GTEST_SKIP() << "a build without the assertions";
#else
    Position position = positionFromMoves("111111");
    EXPECT_DEATH(dropPiece(position, 1, Side::Human), "room");
    Position empty;
    EXPECT_DEATH(takeBackPiece(empty, 2), "take back");
#endif
}

TEST(BoardMasks, LandingSquaresFollowTheHeights) {
    const Position position = positionFromMoves("1112333333");
    const CellMask expected = cellBit(4, 1) | cellBit(2, 2) | cellBit(1, 4) | cellBit(1, 5) | cellBit(1, 6) |
                              cellBit(1, 7);  // column 3 is full
    EXPECT_EQ(landingSquares(position), expected);
    EXPECT_EQ(cellsUnderHeights(position), maskFromCells(position, Side::Human) |
                                                       maskFromCells(position, Side::Computer));
}

TEST(WinsMask, EqualsPuttingThePieceIntoEachCellAndTestingTheBoard) {
    // Sparse to crowded boards, pieces floating or not, lines already there
    // or not: every one of the 42 cells of each board, for one side or the
    // other in turn.
    Generator random{777};
    long positions = 0;
    long winningCellsSeen = 0;
    long boardsAlreadyWon = 0;
    for (int trial = 0; trial < 200000; ++trial) {
        Position board;
        const unsigned density = 1 + random.below(5);
        for (int c = 1; c <= BOARD_COLUMNS; ++c) {
            for (int r = 1; r <= BOARD_ROWS; ++r) {
                const unsigned roll = random.below(12);
                const std::optional<Side> content = roll < density       ? std::optional(Side::Human)
                                                    : roll < 2 * density ? std::optional(Side::Computer)
                                                                         : std::nullopt;
                setCell(board, r, c, content);
            }
        }
        {
            const Side piece = trial % 2 == 0 ? Side::Human : Side::Computer;
            ++positions;
            const CellMask wins = winningCells(piecesOf(board, piece));
            ASSERT_EQ(wins & ~ALL_CELLS, 0U) << "no bit outside the board";
            if (scanForFour(piece, board)) ++boardsAlreadyWon;
            for (int c = 1; c <= BOARD_COLUMNS; ++c) {
                for (int r = 1; r <= BOARD_ROWS; ++r) {
                    Position tried = board;
                    setCell(tried, r, c, piece);
                    const bool expected = scanForFour(piece, tried);
                    ASSERT_EQ(completesFour(wins, r, c), expected)
                        << "trial " << trial << ", piece " << static_cast<int>(piece) << ", cell (" << r << ", " << c << ")";
                    winningCellsSeen += expected ? 1 : 0;
                }
            }
        }
    }
    EXPECT_EQ(positions, 200000);
    // The boards must hold both kinds often enough to matter.
    EXPECT_GT(boardsAlreadyWon, 25000);
    EXPECT_LT(boardsAlreadyWon, 175000);
    EXPECT_GT(winningCellsSeen - 42 * boardsAlreadyWon, 100000) << "cells that complete a first line";
}

}  // namespace
