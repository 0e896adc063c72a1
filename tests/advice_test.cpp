// --hint and --why: the reason given for each step of the move, and whole
// recorded games played with the options, which must be the plain games
// with the added lines and nothing else changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <vector>

#include "game/dialogue.h"
#include "opponent/pipeline.h"
#include "tests/support.h"

using namespace vintorla;

namespace {

namespace fs = std::filesystem;

// One row per step that can choose the computer's column: the position,
// the computer's state, the column played, the step that wrote it last and
// the reason the game gives for it. The rows that replace an earlier choice
// show that the reason is the last writer's.
struct WhyCase {
    const char* name;
    Picture picture;
    int lastHumanColumn;
    int level;
    int computerTurns;
    Column column;
    MoveStep step;
    Reason reason;
};

class WhyTable : public ::testing::TestWithParam<WhyCase> {};

TEST_P(WhyTable, GivesTheReasonOfTheStepThatChose) {
    const WhyCase& c = GetParam();
    const Position position = positionFromPicture(c.picture);
    ScratchDirectory explainedDirectory;
    ScratchDirectory plainDirectory;
    RunFixture explained("", explainedDirectory.fd());
    RunFixture plain("", plainDirectory.fd());
    for (RunFixture* fixture : {&explained, &plain}) {
        SideState& side = fixture->run->computer;
        side.level = c.level;
        side.turns = c.computerTurns;
        side.opponentLastColumn = c.lastHumanColumn;
    }
    MoveStep step = MoveStep::ColumnHazards;  // never a choosing step
    const std::optional<Column> chosen = chooseComputerMoveExplained(position, explained.run->computer, step);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, c.column);
    EXPECT_EQ(step, c.step);
    EXPECT_EQ(reasonOf(step), c.reason);
    // Asking for the step changes nothing else: the same column, state and seed file.
    EXPECT_EQ(chooseComputerMove(position, plain.run->computer), chosen);
    const SideState& a = explained.run->computer;
    const SideState& b = plain.run->computer;
    EXPECT_EQ(a.unsafeColumns, b.unsafeColumns);
    EXPECT_EQ(a.reservedColumns, b.reservedColumns);
    EXPECT_EQ(a.turns, b.turns);
    EXPECT_EQ(a.memory.knownStackColumns, b.memory.knownStackColumns);
    EXPECT_EQ(explainedDirectory.read(SEED_FILE_NAME), plainDirectory.read(SEED_FILE_NAME));
}

constexpr Picture EMPTY = {".......", ".......", ".......", ".......", ".......", "......."};

INSTANTIATE_TEST_SUITE_P(
    Steps, WhyTable,
    ::testing::Values(
        WhyCase{"HumanFour", {".......", ".......", ".......", ".......", "...X...", "OO.OX.."}, 1, 1, 5, 3, MoveStep::HumanFour, Reason::BlocksFour},
        WhyCase{"HumanFourKeptOverTheOpeningRule", {".......", ".......", ".......", ".......", ".......", "OOO.XX."}, 3, 1, 3, 4, MoveStep::HumanFour, Reason::BlocksFour},
        WhyCase{"HumanDoubleThreat", {".......", ".......", ".......", ".......", "....X..", "..O.O.."}, 3, 1, 5, 4, MoveStep::HumanDoubleThreat, Reason::BlocksDoubleThreat},
        WhyCase{"OpeningRule", {".......", ".......", ".......", ".......", ".......", "..OOX.."}, 3, 4, 2, 3, MoveStep::OpeningRule, Reason::Opening},
        WhyCase{"HumanStackedThreat", {".......", ".......", "...O...", "..OX...", "..XX...", "..OOX.."}, 3, 2, 5, 1, MoveStep::HumanStackedThreat, Reason::StackedThreat},
        WhyCase{"HumanForcingMove", {".......", ".......", "...O...", "...X...", "..OX...", "..OOX.."}, 4, 3, 5, 3, MoveStep::HumanForcingMove, Reason::Forces},
        WhyCase{"OwnDoubleThreat", {".......", ".......", ".......", ".......", "...O...", "...XX.O"}, 4, 2, 5, 3, MoveStep::OwnDoubleThreat, Reason::SetsUpDoubleThreat},
        WhyCase{"OwnDoubleThreatReplacesTheBlock", {".......", ".......", ".......", "O......", "O......", "O..XX.."}, 1, 2, 5, 3, MoveStep::OwnDoubleThreat, Reason::SetsUpDoubleThreat},
        WhyCase{"OwnFour", {".......", ".......", ".......", ".......", "....O..", "O.XXX.O"}, 5, 1, 5, 2, MoveStep::OwnFour, Reason::Wins},
        WhyCase{"OwnFourReplacesTheBlock", {".......", ".......", ".......", "......X", "......X", "OOO...X"}, 3, 1, 5, 7, MoveStep::OwnFour, Reason::Wins},
        WhyCase{"StackFill", {".......", ".......", "..O....", "..XXX..", "..OXO..", "..OOX.."}, 3, 1, 5, 2, MoveStep::StackFill, Reason::FillsStack},
        WhyCase{"OwnStackedThreat", {".......", ".......", ".......", "....XX.", "...OXO.", "...XOOO"}, 4, 2, 5, 4, MoveStep::OwnStackedThreat, Reason::StackedThreat},
        WhyCase{"OwnForcingMove", {".......", ".......", ".......", "..X....", "..OXO..", ".OOXXO."}, 6, 3, 5, 4, MoveStep::OwnForcingMove, Reason::Forces},
        WhyCase{"OwnLine", {".......", ".......", ".......", ".......", ".......", "...XXOO"}, 6, 4, 5, 3, MoveStep::OwnLine, Reason::BuildsLine},
        WhyCase{"HumanLine", {".......", ".......", ".......", ".......", ".O.....", ".O..X.."}, 2, 4, 5, 2, MoveStep::HumanLine, Reason::BuildsLine},
        // The seed file is created at 0.3: the first draw gives column 5.
        WhyCase{"RandomColumn", EMPTY, 0, 1, 1, 5, MoveStep::RandomColumn, Reason::Random}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Each reason has its own line in each language, and the hint lines are
// none of the game's other records.
TEST(AdviceWords, EveryReasonHasADistinctLine) {
    for (const LanguageRow& row : languages()) {
        const Dialogue& says = *row.says;
        const auto records = recordsOf(says);
        for (std::string_view line : records) {
            EXPECT_EQ(std::count(records.begin(), records.end(), line), 1) << line;
        }
        EXPECT_NE(says.reasons[static_cast<std::size_t>(Reason::Wins)], says.computerWins);
    }
}

// The lines of a run's output (records and what reads ended), split at CR LF.
std::vector<std::string> linesOf(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = output.find("\r\n", from)) != std::string::npos; from = end + 2) {
        lines.push_back(output.substr(from, end - from));
    }
    lines.push_back(output.substr(from));
    return lines;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += "\r\n";
        text += lines[i];
    }
    return text;
}

// Which added line a line is, if any.
enum class Added { None, Hint, Reason };
Added addedLine(const Dialogue& says, const std::string& line) {
    if (line == says.noHint) return Added::Hint;
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        if (line == std::string(says.hint) + " " + std::to_string(c)) return Added::Hint;
    }
    if (std::find(says.reasons.begin(), says.reasons.end(), line) != says.reasons.end()) return Added::Reason;
    return Added::None;
}

struct Played {
    Session session;
    std::optional<std::string> seedAfter;
    Position position;
    Side computerSide = Side::Computer;  // the run's
    SideState computer;
};

Played playCase(const std::string& caseDirectory, RunSettings settings) {
    ScratchDirectory directory;
    if (const auto seed = readWholeFile(caseDirectory + "/seed-before")) directory.write(SEED_FILE_NAME, *seed);
    settings.directory = directory.fd();
    RunFixture fixture(*readWholeFile(caseDirectory + "/input"), settings);
    Played played;
    played.session.status = runProgram(*fixture.run);
    played.session.output = fixture.output();
    played.seedAfter = directory.read(SEED_FILE_NAME);
    played.position = fixture.run->game.position;
    played.computerSide = sideOf(fixture.run->players, Player::Computer);
    played.computer = stateOf(*fixture.run, played.computerSide);
    return played;
}

// The computer's state, every field the move keeps: what a hint that wrote
// into the computer's memory or flags would change.
void expectSameSideState(const SideState& a, const SideState& b) {
    EXPECT_EQ(a.level, b.level);
    EXPECT_EQ(a.unsafeColumns, b.unsafeColumns);
    EXPECT_EQ(a.reservedColumns, b.reservedColumns);
    EXPECT_EQ(a.turns, b.turns);
    EXPECT_EQ(a.opponentLastColumn, b.opponentLastColumn);
    EXPECT_EQ(a.memory.knownStackColumns, b.memory.knownStackColumns);
    EXPECT_EQ(a.memory.fillReserved, b.memory.fillReserved);
    for (std::size_t i = 0; i < a.memory.winsMemo.size(); ++i) {
        EXPECT_EQ(a.memory.winsMemo[i].cells, b.memory.winsMemo[i].cells) << "memo slot " << i;
        EXPECT_EQ(a.memory.winsMemo[i].wins, b.memory.winsMemo[i].wins) << "memo slot " << i;
    }
}

std::vector<std::string> everyCase() { return casesIn(TRANSCRIPT_DIR); }

struct Variant {
    const char* name;
    bool hint;
    bool why;
};

class WithAdvice : public ::testing::TestWithParam<Variant> {};

// Every recorded game, played with the options and without: taking the
// added lines out leaves the plain output byte for byte, with the same
// status, seed file and computer's state. There is one hint just before
// each column prompt, and one reason after each computer piece, just
// before its board or its win.
TEST_P(WithAdvice, EveryRecordedGameIsThePlainGameWithTheAddedLines) {
    const Variant& variant = GetParam();
    const std::vector<std::string> cases = everyCase();
    ASSERT_GT(cases.size(), 30U);
    int hintsSeen = 0;
    int reasonsSeen = 0;
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        std::optional<RunSettings> settings = transcriptCaseSettings(path);
        ASSERT_TRUE(settings);
        settings->hint = false;  // a case's own args may ask for them
        settings->why = false;
        settings->bestHint = false;
        RunSettings advised = *settings;
        advised.hint = variant.hint;
        advised.why = variant.why;
        const Played plain = playCase(path, *settings);
        const Played played = playCase(path, advised);
        const Dialogue& says = dialogueIn(settings->language);

        const std::vector<std::string> lines = linesOf(played.session.output);
        std::vector<std::string> kept;
        int hints = 0;
        int reasons = 0;
        int prompts = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Added added = addedLine(says, lines[i]);
            if (lines[i] == says.columnPrompt) ++prompts;
            if (added == Added::None) {
                kept.push_back(lines[i]);
                continue;
            }
            ASSERT_LT(i + 1, lines.size());
            const std::string& next = lines[i + 1];
            if (added == Added::Hint) {
                ++hints;
                EXPECT_EQ(next, says.columnPrompt) << "a hint goes just before the column prompt";
            } else {
                ++reasons;
                EXPECT_TRUE(next == says.computerWins || next.find(LAST_MOVE_MARK) != std::string::npos)
                    << "a reason goes just before the computer's win or its board: " << next;
            }
        }
        EXPECT_TRUE(joined(kept) == plain.session.output) << "the plain game is not the advised one less its lines";
        EXPECT_EQ(played.session.status, plain.session.status);
        EXPECT_EQ(played.seedAfter, plain.seedAfter);
        EXPECT_EQ(played.position, plain.position);
        expectSameSideState(played.computer, plain.computer);
        EXPECT_EQ(hints, variant.hint ? prompts : 0);
        EXPECT_EQ(reasons, variant.why ? std::popcount(piecesOf(played.position, played.computerSide)) : 0);
        hintsSeen += hints;
        reasonsSeen += reasons;
    }
    // The table reaches enough of both to mean something.
    if (variant.hint) {
        EXPECT_GT(hintsSeen, 100);
    }
    if (variant.why) {
        EXPECT_GT(reasonsSeen, 100);
    }
}

INSTANTIATE_TEST_SUITE_P(Options, WithAdvice,
                         ::testing::Values(Variant{"Hint", true, false}, Variant{"Why", false, true},
                                           Variant{"HintAndWhy", true, true}),
                         [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
