// How long the computer takes to choose a move, at each level, over positions
// from the middle of real games. Run: build/test/tools/move_benchmark
#include <benchmark/benchmark.h>

#include <array>
#include <sstream>
#include <string_view>

#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "game/run.h"
#include "opponent/pipeline.h"

namespace {

// Moves from the start, alternately the human's and the computer's.
constexpr std::array<std::string_view, 6> POSITIONS = {
    "4",            "4534",         "45342312",
    "453423126677", "3344556612", "1234567712345",
};

// The seed file, rewritten whenever the random fallback is reached, lives
// in a scratch directory of its own.
int seedDirectory() {
    static const int fd = [] {
        std::string path = "/tmp/vintorla-bench-XXXXXX";
        if (::mkdtemp(path.data()) == nullptr) std::abort();
        return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }();
    return fd;
}

// A run set up for one computer turn.
struct Prepared {
    Run run;
    std::istringstream input;
    std::ostringstream output;
};

void setUp(Prepared& prepared, std::string_view moves, int level) {
    startRun(prepared.run, prepared.input, prepared.output, seedDirectory());
    GameState& game = prepared.run.game;
    char piece = HUMAN_PIECE;
    for (char column : moves) {
        dropPiece(game.board, game.columnHeights, column - '0', piece);
        piece = piece == HUMAN_PIECE ? COMPUTER_PIECE : HUMAN_PIECE;
    }
    game.difficultyLevel = level;
    game.computerTurns = static_cast<std::int32_t>(moves.size() / 2 + 1);
    game.lastHumanColumn = moves.back() - '0';
}

void chooseMove(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    static Prepared work;
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setUp(work, POSITIONS[next], level);
        next = (next + 1) % POSITIONS.size();
        state.ResumeTiming();
        benchmark::DoNotOptimize(chooseComputerMove(work.run));
        benchmark::DoNotOptimize(work.run.game.chosenColumn);
    }
}

}  // namespace

BENCHMARK(chooseMove)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
