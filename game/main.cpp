// The program: one run on the real standard streams and the current directory.
#include <clocale>
#include <csignal>
#include <cstring>
#include <iostream>
#include <optional>

#include <langinfo.h>
#include <unistd.h>

#include "console/utf8_output.h"
#include "game/options.h"
#include "game/run.h"

namespace {

Run theRun;  // all state lives for the whole run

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
    const Options options = parseOptions(argc, argv);
    if (const std::optional<int> status = answerOptions(options, std::cout, std::cerr)) return *status;
    // A reader that goes away must not kill the game mid-write.
    std::signal(SIGPIPE, SIG_IGN);
    std::ios::sync_with_stdio(false);
    if (terminalWantsUtf8()) {
        static Utf8FromCp437 converter(*std::cout.rdbuf());
        static std::ostream utf8(&converter);
        startRun(theRun, std::cin, utf8, options.settings);
    } else {
        startRun(theRun, std::cin, std::cout, options.settings);
    }
    return runProgram(theRun);
}
