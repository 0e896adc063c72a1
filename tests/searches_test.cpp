// Tables of positions for the computer's searches. Pictures are six rows,
// top row first; '.' is an empty cell. NONE is the answer "no column".
#include <gtest/gtest.h>

#include <optional>
#include <type_traits>
#include <vector>

#include "opponent/column_hazards.h"
#include "opponent/double_threat.h"
#include "opponent/forcing_stack.h"
#include "opponent/line_building.h"
#include "opponent/search_memory.h"
#include "opponent/stack_fill.h"
#include "opponent/stacked_threat.h"
#include "tests/support.h"

using namespace vintorla;

namespace {

constexpr std::optional<Column> NONE = std::nullopt;

template <typename Flags = UnsafeColumns>
Flags flagsOn(const std::vector<int>& columns) {
    Flags flags{};
    for (int c : columns) flags[static_cast<std::size_t>(c)] = 1;
    return flags;
}
ReservedColumns reservedOn(const std::vector<int>& columns) { return flagsOn<ReservedColumns>(columns); }

// A position, the side searched, the flags handed in, the expected answer.
struct FlaggedCase {
    const char* name;
    Picture picture;
    Side piece;
    std::vector<int> unsafe;
    std::vector<int> reserved;
    std::optional<Column> column;
};

// The two kinds of flags are not interchangeable: handing one where the
// other is meant does not compile.
static_assert(!std::is_invocable_v<decltype(findDoubleThreatColumn), SearchMemory&, const Position&, Side,
                                   const ReservedColumns&, const UnsafeColumns&>);
static_assert(!std::is_invocable_v<decltype(computeColumnHazards), SearchMemory&, const Position&, Side,
                                   ReservedColumns&, UnsafeColumns&>);
static_assert(!std::is_invocable_v<decltype(findLineBuildingColumn), const Position&, Side,
                                   const ReservedColumns&, const UnsafeColumns&>);
static_assert(std::is_invocable_v<decltype(findDoubleThreatColumn), SearchMemory&, const Position&, Side,
                                  const UnsafeColumns&, const ReservedColumns&>);

// ---- double threats ----

using DoubleThreatCase = FlaggedCase;

class DoubleThreatTable : public ::testing::TestWithParam<DoubleThreatCase> {};

TEST_P(DoubleThreatTable, FindsTheFirstUnparriedThreat) {
    const DoubleThreatCase& c = GetParam();
    const Position position = positionFromPicture(c.picture);
    const UnsafeColumns unsafe = flagsOn(c.unsafe);
    const ReservedColumns reserved = reservedOn(c.reserved);
    const Position before = position;
    SearchMemory memory;
    EXPECT_EQ(findDoubleThreatColumn(memory, position, c.piece, unsafe, reserved), c.column);
    EXPECT_EQ(unsafe, flagsOn(c.unsafe));
    EXPECT_EQ(reserved, reservedOn(c.reserved));
    EXPECT_EQ(position, before);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, DoubleThreatTable,
    ::testing::Values(
        // O O in row 1: a third at 4 threatens 1 and 5 (a third at 1 threatens only 4).
        DoubleThreatCase{"OpenTwo", {".......", ".......", ".......", ".......", ".......", ".OO...."}, Side::Human, {}, {}, 4},
        DoubleThreatCase{"UnsafeColumnSkipped", {".......", ".......", ".......", ".......", ".......", ".OO...."}, Side::Human, {4}, {}, NONE},
        DoubleThreatCase{"ReservedSkippedForO", {".......", ".......", ".......", ".......", ".......", ".OO...."}, Side::Human, {}, {4}, NONE},
        DoubleThreatCase{"ReservedIgnoredForX", {".......", ".......", ".......", ".......", ".......", ".XX...."}, Side::Computer, {}, {4}, 4},
        DoubleThreatCase{"OtherSideHasNone", {".......", ".......", ".......", ".......", ".......", ".OO...."}, Side::Computer, {}, {}, NONE},
        // Three in a row already: the drop at 4 completes four, every inner
        // search answers column 1, and the block leaves it open: rejected.
        DoubleThreatCase{"SecondWinOnTheBlock", {".......", ".......", ".......", ".......", ".......", "OOO...."}, Side::Human, {}, {}, NONE},
        // X X in row 1 between columns 4 and 5: a third at 3 threatens 2 and 6.
        DoubleThreatCase{"LowestColumnFirst", {".......", ".......", ".......", "O......", "O......", "O..XX.."}, Side::Computer, {}, {}, 3},
        // 'x' is a piece above the height. The drop at 4 completes row 1
        // through it, so the first win is column 1, whose landing square it
        // holds: the block replaces it, the four is gone, and 5 still wins.
        // (A drop at 1 leaves no second win after the block at 4; drops at 2
        // and 3 find no first win, as column 1's take-back empties (1,1).)
        DoubleThreatCase{"BlockReplacesThePieceUnderIt", {".......", ".......", ".......", ".......", ".......", "xXX...."}, Side::Computer, {}, {}, 4}),
    [](const auto& tested) { return std::string(tested.param.name); });

// ---- hazard flags ----

TEST(ColumnHazards, EmptyBoardClearsEveryFlag) {
    SearchMemory memory;
    UnsafeColumns unsafe = flagsOn({1, 2, 3, 4, 5, 6, 7});
    ReservedColumns reserved = reservedOn({1, 2, 3, 4, 5, 6, 7});
    computeColumnHazards(memory, Position{}, Side::Human, unsafe, reserved);
    EXPECT_EQ(unsafe, UnsafeColumns{});
    EXPECT_EQ(reserved, ReservedColumns{});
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
    UnsafeColumns unsafe{};
    ReservedColumns reserved{};
    computeColumnHazards(memory, position, Side::Human, unsafe, reserved);
    EXPECT_EQ(unsafe, flagsOn(c.unsafe));
    EXPECT_EQ(reserved, reservedOn(c.reserved));
    // Its stacked threat searches only check: they record nothing.
    EXPECT_EQ(memory.knownStackColumns, (std::array<std::int32_t, 3>{0, 0, 0}));
}

INSTANTIATE_TEST_SUITE_P(
    Positions, ColumnHazardsTable,
    ::testing::Values(
        // The human holds row 2 in columns 1 to 3: a computer piece in row 1 of
        // column 4 would let the human complete the row on top of it.
        HazardCase{"HumansRowAbove", {".......", ".......", ".......", ".......", "OOO....", "XOX...."}, {4}, {}},
        // The computer's row 2: a human piece in column 4 hands it the square above.
        HazardCase{"ComputersRowAbove", {".......", ".......", ".......", ".......", "XXX....", "OXO...."}, {}, {4}},
        // Flagged only by the stacked threat search: after a computer piece
        // at 3 the human's answer 3 makes a stacked threat.
        HazardCase{"HumansStackedThreatAbove", {".......", ".......", ".......", "....X..", "..O.OO.", "O.XXXO."}, {3}, {}},
        // The same for the computer, after a human piece in column 1.
        HazardCase{"ComputersStackedThreatAbove", {".......", ".......", ".......", ".X.....", "OO.....", "OO.XXX."}, {}, {1}},
        // The computer's stacked threat in column 4 stands already: a human
        // piece in (1,4) leaves the computer's win in (2,4) on top of it.
        HazardCase{"StandingStackedThreat", {".......", ".......", ".......", ".......", "XXX....", "XXX...."}, {}, {4}},
        // The computer's pieces put above column 1's height ('x'), as the
        // stack fill hands them over: the searches for the computer drop onto
        // them, take them back and test the squares they stand on, each
        // emptying the square as it goes. Checked against the searches as
        // first written, cell by cell.
        HazardCase{"FilledColumnOne", {"......O", "x.....O", "xX..X.O", "xX.OX.X", "XO.XX.O", "XOOXO.O"}, {}, {1, 3}},
        // Here the piece in row 6 is only emptied when it is tested as the
        // upper square of the pair below it.
        HazardCase{"FilledColumnOneToTheTop", {"x..X...", "xO.O...", "XX.X...", "XXOX.OX", "XOOO.OX", "OOOXOOX"}, {1}, {3}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(ColumnHazards, FullColumnKeepsItsOldFlagsAndNothingElseChanges) {
    const Position position = positionFromPicture(
        {"X......", "O......", "X......", "O......", "X......", "O......"});
    const Position before = position;
    SearchMemory memory;
    UnsafeColumns unsafe = flagsOn({1, 2});
    ReservedColumns reserved = reservedOn({1, 3});
    computeColumnHazards(memory, position, Side::Human, unsafe, reserved);
    EXPECT_EQ(unsafe, flagsOn({1}));
    EXPECT_EQ(reserved, reservedOn({1}));
    EXPECT_EQ(position, before);
}

// ---- stacked threats ----

// The computer's rows 1 and 2 in columns 1 to 3: squares (1,4) and (2,4)
// each complete four, a stacked threat in column 4.
const Picture STACK_IN_FOUR = {".......", ".......", ".......", ".......", "XXX....", "XXX...."};

TEST(StackedThreat, CheckModeStopsOnAStandingThreat) {
    const Position position = positionFromPicture(STACK_IN_FOUR);
    SearchMemory memory;
    // Record mode would go on and answer the move 4 (see below).
    EXPECT_EQ(findStackedThreatMove(memory, position, Side::Computer, UnsafeColumns{}, StackedThreatMode::Check),
              NONE);
    EXPECT_EQ(memory.knownStackColumns, (std::array<std::int32_t, 3>{0, 0, 0}));
}

TEST(StackedThreat, RecordModeFillsTheListWhichThenHidesTheColumn) {
    const Position position = positionFromPicture(STACK_IN_FOUR);
    SearchMemory memory;
    const std::optional<Column> answer =
        findStackedThreatMove(memory, position, Side::Computer, UnsafeColumns{}, StackedThreatMode::Record);
    EXPECT_EQ(memory.knownStackColumns, (std::array<std::int32_t, 3>{4, 0, 0}));
    // The first move 4 completes four itself, so it is answered; 1 to 3 make
    // no stacked threat outside the list.
    EXPECT_EQ(answer, 4);

    // The same threat is no longer seen, for either side and in either mode.
    EXPECT_EQ(findStackedThreatMove(memory, position, Side::Computer, UnsafeColumns{}, StackedThreatMode::Check), 4)
        << "no standing threat outside the list, so the first moves are tried";
    EXPECT_EQ(memory.knownStackColumns, (std::array<std::int32_t, 3>{4, 0, 0}));
}

TEST(StackedThreat, ThreeWinningSquaresInAColumnTakeTwoEntries) {
    // Rows 1, 2 and 3 of column 4 each complete a row of the computer's; row 4 does not.
    const Position position = positionFromPicture(
        {".......", ".......", ".......", "XXX....", "OOO.XXX", "XXX.OOO"});
    SearchMemory memory;
    const std::optional<Column> answer =
        findStackedThreatMove(memory, position, Side::Computer, UnsafeColumns{}, StackedThreatMode::Record);
    EXPECT_EQ(memory.knownStackColumns, (std::array<std::int32_t, 3>{4, 4, 0}));
    // Moves 1 to 3 make no new stacked threat; move 4 completes four itself.
    EXPECT_EQ(answer, 4);
}

TEST(StackedThreat, WithTheListFullAStandingThreatCountsForEveryMove) {
    const Position position = positionFromPicture(STACK_IN_FOUR);
    SearchMemory memory;
    memory.knownStackColumns = {1, 2, 3};
    EXPECT_EQ(findStackedThreatMove(memory, position, Side::Computer, UnsafeColumns{}, StackedThreatMode::Record),
              1);
    EXPECT_EQ(memory.knownStackColumns, (std::array<std::int32_t, 3>{1, 2, 3}));
    // A first move flagged unsafe is never answered.
    EXPECT_EQ(findStackedThreatMove(memory, position, Side::Computer, flagsOn({1}), StackedThreatMode::Record), 2);
    // A full first move is never answered, although the standing threat is
    // there after it too.
    const Position fullFirst = positionFromPicture(
        {"O......", "X......", "O......", "X......", "XXX....", "XXX...."});
    memory.knownStackColumns = {2, 3, 6};
    EXPECT_EQ(findStackedThreatMove(memory, fullFirst, Side::Computer, UnsafeColumns{}, StackedThreatMode::Record),
              2);
}

TEST(StackedThreat, NothingToFindAnswersNone) {
    const Position position = positionFromPicture(
        {".......", ".......", ".......", ".......", ".......", "..OX..."});
    SearchMemory memory;
    EXPECT_EQ(findStackedThreatMove(memory, position, Side::Human, UnsafeColumns{}, StackedThreatMode::Check), NONE);
}

// Pieces above the heights ('x'): each test puts the piece into a square
// and leaves it empty, so a piece that stood there is gone for the tests
// that follow, within the same first move.
struct StackedCase {
    const char* name;
    Picture picture;
    std::vector<int> unsafe;
    StackedThreatMode mode;
    std::array<std::int32_t, 3> knownBefore;
    std::optional<Column> column;
    std::array<std::int32_t, 3> knownAfter;
};

class StackedThreatTable : public ::testing::TestWithParam<StackedCase> {};

TEST_P(StackedThreatTable, EmptiesEachTestedSquare) {
    const StackedCase& c = GetParam();
    const Position position = positionFromPicture(c.picture);
    const Position before = position;
    SearchMemory memory;
    memory.knownStackColumns = c.knownBefore;
    EXPECT_EQ(findStackedThreatMove(memory, position, Side::Computer, flagsOn(c.unsafe), c.mode), c.column);
    EXPECT_EQ(memory.knownStackColumns, c.knownAfter);
    EXPECT_EQ(position, before);
}

// (1,1) holds the computer's piece above column 1's height; with it, (1,4)
// would complete row 1, and (2,4) completes row 2 in any case.
const Picture LOWER_SQUARE_HELD = {".......", ".......", ".......", ".......", "....XXX", "xXX.OOO"};
// (2,1) holds it, above the empty (1,1), which completes row 1; with it,
// (2,4) would complete row 2, and (3,4) completes row 3 in any case.
const Picture UPPER_SQUARE_HELD = {".......", ".......", ".......", "....XXX", "xXX.OOO", ".XXXOXO"};

INSTANTIATE_TEST_SUITE_P(
    AboveTheHeights, StackedThreatTable,
    ::testing::Values(
        // No first move: the lower test at (1,1) empties it before column 4
        // is reached, so (1,4) wins no more and no stacked threat stands.
        // The move 1 puts a piece there for real: (1,4) and (2,4) both win.
        StackedCase{"LowerSquareEmptiedBeforeLaterColumns", LOWER_SQUARE_HELD, {}, StackedThreatMode::Check, {0, 0, 0}, 1, {0, 0, 0}},
        // With 1 flagged: the move 4 completes row 1 with the piece at (1,1),
        // but the lower test there empties it and the four is gone before
        // the upper test at (2,1). No other move makes a pair.
        StackedCase{"FourBrokenByTheLowerTest", LOWER_SQUARE_HELD, {1}, StackedThreatMode::Check, {0, 0, 0}, NONE, {0, 0, 0}},
        // The same with column 4 in the list: only column 1 is left to
        // give the move 4 its pair, and the emptied piece denies it.
        StackedCase{"FourBrokenWithColumnFourKnown", LOWER_SQUARE_HELD, {1}, StackedThreatMode::Check, {4, 0, 0}, NONE, {4, 0, 0}},
        // No first move: the pair (1,1)-(2,1) fails its upper test and
        // empties (2,1), so (2,4) wins no more. The move 1 completes row 1.
        StackedCase{"UpperSquareEmptiedBeforeLaterColumns", UPPER_SQUARE_HELD, {}, StackedThreatMode::Check, {0, 0, 0}, 1, {0, 0, 0}},
        StackedCase{"UpperSquareEmptiedNothingRecorded", UPPER_SQUARE_HELD, {}, StackedThreatMode::Record, {0, 0, 0}, 1, {0, 0, 0}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// ---- forcing moves ----

// X X in row 1 at columns 2 and 3. Move 1 threatens 4, but after the block
// nothing leads to a stacked threat. Move 4 threatens 1; after the block at 1,
// move 5 completes four, which the stacked threat search answers.
const Picture FORCING = {".......", ".......", ".......", ".......", "......O", ".XX...O"};

struct ForcingCase {
    const char* name;
    Picture picture;
    std::vector<int> unsafe;
    std::optional<Column> column;
    std::array<std::int32_t, 3> known;  // the list afterwards
};

class ForcingTable : public ::testing::TestWithParam<ForcingCase> {};

TEST_P(ForcingTable, AnswersTheMoveOrItsFollowUp) {
    const ForcingCase& c = GetParam();
    const Position position = positionFromPicture(c.picture);
    const Position before = position;
    SearchMemory memory;
    EXPECT_EQ(findForcingStackMove(memory, position, Side::Computer, flagsOn(c.unsafe)), c.column);
    EXPECT_EQ(memory.knownStackColumns, c.known);
    EXPECT_EQ(position, before);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, ForcingTable,
    ::testing::Values(
        ForcingCase{"MoveItself", FORCING, {}, 4, {0, 0, 0}},
        ForcingCase{"FollowUpWhenTheMoveIsUnsafe", FORCING, {4}, 5, {0, 0, 0}},
        // The follow-up 5 is flagged too, so the stacked threat search,
        // judging by the same flags, finds none after move 4.
        ForcingCase{"FollowUpFlaggedTooFindsNone", FORCING, {4, 5}, NONE, {0, 0, 0}},
        // XXX in row 1, columns 1 and 2 flagged: move 1 threatens 2, and after
        // the block the follow-up found is 1, flagged as well, so the search
        // goes on past it; nothing later qualifies. The stacked threats that
        // stand after the two drops fill the list.
        ForcingCase{"BothTheMoveAndItsFollowUpUnsafe", {".......", ".......", ".......", ".......", ".......", "O.XXXO."}, {1, 2}, NONE, {1, 1, 1}},
        // The flagged moves 1 and 2, with their own flag cleared for the
        // follow-up search, each find a follow-up in a flagged column and are
        // passed over; the unflagged move 3 is answered. Were the move's own
        // flag kept, move 1 or 2 would be answered through the follow-up 5.
        ForcingCase{"MovesOwnFlagClearedForTheFollowUp", {".......", ".......", ".......", ".......", ".XXX...", "OXOOX.O"}, {1, 2}, 3, {1, 1, 2}},
        // XXX in row 1, 1 and 3 flagged: the block's column is cleared for the
        // follow-up search like the move's own, so the flagged follow-ups
        // found stop every move.
        ForcingCase{"BlocksOwnFlagClearedForTheFollowUp", {".......", ".......", ".......", ".......", ".......", ".O.XXXO"}, {1, 3}, NONE, {1, 1, 1}},
        ForcingCase{"NoImmediateThreatNoAnswer", {".......", ".......", ".......", ".......", ".......", "X.....O"}, {}, NONE, {0, 0, 0}}),
    [](const auto& tested) { return std::string(tested.param.name); });

// ---- stacked threat fill ----

struct FillCase {
    const char* name;
    Picture picture;
    std::vector<int> unsafe;
    std::optional<Column> column;
    std::vector<int> reservedAfter;  // the reserved flags the last hazard computation left
};

class StackFillTable : public ::testing::TestWithParam<FillCase> {};

TEST_P(StackFillTable, FillsTowardTheFirstStackedThreatWhenSafe) {
    const FillCase& c = GetParam();
    const Position position = positionFromPicture(c.picture);
    SearchMemory memory;
    const Position before = position;
    EXPECT_EQ(findStackFillColumn(memory, position, flagsOn(c.unsafe)), c.column);
    EXPECT_EQ(memory.fillReserved, reservedOn(c.reservedAfter));
    EXPECT_EQ(position, before);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, StackFillTable,
    ::testing::Values(
        FillCase{"SafeFillAnswersTheColumn", STACK_IN_FOUR, {}, 4, {1, 4}},
        FillCase{"UnsafeColumnPassedOver", STACK_IN_FOUR, {4}, NONE, {}},
        // The human's row 2 in columns 5 to 7 would be completed on top of the
        // computer's piece in row 1 of column 4.
        FillCase{"UnsafeFillAnswersNone", {".......", ".......", ".......", ".......", "XXX.OOO", "XXX.XXX"}, {}, NONE, {1, 4}},
        // The computer's stacked threat in column 4 at rows 3 and 4 (the
        // diagonals from (1,2) and (1,1)), three levels above the empty
        // column: the fill check goes through every level up to row 3, and
        // one of them flags the column.
        FillCase{"ALaterFillLevelThatComesOutUnsafeGivesUp", {".......", ".......", "....X..", "O.X.O.O", "OXX.O.O", "XXX.OXO"}, {}, NONE, {1}},
        // Column 2 holds four pieces; its top two squares form the computer's stacked threat.
        FillCase{"AColumnWithTwoFreeSquaresIsExamined", {"..O.O..", "..XOO..", ".XOXX..", ".XXOX..", ".XOXX..", "OOXOO.."}, {}, 2, {1, 2}},
        // The fill's first piece stands on column 4's landing square, where
        // the hazard computation's searches for the computer drop, find no
        // four and take back: the square is empty for the columns after it.
        // Checked against the searches as first written, cell by cell.
        FillCase{"FilledPieceTakenBackByTheHazardSearches", {".......", ".O.....", "OXX.XO.", "XOX.OX.", "OOX.OO.", "OXO.XX."}, {}, NONE, {}}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(StackFill, KeptReservedFlagsChangeTheNextAnswer) {
    // A stacked threat of the computer in column 4, rows 3 and 4, two levels
    // above its top piece.
    const Position position = positionFromPicture(
        {".......", ".......", "....X.O", "O.X.XOO", "O.X.OXO", "OXOXXOX"});
    SearchMemory memory;
    const std::optional<Column> first = findStackFillColumn(memory, position, UnsafeColumns{});
    const std::optional<Column> second = findStackFillColumn(memory, position, UnsafeColumns{});
    EXPECT_EQ(first, NONE);
    EXPECT_EQ(second, 4);
    // With the scratch reserved flags as they were at the start, the first
    // answer comes back.
    memory.fillReserved = ReservedColumns{};
    EXPECT_EQ(findStackFillColumn(memory, position, UnsafeColumns{}), NONE);
}

// ---- open line building ----

using LineCase = FlaggedCase;

class LineBuildingTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineBuildingTable, AnswersItsChoice) {
    const LineCase& c = GetParam();
    const Position position = positionFromPicture(c.picture);
    EXPECT_EQ(findLineBuildingColumn(position, c.piece, flagsOn(c.unsafe), reservedOn(c.reserved)), c.column);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, LineBuildingTable,
    ::testing::Values(
        // Flags 1, 2, 5, 6; 2 and 5 are equally near the middle: the right wins.
        LineCase{"WorkedExample", {".......", ".......", ".......", ".......", ".......", "..XX..."}, Side::Computer, {}, {}, 5},
        LineCase{"EmptyBoardAnswersNone", {".......", ".......", ".......", ".......", ".......", "......."}, Side::Computer, {}, {}, NONE},
        LineCase{"OnePieceIsNotEnough", {".......", ".......", ".......", ".......", ".......", "...X..."}, Side::Computer, {}, {}, NONE},
        LineCase{"HumanNeverInAnEmptyColumn", {".......", ".......", ".......", ".......", ".......", "..OO..."}, Side::Human, {}, {}, NONE},
        LineCase{"UnsafeColumnNotFlagged", {".......", ".......", ".......", ".......", ".......", "..XX..."}, Side::Computer, {5}, {}, 6},
        LineCase{"ReservedColumnNotAnswered", {".......", ".......", ".......", ".......", ".......", "..XX..."}, Side::Computer, {}, {5}, 6},
        LineCase{"OtherPieceClosesLines", {".......", ".......", ".......", ".......", ".......", "..XXO.."}, Side::Computer, {}, {}, 2},
        // Flags 3 and 4 at equal distance: the left choice stays.
        LineCase{"CentreTieKeepsTheChoice", {".......", ".......", ".......", ".......", ".......", "XX....."}, Side::Computer, {}, {}, 3},
        // Flags 3, 4, 7: the right choice 7 gives way to the centre.
        // Only column 4 qualifies, through the diagonal (1,4)-(4,7), on an
        // empty column as far from the middle height as can be.
        LineCase{"CentreAloneQualifies", {".......", ".......", ".......", ".....X.", "....XO.", "....OO."}, Side::Computer, {}, {}, 4},
        // The human's lines: the left choice 1 gives way to the centre 4.
        LineCase{"CentreTakesOverFromOne", {".......", ".......", ".......", ".......", "O.O....", "O.XXX.."}, Side::Human, {}, {}, 4},
        LineCase{"CentreTakesOverFromSeven", {".......", ".......", ".......", ".......", ".......", "....XX."}, Side::Computer, {}, {}, 4},
        // Column 2 (height 2) is nearer the middle than 5 or 4 (height 0).
        LineCase{"StrictlyNearerLeft", {".......", ".......", ".......", ".......", ".X.....", ".X...XX"}, Side::Computer, {}, {}, 2},
        LineCase{"FullColumnNeverAnswered", {"..X....", "..X....", "..O....", "..X....", "..X....", "..O...."}, Side::Computer, {}, {}, NONE}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
