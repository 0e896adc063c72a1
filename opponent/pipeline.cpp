#include "opponent/pipeline.h"

#include <cstddef>
#include <optional>
#include <utility>

#include "opponent/column_hazards.h"
#include "opponent/double_threat.h"
#include "opponent/forcing_stack.h"
#include "opponent/line_building.h"
#include "opponent/search_memory.h"
#include "opponent/stack_fill.h"
#include "opponent/stacked_threat.h"
#include "opponent/winning_column.h"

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
inline constexpr char NO_SIDE = EMPTY_CELL;

struct Step {
    int number;
    int fromLevel;  // 1: every level
    char side;
    Search search;
    Runs runs;
};

// The computer's move, read top to bottom. Defence first: what the human
// could do next, the computer takes first. Then the attack, for the
// computer; step 7 was the change of side, which every row now states.
constexpr Step MOVE_STEPS[] = {
    // step  from level  side            search                 runs
    {1,      1,          HUMAN_PIECE,    Search::ColumnHazards, Runs::Always},
    {2,      1,          HUMAN_PIECE,    Search::WinningColumn, Runs::Always},
    {3,      1,          HUMAN_PIECE,    Search::DoubleThreat,  Runs::WhileNothingChosen},
    {4,      1,          NO_SIDE,        Search::OpeningRule,   Runs::WhileNothingChosen},
    {5,      2,          HUMAN_PIECE,    Search::StackedThreat, Runs::WhileNothingChosen},
    {6,      3,          HUMAN_PIECE,    Search::ForcingStack,  Runs::WhileNothingChosen},
    {8,      2,          COMPUTER_PIECE, Search::DoubleThreat,  Runs::Always},
    {9,      1,          COMPUTER_PIECE, Search::WinningColumn, Runs::Always},
    {10,     1,          NO_SIDE,        Search::StackFill,     Runs::WhileNothingChosen},
    {11,     2,          COMPUTER_PIECE, Search::StackedThreat, Runs::WhileNothingChosen},
    {12,     3,          COMPUTER_PIECE, Search::ForcingStack,  Runs::WhileNothingChosen},
    {13,     4,          COMPUTER_PIECE, Search::LineBuilding,  Runs::WhileNothingChosen},
    {14,     4,          HUMAN_PIECE,    Search::LineBuilding,  Runs::WhileNothingChosen},
    {15,     1,          NO_SIDE,        Search::RandomColumn,  Runs::WhileNothingChosen},
};

// When the computer's 2nd or 3rd turn answers a human move in a middle
// column, it plays on top of it; ComputerTurns = 4 keeps this to once a game.
std::optional<Column> applyOpeningRule(SideState& side) {
    if ((side.turns == 2 || side.turns == 3) && side.opponentLastColumn > 2 && side.opponentLastColumn < 6) {
        side.turns = 4;
        return side.opponentLastColumn;
    }
    return std::nullopt;
}

// Row I of the table. Each row is an instance of its own, so that its fields
// are constants there and the table costs no more than the calls written
// out one after the other. False when the random column has ended the run.
template <std::size_t I, bool counted>
bool runStep(const Position& position, SideState& side, Column& chosen, StepRuns* runs) {
    constexpr Step step = MOVE_STEPS[I];
    if (step.fromLevel > 1 && side.level < step.fromLevel) return true;  // level 1 rows: no test
    if (step.runs == Runs::WhileNothingChosen && chosen != 0) return true;
    if constexpr (counted) ++(*runs)[step.number];
    SearchMemory& memory = side.memory;
    std::optional<Column> found;
    switch (step.search) {
    case Search::ColumnHazards:
        computeColumnHazards(memory, position, step.side, side.unsafeColumns, side.reservedColumns);
        break;
    case Search::WinningColumn:
        found = findWinningColumn(memory, position, step.side);
        break;
    case Search::DoubleThreat:
        found = findDoubleThreatColumn(memory, position, step.side, side.unsafeColumns, side.reservedColumns);
        break;
    case Search::OpeningRule:
        found = applyOpeningRule(side);
        break;
    case Search::StackedThreat:
        found = findStackedThreatMove(memory, position, step.side, side.unsafeColumns, StackedThreatMode::Record);
        break;
    case Search::ForcingStack:
        found = findForcingStackMove(memory, position, step.side, side.unsafeColumns);
        break;
    case Search::StackFill:
        found = findStackFillColumn(memory, position, side.unsafeColumns);
        break;
    case Search::LineBuilding:
        found = findLineBuildingColumn(position, step.side, side.unsafeColumns, side.reservedColumns);
        break;
    case Search::RandomColumn:
        return side.random.draw(side.random.owner, position, side, chosen);
    }
    // For every step alike: a column found replaces the choice, and nothing
    // found leaves the choice as it was.
    if (found) chosen = *found;
    return true;
}

template <bool counted, std::size_t... I>
bool runSteps(const Position& position, SideState& side, Column& chosen, StepRuns* runs,
              std::index_sequence<I...>) {
    return (runStep<I, counted>(position, side, chosen, runs) && ...);
}

constexpr auto ALL_STEPS = std::make_index_sequence<std::size(MOVE_STEPS)>{};

}  // namespace

bool chooseComputerMove(const Position& position, SideState& side, Column& chosen) {
    return runSteps<false>(position, side, chosen, nullptr, ALL_STEPS);
}

bool chooseComputerMoveCounted(const Position& position, SideState& side, Column& chosen, StepRuns& runs) {
    return runSteps<true>(position, side, chosen, &runs, ALL_STEPS);
}
