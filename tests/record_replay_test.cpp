// --record and --replay, in-process: every recorded transcript played with
// its record kept, the record replayed, and what goes wrong on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "game/dialogue.h"
#include "game/program.h"
#include "game/replay.h"
#include "tests/support.h"

using namespace vintorla;

namespace {

namespace fs = std::filesystem;

struct Invoked {
    std::string output;
    std::string errors;
    int status = -1;
};

// One invocation as main makes it, on string streams.
Invoked invoke(Program& program, const RunSettings& settings, const std::string& input) {
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    Invoked invoked;
    invoked.status = runRequested(program, settings, in, out, err);
    invoked.output = out.str();
    invoked.errors = err.str();
    return invoked;
}


// Whether the recorded output shows a game that ended in a win or a draw.
bool finishedIn(const std::string& output, Language language) {
    const Dialogue& says = dialogueIn(language);
    for (std::string_view end : {says.humanWins, says.computerWins, says.draw}) {
        if (output.find(end) != std::string::npos) return true;
    }
    return false;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

GameRecord parsed(std::string_view line) {
    auto result = parseRecordLine(line);
    if (auto* wrong = std::get_if<std::string>(&result)) throw std::runtime_error(*wrong);
    return std::get<GameRecord>(result);
}

std::string lineOf(const GameRecord& record) {
    RecordLine line{};
    return std::string(writeRecordLine(record, line));
}

bool sameCells(std::span<const CellOfMove> a, std::span<const CellOfMove> b) {
    return std::ranges::equal(a, b, [](const CellOfMove& x, const CellOfMove& y) {
        return x.column == y.column && x.row == y.row;
    });
}

constexpr std::string_view DECOY_SEED = "   5.000000E-001\r\n";

// Every transcript case played in-process with --record: the same bytes,
// status and seed file as the case records, a line when the game ended in
// a win or a draw and none otherwise. Each line replayed, in a directory
// whose own seed file must stay as it is: status 0, the same drops (column
// and row) and final board, the same result, the case's seed file left in
// memory; and the case's own dialogue wherever its input starts with what
// the replay types.
TEST(RecordAndReplay, EveryFinishedTranscriptReplaysToTheSameGame) {
    int cases = 0;
    int finished = 0;
    int moves = 0;
    int humanMoves = 0;
    int sameDialogue = 0;
    for (const char* top : {TRANSCRIPT_DIR, LINE_END_DIR}) {
        for (const std::string& dir : casesIn(top)) {
            SCOPED_TRACE(dir);
            const auto input = readWholeFile(dir + "/input");
            const RunSettings settings = transcriptCaseSettings(dir);
            ASSERT_TRUE(input);
            const auto seedBefore = readWholeFile(dir + "/seed-before");
            const auto expected = readWholeFile(dir + "/output");
            const auto seedAfter = readWholeFile(dir + "/seed-after");
            const int expectedStatus = std::stoi(*readWholeFile(dir + "/status"));
            ++cases;

            ScratchDirectory play;
            ScratchDirectory files;
            if (seedBefore) play.write(SEED_FILE_NAME, *seedBefore);
            const std::string recordPath = files.path() + "/games.txt";
            RunSettings recording = settings;
            recording.directory = play.fd();
            recording.recordFile = recordPath.c_str();
            auto first = std::make_unique<Program>();
            const Invoked recorded = invoke(*first, recording, *input);
            EXPECT_TRUE(recorded.output == *expected) << "--record changed the dialogue";
            EXPECT_EQ(recorded.status, expectedStatus);
            EXPECT_EQ(play.read(SEED_FILE_NAME), seedAfter);
            EXPECT_EQ(recorded.errors, "");

            const std::vector<std::string> lines = linesOf(readWholeFile(recordPath).value_or("?"));
            if (!finishedIn(*expected, settings.language)) {
                EXPECT_TRUE(lines.empty()) << "an unfinished game left a record";
                continue;
            }
            ++finished;
            ASSERT_EQ(lines.size(), 1U);
            const GameRecord record = parsed(lines[0]);
            EXPECT_TRUE(record == first->recorder.record());
            EXPECT_EQ(record.seedFileExists, seedBefore.has_value());
            EXPECT_EQ(record.seedContent(), seedBefore.value_or(""));
            moves += static_cast<int>(record.moveCount);
            for (std::size_t i = 0; i < record.moveCount; ++i) humanMoves += record.playerOf(i) == Side::Human;

            ScratchDirectory elsewhere;
            elsewhere.write(SEED_FILE_NAME, DECOY_SEED);
            RunSettings replaying = settings;
            replaying.directory = elsewhere.fd();
            replaying.replayFile = recordPath.c_str();
            auto second = std::make_unique<Program>();
            const Invoked replayed = invoke(*second, replaying, "0\n");
            EXPECT_EQ(replayed.status, 0);
            EXPECT_EQ(replayed.errors, "");
            EXPECT_TRUE(sameCells(second->recorder.cells(), first->recorder.cells()));
            EXPECT_TRUE(second->run.game.position == first->run.game.position);
            EXPECT_TRUE(second->recorder.finished());
            EXPECT_EQ(second->recorder.record().result, record.result);
            EXPECT_EQ(elsewhere.read(SEED_FILE_NAME), std::string(DECOY_SEED));
            EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.path()), fs::directory_iterator{}), 1);
            const MemoryFile& memory = second->replayedSeed;
            EXPECT_EQ(memory.exists, seedAfter.has_value());
            EXPECT_EQ(std::string_view(memory.bytes.data(), memory.length), seedAfter.value_or(""));
            // Nothing is read after the end.
            if (input->starts_with(replayInput(record))) {
                ++sameDialogue;
                EXPECT_TRUE(replayed.output == *expected) << "the replay's dialogue is not the case's";
            }
        }
    }
    std::cout << "round trip: " << cases << " cases, " << finished << " finished, " << moves << " moves ("
              << humanMoves << " human, " << moves - humanMoves << " computer), " << sameDialogue
              << " with the case's own dialogue byte for byte\n";
    RecordProperty("finished_cases", finished);
    RecordProperty("moves", moves);
    EXPECT_GE(finished, 10);
    EXPECT_GE(sameDialogue, 1);
}

// The seed file held in memory plays every case as the file on disk does,
// finished or not, the seed file's faults included: the same bytes and
// status, the memory left holding the case's seed file afterwards, and no
// file touched.
TEST(MemorySeedFile, PlaysEveryTranscriptAsTheFileOnDiskDoes) {
    int cases = 0;
    for (const char* top : {TRANSCRIPT_DIR, LINE_END_DIR}) {
        for (const std::string& dir : casesIn(top)) {
            SCOPED_TRACE(dir);
            RunSettings settings = transcriptCaseSettings(dir);
            ScratchDirectory untouched;
            settings.directory = untouched.fd();
            RunFixture fixture(*readWholeFile(dir + "/input"), settings);
            MemoryFile seed;
            if (const auto before = readWholeFile(dir + "/seed-before")) {
                seed.exists = true;
                ASSERT_LE(before->size(), seed.bytes.size());
                seed.length = before->copy(seed.bytes.data(), seed.bytes.size());
            }
            fixture.run->channel.memory = &seed;
            const int status = runProgram(*fixture.run);
            EXPECT_TRUE(fixture.output() == *readWholeFile(dir + "/output"));
            EXPECT_EQ(status, std::stoi(*readWholeFile(dir + "/status")));
            const auto after = readWholeFile(dir + "/seed-after");
            EXPECT_EQ(seed.exists, after.has_value());
            EXPECT_EQ(std::string_view(seed.bytes.data(), seed.length), after.value_or(""));
            EXPECT_EQ(std::distance(fs::directory_iterator(untouched.path()), fs::directory_iterator{}), 0);
            ++cases;
        }
    }
    EXPECT_GT(cases, 50);
}

// One finished case recorded, for the tests below: human-wins, at level 1.
struct Recorded {
    std::string dir = std::string(TRANSCRIPT_DIR) + "/human-wins";
    ScratchDirectory play;
    ScratchDirectory files;
    std::string recordPath = files.path() + "/games.txt";
    std::string line;

    Recorded() {
        play.write(SEED_FILE_NAME, *readWholeFile(dir + "/seed-before"));
        auto program = std::make_unique<Program>();
        RunSettings settings{.directory = play.fd(), .recordFile = recordPath.c_str()};
        if (invoke(*program, settings, *readWholeFile(dir + "/input")).status != 0) throw std::runtime_error("play");
        line = linesOf(*readWholeFile(recordPath)).at(0);
    }

    Invoked replay(const std::string& content, int number = 0) const {
        std::ofstream(recordPath, std::ios::binary | std::ios::trunc) << content;
        ScratchDirectory elsewhere;
        auto program = std::make_unique<Program>();
        RunSettings settings{.directory = elsewhere.fd(), .replayFile = recordPath.c_str(), .replayNumber = number};
        return invoke(*program, settings, "");
    }
};

// One computer column changed (the first change that still makes a whole
// game with the same result): the replay plays the real column there and
// says so, status 1.
TEST(RecordAndReplay, AnEditedComputerColumnIsNamedWithItsMove) {
    const Recorded recorded;
    GameRecord record = parsed(recorded.line);
    bool edited = false;
    std::string expected;
    for (std::size_t i = 0; i < record.moveCount && !edited; ++i) {
        if (record.playerOf(i) != sideOf(GAME_PLAYERS, Player::Computer)) continue;
        for (Column c = 1; c <= BOARD_COLUMNS && !edited; ++c) {
            GameRecord changed = record;
            if (c == record.moves[i]) continue;
            changed.moves[i] = c;
            const auto judged = judgeMoves(changed.first, changed.playedMoves());
            if (!std::holds_alternative<Result>(judged) || std::get<Result>(judged) != record.result) continue;
            expected = "vintorla: replay differs at move " + std::to_string(i + 1) + ": recorded column " +
                       std::to_string(c) + ", played column " + std::to_string(record.moves[i]) + "\n";
            record = changed;
            edited = true;
        }
    }
    ASSERT_TRUE(edited) << "no computer column of " << recorded.line << " can change";
    const Invoked replayed = recorded.replay(lineOf(record) + "\n");
    EXPECT_EQ(replayed.status, 1);
    EXPECT_EQ(replayed.errors, expected);
    EXPECT_FALSE(replayed.output.empty()) << "the dialogue is written as the game goes";

    // The line as recorded replays.
    EXPECT_EQ(recorded.replay(recorded.line + "\n").status, 0);
}

// The level changed: a record that still reads, whose computer moves part
// from the game at that level at some move of the computer's, named.
TEST(RecordAndReplay, AnEditedLevelPartsAtAComputerMove) {
    const Recorded recorded;
    GameRecord record = parsed(recorded.line);
    ASSERT_EQ(record.level, 1);
    record.level = 4;
    const Invoked replayed = recorded.replay(lineOf(record) + "\n");
    EXPECT_EQ(replayed.status, 1);
    const std::string start = "vintorla: replay differs at move ";
    ASSERT_TRUE(replayed.errors.starts_with(start)) << replayed.errors;
    EXPECT_EQ(std::count(replayed.errors.begin(), replayed.errors.end(), '\n'), 1);
    const std::size_t move = std::stoul(replayed.errors.substr(start.size()));
    ASSERT_GE(move, 1U);
    EXPECT_EQ(record.playerOf(move - 1), sideOf(GAME_PLAYERS, Player::Computer)) << replayed.errors;
}

// Which record: 1-based, the last by default; blank lines do not count,
// and a link stands for its line.
TEST(RecordAndReplay, TheRecordIsChosenByNumberAndALinkReplays) {
    const Recorded recorded;
    std::string link = "https://example.org/#game=";
    for (char ch : recorded.line) {
        if (ch == ' ') link += "%20";
        else if (ch == '%') link += "%25";
        else if (ch == '=') link += "%3D";
        else link += ch;
    }
    const std::string bad = std::string(RECORD_VERSION) + " level=x";
    const std::string file = bad + "\n\n  \r\n" + link + "\r\n";
    EXPECT_EQ(recorded.replay(file).status, 0);
    EXPECT_EQ(recorded.replay(file, 2).status, 0);
    const Invoked first = recorded.replay(file, 1);
    EXPECT_EQ(first.status, 2);
    EXPECT_EQ(first.errors, "vintorla: " + recorded.recordPath + ":1: record: bad level 'x' (1 to 2147483647)\n");
    EXPECT_EQ(first.output, "");
    const Invoked third = recorded.replay(file, 3);
    EXPECT_EQ(third.status, 2);
    EXPECT_EQ(third.errors, "vintorla: '" + recorded.recordPath + "' holds no record 3 (it holds 2)\n");
    const Invoked none = recorded.replay("\n");
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.errors, "vintorla: '" + recorded.recordPath + "' holds no record\n");
}

// The sample line of the README and the man page is human-wins' record, so
// that what they show is what the program writes.
TEST(RecordAndReplay, TheDocumentedSampleIsARealRecord) {
    const Recorded recorded;
    const std::string top = std::string(TRANSCRIPT_DIR) + "/../..";
    for (const char* document : {"/README.md", "/doc/vintorla.6"}) {
        SCOPED_TRACE(document);
        std::string sample;
        for (std::string line : linesOf(readWholeFile(top + document).value_or(""))) {
            for (std::size_t at; (at = line.find("\\-")) != std::string::npos;) line.erase(at, 1);  // roff's \-
            const std::size_t start = line.find(std::string(RECORD_VERSION) + " level=");
            if (start != std::string::npos && line.find("result=") != std::string::npos) sample = line.substr(start);
        }
        EXPECT_EQ(sample, recorded.line);
    }
}

TEST(RecordAndReplay, ARecordOfAnotherVersionIsRefused) {
    const Recorded recorded;
    const Invoked replayed = recorded.replay("vintorla2" + recorded.line.substr(RECORD_VERSION.size()) + "\n");
    EXPECT_EQ(replayed.status, 2);
    EXPECT_EQ(replayed.errors,
              "vintorla: " + recorded.recordPath + ":1: record: bad version 'vintorla2' (this program reads vintorla1)\n");
    EXPECT_EQ(replayed.output, "");
}

TEST(RecordAndReplay, AMissingReplayFileIsNamed) {
    ScratchDirectory files;
    const std::string path = files.path() + "/none.txt";
    auto program = std::make_unique<Program>();
    const Invoked replayed = invoke(*program, {.replayFile = path.c_str()}, "");
    EXPECT_EQ(replayed.status, 2);
    EXPECT_EQ(replayed.errors, "vintorla: cannot read '" + path + "': No such file or directory\n");
    EXPECT_EQ(replayed.output, "");
}

// Games appended one after the other, each its case's game; the earlier
// lines stay, and a game ended by 0 adds none.
TEST(RecordAndReplay, EachFinishedGameAddsALine) {
    ScratchDirectory files;
    const std::string path = files.path() + "/games.txt";
    std::vector<std::string> lines;
    for (const char* name : {"human-wins", "zero-at-first-prompt", "level-3-computer-wins"}) {
        const std::string dir = std::string(TRANSCRIPT_DIR) + "/" + name;
        ScratchDirectory play;
        if (const auto seed = readWholeFile(dir + "/seed-before")) play.write(SEED_FILE_NAME, *seed);
        auto program = std::make_unique<Program>();
        const Invoked played =
            invoke(*program, {.directory = play.fd(), .recordFile = path.c_str()}, *readWholeFile(dir + "/input"));
        EXPECT_EQ(played.status, 0);
        if (program->recorder.finished()) lines.push_back(lineOf(program->recorder.record()));
    }
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(readWholeFile(path), lines[0] + "\n" + lines[1] + "\n");
    EXPECT_EQ(parsed(lines[0]).result, Result::HumanWon);
    EXPECT_EQ(parsed(lines[1]).result, Result::ComputerWon);
}

// The record file cannot be opened: one line, status 2, nothing played.
TEST(RecordAndReplay, ARecordFileThatCannotBeOpenedStopsTheRunBeforeTheGame) {
    ScratchDirectory play;
    play.write(SEED_FILE_NAME, DECOY_SEED);
    for (const std::string& path : {play.path() + "/no/such/games.txt", play.path()}) {
        auto program = std::make_unique<Program>();
        const Invoked played = invoke(*program, {.directory = play.fd(), .recordFile = path.c_str()}, "\n1\nsi\n4\n");
        EXPECT_EQ(played.status, 2);
        EXPECT_EQ(played.output, "");
        EXPECT_TRUE(played.errors.starts_with("vintorla: cannot open the record file '" + path + "': ")) << played.errors;
        EXPECT_EQ(std::count(played.errors.begin(), played.errors.end(), '\n'), 1);
        EXPECT_EQ(play.read(SEED_FILE_NAME), std::string(DECOY_SEED));
    }
}

// A write that fails at the end: the game's whole output is there, one
// line says the record was not written, status 1.
TEST(RecordAndReplay, ARecordThatCannotBeWrittenEndsWithStatusOne) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const std::string dir = std::string(TRANSCRIPT_DIR) + "/computer-wins";
    ScratchDirectory play;
    auto program = std::make_unique<Program>();
    const Invoked played =
        invoke(*program, {.directory = play.fd(), .recordFile = "/dev/full"}, *readWholeFile(dir + "/input"));
    EXPECT_EQ(played.status, 1);
    EXPECT_TRUE(played.output == *readWholeFile(dir + "/output"));
    EXPECT_EQ(played.errors, "vintorla: cannot write to the record file '/dev/full': No space left on device\n");
    EXPECT_EQ(play.read(SEED_FILE_NAME), readWholeFile(dir + "/seed-after"));
}

// A seed file a record cannot hold, or that is no file: the game is not
// played, the file is left as it was.
TEST(RecordAndReplay, ASeedFileThatCannotBeRecordedStopsTheRunBeforeTheGame) {
    ScratchDirectory files;
    const std::string path = files.path() + "/games.txt";
    {
        ScratchDirectory play;
        const std::string tooLong = std::string(DECOY_SEED) + std::string(SEED_CONTENT_LIMIT, '7');
        play.write(SEED_FILE_NAME, tooLong);
        auto program = std::make_unique<Program>();
        const Invoked played = invoke(*program, {.directory = play.fd(), .recordFile = path.c_str()}, "\n1\n");
        EXPECT_EQ(played.status, 2);
        EXPECT_EQ(played.output, "");
        EXPECT_EQ(played.errors,
                  "vintorla: cannot record the game: the seed file vintorla.num is longer than a record holds "
                  "(4096 bytes)\n");
        EXPECT_EQ(play.read(SEED_FILE_NAME), tooLong);
        EXPECT_FALSE(fs::exists(path)) << "a refused run created its record file";
    }
    {
        ScratchDirectory play;
        fs::create_directory(play.path() + "/" + std::string(SEED_FILE_NAME));
        auto program = std::make_unique<Program>();
        const Invoked played = invoke(*program, {.directory = play.fd(), .recordFile = path.c_str()}, "\n1\n");
        EXPECT_EQ(played.status, 2);
        EXPECT_EQ(played.errors, "vintorla: cannot record the game: the seed file vintorla.num is not a regular file\n");
        EXPECT_FALSE(fs::exists(path)) << "a refused run created its record file";
    }
}

// A seed file there but unreadable (write-only) is not a missing one: the
// game then starts each draw afresh, where a missing file is created once
// and read back. It is refused as a record's seed. Permission bits bind
// only an unprivileged process, so the run is made in one.
TEST(RecordAndReplay, AnUnreadableSeedFileIsNotRecordedAsAMissingOne) {
    ScratchDirectory play;
    ScratchDirectory files;
    play.write(SEED_FILE_NAME, DECOY_SEED);
    ASSERT_EQ(::fchmodat(play.fd(), std::string(SEED_FILE_NAME).c_str(), 0222, 0), 0);
    ASSERT_EQ(::fchmod(play.fd(), 0755), 0);
    ASSERT_EQ(::fchmod(files.fd(), 0777), 0);
    const std::string path = files.path() + "/games.txt";
    const auto result = inUnprivilegedChild([&]() -> std::string {
        auto program = std::make_unique<Program>();
        const Invoked played = invoke(*program, {.directory = play.fd(), .recordFile = path.c_str()}, "\n1\n");
        if (played.status != 2) return "status " + std::to_string(played.status);
        if (!played.output.empty()) return "the game was played";
        if (played.errors != "vintorla: cannot record the game: the seed file vintorla.num cannot be read\n") {
            return "errors: " + played.errors;
        }
        if (fs::exists(path)) return "a refused run created its record file";
        return "";
    });
    if (!result) GTEST_SKIP() << "no unprivileged process to try an unreadable seed file with";
    EXPECT_EQ(*result, "");
}

// A seed file of exactly the limit: recorded whole, held whole in memory,
// and the replay's draws read it as the game's did.
TEST(RecordAndReplay, ASeedFileOfTheWholeLimitReplays) {
    ScratchDirectory play;
    ScratchDirectory files;
    const std::string path = files.path() + "/games.txt";
    // The computer opening at level 1: its first move is drawn at random,
    // from the case's seed line, which the rest does not change.
    const std::string dir = std::string(TRANSCRIPT_DIR) + "/human-wins-computer-first";
    std::string seed = *readWholeFile(dir + "/seed-before");
    seed += std::string(SEED_CONTENT_LIMIT - seed.size(), '\xFF');
    play.write(SEED_FILE_NAME, seed);
    auto program = std::make_unique<Program>();
    const Invoked played =
        invoke(*program, {.directory = play.fd(), .recordFile = path.c_str()}, *readWholeFile(dir + "/input"));
    ASSERT_EQ(played.status, 0) << played.errors;
    ASSERT_TRUE(program->recorder.finished());
    EXPECT_EQ(program->recorder.record().seedContent(), seed);
    EXPECT_EQ(play.read(SEED_FILE_NAME), readWholeFile(dir + "/seed-after"));

    ScratchDirectory elsewhere;
    auto replaying = std::make_unique<Program>();
    const Invoked replayed = invoke(*replaying, {.directory = elsewhere.fd(), .replayFile = path.c_str()}, "");
    EXPECT_EQ(replayed.status, 0) << replayed.errors;
    EXPECT_TRUE(replayed.output == played.output);
    const MemoryFile& memory = replaying->replayedSeed;
    EXPECT_EQ(std::string_view(memory.bytes.data(), memory.length), play.read(SEED_FILE_NAME));
    EXPECT_EQ(std::distance(fs::directory_iterator(elsewhere.path()), fs::directory_iterator{}), 0);
}

// The record file as a game finds it: whatever it holds already, the new
// record goes on a line of its own, in the one write, and replays; a
// record there before stays whole.
struct HeldBefore {
    const char* name;
    std::function<std::string(const std::string& line)> content;
    bool endsItsLine;
    bool firstReplays;
};

class RecordFileHolding : public ::testing::TestWithParam<HeldBefore> {};

TEST_P(RecordFileHolding, TakesTheNewRecordOnALineOfItsOwn) {
    const HeldBefore& c = GetParam();
    const Recorded recorded;
    const std::string before = c.content(recorded.line);
    std::ofstream(recorded.recordPath, std::ios::binary | std::ios::trunc) << before;
    ScratchDirectory play;
    play.write(SEED_FILE_NAME, *readWholeFile(recorded.dir + "/seed-before"));
    auto program = std::make_unique<Program>();
    const Invoked played = invoke(*program, {.directory = play.fd(), .recordFile = recorded.recordPath.c_str()},
                                  *readWholeFile(recorded.dir + "/input"));
    ASSERT_EQ(played.status, 0) << played.errors;
    EXPECT_EQ(readWholeFile(recorded.recordPath), before + (c.endsItsLine ? "" : "\n") + recorded.line + "\n");

    ScratchDirectory elsewhere;
    for (int number : {0, 1}) {
        if (number == 1 && !c.firstReplays) continue;
        auto replaying = std::make_unique<Program>();
        const Invoked replayed = invoke(
            *replaying, {.directory = elsewhere.fd(), .replayFile = recorded.recordPath.c_str(), .replayNumber = number},
            "");
        EXPECT_EQ(replayed.status, 0) << "record " << number << ": " << replayed.errors;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordFileHolding,
    ::testing::Values(HeldBefore{"Nothing", [](const std::string&) { return std::string(); }, true, true},
                      HeldBefore{"ARecord", [](const std::string& l) { return l + "\n"; }, true, true},
                      HeldBefore{"ARecordWithoutItsLineEnd", [](const std::string& l) { return l; }, false, true},
                      HeldBefore{"ARecordEndedByCrLf", [](const std::string& l) { return l + "\r\n"; }, true, true},
                      HeldBefore{"ARecordAndABlank", [](const std::string& l) { return l + "\n "; }, false, true},
                      HeldBefore{"ZeroBytes", [](const std::string&) { return std::string(100, '\0'); }, false,
                                 false},
                      HeldBefore{"ALineEnd", [](const std::string&) { return std::string("\n"); }, true, true}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Console input handed over a line at a time, something done to the
// directory before line `at` goes: another game's draw, as it were.
class LineByLineInput : public std::streambuf {
public:
    LineByLineInput(std::vector<std::string> lines, std::size_t at, std::function<void()> meanwhile)
        : lines_(std::move(lines)), at_(at), meanwhile_(std::move(meanwhile)) {}

protected:
    int_type underflow() override {
        if (gptr() != nullptr && gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (next_ == lines_.size()) return traits_type::eof();
        if (next_ == at_) meanwhile_();
        current_ = lines_[next_++];
        setg(current_.data(), current_.data(), current_.data() + current_.size());
        return traits_type::to_int_type(*gptr());
    }

private:
    std::vector<std::string> lines_;
    std::size_t at_;
    std::function<void()> meanwhile_;
    std::size_t next_ = 0;
    std::string current_;
};

enum class Meanwhile { OtherValue, SameBytes, Removed, LineAdded };

struct ChangedSeedCase {
    const char* name;
    std::size_t beforeLine;  // 0: after the seed file was taken, before any draw
    Meanwhile meanwhile;
    bool changed;
};

class SeedFileMeanwhile : public ::testing::TestWithParam<ChangedSeedCase> {};

// A recorded level-1 game whose seed file someone else rewrites between
// two of its draws: the game plays on to its end, but a record of it
// would not replay, so none is written; one line says so, status 1. The
// same bytes written again change nothing, and the record replays.
TEST_P(SeedFileMeanwhile, LeavesNoRecordThatWouldNotReplay) {
    const ChangedSeedCase& c = GetParam();
    ScratchDirectory play;
    ScratchDirectory files;
    const std::string path = files.path() + "/games.txt";
    const std::string seed = "   2.000000E-001\r\n";
    play.write(SEED_FILE_NAME, seed);
    // Every column in turn until the game ends: a full one is asked again.
    std::vector<std::string> lines = {"\n", "1\n", "si\n"};
    for (int round = 0; round < 42; ++round) {
        for (int column = 1; column <= BOARD_COLUMNS; ++column) lines.push_back(std::to_string(column) + "\n");
    }
    LineByLineInput typed(lines, c.beforeLine, [&] {
        switch (c.meanwhile) {
        case Meanwhile::OtherValue:
            play.write(SEED_FILE_NAME, "   7.123457E-001\r\n");
            break;
        case Meanwhile::SameBytes:
            play.write(SEED_FILE_NAME, *play.read(SEED_FILE_NAME));
            break;
        case Meanwhile::Removed:
            ASSERT_EQ(::unlinkat(play.fd(), std::string(SEED_FILE_NAME).c_str(), 0), 0);
            break;
        case Meanwhile::LineAdded:
            play.write(SEED_FILE_NAME, *play.read(SEED_FILE_NAME) + "   7.123457E-001\r\n");
            break;
        }
    });
    std::istream input(&typed);
    std::ostringstream out;
    std::ostringstream err;
    auto program = std::make_unique<Program>();
    const int status = runRequested(*program, {.directory = play.fd(), .recordFile = path.c_str()}, input, out, err);
    ASSERT_TRUE(program->recorder.finished()) << "the game did not end";
    EXPECT_TRUE(finishedIn(out.str(), Language::Catalan)) << "the game's output is not whole";
    if (c.changed) {
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err.str(), "vintorla: the seed file changed during the game; no record written\n");
        EXPECT_EQ(readWholeFile(path), "");
        return;
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err.str(), "");
    ASSERT_EQ(linesOf(readWholeFile(path).value_or("")).size(), 1U);
    ScratchDirectory elsewhere;
    auto replaying = std::make_unique<Program>();
    const Invoked replayed = invoke(*replaying, {.directory = elsewhere.fd(), .replayFile = path.c_str()}, "");
    EXPECT_EQ(replayed.status, 0) << replayed.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SeedFileMeanwhile,
    ::testing::Values(ChangedSeedCase{"OtherValueAfterTwoColumns", 5, Meanwhile::OtherValue, true},
                      ChangedSeedCase{"OtherValueBeforeTheFirstDraw", 0, Meanwhile::OtherValue, true},
                      ChangedSeedCase{"RemovedAfterTwoColumns", 5, Meanwhile::Removed, true},
                      // Bytes after the line the game reads: the file is not
                      // what the game left, though the draw reads the same.
                      ChangedSeedCase{"LineAddedAfterTwoColumns", 5, Meanwhile::LineAdded, true},
                      ChangedSeedCase{"SameBytesAfterTwoColumns", 5, Meanwhile::SameBytes, false},
                      ChangedSeedCase{"SameBytesBeforeTheFirstDraw", 0, Meanwhile::SameBytes, false}),
    [](const auto& tested) { return std::string(tested.param.name); });

// --record naming the seed file, by its name, a link or a second name of
// the same file, or its name while there is none: refused before the game,
// status 2, the seed file as it was and nothing created.
enum class SeedNamed { ByItsName, BySymbolicLink, ByHardLink, ByItsNameWhileMissing };

class RecordFileNaming : public ::testing::TestWithParam<SeedNamed> {};

TEST_P(RecordFileNaming, TheSeedFileIsRefused) {
    ScratchDirectory play;
    const std::string seedPath = play.path() + "/" + std::string(SEED_FILE_NAME);
    std::string path = seedPath;
    if (GetParam() != SeedNamed::ByItsNameWhileMissing) play.write(SEED_FILE_NAME, DECOY_SEED);
    if (GetParam() == SeedNamed::BySymbolicLink) {
        path = play.path() + "/games.txt";
        fs::create_symlink(seedPath, path);
    } else if (GetParam() == SeedNamed::ByHardLink) {
        path = play.path() + "/games.txt";
        fs::create_hard_link(seedPath, path);
    }
    auto program = std::make_unique<Program>();
    const Invoked played = invoke(*program, {.directory = play.fd(), .recordFile = path.c_str()}, "\n1\nsi\n4\n");
    EXPECT_EQ(played.status, 2);
    EXPECT_EQ(played.output, "");
    EXPECT_EQ(played.errors, "vintorla: cannot open the record file '" + path + "': it is the seed file vintorla.num\n");
    if (GetParam() == SeedNamed::ByItsNameWhileMissing) {
        EXPECT_FALSE(fs::exists(seedPath)) << "a refused run created a file";
    } else {
        EXPECT_EQ(play.read(SEED_FILE_NAME), std::string(DECOY_SEED));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, RecordFileNaming,
                         ::testing::Values(SeedNamed::ByItsName, SeedNamed::BySymbolicLink, SeedNamed::ByHardLink,
                                           SeedNamed::ByItsNameWhileMissing));

// The record file's lines as editors, mailers and big or broken files bring
// them: which replay, and what the others say.
struct ReplayFileCase {
    const char* name;
    std::function<std::string(const std::string& line)> content;
    int number;
    std::string error;  // after "vintorla: " and the file's name; empty: it replays
};

class ReplayFileHolding : public ::testing::TestWithParam<ReplayFileCase> {};

TEST_P(ReplayFileHolding, ReplaysOrSaysWhatIsWrong) {
    const ReplayFileCase& c = GetParam();
    const Recorded recorded;
    const Invoked replayed = recorded.replay(c.content(recorded.line), c.number);
    if (c.error.empty()) {
        EXPECT_EQ(replayed.status, 0) << replayed.errors;
        EXPECT_EQ(replayed.errors, "");
        return;
    }
    EXPECT_EQ(replayed.status, 2);
    EXPECT_EQ(replayed.output, "");
    EXPECT_EQ(replayed.errors, "vintorla: " + recorded.recordPath + c.error + "\n");
}

std::string linkOf(const std::string& line) {
    std::string link = "https://example.org/vintorla/#game=";
    for (char ch : line) {
        if (ch == ' ') link += "%20";
        else if (ch == '%') link += "%25";
        else if (ch == '=') link += "%3D";
        else link += ch;
    }
    return link;
}

const std::string TOO_LONG = ":1: a line longer than any record (65536 bytes)";

INSTANTIATE_TEST_SUITE_P(
    Table, ReplayFileHolding,
    ::testing::Values(
        ReplayFileCase{"ByteOrderMark", [](const std::string& l) { return "\xEF\xBB\xBF" + l + "\r\n"; }, 0, ""},
        ReplayFileCase{"ByteOrderMarkAlone", [](const std::string& l) { return "\xEF\xBB\xBF\r\n" + l + "\r\n"; }, 1,
                       ""},
        ReplayFileCase{"CrLfLines", [](const std::string& l) { return l + "\r\n" + l + "\r\n"; }, 2, ""},
        ReplayFileCase{"BlanksAfterTheResult", [](const std::string& l) { return l + " \t\r\n"; }, 0, ""},
        ReplayFileCase{"LinkInAngleBrackets", [](const std::string& l) { return "<" + linkOf(l) + ">\n"; }, 0, ""},
        ReplayFileCase{"LinkWithParameters", [](const std::string& l) { return linkOf(l) + "&utm=1\n"; }, 0, ""},
        // The file is read no further than the record wanted.
        ReplayFileCase{"RecordBeforeAnEndlessLine",
                       [](const std::string& l) { return l + "\n" + std::string(200000, 'x'); }, 1, ""},
        ReplayFileCase{"EndlessLine", [](const std::string&) { return std::string(200000, 'x'); }, 0, TOO_LONG},
        ReplayFileCase{"ZeroBytes", [](const std::string&) { return std::string(70000, '\0'); }, 0, TOO_LONG},
        ReplayFileCase{"LastRecordAfterAnEndlessLine",
                       [](const std::string& l) { return l + "\n" + std::string(65537, 'x') + "\n" + l + "\n"; }, 0,
                       ":2: a line longer than any record (65536 bytes)"},
        // A line of the limit is read, and is no record.
        ReplayFileCase{"LineOfTheLimit", [](const std::string&) { return std::string(65536, 'x') + "\n"; }, 0,
                       ":1: record: bad version '" + std::string(40, 'x') + "...' (this program reads vintorla1)"}),
    [](const auto& tested) { return std::string(tested.param.name); });

struct RecordOptionCase {
    const char* name;
    std::vector<const char*> arguments;
    Request request;
    const char* record;
    const char* replay;
    int number;
};

class RecordOptions : public ::testing::TestWithParam<RecordOptionCase> {};

TEST_P(RecordOptions, AreParsed) {
    const RecordOptionCase& c = GetParam();
    std::vector<const char*> argv = {"vintorla"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const Options options = parseOptions(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(options.request, c.request);
    if (c.request != Request::Play) return;
    EXPECT_EQ(std::string_view(options.settings.recordFile ? options.settings.recordFile : "-"), c.record);
    EXPECT_EQ(std::string_view(options.settings.replayFile ? options.settings.replayFile : "-"), c.replay);
    EXPECT_EQ(options.settings.replayNumber, c.number);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordOptions,
    ::testing::Values(
        RecordOptionCase{"Record", {"--record", "g.txt"}, Request::Play, "g.txt", "-", 0},
        RecordOptionCase{"RecordInEnglish", {"--lang=en", "--record", "g.txt"}, Request::Play, "g.txt", "-", 0},
        RecordOptionCase{"Replay", {"--replay", "g.txt"}, Request::Play, "-", "g.txt", 0},
        RecordOptionCase{"ReplaySecond", {"--replay", "g.txt", "2"}, Request::Play, "-", "g.txt", 2},
        RecordOptionCase{"ReplayThenLanguage", {"--replay", "g.txt", "--lang=en"}, Request::Play, "-", "g.txt", 0},
        RecordOptionCase{"ReplayNumberThenLanguage", {"--replay", "g.txt", "12", "--lang=en"}, Request::Play, "-",
                         "g.txt", 12},
        RecordOptionCase{"RecordWithoutFile", {"--record"}, Request::Wrong, "", "", 0},
        RecordOptionCase{"ReplayWithoutFile", {"--replay"}, Request::Wrong, "", "", 0},
        RecordOptionCase{"ReplayZero", {"--replay", "g.txt", "0"}, Request::Wrong, "", "", 0},
        RecordOptionCase{"ReplayNotANumber", {"--replay", "g.txt", "x"}, Request::Wrong, "", "", 0},
        RecordOptionCase{"ReplayNegative", {"--replay", "g.txt", "-1"}, Request::Wrong, "", "", 0},
        RecordOptionCase{"ReplayHuge", {"--replay", "g.txt", "99999999999"}, Request::Wrong, "", "", 0},
        RecordOptionCase{"RecordTwice", {"--record", "a", "--record", "b"}, Request::Wrong, "", "", 0},
        RecordOptionCase{"RecordAndReplay", {"--record", "a", "--replay", "b"}, Request::Wrong, "", "", 0},
        RecordOptionCase{"RecordWithHelp", {"--record", "a", "--help"}, Request::Wrong, "", "", 0}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
