// The program: one run on the real standard streams and the current directory.
#include <iostream>
#include <string>
#include <string_view>

#include "console/platform.h"
#include "console/utf8_output.h"
#include "game/run.h"

namespace {

Run theRun;  // all state lives for the whole run

constexpr std::string_view USAGE =
    "Usage: vintorla\n"
    "       vintorla --help | --version\n"
    "\n"
    "VINTORLA MELVOR 1.0: four in a row against the computer, in Catalan.\n"
    "It takes no arguments: the whole game is a dialogue on the terminal.\n"
    "The state of its random choices is kept in the file vintorla.num in the\n"
    "current directory, which it creates or rewrites.\n"
    "\n"
    "Exit status: 0 when a game ends; 1 when a console read or the seed file\n"
    "fails and the failure report is written; 2 for a wrong argument.\n";

// Options only: the game itself reads no arguments. Returns the exit status.
int answerArguments(int argc, char** argv) {
    const std::string_view option = argv[1];
    if (argc == 2 && option == "--help") {
        std::cout << USAGE << std::flush;
        return 0;
    }
    if (argc == 2 && option == "--version") {
        std::cout << "vintorla " VINTORLA_VERSION "\n" << std::flush;
        return 0;
    }
    std::cerr << USAGE << std::flush;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) return answerArguments(argc, argv);
    prepareStandardStreams();
    std::ios::sync_with_stdio(false);
    // The accents show only on a terminal told UTF-8; into a pipe or a file,
    // and under any other character set, the bytes stay code page 437.
    if (terminalWantsUtf8()) {
        static Utf8FromCp437 converter(*std::cout.rdbuf());
        static std::ostream utf8(&converter);
        startRun(theRun, std::cin, utf8);
    } else {
        startRun(theRun, std::cin, std::cout);
    }
    return runProgram(theRun);
}
