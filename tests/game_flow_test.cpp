#include <gtest/gtest.h>

#include <string>

#include "game/dialogue.h"
#include "tests/support.h"

using namespace vintorla;

namespace {

// The start-up screens as written before the pause.
std::string lineEnds(int n) {
    std::string text;
    for (int i = 0; i < n; ++i) text += "\r\n";
    return text;
}

// The first record is written where the cursor stands, so ten empty records
// make nine line ends; the pause's read ends the last line.
const std::string TITLE = lineEnds(9) +
    "\r\n                           MARDOLEVA" +
    "\r\n" +
    "\r\n                                  presenta:" +
    "\r\n" +
    "\r\n                             VINTORLA MELVOR 1.0" +
    "\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n" +
    "\r\n";

// After a read the first empty record shows nothing of its own.
const std::string MENU = lineEnds(12) +
    "                NIVELL DE DIFICULTAT:\r\n" +
    "\r\n" +
    "                   1.-Nene de mam\x85\r\n" +
    "                   2.-Dominguero\r\n" +
    "                   3.-As del disfr\x85s\r\n" +
    "                   4.-Depredador\r\n" +
    "\r\n\r\n\r\n\r\n" +
    "    :\r\n";

const std::string LEVEL_PROMPT = "    :\r\n";
const std::string QUESTION = "\r\n\r\n\r\nTraus tu (s\xa1/no)?\r\n";
const std::string ASK_COLUMN = "\r\n\r\n\r\nEn quina columna tires?\r\n";

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(StartUp, TitleMenuAndQuestionByteForByte) {
    ScratchDirectory directory;
    const Session session = playSession("\n1\nsi\n0\n", directory);
    const std::string expectedStart = TITLE + MENU + QUESTION;
    ASSERT_GE(session.output.size(), expectedStart.size());
    EXPECT_EQ(session.output.substr(0, expectedStart.size()), expectedStart);
    EXPECT_EQ(session.status, 0);
    EXPECT_FALSE(directory.read(SEED_FILE_NAME)) << "no computer move, no seed file";
}

// The whole line of each text as the program writes it: its leading blanks
// and its length as written.
TEST(StartUp, TextsHaveTheirWrittenLengths) {
    ScratchDirectory directory;
    const Session session = playSession("\n1\nsi\n0\n", directory);
    for (auto [text, length] : std::initializer_list<std::pair<std::string, std::size_t>>{
             {"MARDOLEVA", 36},
             {"presenta:", 43},
             {"VINTORLA MELVOR 1.0", 48},
             {"NIVELL DE DIFICULTAT:", 37},
             {"1.-Nene de mam\x85", 34},
             {"2.-Dominguero", 32},
             {"3.-As del disfr\x85s", 36},
             {"4.-Depredador", 32},
             {"Traus tu (s\xa1/no)?", 17}}) {
        const std::size_t at = session.output.find(text);
        ASSERT_NE(at, std::string::npos) << text;
        const std::size_t lineStart = session.output.rfind('\n', at) + 1;
        const std::size_t lineEnd = session.output.find("\r\n", at);
        const std::string line = session.output.substr(lineStart, lineEnd - lineStart);
        EXPECT_EQ(line.size(), length) << text;
        EXPECT_EQ(line, std::string(length - text.size(), ' ') + text);
    }
}

struct LevelCase {
    const char* name;
    const char* lines;   // typed at the level prompt, before "1"
    std::size_t prompts; // how often the prompt is written
};

class LevelEntry : public ::testing::TestWithParam<LevelCase> {};

TEST_P(LevelEntry, RefusedEntriesBringThePromptBack) {
    const LevelCase& c = GetParam();
    ScratchDirectory directory;
    const Session session = playSession(std::string("\n") + c.lines + "1\nsi\n0\n", directory);
    EXPECT_EQ(count(session.output, LEVEL_PROMPT), c.prompts);
    EXPECT_EQ(count(session.output, QUESTION), 1U);
    EXPECT_EQ(session.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LevelEntry,
    ::testing::Values(LevelCase{"Accepted", "", 1}, LevelCase{"Zero", "0\n", 2},
                      LevelCase{"Negative", "-1\n", 2}, LevelCase{"Letter", "x\n", 2},
                      LevelCase{"LoneComma", ",\n", 2}, LevelCase{"EmptyLineIsPassedOver", "\n", 1},
                      LevelCase{"OverLongLine", "                                                                                                                                      1\n", 2},
                      LevelCase{"Several", "0\nx\n-5\n", 4}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(LevelEntry, TwoNumbersOnALineTakeTheFirst) {
    ScratchDirectory directory;
    RunFixture fixture("\n2 3\nsi\n0\n", directory.fd());
    runProgram(*fixture.run);
    EXPECT_EQ(fixture.run->game.difficultyLevel, 2);
}

TEST(LevelEntry, LargeLevelsAreAccepted) {
    for (const char* level : {"5", "2147483647"}) {
        ScratchDirectory directory;
        RunFixture fixture(std::string("\n") + level + "\nsi\n0\n", directory.fd());
        runProgram(*fixture.run);
        EXPECT_EQ(fixture.run->game.difficultyLevel, std::stoi(level));
    }
}

// A whole game from the start at this level, the seed file and its value
// after the game.
struct LevelGame {
    Session session;
    std::optional<std::string> seedAfter;
    bool operator==(const LevelGame&) const = default;
};

const std::string SCRIPTED_MOVES = "5\n4\n3\n2\n4\n6\n3\n5\n2\n2\n1\n5\n7\n3\n3\n6\n4\n7\n7\n1\n0\n";

LevelGame playAtLevel(const std::string& level, const char* first, const std::string& moves) {
    ScratchDirectory directory;
    directory.write(SEED_FILE_NAME, "   6.500000E-001\r\n");
    LevelGame game;
    game.session = playSession("\n" + level + "\n" + first + "\n" + moves, directory);
    game.seedAfter = directory.read(SEED_FILE_NAME);
    return game;
}

TEST(LevelEntry, LevelsAboveTheHighestPlayAsTheHighest) {
    // Whole games: the same moves, the same seed file, the same dialogue.
    for (const char* first : {"si", "no"}) {
        const LevelGame highest = playAtLevel(std::to_string(HIGHEST_LEVEL), first, SCRIPTED_MOVES);
        EXPECT_EQ(playAtLevel(std::to_string(HIGHEST_LEVEL + 1), first, SCRIPTED_MOVES), highest);
        EXPECT_EQ(playAtLevel("2147483647", first, SCRIPTED_MOVES), highest);
        EXPECT_NE(highest.session.output.find("En quina columna tires?"), std::string::npos);
    }
}

// The menu's levels and the computer's move agree: every level of the menu
// plays a game of its own, different from the level below it in one of
// these games at least.
TEST(LevelEntry, EveryMenuLevelPlaysDifferentlyFromTheOneBelow) {
    const std::string moves[] = {SCRIPTED_MOVES, "4\n4\n4\n3\n5\n2\n6\n1\n7\n3\n5\n2\n6\n1\n7\n0\n",
                                 "1\n2\n3\n4\n5\n6\n7\n1\n2\n3\n4\n5\n6\n7\n0\n"};
    for (int level = 2; level <= HIGHEST_LEVEL; ++level) {
        bool differs = false;
        for (const std::string& game : moves) {
            for (const char* first : {"si", "no"}) {
                differs = differs || playAtLevel(std::to_string(level), first, game) !=
                                         playAtLevel(std::to_string(level - 1), first, game);
            }
        }
        EXPECT_TRUE(differs) << "level " << level << " plays as level " << level - 1;
    }
}

struct FirstMoveCase {
    const char* name;
    const char* answer;
    bool computerFirst;
};

class FirstMove : public ::testing::TestWithParam<FirstMoveCase> {};

TEST_P(FirstMove, OnlyNoOrALoneNLetsTheComputerOpen) {
    const FirstMoveCase& c = GetParam();
    ScratchDirectory directory;
    const Session session = playSession(std::string("\n1\n") + c.answer + "\n0\n", directory);
    // The computer opens with column 5 from a new seed file.
    const bool opened = session.output.find("| X |   |   |\r\n") != std::string::npos;
    EXPECT_EQ(opened, c.computerFirst) << c.answer;
    EXPECT_EQ(directory.read(SEED_FILE_NAME).has_value(), c.computerFirst);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FirstMove,
    ::testing::Values(FirstMoveCase{"LowerNo", "no", true}, FirstMoveCase{"NoAndMore", "nou", true},
                      FirstMoveCase{"LoneN", "n", true}, FirstMoveCase{"NBlankMore", "n si", true},
                      FirstMoveCase{"CapitalN", "N", false}, FirstMoveCase{"CapitalNo", "No", false},
                      FirstMoveCase{"CapitalsNO", "NO", false}, FirstMoveCase{"Si", "si", false},
                      FirstMoveCase{"SiWithAccent", "s\xa1", false}, FirstMoveCase{"EmptyLine", "", false},
                      FirstMoveCase{"LeadingBlank", " no", false}, FirstMoveCase{"NOther", "na", false},
                      FirstMoveCase{"NTab", "n\t", false}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A piece that lands in a column clears both of its flags, so that a column
// filled up never keeps a stale flag (the hazard computation skips full
// columns, and the random column's acceptance test counts the flags).
struct ClearedFlagsCase {
    const char* name;
    Picture picture;
    const char* columns;  // typed at the column prompts
    int flaggedColumn;    // flagged before the move; played by the row's side
};

class PlayedColumnFlags : public ::testing::TestWithParam<ClearedFlagsCase> {};

TEST_P(PlayedColumnFlags, AreClearedWhenAPieceLands) {
    const ClearedFlagsCase& c = GetParam();
    ScratchDirectory directory;
    RunFixture fixture(std::string("\n1\nsi\n") + c.columns, directory.fd());
    GameState& game = fixture.run->game;
    const Position position = positionFromPicture(c.picture);
    game.position = position;
    SideState& computer = fixture.run->computer;
    computer.unsafeColumns[static_cast<std::size_t>(c.flaggedColumn)] = 1;
    computer.reservedColumns[static_cast<std::size_t>(c.flaggedColumn)] = 1;
    EXPECT_EQ(runProgram(*fixture.run), 0);
    EXPECT_EQ(heightOf(game.position, c.flaggedColumn), heightOf(position, c.flaggedColumn) + 1)
        << "the column was played";
    EXPECT_EQ(computer.unsafeColumns[static_cast<std::size_t>(c.flaggedColumn)], 0);
    EXPECT_EQ(computer.reservedColumns[static_cast<std::size_t>(c.flaggedColumn)], 0);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, PlayedColumnFlags,
    ::testing::Values(
        // The human's sixth piece fills column 1; no search rewrites a full column's flags.
        ClearedFlagsCase{"HumanFillsAColumn", {".......", "X......", "O......", "X......", "O......", "X......"}, "1\n0\n", 1},
        // The computer must block at 4 although the human would win on top of
        // it, so the hazards flag 4 and the computer plays it all the same.
        ClearedFlagsCase{"ComputerPlaysAFlaggedColumn", {".......", ".......", ".......", ".......", "OOO.XX.", "OOO.XX."}, "7\n0\n", 4}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(HumanTurn, RefusedColumnsAreReadAgainSilently) {
    ScratchDirectory directory;
    const Session quiet = playSession("\n1\nsi\n0\n", directory);
    const Session refused = playSession("\n1\nsi\n8\n-1\nx\n\n0\n", directory);
    EXPECT_EQ(refused.output, quiet.output);
    EXPECT_EQ(refused.status, 0);
}

TEST(HumanTurn, ZeroAtTheFirstPromptEndsWithoutAnotherBoard) {
    ScratchDirectory directory;
    const Session session = playSession("\n1\nsi\n0\n", directory);
    EXPECT_EQ(count(session.output, "       1   2   3   4   5   6   7"), 1U);
    ASSERT_GE(session.output.size(), ASK_COLUMN.size());
    EXPECT_EQ(session.output.substr(session.output.size() - ASK_COLUMN.size()), ASK_COLUMN)
        << "the last thing written is the prompt and its line end";
}

TEST(HumanTurn, LoneCommaAtTheFirstPromptOfAHumanOpenedGameIsZero) {
    ScratchDirectory directory;
    const Session zero = playSession("\n1\nsi\n0\n", directory);
    const Session comma = playSession("\n1\nsi\n,\n", directory);
    EXPECT_EQ(comma.output, zero.output);
    EXPECT_EQ(comma.status, 0);
}

TEST(ProgramEnd, EndOfInputAtEachReadReports) {
    for (const char* input : {"", "\n", "\n1\n", "\n1\nsi\n", "\n\x1a", "\n1\n\x1a"}) {
        ScratchDirectory directory;
        const Session session = playSession(input, directory);
        const auto shown = failureInReport(session.output);
        ASSERT_TRUE(shown) << "input of " << std::string(input).size() << " bytes";
        EXPECT_EQ(shown->message, "Operation error in file USER");
        EXPECT_EQ(shown->number, 1298);
        EXPECT_EQ(session.status, 1);
        EXPECT_EQ(session.output.substr(session.output.size() - 2), "\r\n");
        EXPECT_EQ(count(session.output, "? Error"), 1U) << "one report";
    }
}

}  // namespace

namespace {

// The text with the two pieces' letters exchanged in the board's cell rows.
std::string piecesExchanged(const std::string& output) {
    std::string exchanged;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        end = end == std::string::npos ? output.size() : end + 1;
        std::string line = output.substr(start, end - start);
        if (line.starts_with("     | ")) {
            for (char& ch : line) {
                if (ch == 'O') ch = 'X';
                else if (ch == 'X') ch = 'O';
            }
        }
        exchanged += line;
        start = end;
    }
    return exchanged;
}

// The flow assumes neither side to be the computer's: with the players of
// the two sides exchanged, every recorded game plays as it did, with the
// same seed file and its board drawn with the letters exchanged.
TEST(Players, EachRecordedGamePlaysTheSameWithTheSidesExchanged) {
    int finished = 0;
    for (const std::string& path : casesIn(TRANSCRIPT_DIR)) {
        SCOPED_TRACE(path);
        const auto input = readWholeFile(path + "/input");
        if (!input) continue;
        ScratchDirectory directory;
        if (const auto seed = readWholeFile(path + "/seed-before")) directory.write(SEED_FILE_NAME, *seed);
        RunSettings settings = transcriptCaseSettings(path);
        settings.directory = directory.fd();
        RunFixture fixture(*input, settings);
        setPlayers(*fixture.run, {Player::Computer, Player::ConsoleHuman});
        const int status = runProgram(*fixture.run);
        EXPECT_EQ(status, std::stoi(readWholeFile(path + "/status").value_or("0")));
        EXPECT_TRUE(fixture.output() == piecesExchanged(*readWholeFile(path + "/output")))
            << "the game differs with the sides exchanged";
        EXPECT_EQ(directory.read(SEED_FILE_NAME), readWholeFile(path + "/seed-after"));
        const Position& position = fixture.run->game.position;
        if ((piecesOf(position, Side::Human) | piecesOf(position, Side::Computer)) != 0) ++finished;
    }
    EXPECT_GT(finished, 30);
}

}  // namespace
