// How strong each level is: the computer at levels 1 to 4 against a random
// mover and against a one-move lookahead player (it wins when it can, blocks
// an immediate win when it must, and otherwise moves at random), a fixed
// number of games each from fixed generator seeds, the first move
// alternating. Prints the computer's wins, draws and losses.
//   build/test/strength [games per series, default 1000]
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "board/four_in_row.h"
#include "opponent/search_memory.h"
#include "opponent/winning_column.h"
#include "game/random_column.h"
#include "tools/lib/scripted_player.h"

using namespace vintorla;

namespace {

struct Tally {
    int wins = 0;
    int draws = 0;
    int losses = 0;
};

Run theRun;

Tally playSeries(int level, const Strategy& human, int games, int directory) {
    Tally tally;
    ::unlinkat(directory, std::string(SEED_FILE_NAME).c_str(), 0);  // each series starts from a new seed file
    for (int game = 0; game < games; ++game) {
        const std::uint64_t seed = static_cast<std::uint64_t>(level * 1000003 + game);
        ScriptedPlayer player(theRun, {"", std::to_string(level), game % 2 == 0 ? "si" : "no"}, human, seed);
        std::istream input(&player);
        std::ostringstream output;
        startRun(theRun, input, output, {.directory = directory});
        if (runProgram(theRun) != 0) {
            std::fprintf(stderr, "a game ended with a failure report\n");
            std::exit(1);
        }
        if (hasFourInRow(Side::Computer, theRun.game.position)) ++tally.wins;
        else if (hasFourInRow(Side::Human, theRun.game.position)) ++tally.losses;
        else ++tally.draws;
    }
    return tally;
}

}  // namespace

int main(int argc, char** argv) {
    const int games = argc > 1 ? std::atoi(argv[1]) : 1000;
    std::string path = "/tmp/vintorla-strength-XXXXXX";
    if (::mkdtemp(path.data()) == nullptr) return 1;
    const int directory = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

    std::printf("| level | opponent  | games | wins  | draws | losses |\n");
    std::printf("|-------|-----------|-------|-------|-------|--------|\n");
    for (int level = 1; level <= 4; ++level) {
        for (const auto& [name, strategy] : {std::pair<const char*, Strategy>{"random", randomOpenColumn},
                                             std::pair<const char*, Strategy>{"lookahead", lookaheadColumn}}) {
            const Tally tally = playSeries(level, strategy, games, directory);
            auto percent = [&](int count) { return 100.0 * count / games; };
            std::printf("| %5d | %-9s | %5d | %4.1f%% | %4.1f%% | %5.1f%% |\n", level, name, games,
                        percent(tally.wins), percent(tally.draws), percent(tally.losses));
        }
    }
    ::unlinkat(directory, std::string(SEED_FILE_NAME).c_str(), 0);
    ::close(directory);
    ::rmdir(path.c_str());
    return 0;
}
