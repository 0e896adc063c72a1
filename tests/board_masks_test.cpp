// The board's side masks and the wins mask, against the cells they stand for.
#include <gtest/gtest.h>

#include <cstdint>

#include "board/four_in_row.h"
#include "tests/support.h"

namespace {

struct Generator {
    std::uint64_t state;
    unsigned below(unsigned bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<unsigned>(state >> 33) % bound;
    }
};

// Each side's mask read back from the cells, one cell at a time.
CellMask maskFromCells(const Position& board, char piece) {
    CellMask mask = 0;
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        for (int r = 1; r <= BOARD_ROWS; ++r) {
            if (cellAt(board, r, c) == piece) mask |= cellBit(r, c);
        }
    }
    return mask;
}

void expectMasksAgree(const Position& board, int step) {
    ASSERT_EQ(board.humanCells, maskFromCells(board, HUMAN_PIECE)) << "step " << step;
    ASSERT_EQ(board.computerCells, maskFromCells(board, COMPUTER_PIECE)) << "step " << step;
}

TEST(BoardMasks, AgreeWithTheCellsAfterRandomDropsAndTakeBacks) {
    Generator random{2024};
    for (int game = 0; game < 2000; ++game) {
        Position board;
        std::array<int, 64> played{};  // the columns dropped into, last on top
        int depth = 0;
        for (int step = 0; step < 120; ++step) {
            const int column = 1 + static_cast<int>(random.below(BOARD_COLUMNS));
            const bool takeBack = depth > 0 && random.below(3) == 0;
            if (takeBack) {
                takeBackPiece(board, played[static_cast<std::size_t>(--depth)]);
            } else if (heightOf(board, column) < BOARD_ROWS) {
                dropPiece(board, column, random.below(2) == 0 ? HUMAN_PIECE : COMPUTER_PIECE);
                played[static_cast<std::size_t>(depth++)] = column;
            }
            expectMasksAgree(board, step);
            ASSERT_EQ(board.humanCells & board.computerCells, 0U);
        }
    }
}

TEST(BoardMasks, ADropOverAPieceAndItsTakeBackLeaveTheMasksRight) {
    // The searches drop onto squares that may hold a piece put there above
    // the heights; the drop replaces it and the take-back empties the cell.
    Position position =
        positionFromPicture({".......", ".......", ".......", "..O....", ".......", "..X...."});
    position.heights[3] = 2;  // row 3 holds 'O' above the height
    dropPiece(position, 3, COMPUTER_PIECE);
    EXPECT_EQ(cellAt(position, 3, 3), COMPUTER_PIECE);
    expectMasksAgree(position, 0);
    EXPECT_EQ(position.humanCells, 0U);
    takeBackPiece(position, 3);
    EXPECT_EQ(cellAt(position, 3, 3), EMPTY_CELL);
    expectMasksAgree(position, 1);
    EXPECT_EQ(heightOf(position, 3), 2);
}

TEST(BoardMasks, LandingSquaresFollowTheHeights) {
    const Position position = positionFromMoves("1112333333");
    const CellMask expected = cellBit(4, 1) | cellBit(2, 2) | cellBit(1, 4) | cellBit(1, 5) | cellBit(1, 6) |
                              cellBit(1, 7);  // column 3 is full
    EXPECT_EQ(landingSquares(position), expected);
    EXPECT_EQ(cellsUnderHeights(position), maskFromCells(position, HUMAN_PIECE) |
                                                       maskFromCells(position, COMPUTER_PIECE));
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
                const char content = roll < density       ? HUMAN_PIECE
                                     : roll < 2 * density ? COMPUTER_PIECE
                                                          : EMPTY_CELL;
                setCell(board, r, c, content);
            }
        }
        {
            const char piece = trial % 2 == 0 ? HUMAN_PIECE : COMPUTER_PIECE;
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
                        << "trial " << trial << ", piece " << piece << ", cell (" << r << ", " << c << ")";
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
