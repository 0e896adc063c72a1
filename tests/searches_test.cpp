// Tables of positions for the computer's searches. Pictures are six rows,
// top row first; '.' is an empty cell. 9 in an expected column means the
// answer variable (which starts at 9) must be left as it was.
#include <gtest/gtest.h>

#include <vector>

#include "opponent/column_hazards.h"
#include "opponent/double_threat.h"
#include "opponent/forcing_stack.h"
#include "opponent/line_building.h"
#include "opponent/search_memory.h"
#include "opponent/stack_fill.h"
#include "opponent/stacked_threat.h"
#include "tests/support.h"

namespace {

constexpr std::int32_t UNTOUCHED = 9;

ColumnFlags flagsOn(const std::vector<int>& columns) {
    ColumnFlags flags{};
    for (int c : columns) flags[static_cast<std::size_t>(c)] = 1;
    return flags;
}

// A position, the side searched, the flags handed in, the expected answer.
struct FlaggedCase {
    const char* name;
    Picture picture;
    char piece;
    std::vector<int> unsafe;
    std::vector<int> reserved;
    std::int32_t column;
};

// ---- double threats ----

using DoubleThreatCase = FlaggedCase;

class DoubleThreatTable : public ::testing::TestWithParam<DoubleThreatCase> {};

TEST_P(DoubleThreatTable, FindsTheFirstUnparriedThreat) {
    const DoubleThreatCase& c = GetParam();
    const Position position = positionFromPicture(c.picture);
    const ColumnFlags unsafe = flagsOn(c.unsafe);
    const ColumnFlags reserved = flagsOn(c.reserved);
    std::int32_t column = UNTOUCHED;
    SearchMemory memory;
    findDoubleThreatColumn(memory, position.board, position.heights, column, c.piece, unsafe, reserved);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(unsafe, flagsOn(c.unsafe));
    EXPECT_EQ(reserved, flagsOn(c.reserved));
}

INSTANTIATE_TEST_SUITE_P(
    Positions, DoubleThreatTable,
    ::testing::Values(
        // O O in row 1: a third at 4 threatens 1 and 5 (a third at 1 threatens only 4).
        DoubleThreatCase{"OpenTwo", {".......", ".......", ".......", ".......", ".......", ".OO...."}, 'O', {}, {}, 4},
        DoubleThreatCase{"UnsafeColumnSkipped", {".......", ".......", ".......", ".......", ".......", ".OO...."}, 'O', {4}, {}, UNTOUCHED},
        DoubleThreatCase{"ReservedSkippedForO", {".......", ".......", ".......", ".......", ".......", ".OO...."}, 'O', {}, {4}, UNTOUCHED},
        DoubleThreatCase{"ReservedIgnoredForX", {".......", ".......", ".......", ".......", ".......", ".XX...."}, 'X', {}, {4}, 4},
        DoubleThreatCase{"OtherSideHasNone", {".......", ".......", ".......", ".......", ".......", ".OO...."}, 'X', {}, {}, UNTOUCHED},
        // Three in a row already: the drop at 4 completes four, every inner
        // search answers column 1, and the block leaves it open: rejected.
        DoubleThreatCase{"SecondWinOnTheBlock", {".......", ".......", ".......", ".......", ".......", "OOO...."}, 'O', {}, {}, UNTOUCHED},
        // X X in row 1 between columns 4 and 5: a third at 3 threatens 2 and 6.
        DoubleThreatCase{"LowestColumnFirst", {".......", ".......", ".......", "O......", "O......", "O..XX.."}, 'X', {}, {}, 3}),
    [](const auto& tested) { return std::string(tested.param.name); });

// ---- hazard flags ----

TEST(ColumnHazards, EmptyBoardClearsEveryFlag) {
    SearchMemory memory;
    ColumnFlags unsafe = flagsOn({1, 2, 3, 4, 5, 6, 7});
    ColumnFlags reserved = flagsOn({1, 2, 3, 4, 5, 6, 7});
    computeColumnHazards(memory, unsafe, emptyBoard(), ColumnHeights{}, HUMAN_PIECE, reserved);
    EXPECT_EQ(unsafe, ColumnFlags{});
    EXPECT_EQ(reserved, ColumnFlags{});
}

struct HazardCase {
    const char* name;
    Picture picture;
    std::vector<int> unsafe;
    std::vector<int> reserved;
};

class ColumnHazardsTable : public ::testing::TestWithParam<HazardCase> {};

TEST_P(ColumnHazardsTable, FlagsTheColumnWhoseSquareAboveHelpsTheOtherSide) {
    const HazardCase& c = GetParam();
    const Position position = positionFromPicture(c.picture);
    SearchMemory memory;
    ColumnFlags unsafe{};
    ColumnFlags reserved{};
    computeColumnHazards(memory, unsafe, position.board, position.heights, HUMAN_PIECE, reserved);
    EXPECT_EQ(unsafe, flagsOn(c.unsafe));
    EXPECT_EQ(reserved, flagsOn(c.reserved));
}

INSTANTIATE_TEST_SUITE_P(
    Positions, ColumnHazardsTable,
    ::testing::Values(
        // The human holds row 2 in columns 1 to 3: a computer piece in row 1 of
        // column 4 would let the human complete the row on top of it.
        HazardCase{"HumansRowAbove", {".......", ".......", ".......", ".......", "OOO....", "XOX...."}, {4}, {}},
        // The computer's row 2: a human piece in column 4 hands it the square above.
        HazardCase{"ComputersRowAbove", {".......", ".......", ".......", ".......", "XXX....", "OXO...."}, {}, {4}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(ColumnHazards, FullColumnKeepsItsOldFlagsAndNothingElseChanges) {
    const Position position = positionFromPicture(
        {"X......", "O......", "X......", "O......", "X......", "O......"});
    const Position before = position;
    SearchMemory memory;
    ColumnFlags unsafe = flagsOn({1, 2});
    ColumnFlags reserved = flagsOn({1, 3});
    computeColumnHazards(memory, unsafe, position.board, position.heights, HUMAN_PIECE, reserved);
    EXPECT_EQ(unsafe, flagsOn({1}));
    EXPECT_EQ(reserved, flagsOn({1}));
    EXPECT_EQ(position.board, before.board);
    EXPECT_EQ(position.heights, before.heights);
}

// ---- stacked threats ----

// The computer's rows 1 and 2 in columns 1 to 3: squares (1,4) and (2,4)
// each complete four, a stacked threat in column 4.
const Picture STACK_IN_FOUR = {".......", ".......", ".......", ".......", "XXX....", "XXX...."};

TEST(StackedThreat, CheckModeWritesZeroForAStandingThreat) {
    const Position position = positionFromPicture(STACK_IN_FOUR);
    SearchMemory memory;
    std::int32_t column = 6;
    findStackedThreatMove(memory, position.board, position.heights, column, COMPUTER_PIECE,
                          ColumnFlags{}, CHECK_MODE);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(memory.knownStackColumns, (std::array<std::int32_t, 3>{0, 0, 0}));
}

TEST(StackedThreat, RecordModeFillsTheListWhichThenHidesTheColumn) {
    const Position position = positionFromPicture(STACK_IN_FOUR);
    SearchMemory memory;
    std::int32_t column = UNTOUCHED;
    findStackedThreatMove(memory, position.board, position.heights, column, COMPUTER_PIECE,
                          ColumnFlags{}, RECORD_MODE);
    EXPECT_EQ(memory.knownStackColumns, (std::array<std::int32_t, 3>{4, 0, 0}));
    // The first move 4 completes four itself, so it is answered; 1 to 3 make
    // no stacked threat outside the list.
    EXPECT_EQ(column, 4);

    // The same threat is no longer seen, for either side and in either mode.
    column = UNTOUCHED;
    findStackedThreatMove(memory, position.board, position.heights, column, COMPUTER_PIECE,
                          ColumnFlags{}, CHECK_MODE);
    EXPECT_EQ(column, 4) << "no standing threat outside the list, so no 0";
    EXPECT_EQ(memory.knownStackColumns, (std::array<std::int32_t, 3>{4, 0, 0}));
}

TEST(StackedThreat, ThreeWinningSquaresInAColumnTakeTwoEntries) {
    // Rows 1, 2 and 3 of column 4 each complete a row of the computer's; row 4 does not.
    const Position position = positionFromPicture(
        {".......", ".......", ".......", "XXX....", "OOO.XXX", "XXX.OOO"});
    SearchMemory memory;
    std::int32_t column = UNTOUCHED;
    findStackedThreatMove(memory, position.board, position.heights, column, COMPUTER_PIECE,
                          ColumnFlags{}, RECORD_MODE);
    EXPECT_EQ(memory.knownStackColumns, (std::array<std::int32_t, 3>{4, 4, 0}));
    // Moves 1 to 3 make no new stacked threat; move 4 completes four itself.
    EXPECT_EQ(column, 4);
}

TEST(StackedThreat, WithTheListFullAStandingThreatCountsForEveryMove) {
    const Position position = positionFromPicture(STACK_IN_FOUR);
    SearchMemory memory;
    memory.knownStackColumns = {1, 2, 3};
    std::int32_t column = UNTOUCHED;
    findStackedThreatMove(memory, position.board, position.heights, column, COMPUTER_PIECE,
                          ColumnFlags{}, RECORD_MODE);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(memory.knownStackColumns, (std::array<std::int32_t, 3>{1, 2, 3}));
    // A first move flagged unsafe is never answered.
    column = UNTOUCHED;
    findStackedThreatMove(memory, position.board, position.heights, column, COMPUTER_PIECE,
                          flagsOn({1}), RECORD_MODE);
    EXPECT_EQ(column, 2);
}

TEST(StackedThreat, NothingToFindLeavesTheAnswer) {
    const Position position = positionFromPicture(
        {".......", ".......", ".......", ".......", ".......", "..OX..."});
    SearchMemory memory;
    std::int32_t column = UNTOUCHED;
    findStackedThreatMove(memory, position.board, position.heights, column, HUMAN_PIECE,
                          ColumnFlags{}, CHECK_MODE);
    EXPECT_EQ(column, UNTOUCHED);
}

// ---- forcing moves ----

// X X in row 1 at columns 2 and 3. Move 1 threatens 4, but after the block
// nothing leads to a stacked threat. Move 4 threatens 1; after the block at 1,
// move 5 completes four, which the stacked threat search answers.
const Picture FORCING = {".......", ".......", ".......", ".......", "......O", ".XX...O"};

struct ForcingCase {
    const char* name;
    std::vector<int> unsafe;
    std::int32_t column;
};

class ForcingTable : public ::testing::TestWithParam<ForcingCase> {};

TEST_P(ForcingTable, AnswersTheMoveOrItsFollowUp) {
    const ForcingCase& c = GetParam();
    const Position position = positionFromPicture(FORCING);
    SearchMemory memory;
    std::int32_t column = UNTOUCHED;
    findForcingStackMove(memory, position.board, position.heights, column, COMPUTER_PIECE,
                         flagsOn(c.unsafe));
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(memory.knownStackColumns, (std::array<std::int32_t, 3>{0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Flags, ForcingTable,
    ::testing::Values(ForcingCase{"MoveItself", {}, 4},
                      ForcingCase{"FollowUpWhenTheMoveIsUnsafe", {4}, 5},
                      ForcingCase{"BothUnsafe", {4, 5}, UNTOUCHED}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(ForcingMove, NoImmediateThreatNoAnswer) {
    const Position position = positionFromPicture(
        {".......", ".......", ".......", ".......", ".......", "X.....O"});
    SearchMemory memory;
    std::int32_t column = UNTOUCHED;
    findForcingStackMove(memory, position.board, position.heights, column, COMPUTER_PIECE,
                         ColumnFlags{});
    EXPECT_EQ(column, UNTOUCHED);
}

// ---- stacked threat fill ----

TEST(StackFill, SafeFillAnswersTheColumn) {
    const Position position = positionFromPicture(STACK_IN_FOUR);
    SearchMemory memory;
    std::int32_t column = UNTOUCHED;
    findStackFillColumn(memory, position.board, column, position.heights, ColumnFlags{});
    EXPECT_EQ(column, 4);
}

TEST(StackFill, UnsafeFillAnswersZero) {
    // The human's row 2 in columns 5 to 7 would be completed on top of the
    // computer's piece in row 1 of column 4.
    const Position position = positionFromPicture(
        {".......", ".......", ".......", ".......", "XXX.OOO", "XXX.XXX"});
    SearchMemory memory;
    std::int32_t column = UNTOUCHED;
    findStackFillColumn(memory, position.board, column, position.heights, ColumnFlags{});
    EXPECT_EQ(column, 0);
}

TEST(StackFill, UnsafeOrNearlyFullColumnsArePassedOver) {
    const Position position = positionFromPicture(STACK_IN_FOUR);
    SearchMemory memory;
    std::int32_t column = UNTOUCHED;
    findStackFillColumn(memory, position.board, column, position.heights, flagsOn({4}));
    EXPECT_EQ(column, UNTOUCHED);
}

TEST(StackFill, KeptReservedFlagsChangeTheNextAnswer) {
    // A stacked threat of the computer in column 4, rows 3 and 4, two levels
    // above its top piece.
    const Position position = positionFromPicture(
        {".......", ".......", "....X.O", "O.X.XOO", "O.X.OXO", "OXOXXOX"});
    SearchMemory memory;
    std::int32_t first = UNTOUCHED;
    findStackFillColumn(memory, position.board, first, position.heights, ColumnFlags{});
    std::int32_t second = UNTOUCHED;
    findStackFillColumn(memory, position.board, second, position.heights, ColumnFlags{});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 4);
    // With the scratch reserved flags as they were at the start, the first
    // answer comes back.
    memory.fillReserved = ColumnFlags{};
    std::int32_t again = UNTOUCHED;
    findStackFillColumn(memory, position.board, again, position.heights, ColumnFlags{});
    EXPECT_EQ(again, 0);
}

// ---- open line building ----

using LineCase = FlaggedCase;

class LineBuildingTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineBuildingTable, AlwaysWritesItsChoice) {
    const LineCase& c = GetParam();
    const Position position = positionFromPicture(c.picture);
    std::int32_t column = UNTOUCHED;
    findLineBuildingColumn(position.board, position.heights, column, c.piece, flagsOn(c.unsafe),
                           flagsOn(c.reserved));
    EXPECT_EQ(column, c.column);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, LineBuildingTable,
    ::testing::Values(
        // Flags 1, 2, 5, 6; 2 and 5 are equally near the middle: the right wins.
        LineCase{"WorkedExample", {".......", ".......", ".......", ".......", ".......", "..XX..."}, 'X', {}, {}, 5},
        LineCase{"EmptyBoardWritesZero", {".......", ".......", ".......", ".......", ".......", "......."}, 'X', {}, {}, 0},
        LineCase{"OnePieceIsNotEnough", {".......", ".......", ".......", ".......", ".......", "...X..."}, 'X', {}, {}, 0},
        LineCase{"HumanNeverInAnEmptyColumn", {".......", ".......", ".......", ".......", ".......", "..OO..."}, 'O', {}, {}, 0},
        LineCase{"UnsafeColumnNotFlagged", {".......", ".......", ".......", ".......", ".......", "..XX..."}, 'X', {5}, {}, 6},
        LineCase{"ReservedColumnNotAnswered", {".......", ".......", ".......", ".......", ".......", "..XX..."}, 'X', {}, {5}, 6},
        LineCase{"OtherPieceClosesLines", {".......", ".......", ".......", ".......", ".......", "..XXO.."}, 'X', {}, {}, 2},
        // Flags 3 and 4 at equal distance: the left choice stays.
        LineCase{"CentreTieKeepsTheChoice", {".......", ".......", ".......", ".......", ".......", "XX....."}, 'X', {}, {}, 3},
        // Flags 3, 4, 7: the right choice 7 gives way to the centre.
        LineCase{"CentreTakesOverFromSeven", {".......", ".......", ".......", ".......", ".......", "....XX."}, 'X', {}, {}, 4},
        // Column 2 (height 2) is nearer the middle than 5 or 4 (height 0).
        LineCase{"StrictlyNearerLeft", {".......", ".......", ".......", ".......", ".X.....", ".X...XX"}, 'X', {}, {}, 2},
        LineCase{"FullColumnNeverAnswered", {"..X....", "..X....", "..O....", "..X....", "..X....", "..O...."}, 'X', {}, {}, 0}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
