#include "game/run.h"

#include "game/game_flow.h"

void startRun(Run& run, std::istream& input, std::ostream& output, DirectoryHandle directory) {
    run = Run{};
    run.console = makeConsole(input, output);
    run.channel.directory = directory;
}

int runProgram(Run& run) {
    runGame(run);
    // The normal ending, also after a failure report.
    closeAtEnd(run.channel);
    return finishConsole(run.console);
}
