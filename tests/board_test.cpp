/*
 * Checks the printed board, the pairing of a drop with its take-back, and the mask test for four
 * in a row. The drawing tests send a position and a row of marks through a fixture's console and
 * compare the captured text, down to the CR LF endings. The line tests start from small pictures
 * with known answers, then compare the quick test with a plain cell scan on random boards. The
 * last one builds each possible line alone, so a direction or board edge left out would show up.
 */
#include <gtest/gtest.h>

#include "board/board.h"
#include "board/four_in_row.h"
#include "game/board_text.h"
#include "tests/support.h"

using namespace vintorla;

namespace {

// A new fixture for each call keeps the output of one drawing apart from the next.
std::string drawn(const Position& board, const MarkerRow& markers) {
    RunFixture fixture;
    drawBoard(fixture.run->console, board, markers);
    return fixture.output();
}

const std::string RULE = "     -----------------------------";
const std::string EMPTY_ROW = "     |   |   |   |   |   |   |   |";

TEST(DrawBoard, MatchesThePictureAfterFourMoves) {
    // Human 4, computer 3, human 4, computer 4; the mark over column 4.
    const Position position = positionFromMoves("4344");
    MarkerRow markers = blankMarkerRow();
    // Marks are indexed by column number, and column c's mark lands at offset 3 + 4c of the
    // record: 19 blanks come before this one.
    markers[4] = LAST_MOVE_MARK;
    // The first record is written where the cursor stands; the last (empty)
    // record leaves its line open.
    const std::string expected =
        "                   !            \r\n"
        "       1   2   3   4   5   6   7\r\n" +
        RULE + "\r\n" + EMPTY_ROW + "\r\n" + RULE + "\r\n" + EMPTY_ROW + "\r\n" + RULE + "\r\n" +
        EMPTY_ROW + "\r\n" + RULE + "\r\n" +
        "     |   |   |   | X |   |   |   |\r\n" + RULE + "\r\n" +
        "     |   |   |   | O |   |   |   |\r\n" + RULE + "\r\n" +
        "     |   |   | X | O |   |   |   |\r\n" + RULE + "\r\n";
    EXPECT_EQ(drawn(position, markers), expected);
}

TEST(DrawBoard, EmptyBoardHasBlankMarksAndCells) {
    const std::string out = drawn(Position{}, blankMarkerRow());
    // The mark record is 32 characters wide even when blank, so with its CR LF it fills the first
    // 34.
    EXPECT_EQ(out.substr(0, 34), std::string(32, ' ') + "\r\n");
    std::string expected = std::string(32, ' ') + "\r\n       1   2   3   4   5   6   7\r\n" + RULE + "\r\n";
    for (int r = 0; r < 6; ++r) expected += EMPTY_ROW + "\r\n" + RULE + "\r\n";
    EXPECT_EQ(out, expected);
}

TEST(DrawBoard, MarkOverColumnSevenEndsTheFirstRecord) {
    MarkerRow markers = blankMarkerRow();
    markers[7] = LAST_MOVE_MARK;
    const std::string out = drawn(Position{}, markers);
    // Column 7 puts its mark at offset 3 + 4 * 7 = 31, the last of the 32 characters, so no blanks
    // follow it.
    EXPECT_EQ(out.substr(0, 34), std::string(31, ' ') + "!\r\n");
}

TEST(DrawBoard, FirstPieceOfAColumnShowsInTheLastCellRecord) {
    const Position position = positionFromMoves("7");
    const std::string out = drawn(position, blankMarkerRow());
    const std::string bottom = "     |   |   |   |   |   |   | O |\r\n" + RULE + "\r\n";
    // Were the output shorter than the expected ending, the subtraction below would wrap round and
    // substr would throw, so the test stops here first.
    ASSERT_GE(out.size(), bottom.size());
    EXPECT_EQ(out.substr(out.size() - bottom.size()), bottom);
}

TEST(ElementaryMoves, DropThenTakeBackRestoresBoardAndHeights) {
    // Column 3 already holds two pieces, so the drop below must land in row 3.
    Position position = positionFromMoves("3341");
    const Position before = position;
    dropPiece(position, 3, Side::Computer);
    EXPECT_EQ(heightOf(position, 3), 3);
    EXPECT_EQ(cellAt(position, 3, 3), Side::Computer);
    takeBackPiece(position, 3);
    EXPECT_EQ(position, before);
}

struct FourCase {
    const char* name;
    Picture picture;
    Side piece;
    bool found;
};

class FourInRowTable : public ::testing::TestWithParam<FourCase> {};

TEST_P(FourInRowTable, FindsExactlyTheLinesOfThePiece) {
    const FourCase& c = GetParam();
    const Position position = positionFromPicture(c.picture);
    EXPECT_EQ(hasFourInRow(c.piece, position), c.found);
}

// Pictures list the top row first, and a lower-case letter is a piece above its column's height.
// AcrossAColumnBoundary fills rows 5 and 6 of column 1 and rows 1 and 2 of column 2, which are
// bits 4, 5, 7 and 8 of the mask: only the guard bit 6 keeps them from running together as a
// vertical line.
INSTANTIATE_TEST_SUITE_P(
    Lines, FourInRowTable,
    ::testing::Values(
        FourCase{"VerticalColumnOne", {".......", ".......", "O......", "O......", "O......", "O......"}, Side::Human, true},
        FourCase{"DiagonalUpRight", {".......", ".......", "...O...", "..OX...", ".OXX...", "OXXX..."}, Side::Human, true},
        FourCase{"DiagonalUpLeft", {".......", ".......", "...X...", "...OX..", "...OOX.", "...OOOX"}, Side::Computer, true},
        FourCase{"HorizontalTopRight", {"...XXXX", "...OOOX", "...XOOO", "...OXXO", "...XOOX", "...OXXO"}, Side::Computer, true},
        FourCase{"ThreeWithAGap", {".......", ".......", ".......", ".......", ".......", "OO.O..."}, Side::Human, false},
        FourCase{"AcrossAColumnBoundary", {"o......", "o......", ".......", ".......", ".O.....", ".O....."}, Side::Human, false},
        FourCase{"FiveInARow", {".......", ".......", ".......", ".......", ".......", "XXXXX.."}, Side::Computer, true},
        FourCase{"OtherPieceIgnored", {".......", ".......", ".......", ".......", ".......", "XXXX..."}, Side::Human, false},
        FourCase{"EmptyBoard", {".......", ".......", ".......", ".......", ".......", "......."}, Side::Computer, false},
        FourCase{"DiagonalTopCorner", {"......O", ".....OX", "....OXX", "...OXXX", "...XOOO", "...OXOX"}, Side::Human, true}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace

namespace {

TEST(FourInRow, AgreesWithTheCellScanOnRandomBoards) {
    // Dense and sparse boards, pieces floating or not: what matters is the cells.
    std::uint64_t state = 12345;
    // The fixed seed makes a failing trial repeat exactly. The shift drops the low bits, which in
    // a generator modulo a power of two repeat after short periods.
    auto next = [&state]() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<unsigned>(state >> 33);
    };
    int found = 0;
    for (int trial = 0; trial < 200000; ++trial) {
        Position board;
        // Out of 8 rolls, each side takes `density` of them: at 1 about three quarters of the
        // cells stay empty, at 4 none do.
        const unsigned density = 1 + next() % 4;
        for (int c = 1; c <= BOARD_COLUMNS; ++c) {
            for (int r = 1; r <= BOARD_ROWS; ++r) {
                const unsigned roll = next() % 8;
                setCell(board, r, c,
                        roll < density       ? std::optional(Side::Human)
                        : roll < 2 * density ? std::optional(Side::Computer)
                                             : std::nullopt);
            }
        }
        for (Side piece : {Side::Human, Side::Computer}) {
            const bool expected = scanForFour(piece, board);
            ASSERT_EQ(hasFourInRow(piece, board), expected) << "trial " << trial;
            found += expected ? 1 : 0;
        }
    }
    // Without enough real lines, a test that answered false every time could agree with the scan
    // and pass.
    EXPECT_GT(found, 1000) << "the boards should hold lines often enough to matter";
}

TEST(FourInRow, EveryLineOfTheBoardIsFoundAlone) {
    int lines = 0;
    for (int r = 1; r <= BOARD_ROWS; ++r) {
        for (int c = 1; c <= BOARD_COLUMNS; ++c) {
            for (auto [dr, dc] : {std::pair{0, 1}, std::pair{1, 0}, std::pair{1, 1}, std::pair{1, -1}}) {
                // Rows only grow along the four directions, so the lower row edge needs no check;
                // columns can run either way.
                if (r + 3 * dr > BOARD_ROWS || c + 3 * dc < 1 || c + 3 * dc > BOARD_COLUMNS) continue;
                Position board;
                for (int k = 0; k < 4; ++k) setCell(board, r + k * dr, c + k * dc, Side::Computer);
                EXPECT_TRUE(hasFourInRow(Side::Computer, board)) << r << "," << c;
                EXPECT_FALSE(hasFourInRow(Side::Human, board));
                // Taking one end away leaves three in a row, which must no longer count.
                setCell(board, r + 3 * dr, c + 3 * dc, std::nullopt);
                EXPECT_FALSE(hasFourInRow(Side::Computer, board)) << "three of " << r << "," << c;
                ++lines;
            }
        }
    }
    // 24 horizontal (6 rows of 4 starts), 21 vertical (7 columns of 3) and 12 on each diagonal
    // make 69.
    EXPECT_EQ(lines, 69);
}

}  // namespace
