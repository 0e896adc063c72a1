#include "opponent/pipeline.h"

#include <cassert>
#include <cstddef>
#include <optional>
#include <type_traits>
#include <utility>

#include "opponent/column_hazards.h"
#include "opponent/double_threat.h"
#include "opponent/forcing_stack.h"
#include "opponent/line_building.h"
#include "opponent/search_memory.h"
#include "opponent/stack_fill.h"
#include "opponent/stacked_threat.h"
#include "opponent/winning_column.h"

namespace vintorla {

namespace {

enum class Search {
    ColumnHazards,  // refreshes both flag arrays; chooses nothing
    WinningColumn,
    DoubleThreat,
    OpeningRule,
    StackedThreat,  // record mode
    ForcingStack,
    StackFill,      // the computer's threats, the human's replies: takes no side
    LineBuilding,
    RandomColumn,   // the last resort; may end the run
};

enum class Runs {
    WhileNothingChosen,
    Always,  // whatever is chosen: a column it finds replaces the choice
};

// The side for the steps that take none.
inline constexpr std::optional<Side> NO_SIDE = std::nullopt;

struct Step {
    MoveStep step;
    int fromLevel;  // 1: every level
    std::optional<Side> side;
    Search search;
    Runs runs;
    Reason reason;  // what --why says when this step's column is played (the
                    // hazards choose none: the random column's)
};

// The computer's move, read top to bottom (MoveStep tells the order).
constexpr Step MOVE_STEPS[] = {
    // step                          from level  side            search                 runs                      why
    {MoveStep::ColumnHazards,       1,          Side::Human,    Search::ColumnHazards, Runs::Always,             Reason::Random},
    {MoveStep::HumanFour,           1,          Side::Human,    Search::WinningColumn, Runs::Always,             Reason::BlocksFour},
    {MoveStep::HumanDoubleThreat,   1,          Side::Human,    Search::DoubleThreat,  Runs::WhileNothingChosen, Reason::BlocksDoubleThreat},
    {MoveStep::OpeningRule,         1,          NO_SIDE,        Search::OpeningRule,   Runs::WhileNothingChosen, Reason::Opening},
    {MoveStep::HumanStackedThreat,  2,          Side::Human,    Search::StackedThreat, Runs::WhileNothingChosen, Reason::StackedThreat},
    {MoveStep::HumanForcingMove,    3,          Side::Human,    Search::ForcingStack,  Runs::WhileNothingChosen, Reason::Forces},
    {MoveStep::OwnDoubleThreat,     2,          Side::Computer, Search::DoubleThreat,  Runs::Always,             Reason::SetsUpDoubleThreat},
    {MoveStep::OwnFour,             1,          Side::Computer, Search::WinningColumn, Runs::Always,             Reason::Wins},
    {MoveStep::StackFill,           1,          NO_SIDE,        Search::StackFill,     Runs::WhileNothingChosen, Reason::FillsStack},
    {MoveStep::OwnStackedThreat,    2,          Side::Computer, Search::StackedThreat, Runs::WhileNothingChosen, Reason::StackedThreat},
    {MoveStep::OwnForcingMove,      3,          Side::Computer, Search::ForcingStack,  Runs::WhileNothingChosen, Reason::Forces},
    {MoveStep::OwnLine,             4,          Side::Computer, Search::LineBuilding,  Runs::WhileNothingChosen, Reason::BuildsLine},
    {MoveStep::HumanLine,           4,          Side::Human,    Search::LineBuilding,  Runs::WhileNothingChosen, Reason::BuildsLine},
    {MoveStep::RandomColumn,        1,          NO_SIDE,        Search::RandomColumn,  Runs::WhileNothingChosen, Reason::Random},
};

// Every step has one row, in the enum's order: the counts of StepRuns and
// the reason of each step rest on it.
constexpr bool rowsFollowTheSteps() {
    for (std::size_t i = 0; i < std::size(MOVE_STEPS); ++i) {
        if (static_cast<std::size_t>(MOVE_STEPS[i].step) != i + 1) return false;
    }
    return std::size(MOVE_STEPS) + 1 == MOVE_STEP_COUNT;
}
static_assert(rowsFollowTheSteps());

// When the computer's 2nd or 3rd turn answers a human move in a middle
// column, it plays on top of it; ComputerTurns = 4 keeps this to once a game.
std::optional<Column> applyOpeningRule(SideState& side) {
    if ((side.turns == 2 || side.turns == 3) && side.opponentLastColumn > 2 && side.opponentLastColumn < 6) {
        side.turns = 4;
        return side.opponentLastColumn;
    }
    return std::nullopt;
}

// What a run of the table notes besides the choice: nothing (the game's
// move), the steps that run (StepRuns), or the step that wrote the choice.
struct NoTrace {};
struct ChoosingStep {
    MoveStep step = MoveStep::None;
};

// Row I of the table. Each row is an instance of its own, so that its fields
// are constants there and the table costs no more than the calls written
// out one after the other; so is each kind of trace, so that the game's
// move pays nothing for the others.
template <std::size_t I, typename Trace>
void runStep(const Position& position, SideState& side, Column& chosen, Trace& trace) {
    constexpr Step step = MOVE_STEPS[I];
    if (step.fromLevel > 1 && side.level < step.fromLevel) return;  // level 1 rows: no test
    if (step.runs == Runs::WhileNothingChosen && chosen != 0) return;
    if constexpr (std::is_same_v<Trace, StepRuns>) ++runsOf(trace, step.step);
    SearchMemory& memory = side.memory;
    std::optional<Column> found;
    switch (step.search) {
    case Search::ColumnHazards:
        computeColumnHazards(memory, position, *step.side, side.unsafeColumns, side.reservedColumns);
        break;
    case Search::WinningColumn:
        found = findWinningColumn(memory, position, *step.side);
        break;
    case Search::DoubleThreat:
        found = findDoubleThreatColumn(memory, position, *step.side, side.unsafeColumns, side.reservedColumns);
        break;
    case Search::OpeningRule:
        found = applyOpeningRule(side);
        break;
    case Search::StackedThreat:
        found = findStackedThreatMove(memory, position, *step.side, side.unsafeColumns, StackedThreatMode::Record);
        break;
    case Search::ForcingStack:
        found = findForcingStackMove(memory, position, *step.side, side.unsafeColumns);
        break;
    case Search::StackFill:
        found = findStackFillColumn(memory, position, side.unsafeColumns);
        break;
    case Search::LineBuilding:
        found = findLineBuildingColumn(position, *step.side, side.unsafeColumns, side.reservedColumns);
        break;
    case Search::RandomColumn:
        found = side.random->draw(position, side);
        break;
    }
    // For every step alike: a column found replaces the choice, and nothing
    // found leaves the choice as it was.
    if (found) {
        chosen = *found;
        if constexpr (std::is_same_v<Trace, ChoosingStep>) trace.step = step.step;
    }
}

template <typename Trace, std::size_t... I>
std::optional<Column> runSteps(const Position& position, SideState& side, Trace& trace,
                               std::index_sequence<I...>) {
    assert(side.level >= 1 && "a level");
    assert(landingSquares(position) != 0 && "a board with room");
    Column chosen = 0;
    (runStep<I>(position, side, chosen, trace), ...);
    if (chosen == 0) return std::nullopt;
    return chosen;
}

constexpr auto ALL_STEPS = std::make_index_sequence<std::size(MOVE_STEPS)>{};

}  // namespace

std::optional<Column> chooseComputerMove(const Position& position, SideState& side) {
    NoTrace none;
    return runSteps(position, side, none, ALL_STEPS);
}

std::optional<Column> chooseComputerMoveCounted(const Position& position, SideState& side, StepRuns& runs) {
    return runSteps(position, side, runs, ALL_STEPS);
}

std::optional<Column> chooseComputerMoveExplained(const Position& position, SideState& side, MoveStep& choosingStep) {
    ChoosingStep trace;
    const std::optional<Column> chosen = runSteps(position, side, trace, ALL_STEPS);
    choosingStep = trace.step;
    return chosen;
}

Reason reasonOf(MoveStep choosingStep) {
    for (const Step& row : MOVE_STEPS) {
        if (row.step == choosingStep) return row.reason;
    }
    return Reason::Random;
}

}  // namespace vintorla
