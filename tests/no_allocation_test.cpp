// The computer chooses its move without touching the heap: every global
// operator new in this test binary is counted, and the count must not move
// while the move is chosen, at any level and in every step of it, the
// random fallback included.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>
#include <sstream>

#include "game/advice.h"
#include "game/recorder.h"
#include "opponent/pipeline.h"
#include "solver/opening_book.h"
#include "solver/solver.h"
#include "tests/support.h"

using namespace vintorla;

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t size) {
    ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace {

// Each position is played at every level, once on the computer's third
// turn after a human move in column 4 (the opening rule fires when the
// steps before it choose nothing) and once with the rule spent, so that the steps after
// it run too. Together they must run every step of the move.
struct Turn {
    const char* moves;
    int computerTurns;
    int lastHumanColumn;
};

TEST(NoAllocation, ChoosingAMoveAllocatesNothingInAnyStep) {
    StepRuns runs{};
    for (const char* moves : {"", "4", "4534", "45342312", "3344556612", "1234567712345", "4444445"}) {
        for (const Turn turn : {Turn{moves, 3, 4}, Turn{moves, 5, 1}}) {
            for (int level = 1; level <= 4; ++level) {
                ScratchDirectory directory;  // the random fallback writes its seed file here
                RunFixture fixture("", directory.fd());
                const Position position = positionFromMoves(turn.moves);
                SideState& computer = fixture.run->computer;
                computer.level = level;
                computer.turns = turn.computerTurns;
                computer.opponentLastColumn = turn.lastHumanColumn;
                const long before = allocations.load();
                const std::optional<Column> chosen = chooseComputerMoveCounted(position, computer, runs);
                const long during = allocations.load() - before;
                ASSERT_TRUE(chosen.has_value());
                EXPECT_EQ(during, 0) << "moves " << turn.moves << ", turn " << turn.computerTurns << ", level "
                                     << level;
                EXPECT_GE(*chosen, 1);
                EXPECT_LE(*chosen, 7);
            }
        }
    }
    for (int step = 1; step < MOVE_STEP_COUNT; ++step) {
        EXPECT_GT(runs[static_cast<std::size_t>(step)], 0) << "step " << step << " of MoveStep never ran";
    }
}

// --why's move, which notes the step that chose, and --hint's, the same
// move for the human on the board with the sides exchanged, allocate
// nothing either.
TEST(NoAllocation, TheExplainedMoveAndTheHintAllocateNothing) {
    for (const char* moves : {"", "4", "4534", "45342312", "3344556612", "1234567712345", "4444445"}) {
        for (int level = 1; level <= 4; ++level) {
            ScratchDirectory directory;
            RunFixture fixture("", directory.fd());
            const Position position = positionFromMoves(moves);
            SideState& computer = fixture.run->computer;
            computer.level = level;
            computer.turns = 3;
            computer.opponentLastColumn = 4;
            SideState human;
            human.level = level;
            human.turns = 3;
            human.opponentLastColumn = 4;
            human.random = &NO_RANDOM_COLUMN;
            MoveStep step = MoveStep::None;
            const long before = allocations.load();
            const std::optional<Column> chosen = chooseComputerMoveExplained(position, computer, step);
            const Column hinted = hintedColumn(position, Side::Human, human);
            const long during = allocations.load() - before;
            EXPECT_TRUE(chosen.has_value());
            EXPECT_EQ(during, 0) << "moves " << moves << ", level " << level;
            EXPECT_NE(step, MoveStep::None) << "moves " << moves << ", level " << level;
            EXPECT_NE(step, MoveStep::ColumnHazards) << "moves " << moves << ", level " << level;
            EXPECT_LE(hinted, 7);
        }
    }
}

// The counts are those of the steps that passed their gates: at level 1 a
// move on an empty board runs exactly the ungated steps (nothing is found,
// and the opening rule waits for the second turn).
TEST(NoAllocation, TheStepCountsFollowTheGates) {
    ScratchDirectory directory;
    RunFixture fixture("", directory.fd());
    SideState& computer = fixture.run->computer;
    computer.level = 1;
    computer.turns = 1;
    StepRuns runs{};
    ASSERT_TRUE(chooseComputerMoveCounted(Position{}, computer, runs).has_value());
    StepRuns ungated{};
    for (MoveStep step : {MoveStep::ColumnHazards, MoveStep::HumanFour, MoveStep::HumanDoubleThreat,
                          MoveStep::OpeningRule, MoveStep::OwnFour, MoveStep::StackFill, MoveStep::RandomColumn}) {
        runsOf(ungated, step) = 1;
    }
    EXPECT_EQ(runs, ungated);
}

// A game's record is kept while it is played: hearing every drop and the
// end, and writing the line, touch no heap.
TEST(NoAllocation, KeepingARecordAllocatesNothing) {
    GameState game;
    game.difficultyLevel = std::numeric_limits<decltype(GameRecord::level)>::max();
    GameRecorder recorder;
    recorder.record().seedFileExists = true;
    recorder.record().seedLength = SEED_CONTENT_LIMIT;
    RecordLine line{};
    const long before = allocations.load();
    recorder.begin(game);
    // Every cell filled, column by column along the rows.
    for (int i = 0; i < static_cast<int>(MOVE_LIMIT); ++i) {
        recorder.dropped(i % 2 == 0 ? Side::Computer : Side::Human, 1 + i % BOARD_COLUMNS, 1 + i / BOARD_COLUMNS);
    }
    recorder.ended(Ending::ComputerWon, {});
    const std::string_view written = writeRecordLine(recorder.record(), line);
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_TRUE(recorder.finished());
    EXPECT_EQ(written.size(), RECORD_LINE_LIMIT) << "the longest record fills its line";
}

// The random column drawn from a seed file held in memory, as a replay draws it.
TEST(NoAllocation, DrawingFromASeedFileInMemoryAllocatesNothing) {
    ScratchDirectory directory;
    RunFixture fixture("", directory.fd());
    MemoryFile seed;
    seed.exists = true;
    for (char ch : std::string_view("   2.000000E-001\r\n")) seed.bytes[seed.length++] = ch;
    fixture.run->channel.memory = &seed;
    SideState& computer = fixture.run->computer;
    computer.level = 1;
    const long before = allocations.load();
    const std::optional<Column> chosen = chooseComputerMove(Position{}, computer);
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_TRUE(chosen.has_value());
    EXPECT_NE(std::string_view(seed.bytes.data(), seed.length), "   2.000000E-001\r\n") << "no draw was made";
}

TEST(NoAllocation, TheCounterSeesAllocations) {
    const long before = allocations.load();
    auto* probe = new std::ostringstream;
    delete probe;
    EXPECT_GT(allocations.load(), before);
}

}  // namespace

namespace {

// The exact solver searches without the heap: its table and book are
// made once, before the count starts; positions from the book's own to
// late ones, solved whole and column by column.
TEST(NoAllocation, SolvingAllocatesNothing) {
    static Solver solver;
    ASSERT_TRUE(loadBook(solver, openingBookText()));
    for (const char* moves : {"", "44", "7522654264431637", "2675323565533353776756167476222"}) {
        const SolverPosition position = parseMoves(moves).position;
        const long before = allocations.load();
        columnScores(solver, position);
        solve(solver, position);
        EXPECT_EQ(allocations.load() - before, 0) << moves;
    }
}

}  // namespace
