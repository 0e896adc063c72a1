// The program: one run on the real standard streams and the current directory.
#include <clocale>
#include <csignal>
#include <cstring>
#include <iostream>
#include <string>
#include <string_view>

#include <langinfo.h>
#include <unistd.h>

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

// The accents show only if the terminal is told UTF-8; into a pipe or a file,
// and under any other character set, the bytes stay code page 437. The
// locale is put back at once, so nothing else in the run depends on it.
bool terminalWantsUtf8() {
    if (::isatty(STDOUT_FILENO) != 1) return false;
    if (std::setlocale(LC_CTYPE, "") == nullptr) return false;
    const bool utf8 = std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0;
    std::setlocale(LC_CTYPE, "C");
    return utf8;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) return answerArguments(argc, argv);
    // A reader that goes away must not kill the game mid-write.
    std::signal(SIGPIPE, SIG_IGN);
    std::ios::sync_with_stdio(false);
    if (terminalWantsUtf8()) {
        static Utf8FromCp437 converter(*std::cout.rdbuf());
        static std::ostream utf8(&converter);
        startRun(theRun, std::cin, utf8);
    } else {
        startRun(theRun, std::cin, std::cout);
    }
    return runProgram(theRun);
}
