#include "game/run.h"

#include "game/game_flow.h"

void startRun(Run& run, std::istream& input, std::ostream& output, const RunSettings& settings) {
    run = Run{};
    run.settings = settings;
    run.console = makeConsole(input, output);
    run.channel.directory = settings.directory;
    run.seedFileDraw = SeedFileDraw(run);
    run.computer.random = &run.seedFileDraw;
    run.human.random = &NO_RANDOM_COLUMN;
}

int runProgram(Run& run) {
    runGame(run);
    // The normal ending, also after a failure report.
    closeAtEnd(run.channel);
    return finishConsole(run.console);
}
