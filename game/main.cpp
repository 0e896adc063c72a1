// The program: one run on the real standard streams and the current directory.
#include <csignal>
#include <iostream>

#include "game/run.h"

namespace {
Run theRun;  // all state lives for the whole run
}

int main() {
    // A reader that goes away must not kill the game mid-write.
    std::signal(SIGPIPE, SIG_IGN);
    std::ios::sync_with_stdio(false);
    startRun(theRun, std::cin, std::cout);
    return runProgram(theRun);
}
