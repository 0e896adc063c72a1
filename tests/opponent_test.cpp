#include <gtest/gtest.h>

#include "game/advice.h"
#include "opponent/pipeline.h"
#include "opponent/winning_column.h"
#include "tests/support.h"

using namespace vintorla;

namespace {

struct WinCase {
    const char* name;
    Picture picture;
    Side piece;
    std::optional<Column> column;
};

constexpr std::optional<Column> NONE = std::nullopt;

class WinningColumnTable : public ::testing::TestWithParam<WinCase> {};

TEST_P(WinningColumnTable, FindsTheFirstWinningDrop) {
    const WinCase& c = GetParam();
    const Position position = positionFromPicture(c.picture);
    const Position before = position;
    SearchMemory memory;
    EXPECT_EQ(findWinningColumn(memory, position, c.piece), c.column);
    EXPECT_EQ(position, before);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, WinningColumnTable,
    ::testing::Values(
        WinCase{"LowestOfTwo", {".......", ".......", ".......", ".......", ".......", ".OOO.XX"}, Side::Human, 1},
        WinCase{"Vertical", {".......", ".......", "......X", "......X", "......X", "OO....O"}, Side::Computer, 7},
        WinCase{"HorizontalAfterMisses", {".......", ".......", "...O...", "..OX...", ".OXX...", "OXXX..."}, Side::Computer, 5},
        WinCase{"Diagonal", {".......", ".......", ".......", "..OX...", ".OXX...", "OXXO..."}, Side::Human, 4},
        WinCase{"OtherPieceOnly", {".......", ".......", ".......", ".......", ".......", ".OOO..."}, Side::Computer, NONE},
        WinCase{"NothingToWin", {".......", ".......", ".......", ".......", ".......", "O.X.O.X"}, Side::Human, NONE},
        WinCase{"FullColumnSkipped", {"X......", "O......", "X......", "X......", "X......", "O......"}, Side::Computer, NONE},
        WinCase{"ExistingLineAnyDropWins", {"O......", "O......", "X......", "OOOO...", "XXXO...", "OXXX..."}, Side::Human, 2},
        WinCase{"AllFull", {"XOXOXOX", "XOXOXOX", "OXOXOXO", "OXOXOXO", "XOXOXOX", "XOXOXOX"}, Side::Human, NONE},
        // Pieces above the heights ('x'), as the stack fill leaves them. The
        // drop into column 3 lands on the piece there and its take-back
        // empties the square, so row 1 no longer holds three when 4 is tried.
        WinCase{"TakenBackPieceNoLongerCounts", {".......", ".......", ".......", ".......", ".......", "XXx...."}, Side::Computer, NONE},
        // Before column 3's take-back the piece still counts: 2 completes X.xX.
        WinCase{"PieceCountsUntilItsTakeBack", {".......", ".......", ".......", ".......", ".......", "X.xX..."}, Side::Computer, 2},
        // Only the landing square (1,3) is emptied; (2,3) stays and 4
        // completes row 2.
        WinCase{"PieceAboveTheLandingSquareStays", {".......", ".......", ".......", ".......", "XXx....", "OOxO..."}, Side::Computer, 4}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A computer turn as the game flow starts it, on a position and turn count.
struct Turn {
    ScratchDirectory directory;
    RunFixture fixture{"", directory.fd()};
    SideState& side() { return fixture.run->computer; }
    Position position;

    Turn(const Position& played, int computerTurns, int lastHumanColumn, int level = 1) : position(played) {
        side().turns = computerTurns;
        side().opponentLastColumn = lastHumanColumn;
        side().level = level;
    }
    std::int32_t choose() {
        const std::optional<Column> chosen = chooseComputerMove(position, side());
        EXPECT_TRUE(chosen.has_value());
        EXPECT_EQ(fixture.output(), "");
        return chosen.value_or(0);
    }
};

// One row per step of the move selection and level range: the position
// (computer's turn 5, so the opening rule is spent unless the row says
// otherwise), the levels it is played at, the column chosen, and whether the
// random fallback had to draw it (it leaves the seed file behind). A gated
// step has a row at the level where it opens and one below, where an
// earlier or later step, or the random column, decides instead.
struct PipelineCase {
    const char* name;
    Picture picture;
    int lastHumanColumn;
    int firstLevel;
    int lastLevel;
    std::int32_t column;
    bool drawn;
    int computerTurns = 5;
};

class PipelineTable : public ::testing::TestWithParam<PipelineCase> {};

TEST_P(PipelineTable, ChoosesAsTheStepsInTheirOrder) {
    const PipelineCase& c = GetParam();
    for (int level = c.firstLevel; level <= c.lastLevel; ++level) {
        Turn turn(positionFromPicture(c.picture), c.computerTurns, c.lastHumanColumn, level);
        EXPECT_EQ(turn.choose(), c.column) << "level " << level;
        EXPECT_EQ(turn.directory.read(SEED_FILE_NAME).has_value(), c.drawn)
            << "level " << level << (c.drawn ? ": the column should have been drawn" : ": a search should have chosen");
    }
}

// The picture with every piece of one side drawn as the other's: the
// sides are exchanged in the text, apart from the code under test.
Picture exchangedPieces(const Picture& picture, std::array<std::string, BOARD_ROWS>& rows) {
    Picture exchanged{};
    for (std::size_t r = 0; r < rows.size(); ++r) {
        rows[r] = picture[r];
        for (char& cell : rows[r]) {
            if (cell == 'O') cell = 'X';
            else if (cell == 'X') cell = 'O';
        }
        exchanged[r] = rows[r];
    }
    return exchanged;
}

// The hint is the same move for the other side: each row with the pieces
// exchanged, hinted to a human whose own state is the computer's of the
// row, gives the row's column, and leaves that state as the computer's
// move leaves the computer's. Where the row's column is drawn, the hint
// draws none and says so (0).
TEST_P(PipelineTable, HintsTheSameColumnWithTheSidesExchanged) {
    const PipelineCase& c = GetParam();
    std::array<std::string, BOARD_ROWS> rows;
    const Position exchanged = positionFromPicture(exchangedPieces(c.picture, rows));
    for (int level = c.firstLevel; level <= c.lastLevel; ++level) {
        Turn turn(positionFromPicture(c.picture), c.computerTurns, c.lastHumanColumn, level);
        const std::int32_t played = turn.choose();
        SideState human;
        human.level = level;
        human.turns = c.computerTurns;
        human.opponentLastColumn = c.lastHumanColumn;
        human.random = &NO_RANDOM_COLUMN;
        const Position before = exchanged;
        EXPECT_EQ(hintedColumn(exchanged, Side::Human, human), c.drawn ? 0 : played) << "level " << level;
        EXPECT_EQ(exchanged, before);
        const SideState& computer = turn.side();
        EXPECT_EQ(human.unsafeColumns, computer.unsafeColumns) << "level " << level;
        EXPECT_EQ(human.reservedColumns, computer.reservedColumns) << "level " << level;
        EXPECT_EQ(human.turns, computer.turns) << "level " << level;
        EXPECT_EQ(human.memory.knownStackColumns, computer.memory.knownStackColumns) << "level " << level;
        EXPECT_EQ(human.memory.fillReserved, computer.memory.fillReserved) << "level " << level;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Steps, PipelineTable,
    ::testing::Values(
        // HumanFour: the human's OO.O in row 1 is blocked at every level.
        PipelineCase{"HumanFourBlocked", {".......", ".......", ".......", ".......", "...X...", "OO.OX.."}, 1, 1, 5, 3, false},
        // HumanFour, then the opening rule: a block is kept; the opening rule runs only while nothing is chosen.
        PipelineCase{"HumanFourKeptOverTheOpeningRule", {".......", ".......", ".......", ".......", ".......", "OOO.XX."}, 3, 1, 5, 4, false, 3},
        // HumanDoubleThreat: a human piece at 4 would threaten 3 and 6 (..OOO..); level 1 blocks it too.
        PipelineCase{"HumanDoubleThreatTakenFirst", {".......", ".......", ".......", ".......", "....X..", "..O.O.."}, 3, 1, 5, 4, false},
        // HumanStackedThreat: a human piece at 1 would leave (1,2) and (2,2) both winning for the human.
        PipelineCase{"HumanStackedThreatClosedAtLevel1", {".......", ".......", "...O...", "..OX...", "..XX...", "..OOX.."}, 3, 1, 1, 5, true},
        PipelineCase{"HumanStackedThreatTakenFirst", {".......", ".......", "...O...", "..OX...", "..XX...", "..OOX.."}, 3, 2, 5, 1, false},
        // HumanForcingMove: a forcing human move toward a stacked threat.
        PipelineCase{"HumanForcingMoveClosedAtLevel2", {".......", ".......", "...O...", "...X...", "..OX...", "..OOX.."}, 4, 1, 2, 5, true},
        PipelineCase{"HumanForcingMoveTakenFirst", {".......", ".......", "...O...", "...X...", "..OX...", "..OOX.."}, 4, 3, 5, 3, false},
        // OwnDoubleThreat: an X at 3 makes .XXX. in row 1, open at both ends.
        PipelineCase{"OwnDoubleThreatClosedAtLevel1", {".......", ".......", ".......", ".......", "...O...", "...XX.O"}, 4, 1, 1, 5, true},
        PipelineCase{"OwnDoubleThreatMade", {".......", ".......", ".......", ".......", "...O...", "...XX.O"}, 4, 2, 5, 3, false},
        // OwnDoubleThreat replaces HumanFour: the human threatens column 1; an X at 3 threatens 2 and 6.
        PipelineCase{"OwnDoubleThreatClosedKeepsTheBlock", {".......", ".......", ".......", "O......", "O......", "O..XX.."}, 1, 1, 1, 1, false},
        PipelineCase{"OwnDoubleThreatReplacesTheBlock", {".......", ".......", ".......", "O......", "O......", "O..XX.."}, 1, 2, 5, 3, false},
        // OwnDoubleThreat replaces HumanDoubleThreat: level 1 takes the human's double-threat square 2.
        PipelineCase{"OwnDoubleThreatClosedKeepsHumanDoubleThreat", {".......", ".......", "...XO..", "...OX..", "...XX..", "..OOXO."}, 5, 1, 1, 2, false},
        PipelineCase{"OwnDoubleThreatReplacesHumanDoubleThreat", {".......", ".......", "...XO..", "...OX..", "...XX..", "..OOXO."}, 5, 2, 5, 6, false},
        // OwnDoubleThreat replaces HumanStackedThreat (which would take column 1).
        PipelineCase{"OwnDoubleThreatReplacesHumanStackedThreat", {".......", ".......", "...O...", "..OXO..", "..XXX..", "..OOX.."}, 4, 2, 5, 2, false},
        // OwnFour: the computer's own win, at every level.
        PipelineCase{"OwnFourWins", {".......", ".......", ".......", ".......", "....O..", "O.XXX.O"}, 5, 1, 5, 2, false},
        PipelineCase{"OwnFourReplacesTheBlock", {".......", ".......", ".......", "......X", "......X", "OOO...X"}, 3, 1, 5, 7, false},
        PipelineCase{"OwnFourReplacesHumanDoubleThreat", {".......", ".......", ".......", ".......", "....OO.", "..XXXOO"}, 5, 1, 5, 2, false},
        // StackFill: the computer's stacked threat at (3,2) and (4,2), filled up to safely, at every level.
        PipelineCase{"StackFillTowardItsStackedThreat", {".......", ".......", "..O....", "..XXX..", "..OXO..", "..OOX.."}, 3, 1, 5, 2, false},
        // OwnStackedThreat: the computer's move that makes a stacked threat.
        PipelineCase{"OwnStackedThreatClosedAtLevel1", {".......", ".......", ".......", "....XX.", "...OXO.", "...XOOO"}, 4, 1, 1, 5, true},
        PipelineCase{"OwnStackedThreatMade", {".......", ".......", ".......", "....XX.", "...OXO.", "...XOOO"}, 4, 2, 5, 4, false},
        // OwnForcingMove: the computer's forcing move toward a stacked threat.
        PipelineCase{"OwnForcingMoveClosedAtLevel2", {".......", ".......", ".......", "..X....", "..OXO..", ".OOXXO."}, 6, 1, 2, 5, true},
        PipelineCase{"OwnForcingMoveMade", {".......", ".......", ".......", "..X....", "..OXO..", ".OOXXO."}, 6, 3, 5, 4, false},
        // OwnLine: the open line 2-5 of row 1 holds XX; its landing squares 2 and 3, left one first.
        PipelineCase{"OwnLineClosedAtLevel3", {".......", ".......", ".......", ".......", ".......", "...XXOO"}, 6, 1, 3, 5, true},
        PipelineCase{"OwnLineBuilt", {".......", ".......", ".......", ".......", ".......", "...XXOO"}, 6, 4, 5, 3, false},
        // HumanLine: the human's OO in column 2 is built on from above.
        PipelineCase{"HumanLineClosedAtLevel3", {".......", ".......", ".......", ".......", ".O.....", ".O..X.."}, 2, 1, 3, 5, true},
        PipelineCase{"HumanLineBlocked", {".......", ".......", ".......", ".......", ".O.....", ".O..X.."}, 2, 4, 5, 2, false}),
    [](const auto& tested) { return std::string(tested.param.name); });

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
            EXPECT_EQ(turn.side().turns, 4);
            EXPECT_FALSE(turn.directory.read(SEED_FILE_NAME));
        } else {
            EXPECT_EQ(turn.side().turns, c.computerTurns);
            // At level 1 nothing else answers these positions.
            if (level == 1) {
                EXPECT_TRUE(turn.directory.read(SEED_FILE_NAME)) << "the column was drawn";
            }
        }
    }
}

// The rule for the human: on its 2nd or 3rd turn, on top of the computer's
// middle-column move, once.
TEST_P(OpeningRule, HintsOnTopOfTheComputersMiddleColumnToo) {
    const OpeningCase& c = GetParam();
    std::string moves = "45";
    moves += static_cast<char>('0' + c.lastHumanColumn);
    for (int level : {1, 4}) {
        SideState human;
        human.level = level;
        human.turns = c.computerTurns;
        human.opponentLastColumn = c.lastHumanColumn;
        human.random = &NO_RANDOM_COLUMN;
        // The same moves with the computer opening: the human answers them.
        const Column hinted = hintedColumn(positionFromMoves(moves, Side::Computer), Side::Human, human);
        if (c.fires) {
            EXPECT_EQ(hinted, c.lastHumanColumn);
            EXPECT_EQ(human.turns, 4);
        } else {
            EXPECT_EQ(human.turns, c.computerTurns);
            if (level == 1) {
                EXPECT_EQ(hinted, 0) << "nothing else answers these positions";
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
    EXPECT_EQ(turn.side().turns, 4) << "the rule had fired before being replaced";
}

TEST(Pipeline, NothingToDoDrawsARandomColumn) {
    Turn turn(Position{}, 1, 0);
    EXPECT_EQ(turn.choose(), 5);
    EXPECT_EQ(turn.directory.read(SEED_FILE_NAME), "   7.980000E-001\r\n");
}

}  // namespace
