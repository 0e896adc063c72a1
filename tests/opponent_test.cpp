#include <gtest/gtest.h>

#include "opponent/pipeline.h"
#include "opponent/winning_column.h"
#include "tests/support.h"

namespace {

struct WinCase {
    const char* name;
    Picture picture;
    char piece;
    std::int32_t column;  // 9: left as it was
};

class WinningColumnTable : public ::testing::TestWithParam<WinCase> {};

TEST_P(WinningColumnTable, FindsTheFirstWinningDrop) {
    const WinCase& c = GetParam();
    const Position position = positionFromPicture(c.picture);
    const Position before = position;
    std::int32_t column = 9;
    SearchMemory memory;
    findWinningColumn(memory, position.board, column, position.heights, c.piece);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(position.board, before.board);
    EXPECT_EQ(position.heights, before.heights);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, WinningColumnTable,
    ::testing::Values(
        WinCase{"LowestOfTwo", {".......", ".......", ".......", ".......", ".......", ".OOO.XX"}, 'O', 1},
        WinCase{"Vertical", {".......", ".......", "......X", "......X", "......X", "OO....O"}, 'X', 7},
        WinCase{"HorizontalAfterMisses", {".......", ".......", "...O...", "..OX...", ".OXX...", "OXXX..."}, 'X', 5},
        WinCase{"Diagonal", {".......", ".......", ".......", "..OX...", ".OXX...", "OXXO..."}, 'O', 4},
        WinCase{"OtherPieceOnly", {".......", ".......", ".......", ".......", ".......", ".OOO..."}, 'X', 9},
        WinCase{"NothingToWin", {".......", ".......", ".......", ".......", ".......", "O.X.O.X"}, 'O', 9},
        WinCase{"FullColumnSkipped", {"X......", "O......", "X......", "X......", "X......", "O......"}, 'X', 9},
        WinCase{"ExistingLineAnyDropWins", {"O......", "O......", "X......", "OOOO...", "XXXO...", "OXXX..."}, 'O', 2},
        WinCase{"AllFull", {"XOXOXOX", "XOXOXOX", "OXOXOXO", "OXOXOXO", "XOXOXOX", "XOXOXOX"}, 'O', 9}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A computer turn as the game flow starts it, on a position and turn count.
struct Turn {
    ScratchDirectory directory;
    RunFixture fixture{"", directory.fd()};
    GameState& game() { return fixture.run->game; }

    Turn(const Position& position, int computerTurns, int lastHumanColumn, int level = 1) {
        game().board = position.board;
        game().columnHeights = position.heights;
        game().computerTurns = computerTurns;
        game().lastHumanColumn = lastHumanColumn;
        game().difficultyLevel = level;
        game().chosenColumn = 0;
    }
    std::int32_t choose() {
        EXPECT_TRUE(chooseComputerMove(game(), fixture.run->searches, randomColumnOf(*fixture.run)));
        EXPECT_EQ(fixture.output(), "");
        return game().chosenColumn;
    }
};

TEST(Pipeline, BlocksTheHumansWinningColumn) {
    Turn turn(positionFromPicture({".......", ".......", ".......", ".......", ".......", "OOO.XX."}), 3, 3);
    EXPECT_EQ(turn.choose(), 4);
    EXPECT_FALSE(turn.directory.read("vintorla.num")) << "no random draw was needed";
}

TEST(Pipeline, OwnWinReplacesTheBlock) {
    Turn turn(positionFromPicture({".......", ".......", ".......", "......X", "......X", "OOO...X"}), 4, 3);
    EXPECT_EQ(turn.choose(), 7);
}

TEST(Pipeline, OwnDoubleThreatReplacesTheBlockFromLevelTwo) {
    // The human threatens column 1; the computer's third piece at 3 would
    // threaten both 2 and 6.
    const Picture picture = {".......", ".......", ".......", "O......", "O......", "O..XX.."};
    Turn levelOne(positionFromPicture(picture), 4, 1, 1);
    EXPECT_EQ(levelOne.choose(), 1) << "level 1 only blocks";
    for (int level : {2, 3, 4}) {
        Turn turn(positionFromPicture(picture), 4, 1, level);
        EXPECT_EQ(turn.choose(), 3) << "level " << level;
    }
}

struct OpeningCase {
    const char* name;
    int computerTurns;
    int lastHumanColumn;
    bool fires;
};

class OpeningRule : public ::testing::TestWithParam<OpeningCase> {};

TEST_P(OpeningRule, AnswersOnTopOfAMiddleColumnOnTheSecondOrThirdTurn) {
    const OpeningCase& c = GetParam();
    // The human has played 4 and then the column under test; the computer 5.
    std::string moves = "45";
    moves += static_cast<char>('0' + c.lastHumanColumn);
    for (int level : {1, 4}) {
        Turn turn(positionFromMoves(moves), c.computerTurns, c.lastHumanColumn, level);
        const std::int32_t column = turn.choose();
        if (c.fires) {
            EXPECT_EQ(column, c.lastHumanColumn);
            EXPECT_EQ(turn.game().computerTurns, 4);
            EXPECT_FALSE(turn.directory.read("vintorla.num"));
        } else {
            EXPECT_EQ(turn.game().computerTurns, c.computerTurns);
            // At level 1 nothing else answers these positions.
            if (level == 1) {
                EXPECT_TRUE(turn.directory.read("vintorla.num")) << "the column was drawn";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Turns, OpeningRule,
    ::testing::Values(OpeningCase{"SecondTurnColumn3", 2, 3, true},
                      OpeningCase{"ThirdTurnColumn5", 3, 5, true},
                      OpeningCase{"SecondTurnColumn4", 2, 4, true},
                      OpeningCase{"Column2", 2, 2, false},
                      OpeningCase{"Column6", 3, 6, false},
                      OpeningCase{"FirstTurn", 1, 4, false},
                      OpeningCase{"FourthTurn", 4, 4, false}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(Pipeline, OpeningRuleGivesWayToAnOwnWin) {
    // The computer has three in column 7 on its third turn after the human's 4.
    Turn turn(positionFromPicture({".......", ".......", ".......", "......X", "...O..X", "O..O..X"}), 3, 4);
    EXPECT_EQ(turn.choose(), 7);
    EXPECT_EQ(turn.game().computerTurns, 4) << "the rule had fired before being replaced";
}

TEST(Pipeline, NothingToDoDrawsARandomColumn) {
    Turn turn(Position{}, 1, 0);
    EXPECT_EQ(turn.choose(), 5);
    EXPECT_EQ(turn.directory.read("vintorla.num"), "   7.980000E-001\r\n");
}

}  // namespace
