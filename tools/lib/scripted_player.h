// A console input that plays the human's side of a game in-process: it
// answers the start-up questions, then gives each column prompt the column a
// strategy picks from the game's current position. Used by the tools that
// play many whole games through the game library.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <streambuf>
#include <string>
#include <vector>

#include "game/run.h"
#include "opponent/search_memory.h"
#include "opponent/winning_column.h"

using namespace vintorla;

// A small fixed generator, so that every tool run plays the same games.
class MoveGenerator {
public:
    explicit MoveGenerator(std::uint64_t seed) : state_(seed * 2862933555777941757ULL + 3037000493ULL) {}
    // A number from 0 to bound - 1.
    std::uint32_t below(std::uint32_t bound) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<std::uint32_t>((state_ >> 33) % bound);
    }

private:
    std::uint64_t state_;
};

// Picks the human's column (1..7, with room) for the position in `game`.
using Strategy = std::function<int(const GameState& game, MoveGenerator& generator)>;

class ScriptedPlayer : public std::streambuf {
public:
    ScriptedPlayer(const Run& run, std::vector<std::string> openingLines, Strategy strategy,
                   std::uint64_t seed)
        : run_(run), opening_(std::move(openingLines)), strategy_(std::move(strategy)), generator_(seed) {}

    // The columns typed so far, in order.
    const std::vector<int>& columnsTyped() const { return typed_; }

protected:
    int_type underflow() override {
        if (next_ < opening_.size()) {
            line_ = opening_[next_++] + "\n";
        } else {
            const int column = strategy_(run_.game, generator_);
            typed_.push_back(column);
            line_ = std::to_string(column) + "\n";
        }
        setg(line_.data(), line_.data(), line_.data() + line_.size());
        return traits_type::to_int_type(line_[0]);
    }

private:
    const Run& run_;
    std::vector<std::string> opening_;
    std::size_t next_ = 0;
    Strategy strategy_;
    MoveGenerator generator_;
    std::string line_;
    std::vector<int> typed_;
};

// Any column with room, evenly.
inline int randomOpenColumn(const GameState& game, MoveGenerator& generator) {
    int open[BOARD_COLUMNS];
    int count = 0;
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        if (heightOf(game.position, c) < BOARD_ROWS) open[count++] = c;
    }
    return count == 0 ? 0 : open[generator.below(static_cast<std::uint32_t>(count))];
}

// The one-move lookahead player: its own four when it has one, else the
// block of the other side's, else any column with room.
inline int lookaheadColumn(const GameState& game, MoveGenerator& generator) {
    SearchMemory memory;
    std::optional<Column> column = findWinningColumn(memory, game.position, Side::Human);
    if (!column) column = findWinningColumn(memory, game.position, Side::Computer);
    return column ? *column : randomOpenColumn(game, generator);
}

// Would a piece dropped into column c (with room) give that piece four in a
// line through its landing cell? The tools' own rule test, kept apart from
// the game's searches so that a fault there cannot hide in the player too.
inline bool dropWins(const GameState& game, int c, Side piece) {
    const int r = heightOf(game.position, c) + 1;
    auto holds = [&](int row, int column) {
        return row >= 1 && row <= BOARD_ROWS && column >= 1 && column <= BOARD_COLUMNS &&
               cellAt(game.position, row, column) == piece;
    };
    static constexpr int DIRECTIONS[4][2] = {{0, 1}, {1, 0}, {1, 1}, {1, -1}};
    for (const auto& [dr, dc] : DIRECTIONS) {
        int count = 1;
        for (int k = 1; k <= 3 && holds(r + k * dr, c + k * dc); ++k) ++count;
        for (int k = 1; k <= 3 && holds(r - k * dr, c - k * dc); ++k) ++count;
        if (count >= 4) return true;
    }
    return false;
}

// A strong human: wins when it can, else blocks the computer's immediate
// win, else plays a centre-weighted random column that does not put its
// piece under a cell where the computer would win; one move in ten is a
// blunder into any open column. It reaches the positions where hazards,
// stacked threats and forcing moves decide, which a random mover rarely does.
inline int strongColumn(const GameState& game, MoveGenerator& generator) {
    auto open = [&](int c) { return heightOf(game.position, c) < BOARD_ROWS; };
    if (generator.below(10) == 0) return randomOpenColumn(game, generator);
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        if (open(c) && dropWins(game, c, Side::Human)) return c;
    }
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        if (open(c) && dropWins(game, c, Side::Computer)) return c;
    }
    static constexpr std::uint32_t CENTRE_WEIGHT[BOARD_COLUMNS + 1] = {0, 1, 2, 3, 4, 3, 2, 1};
    std::uint32_t weight[BOARD_COLUMNS + 1] = {};
    std::uint32_t total = 0;
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        if (!open(c)) continue;
        // The computer's winning cell just above the human's piece?
        if (heightOf(game.position, c) + 1 < BOARD_ROWS) {
            GameState after = game;
            dropPiece(after.position, c, Side::Human);
            if (dropWins(after, c, Side::Computer)) continue;
        }
        weight[c] = CENTRE_WEIGHT[c];
        total += weight[c];
    }
    if (total == 0) return randomOpenColumn(game, generator);
    std::uint32_t pick = generator.below(total);
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        if (pick < weight[c]) return c;
        pick -= weight[c];
    }
    return 0;  // not reached: the weights add up to total
}

// The games the behaviour signature plays. The random human: every level 1
// to 5, both first-move answers, four seed files (none and three values),
// three games each. The strong human: the same levels, answers and seed
// files, STRONG_REPEATS games each. The human's columns come from the
// generator seeded with the game's number.
struct SignatureGame {
    int level;
    const char* firstMoveAnswer;
    std::optional<std::string> seedFile;
    std::uint64_t generatorSeed;
    int (*human)(const GameState& game, MoveGenerator& generator);
};

inline std::vector<SignatureGame> signatureGames() {
    constexpr int STRONG_REPEATS = 150;
    const std::optional<std::string> seeds[] = {
        std::nullopt, std::string("   1.234567E-001\r\n"), std::string("   5.000000E-001\r\n"),
        std::string("   9.000000E-001\r\n"),
    };
    std::vector<SignatureGame> games;
    std::uint64_t number = 0;
    for (const auto& [human, repeats] : {std::pair{&randomOpenColumn, 3}, std::pair{&strongColumn, STRONG_REPEATS}}) {
        for (int level = 1; level <= 5; ++level) {
            for (const char* first : {"si", "no"}) {
                for (const auto& seed : seeds) {
                    for (int repeat = 0; repeat < repeats; ++repeat) {
                        games.push_back({level, first, seed, ++number, human});
                    }
                }
            }
        }
    }
    return games;
}
