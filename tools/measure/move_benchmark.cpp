// How long the computer takes to choose a move, at each level, over the
// positions of the behaviour signature's games at that level; and the same
// with a stand-in for the random column that leaves the seed file alone.
//   build/test/move_benchmark
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <istream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "opponent/pipeline.h"
#include "game/random_column.h"
#include "tools/lib/scripted_player.h"

using namespace vintorla;

namespace {

// The seed file, rewritten whenever the random fallback is reached, lives in
// a scratch directory of its own.
int seedDirectory() {
    static const int fd = [] {
        std::string path = "/tmp/vintorla-bench-XXXXXX";
        if (::mkdtemp(path.data()) == nullptr) std::abort();
        return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }();
    return fd;
}

// What chooseComputerMove sees at one turn: the position and the
// computer's own state.
struct Turn {
    Position position;
    SideState computer;
};

void setSeedFile(const std::optional<std::string>& content) {
    ::unlinkat(seedDirectory(), std::string(SEED_FILE_NAME).c_str(), 0);
    if (!content) return;
    const int fd = ::openat(seedDirectory(), std::string(SEED_FILE_NAME).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, content->data(), content->size()) != static_cast<ssize_t>(content->size())) {
        std::abort();
    }
    ::close(fd);
}

// Plays the signature's games at the level and keeps the state before each
// computer move that follows a human move.
std::vector<Turn> corpusFor(int level) {
    static Run run;
    std::vector<Turn> turns;
    for (const SignatureGame& game : signatureGames()) {
        if (game.level != level) continue;
        Strategy recordThenPlay = [&](const GameState& state, MoveGenerator& generator) {
            const int column = game.human(state, generator);
            Turn turn{state.position, run.computer};
            if (heightOf(turn.position, column) < BOARD_ROWS) {
                dropPiece(turn.position, column, Side::Human);
                clearColumnFlags(turn.computer, column);
                turn.computer.turns += 1;
                turn.computer.opponentLastColumn = column;
                turns.push_back(turn);
            }
            return column;
        };
        ScriptedPlayer player(run, {"", std::to_string(game.level), game.firstMoveAnswer}, recordThenPlay,
                              game.generatorSeed);
        std::istream input(&player);
        std::ostringstream output;
        setSeedFile(game.seedFile);
        startRun(run, input, output, {.directory = seedDirectory()});
        runProgram(run);
    }
    return turns;
}

// The first open column, without the seed file: what the searches cost
// once the file's reads and writes are left out.
struct FirstOpenColumn final : RandomColumnSource {
    std::optional<Column> draw(const Position& position, const SideState&) const override {
        for (int c = 1; c <= BOARD_COLUMNS; ++c) {
            if (heightOf(position, c) < BOARD_ROWS) return c;
        }
        return std::nullopt;
    }
};
const FirstOpenColumn firstOpenColumn;

void runTurns(benchmark::State& state, bool withSeedFile) {
    const int level = static_cast<int>(state.range(0));
    const std::vector<Turn> turns = corpusFor(level);
    static Run work;
    std::istringstream input;
    std::ostringstream output;
    startRun(work, input, output, {.directory = seedDirectory()});
    const RandomColumnSource* randomColumn =
        withSeedFile ? static_cast<const RandomColumnSource*>(&work.seedFileDraw) : &firstOpenColumn;
    std::size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        work.computer = turns[next].computer;
        work.computer.random = randomColumn;
        const Position& position = turns[next].position;
        next = (next + 1) % turns.size();
        state.ResumeTiming();
        benchmark::DoNotOptimize(chooseComputerMove(position, work.computer));
    }
    state.counters["positions"] = static_cast<double>(turns.size());
}

void chooseMove(benchmark::State& state) { runTurns(state, true); }
void chooseMoveWithoutSeedFile(benchmark::State& state) { runTurns(state, false); }

}  // namespace

BENCHMARK(chooseMove)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(chooseMoveWithoutSeedFile)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
