// The game's events, heard by a listener: what it asks, each piece dropped,
// a full column refused and the end, against whole recorded games.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <vector>

#include "board/four_in_row.h"
#include "game/advice.h"
#include "game/events.h"
#include "tests/support.h"

using namespace vintorla;

namespace {

namespace fs = std::filesystem;

struct Drop {
    Side side;
    Column column;
    int row;
};

// Everything heard, in order: one letter per event for the sequence, and
// the details beside it.
struct Recorder final : GameListener {
    std::string heard;  // P L F C: asks; O X: drops; R: refused; E: end; H: hint; W: reason
    std::vector<Drop> drops;
    std::vector<Column> hints;
    std::vector<Reason> reasons;
    std::vector<Column> refused;
    std::vector<Ending> endings;
    std::vector<CellPlace> cells;

    void asked(Question question) override { heard += "PLFC"[static_cast<int>(question)]; }
    void dropped(Side side, Column column, int row) override {
        heard += side == Side::Human ? 'O' : 'X';
        drops.push_back({side, column, row});
    }
    void refusedFullColumn(Column column) override {
        heard += 'R';
        refused.push_back(column);
    }
    void hinted(Column column) override {
        heard += 'H';
        hints.push_back(column);
    }
    void explained(Reason reason) override {
        heard += 'W';
        reasons.push_back(reason);
    }
    void ended(Ending ending, std::span<const CellPlace> four) override {
        heard += 'E';
        endings.push_back(ending);
        cells.assign(four.begin(), four.end());
    }
};

struct Heard {
    Recorder recorder;
    Session session;
    Position finalPosition;
    std::optional<std::string> seedAfter;
    std::int32_t level = 0;
    Side consoleSide = Side::Human;      // the run's player at the console
    Side computerSide = Side::Computer;  // and the computer
    SideState human;  // the hint's state at the end
};

// --hint and --why on or off, over what the case's args say.
struct Advice {
    bool hint = false;
    bool why = false;
    bool toListener = false;
};

Heard playListened(const std::string& caseDirectory, bool listen = true, Advice advice = {}) {
    ScratchDirectory directory;
    Heard heard;
    if (const auto seed = readWholeFile(caseDirectory + "/seed-before")) directory.write(SEED_FILE_NAME, *seed);
    RunSettings settings = transcriptCaseSettings(caseDirectory);
    settings.directory = directory.fd();
    settings.hint = advice.hint;
    settings.why = advice.why;
    settings.adviceToListener = advice.toListener;
    RunFixture fixture(*readWholeFile(caseDirectory + "/input"), settings);
    if (listen) fixture.run->listener = &heard.recorder;
    heard.session.status = runProgram(*fixture.run);
    heard.session.output = fixture.output();
    heard.finalPosition = fixture.run->game.position;
    heard.seedAfter = directory.read(SEED_FILE_NAME);
    heard.level = fixture.run->game.difficultyLevel;
    heard.consoleSide = sideOf(fixture.run->players, Player::ConsoleHuman);
    heard.computerSide = sideOf(fixture.run->players, Player::Computer);
    heard.human = stateOf(*fixture.run, heard.consoleSide);
    return heard;
}

std::string caseNamed(const char* name) { return std::string(TRANSCRIPT_DIR) + "/" + name; }

std::vector<std::string> everyCase() { return casesIn(TRANSCRIPT_DIR); }

// On every recorded game: listening changes no byte, the drops rebuild the
// final board exactly (each at the row it landed in), and the end is heard
// once, last, with four cells of the winner in a line for a win.
TEST(GameEvents, EveryRecordedGameIsToldAsItIsPlayed) {
    const std::vector<std::string> cases = everyCase();
    ASSERT_GT(cases.size(), 30U);
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        const Heard heard = playListened(path);
        EXPECT_EQ(heard.session, playListened(path, false).session);
        EXPECT_EQ(heard.recorder.heard.find_first_of("HW"), std::string::npos) << "no hint or reason unasked";

        Position rebuilt;
        for (const Drop& drop : heard.recorder.drops) {
            ASSERT_LT(heightOf(rebuilt, drop.column), BOARD_ROWS);
            dropPiece(rebuilt, drop.column, drop.side);
            ASSERT_TRUE(rebuilt.isConsistent());
            EXPECT_EQ(heightOf(rebuilt, drop.column), drop.row);
        }
        EXPECT_EQ(rebuilt, heard.finalPosition);

        ASSERT_EQ(heard.recorder.endings.size(), 1U);
        EXPECT_EQ(heard.recorder.heard.back(), 'E');
        const Ending ending = heard.recorder.endings[0];
        const bool won = ending == Ending::HumanWon || ending == Ending::ComputerWon;
        if (!won) {
            EXPECT_TRUE(heard.recorder.cells.empty());
            continue;
        }
        const Side winner = ending == Ending::HumanWon ? Side::Human : Side::Computer;
        ASSERT_EQ(heard.recorder.cells.size(), 4U);
        CellMask line = 0;
        for (const CellPlace& cell : heard.recorder.cells) {
            EXPECT_EQ(cellAt(heard.finalPosition, cell.row, cell.column), winner);
            line |= cellBit(cell.row, cell.column);
        }
        EXPECT_TRUE(holdsFour(line));
        // The winner's last piece is one of the four.
        const Drop& last = heard.recorder.drops.back();
        EXPECT_NE(std::find(heard.recorder.cells.begin(), heard.recorder.cells.end(), CellPlace{last.row, last.column}),
                  heard.recorder.cells.end());
    }
}

// With --hint and --why: a hint just before each column question, a reason
// just after each computer drop. Each hint is the computer's move for the
// human on the board as it stands, with a state of the human's own that
// the drops heard carry from turn to turn: a turn counted at each hint, the
// computer's last column, the flags of a column cleared when a piece of
// either side drops into it.
TEST(GameEvents, HintsAndReasonsAreToldWhereTheirLinesAre) {
    int hintsHeard = 0;
    int columnsHinted = 0;
    for (const std::string& path : everyCase()) {
        SCOPED_TRACE(path);
        const Heard heard = playListened(path, true, {.hint = true, .why = true});
        const Recorder& recorder = heard.recorder;
        SideState human;
        human.level = heard.level;
        human.random = &NO_RANDOM_COLUMN;
        Position position;
        Column computerLast = 0;
        std::size_t drop = 0;
        std::size_t hint = 0;
        const std::string& sequence = recorder.heard;
        for (std::size_t at = 0; at < sequence.size(); ++at) {
            const char event = sequence[at];
            if (event == 'H') {
                ASSERT_LT(at + 1, sequence.size());
                EXPECT_EQ(sequence[at + 1], 'C') << "the hint comes just before the column question";
                human.turns += 1;
                human.opponentLastColumn = computerLast;
                ASSERT_LT(hint, recorder.hints.size());
                EXPECT_EQ(recorder.hints[hint], hintedColumn(position, heard.consoleSide, human)) << "hint " << hint;
                if (recorder.hints[hint] != 0) ++columnsHinted;
                ++hint;
                ++hintsHeard;
            } else if (event == 'O' || event == 'X') {
                const Drop& piece = recorder.drops[drop++];
                dropPiece(position, piece.column, piece.side);
                clearColumnFlags(human, piece.column);
                if (piece.side == heard.computerSide) {
                    computerLast = piece.column;
                    ASSERT_LT(at + 1, sequence.size());
                    EXPECT_EQ(sequence[at + 1], 'W') << "the reason comes just after the computer's drop";
                }
            } else if (event == 'C') {
                EXPECT_TRUE(at > 0 && (sequence[at - 1] == 'H' || sequence[at - 1] == 'C' || sequence[at - 1] == 'R'))
                    << "a column question without its hint";
            }
        }
        EXPECT_EQ(hint, recorder.hints.size());
        // The game's own state for the hint ends as the one carried here.
        EXPECT_EQ(heard.human.unsafeColumns, human.unsafeColumns);
        EXPECT_EQ(heard.human.reservedColumns, human.reservedColumns);
        EXPECT_EQ(heard.human.turns, human.turns);
        EXPECT_EQ(heard.human.opponentLastColumn, human.opponentLastColumn);
        EXPECT_EQ(heard.human.memory.knownStackColumns, human.memory.knownStackColumns);
        EXPECT_EQ(recorder.reasons.size(),
                  static_cast<std::size_t>(std::popcount(piecesOf(heard.finalPosition, heard.computerSide))));
    }
    EXPECT_GT(hintsHeard, 100);
    EXPECT_GT(columnsHinted, 50);
}

// The page's way: the hint and the reason told to the listener alone. The
// bytes, status and seed file are the plain game's; what is heard is what
// --hint --why tells.
TEST(GameEvents, AdviceForTheListenerAloneWritesNothing) {
    for (const std::string& path : everyCase()) {
        SCOPED_TRACE(path);
        const Heard told = playListened(path, true, {.toListener = true});
        const Heard plain = playListened(path, false);
        const Heard written = playListened(path, true, {.hint = true, .why = true});
        EXPECT_EQ(told.session, plain.session);
        EXPECT_EQ(told.seedAfter, plain.seedAfter);
        EXPECT_EQ(told.recorder.heard, written.recorder.heard);
        EXPECT_EQ(told.recorder.hints, written.recorder.hints);
        EXPECT_EQ(told.recorder.reasons, written.recorder.reasons);
    }
}

// The sequence heard in cases that show each kind of event and ending.
TEST(GameEvents, SequencesOfChosenGames) {
    struct Case {
        const char* name;
        const char* heard;
        Ending ending;
    };
    const Case cases[] = {
        {"end-of-input-at-pause", "PE", Ending::EndOfInput},
        {"end-of-input-at-first-move", "PLFE", Ending::EndOfInput},
        {"zero-at-first-prompt", "PLFCE", Ending::EndedByZero},
        {"level-reprompts", nullptr, Ending::EndedByZero},
        {"ignored-column-entries", nullptr, Ending::EndedByZero},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Heard heard = playListened(caseNamed(c.name));
        if (c.heard != nullptr) {
            EXPECT_EQ(heard.recorder.heard, c.heard);
        }
        ASSERT_EQ(heard.recorder.endings.size(), 1U);
        EXPECT_EQ(heard.recorder.endings[0], c.ending);
    }
    // Each level typed again is asked again; each ignored column entry too.
    const std::string reprompts = playListened(caseNamed("level-reprompts")).recorder.heard;
    EXPECT_GT(std::count(reprompts.begin(), reprompts.end(), 'L'), 2);
    const std::string ignored = playListened(caseNamed("ignored-column-entries")).recorder.heard;
    EXPECT_GT(std::count(ignored.begin(), ignored.end(), 'C'), 2);
}

TEST(GameEvents, FullColumnIsRefusedByNumberAndAskedAgain) {
    const Heard heard = playListened(caseNamed("full-column"));
    ASSERT_FALSE(heard.recorder.refused.empty());
    for (Column column : heard.recorder.refused) EXPECT_EQ(heightOf(heard.finalPosition, column), BOARD_ROWS);
    const std::string& sequence = heard.recorder.heard;
    for (std::size_t at = sequence.find('R'); at != std::string::npos; at = sequence.find('R', at + 1)) {
        ASSERT_LT(at + 1, sequence.size());
        EXPECT_EQ(sequence[at + 1], 'C');
    }
}

TEST(GameEvents, EndingsOfWonAndDrawnGames) {
    struct Case {
        const char* name;
        Ending ending;
    };
    const Case cases[] = {
        {"human-wins", Ending::HumanWon},
        {"computer-wins", Ending::ComputerWon},
        {"draw-human-first", Ending::Draw},
        {"draw-computer-first", Ending::Draw},
        {"human-wins-with-last-piece", Ending::HumanWon},
        {"computer-wins-with-last-piece", Ending::ComputerWon},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Heard heard = playListened(caseNamed(c.name));
        ASSERT_EQ(heard.recorder.endings.size(), 1U);
        EXPECT_EQ(heard.recorder.endings[0], c.ending);
    }
}

// The first line found, its cells left to right, and bottom to top in one
// column.
TEST(FourCells, LinesInEachDirection) {
    struct Case {
        const char* name;
        Picture picture;
        FourCells four;
    };
    const Case cases[] = {
        {"vertical", {".......", ".......", "O......", "O......", "O......", "O......"},
         FourCells{{{1, 1}, {2, 1}, {3, 1}, {4, 1}}}},
        {"across row 6", {"...OOOO", "...XXXO", "...XXXO", "...OOOX", "...XXXO", "...OOOX"},
         FourCells{{{6, 4}, {6, 5}, {6, 6}, {6, 7}}}},
        {"rising right", {".......", ".......", "...O...", "..OX...", ".OXX...", "OXXX..."},
         FourCells{{{1, 1}, {2, 2}, {3, 3}, {4, 4}}}},
        {"rising left", {".......", ".......", "...O...", "...XO..", "...XXO.", "...XXXO"},
         FourCells{{{4, 4}, {3, 5}, {2, 6}, {1, 7}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FourCells four{};
        ASSERT_TRUE(findFourCells(piecesOf(positionFromPicture(c.picture), Side::Human), four));
        EXPECT_EQ(four, c.four);
    }
    FourCells untouched{};
    EXPECT_FALSE(findFourCells(piecesOf(positionFromPicture({".......", ".......", ".......", ".......", ".......",
                                                             "OOO.OOO"}),
                                        Side::Human),
                               untouched));
}

}  // namespace
