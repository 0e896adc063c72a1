// The exact solver: scores of positions known by the rules, endings checked
// against a plain minimax that tries every line of play, mirror images, and
// the lines of moves it refuses.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "solver/opening_book.h"
#include "solver/solver.h"
#include "tests/support.h"

using namespace vintorla;

namespace {

std::string scoresText(const ColumnScores& scores) {
    std::string text;
    for (int column = 1; column <= BOARD_COLUMNS; ++column) {
        if (column > 1) text += ' ';
        const int score = scores[static_cast<std::size_t>(column)];
        text += score == FULL_COLUMN ? std::string("x") : std::to_string(score);
    }
    return text;
}

ColumnScores solvedColumns(const std::string& moves) {
    const ParsedMoves parsed = parseMoves(moves);
    EXPECT_EQ(parsed.fault, MovesFault::None) << moves;
    return columnScores(solverWithBook(), parsed.position);
}

/*
 * The plain minimax: a grid of its own, every move tried to the end of the
 * game, no bound and no table. Fit for positions with few empty cells.
 */
struct Grid {
    std::array<std::array<char, BOARD_ROWS>, BOARD_COLUMNS> cells{};  // [column][row], 0 empty
    std::array<int, BOARD_COLUMNS> heights{};
    int stones = 0;
};

Grid gridOf(const std::string& moves) {
    Grid grid;
    for (char c : moves) {
        const int column = c - '1';
        grid.cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(grid.heights[static_cast<std::size_t>(column)]++)] =
            grid.stones % 2 == 0 ? 'a' : 'b';
        ++grid.stones;
    }
    return grid;
}

char at(const Grid& grid, int column, int row) {
    if (column < 0 || column >= BOARD_COLUMNS || row < 0 || row >= BOARD_ROWS) return 0;
    return grid.cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
}

// Whether the stone at (column, row) lies in a line of four of its kind.
bool inFour(const Grid& grid, int column, int row) {
    const char stone = at(grid, column, row);
    for (const auto& [dc, dr] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{1, 1}, std::pair{1, -1}}) {
        int run = 1;
        for (int k = 1; at(grid, column + k * dc, row + k * dr) == stone; ++k) ++run;
        for (int k = 1; at(grid, column - k * dc, row - k * dr) == stone; ++k) ++run;
        if (run >= 4) return true;
    }
    return false;
}

// The score, for the side to move, of playing `column` (0-based, with room).
int minimaxOfMove(Grid& grid, int column);

int minimax(Grid& grid) {
    int best = -100;
    for (int column = 0; column < BOARD_COLUMNS; ++column) {
        if (grid.heights[static_cast<std::size_t>(column)] < BOARD_ROWS) best = std::max(best, minimaxOfMove(grid, column));
    }
    return best == -100 ? 0 : best;
}

int minimaxOfMove(Grid& grid, int column) {
    const std::size_t c = static_cast<std::size_t>(column);
    const int row = grid.heights[c]++;
    grid.cells[c][static_cast<std::size_t>(row)] = grid.stones % 2 == 0 ? 'a' : 'b';
    ++grid.stones;
    int score = 0;
    if (inFour(grid, column, row)) {
        // The winner's stones: those of its colour now on the board.
        score = 22 - (grid.stones + 1) / 2;
    } else if (grid.stones < BOARD_ROWS * BOARD_COLUMNS) {
        score = -minimax(grid);
    }
    --grid.stones;
    grid.cells[c][static_cast<std::size_t>(row)] = 0;
    --grid.heights[c];
    return score;
}

std::string minimaxColumns(const std::string& moves) {
    Grid grid = gridOf(moves);
    ColumnScores scores{};
    for (int column = 1; column <= BOARD_COLUMNS; ++column) {
        scores[static_cast<std::size_t>(column)] =
            grid.heights[static_cast<std::size_t>(column - 1)] == BOARD_ROWS ? FULL_COLUMN : minimaxOfMove(grid, column - 1);
    }
    return scoresText(scores);
}

// Matches when every place of `pattern` (x, a score or ?) agrees.
bool matches(const std::string& pattern, const std::string& scores) {
    std::istringstream want(pattern);
    std::istringstream got(scores);
    std::string w;
    std::string g;
    while (want >> w) {
        if (!(got >> g)) return false;
        if (w != "?" && w != g) return false;
    }
    return !(got >> g);
}

constexpr const char* DRAWN_GAME = "267532356553335377675616747622211211444414";

struct KnownScores {
    const char* what;
    std::string moves;
    const char* scores;  // per column; ? where the rules alone do not say
};

const KnownScores KNOWN[] = {
    // The first player wins with its last stone in the centre.
    {"empty board", "", "-2 -1 0 1 0 -1 -2"},
    {"full board", DRAWN_GAME, "x x x x x x x"},
    {"last cell, no four", std::string(DRAWN_GAME).substr(0, 41), "x x x 0 x x x"},
    // Here the side to move completes four in column 4 with its 16th stone.
    {"one move from four", "2675323565533353776756167476222", "? ? x 6 x x x"},
    // The other side threatens column 4: every other column loses at once,
    // to the other side's 16th stone.
    {"must block", "267532356553335377675616747622", "-6 -6 x ? x x x"},
    // No threat stands on a landing cell, yet every move loses.
    {"zugzwang", "673671132377737532635124655156", "-2 -2 x -2 -2 -2 x"},
    {"zugzwang, two columns", "447574446411113217153227762763", "x -1 -1 x -2 -2 x"},
};

TEST(SolverTest, KnownScoresPerColumn) {
    for (const KnownScores& known : KNOWN) {
        const std::string scores = scoresText(solvedColumns(known.moves));
        EXPECT_TRUE(matches(known.scores, scores)) << known.what << ": " << known.moves << " gave " << scores;
    }
}

// The positions with few empty cells, against every line of play.
TEST(SolverTest, EndingsAgreeWithPlainMinimax) {
    for (const KnownScores& known : KNOWN) {
        if (known.moves.size() < 30) continue;
        EXPECT_EQ(scoresText(solvedColumns(known.moves)), minimaxColumns(known.moves)) << known.what;
    }
}

// `count` random games from a fixed seed, game g cut short at `fewest + g %
// spread` stones, as lines of moves; a game over before then is passed by.
std::vector<std::string> randomGamesCutShort(std::uint64_t seed, std::size_t count, int fewest, int spread) {
    std::uint64_t state = seed;
    auto next = [&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state >> 33) % 7) + 1;
    };
    std::vector<std::string> lines;
    for (int game = 0; lines.size() < count; ++game) {
        const int stop = fewest + game % spread;
        SolverPosition position;
        std::string moves;
        while (position.moves < stop) {
            const int column = next();
            if (!canPlay(position, column)) continue;
            if (winsAt(position, column)) break;
            play(position, column);
            moves += static_cast<char>('0' + column);
        }
        if (position.moves == stop) lines.push_back(moves);
    }
    return lines;
}

// Random games cut short with 8 to 12 empty cells, solved both ways.
TEST(SolverTest, RandomEndingsAgreeWithPlainMinimax) {
    for (const std::string& moves : randomGamesCutShort(2027, 24, 30, 5)) {
        EXPECT_EQ(scoresText(solvedColumns(moves)), minimaxColumns(moves)) << moves;
    }
}

// The advised column worked out directly is the one every column's score
// gives, with its score: in the known positions (a full board, a win at
// once, a forced block, zugzwangs with several equal columns) and in
// random games cut short with 8 to 22 empty cells.
TEST(SolverTest, AdvisedColumnIsTheBestOfEveryColumnsScore) {
    std::vector<std::string> lines = randomGamesCutShort(4453, 32, 20, 15);
    for (const KnownScores& known : KNOWN) lines.push_back(known.moves);
    lines.push_back("4");
    for (const std::string& line : lines) {
        const SolverPosition position = parseMoves(line).position;
        const BestColumn fromScores = bestColumn(columnScores(solverWithBook(), position));
        clearTable(solverWithBook());
        const BestColumn direct = bestColumn(solverWithBook(), position);
        EXPECT_EQ(direct.column, fromScores.column) << line;
        EXPECT_EQ(direct.score, fromScores.score) << line;
    }
}

// A position whose score the book holds has its columns' searches start
// from that score; each column's score is the one worked out without it.
// The book here is the position's line alone, with its score.
TEST(SolverTest, ColumnsStartingFromTheBooksScoreAgreeWithoutIt) {
    std::vector<std::string> lines = randomGamesCutShort(5344, 16, 20, 10);
    // Solved without a book, the early positions would take far too long.
    for (const KnownScores& known : KNOWN) {
        if (known.moves.size() >= 20 && known.moves.size() < BOARD_ROWS * BOARD_COLUMNS) lines.push_back(known.moves);
    }
    auto alone = std::make_unique<Solver>();
    auto booked = std::make_unique<Solver>();
    for (const std::string& line : lines) {
        const SolverPosition position = parseMoves(line).position;
        clearTable(*alone);
        const std::string without = scoresText(columnScores(*alone, position));
        const std::string book = line + ' ' + std::to_string(solve(*alone, position)) + '\n';
        ASSERT_TRUE(loadBook(*booked, book)) << book;
        clearTable(*booked);
        EXPECT_EQ(scoresText(columnScores(*booked, position)), without) << line;
    }
}

std::string mirrored(const std::string& moves) {
    std::string image = moves;
    for (char& c : image) c = static_cast<char>('0' + 8 - (c - '0'));
    return image;
}

TEST(SolverTest, MirrorImagesHaveMirroredScores) {
    const std::string lines[] = {"3", "7522654264431637", "752265426443163767362", "26753235655333537767561674"};
    for (const std::string& line : lines) {
        const ColumnScores scores = solvedColumns(line);
        const ColumnScores image = solvedColumns(mirrored(line));
        for (int column = 1; column <= BOARD_COLUMNS; ++column) {
            EXPECT_EQ(scores[static_cast<std::size_t>(column)], image[static_cast<std::size_t>(8 - column)])
                << line << " column " << column;
        }
    }
}

// The score of a position is the best of its columns' scores.
TEST(SolverTest, ScoreIsTheBestColumn) {
    for (const std::string line : {"2", "752265426443163767", "2675323565533353"}) {
        const ParsedMoves parsed = parseMoves(line);
        const ColumnScores scores = columnScores(solverWithBook(), parsed.position);
        int best = -100;
        for (int column = 1; column <= BOARD_COLUMNS; ++column) {
            if (scores[static_cast<std::size_t>(column)] != FULL_COLUMN) {
                best = std::max(best, scores[static_cast<std::size_t>(column)]);
            }
        }
        EXPECT_EQ(solve(solverWithBook(), parsed.position), best) << line;
    }
}

TEST(SolverTest, LinesThatAreNoPosition) {
    const struct {
        std::string moves;
        MovesFault fault;
        std::size_t at;
    } cases[] = {
        {"4453", MovesFault::None, 0},
        {"", MovesFault::None, 0},
        {"448", MovesFault::NotAColumn, 2},
        {"04", MovesFault::NotAColumn, 0},
        {"4 4", MovesFault::NotAColumn, 1},
        {"1111111", MovesFault::FullColumn, 6},
        {"1212121", MovesFault::MakesFour, 6},   // four up column 1
        {"12121213", MovesFault::MakesFour, 6},  // and nothing after it
        {"11223344", MovesFault::MakesFour, 6},  // four along the bottom row
        {std::string(DRAWN_GAME) + "4", MovesFault::TooMany, 42},
    };
    for (const auto& c : cases) {
        const ParsedMoves parsed = parseMoves(c.moves);
        EXPECT_EQ(parsed.fault, c.fault) << c.moves;
        EXPECT_EQ(parsed.faultAt, c.at) << c.moves;
    }
    EXPECT_EQ(parseMoves(DRAWN_GAME).position.moves, 42);
}

}  // namespace
