// Writes the solver's opening book on standard output: the exact score of
// every position of up to DEPTH stones whose game is not over, one of each
// mirror pair, each as the smallest line of moves that reaches it (compared
// as text), sorted by that line. The positions of DEPTH stones are solved,
// shared out among THREADS threads, each with a solver of its own; every
// shallower one is the best of its moves' scores. The same source gives the
// same book byte for byte, however the threads run.
//   build/release/make_book DEPTH [THREADS] > solver/opening_book.txt
// Progress and the time taken go to standard error.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "solver/solver.h"

using namespace vintorla;

namespace {

struct Entry {
    std::string moves;  // the smallest line reaching the position
    SolverPosition position;
    int score = 0;
};

// Every position of up to `depth` stones not over, by canonical key; lines
// visited in increasing order, so the first to reach a key is its smallest.
void collect(const std::string& moves, const SolverPosition& p, int depth, std::map<std::uint64_t, Entry>& found) {
    const std::uint64_t key = std::min(positionKey(p), mirroredKey(p));
    if (found.count(key) != 0) return;
    found[key] = {moves, p, 0};
    if (p.moves == depth) return;
    for (int column = 1; column <= BOARD_COLUMNS; ++column) {
        if (!canPlay(p, column) || winsAt(p, column)) continue;
        SolverPosition after = p;
        play(after, column);
        collect(moves + static_cast<char>('0' + column), after, depth, found);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: make_book DEPTH [THREADS]\n");
        return 2;
    }
    const int depth = std::atoi(argv[1]);
    const int threads = argc > 2 ? std::atoi(argv[2]) : 8;
    const auto start = std::chrono::steady_clock::now();

    std::map<std::uint64_t, Entry> found;
    collect("", SolverPosition{}, depth, found);
    std::vector<Entry*> deepest;
    for (auto& [key, entry] : found) {
        if (entry.position.moves == depth) deepest.push_back(&entry);
    }
    // Neighbouring lines share much of their search: each thread takes the
    // next in line order, keeping its table.
    std::sort(deepest.begin(), deepest.end(), [](const Entry* a, const Entry* b) { return a->moves < b->moves; });
    std::fprintf(stderr, "%zu positions, %zu of %d stones to solve on %d threads\n", found.size(), deepest.size(),
                 depth, threads);

    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            auto solver = std::make_unique<Solver>();
            clearTable(*solver);
            for (std::size_t i; (i = next++) < deepest.size();) {
                deepest[i]->score = solve(*solver, deepest[i]->position);
                const std::size_t count = ++done;
                if (count % 20 == 0) {
                    const double seconds =
                        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                    std::fprintf(stderr, "%zu/%zu solved, %.0f s\n", count, deepest.size(), seconds);
                }
            }
        });
    }
    for (std::thread& worker : workers) worker.join();

    // The shallower positions, deepest first: each the best of its moves.
    for (int stones = depth - 1; stones >= 0; --stones) {
        for (auto& [key, entry] : found) {
            if (entry.position.moves != stones) continue;
            int best = -SOLVER_CELLS;
            for (int column = 1; column <= BOARD_COLUMNS; ++column) {
                if (!canPlay(entry.position, column)) continue;
                if (winsAt(entry.position, column)) {
                    best = std::max(best, (SOLVER_CELLS + 1 - stones) / 2);
                    continue;
                }
                SolverPosition after = entry.position;
                play(after, column);
                best = std::max(best, -found.at(std::min(positionKey(after), mirroredKey(after))).score);
            }
            entry.score = best;
        }
    }

    std::vector<const Entry*> lines;
    for (const auto& [key, entry] : found) lines.push_back(&entry);
    std::sort(lines.begin(), lines.end(), [](const Entry* a, const Entry* b) { return a->moves < b->moves; });
    for (const Entry* entry : lines) std::printf("%s %d\n", entry->moves.c_str(), entry->score);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::fprintf(stderr, "%zu positions written in %.0f s on %d threads\n", lines.size(), seconds, threads);
    return 0;
}
