#include "game/run.h"

#include "game/game_flow.h"

void startRun(Run& run, std::istream& input, std::ostream& output, const RunSettings& settings) {
    run = Run{};
    run.settings = settings;
    run.console = makeConsole(input, output);
    run.channel.directory = settings.directory;
    run.computer.random = randomColumnOf(run);
    run.human.random = noRandomColumn();
}

RandomColumnSource randomColumnOf(Run& run) {
    return {[](void* owner, const Position& position, const SideState& side, Column& column) {
                Run& self = *static_cast<Run*>(owner);
                return pickRandomColumn(self, position, side, column);
            },
            &run};
}

RandomColumnSource noRandomColumn() {
    return {[](void*, const Position&, const SideState&, Column&) { return true; }, nullptr};
}

int runProgram(Run& run) {
    runGame(run);
    // The normal ending, also after a failure report.
    closeAtEnd(run.channel);
    return finishConsole(run.console);
}
