// The opening book built into the program: every position it should hold,
// each score the best of its moves', and a sample of its deepest positions
// solved again without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "solver/opening_book.h"
#include "solver/solver.h"
#include "tests/support.h"

using namespace vintorla;

namespace {

struct Line {
    std::string moves;
    int score;
};

std::vector<Line> bookLines() {
    std::vector<Line> lines;
    std::string_view text = openingBookText();
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        const std::size_t blank = line.find(' ');
        lines.push_back({std::string(line.substr(0, blank)), std::stoi(std::string(line.substr(blank + 1)))});
        text.remove_prefix(end + 1);
    }
    return lines;
}

TEST(BookTest, HoldsEveryPositionUpToItsDepthWithTheBestOfItsMoves) {
    const std::vector<Line> lines = bookLines();
    const OpeningBook& book = solverWithBook().book;
    ASSERT_EQ(book.depth, VINTORLA_BOOK_STONES);
    ASSERT_EQ(book.count, lines.size());
    ASSERT_EQ(book.count, BOOK_CAPACITY);
    // Of up to each number of stones, as many lines as there are positions.
    std::array<std::size_t, POSITIONS_UP_TO.size()> upTo{};
    for (const Line& line : lines) {
        for (std::size_t stones = line.moves.size(); stones < upTo.size(); ++stones) ++upTo[stones];
    }
    for (std::size_t stones = 0; stones <= static_cast<std::size_t>(book.depth); ++stones) {
        EXPECT_EQ(upTo[stones], POSITIONS_UP_TO[stones]) << stones << " stones";
    }
    // Each line its smallest: the lines are sorted and none is another's mirror.
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.moves < b.moves; }));
    for (const Line& line : lines) {
        const ParsedMoves parsed = parseMoves(line.moves);
        ASSERT_EQ(parsed.fault, MovesFault::None) << line.moves;
        const SolverPosition& position = parsed.position;
        EXPECT_EQ(bookScore(book, position), line.score) << line.moves;
        if (position.moves == book.depth) continue;
        int best = -SOLVER_CELLS;
        for (int column = 1; column <= BOARD_COLUMNS; ++column) {
            if (!canPlay(position, column)) continue;
            if (winsAt(position, column)) {
                best = std::max(best, (SOLVER_CELLS + 1 - position.moves) / 2);
                continue;
            }
            SolverPosition after = position;
            play(after, column);
            const std::optional<int> score = bookScore(book, after);
            ASSERT_TRUE(score.has_value()) << line.moves << column << " is not in the book";
            best = std::max(best, -*score);
        }
        EXPECT_EQ(best, line.score) << line.moves;
    }
}

// A text that is no book leaves the solver without one, a book too large
// for its room included.
TEST(BookTest, TextsThatAreNoBookAreRefused) {
    auto solver = std::make_unique<Solver>();
    ASSERT_TRUE(loadBook(*solver, " 1\n4 -1\n"));
    EXPECT_EQ(solver->book.depth, 1);
    EXPECT_EQ(bookScore(solver->book, parseMoves("4").position), -1);
    // A line's moves played on from those it shares with the line before.
    ASSERT_TRUE(loadBook(*solver, "445 3\n4 -1\n4453 -2\n4413 2\n44 1\n"));
    EXPECT_EQ(solver->book.depth, 4);
    for (const auto& [moves, score] : {std::pair{"445", 3}, {"4", -1}, {"4453", -2}, {"4413", 2}, {"44", 1}}) {
        EXPECT_EQ(bookScore(solver->book, parseMoves(moves).position), score) << moves;
    }
    std::string tooMany;
    for (std::size_t i = 0; i <= BOOK_CAPACITY; ++i) tooMany += "4 -1\n";
    for (const std::string& text : {std::string(" 1\n4 -1"), std::string("4\n"), std::string("8 1\n"),
                                    std::string("4444444 1\n"), std::string("444 0\n4444444 1\n"),
                                    std::string("1212 0\n1212121 1\n"), std::string("4 1x\n"), std::string("4 22\n"),
                                    std::string("4 -22\n"), tooMany}) {
        ASSERT_TRUE(loadBook(*solver, " 1\n"));
        EXPECT_FALSE(loadBook(*solver, text)) << text.substr(0, 20);
        EXPECT_EQ(solver->book.depth, -1) << text.substr(0, 20);
        EXPECT_EQ(solver->book.count, 0U) << text.substr(0, 20);
    }
}

// A position of the book's depth takes up to seconds to solve without it,
// so an optimised build solves eight, drawn from a fixed seed; an
// unoptimised one none.
TEST(BookTest, SampleOfTheDeepestSolvedWithoutTheBook) {
#ifndef NDEBUG
    GTEST_SKIP() << "an unoptimised build would take a minute or more for one position";
#else
    std::vector<Line> deepest;
    for (const Line& line : bookLines()) {
        if (static_cast<int>(line.moves.size()) == solverWithBook().book.depth) deepest.push_back(line);
    }
    ASSERT_FALSE(deepest.empty());
    auto solver = std::make_unique<Solver>();
    clearTable(*solver);
    std::uint64_t state = 28;
    for (int sample = 0; sample < 8; ++sample) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const Line& line = deepest[(state >> 33) % deepest.size()];
        EXPECT_EQ(solve(*solver, parseMoves(line.moves).position), line.score) << line.moves;
    }
#endif
}

}  // namespace
