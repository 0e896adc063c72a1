// Writes the solver's opening book on standard output: the exact score of
// every position of up to DEPTH stones whose game is not over, one of each
// mirror pair, each as the smallest line of moves that reaches it (compared
// as text), sorted by that line. The positions of DEPTH stones are solved,
// shared out among THREADS threads, each with a solver of its own; every
// shallower one is the best of its moves' scores. The same source gives the
// same book byte for byte, however the threads run.
//   build/release/make_book DEPTH [THREADS [SOLVED]] > solver/opening_book.txt
// Progress and the time taken go to standard error. A deep book takes hours:
// with SOLVED, a file, each position of DEPTH stones is added to it as a
// line of moves and score once solved, and those it holds already are not
// solved again, so that a run stopped half way goes on where it stopped.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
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
    const char* solvedPath = argc > 3 ? argv[3] : nullptr;
    const auto start = std::chrono::steady_clock::now();

    std::map<std::uint64_t, Entry> found;
    collect("", SolverPosition{}, depth, found);
    std::vector<Entry*> deepest;
    for (auto& [key, entry] : found) {
        if (entry.position.moves == depth) deepest.push_back(&entry);
    }
    // Neighbouring lines share much of their search: each thread takes the
    // next block of lines in line order, keeping its table.
    std::sort(deepest.begin(), deepest.end(), [](const Entry* a, const Entry* b) { return a->moves < b->moves; });
    std::size_t solvedBefore = 0;
    std::FILE* solved = nullptr;
    if (solvedPath != nullptr) {
        std::map<std::string, Entry*> byLine;
        for (Entry* entry : deepest) byLine[entry->moves] = entry;
        if (std::FILE* earlier = std::fopen(solvedPath, "r")) {
            char moves[64];
            int score = 0;
            while (std::fscanf(earlier, "%63s %d", moves, &score) == 2) {
                const auto it = byLine.find(moves);
                if (it == byLine.end()) {
                    std::fprintf(stderr, "%s: %s is no unsolved position of %d stones\n", solvedPath, moves, depth);
                    return 1;
                }
                it->second->score = score;
                byLine.erase(it);
                ++solvedBefore;
            }
            std::fclose(earlier);
        }
        std::vector<Entry*> unsolved;
        for (Entry* entry : deepest) {
            if (byLine.count(entry->moves) != 0) unsolved.push_back(entry);
        }
        deepest.swap(unsolved);
        solved = std::fopen(solvedPath, "a");
        if (solved == nullptr) {
            std::fprintf(stderr, "%s: cannot be written\n", solvedPath);
            return 1;
        }
    }
    std::fprintf(stderr, "%zu positions, %zu of %d stones to solve on %d threads (%zu solved before)\n",
                 found.size(), deepest.size(), depth, threads, solvedBefore);

    constexpr std::size_t BLOCK = 16;
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::mutex writing;
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            auto solver = std::make_unique<Solver>();
            clearTable(*solver);
            for (std::size_t first; (first = next.fetch_add(BLOCK)) < deepest.size();) {
                const std::size_t last = std::min(first + BLOCK, deepest.size());
                for (std::size_t i = first; i < last; ++i) {
                    deepest[i]->score = solve(*solver, deepest[i]->position);
                }
                if (solved != nullptr) {
                    const std::lock_guard<std::mutex> hold(writing);
                    for (std::size_t i = first; i < last; ++i) {
                        std::fprintf(solved, "%s %d\n", deepest[i]->moves.c_str(), deepest[i]->score);
                    }
                    std::fflush(solved);
                }
                const std::size_t count = done += last - first;
                const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                std::fprintf(stderr, "%zu/%zu solved, %.0f s\n", count, deepest.size(), seconds);
            }
        });
    }
    for (std::thread& worker : workers) worker.join();
    if (solved != nullptr) std::fclose(solved);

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
