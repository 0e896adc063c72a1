// Whole runs against recorded transcripts. Each case is a directory under
// tests/transcripts, or under tests/line_ends (the table of line ends the
// console reader meets: LF, CR LF, a CR that no LF follows, Ctrl-Z, the end
// of input inside a line), holding:
//   input        the console input, byte for byte
//   seed-before  the seed file at the start (absent: no seed file)
//   output       the expected console output, byte for byte
//   seed-after   the expected seed file at the end (absent: none)
//   status       the expected exit status
//   args         the options, one a line (absent: none, a Catalan game)
// The expected files are written by a separate command,
// build/test/tests/record_transcripts CASE... (a line-end case by its path);
// review every such change before committing it. tools/ci/windows-test.sh plays
// the same cases with the Windows program under wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "game/dialogue.h"
#include "tests/support.h"

using namespace vintorla;

namespace {

namespace fs = std::filesystem;

std::optional<std::string> readFile(const fs::path& path) { return readWholeFile(path.string()); }


// The first differing line, shown readably, for a failing comparison.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    const auto mismatch = std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    const std::size_t at = static_cast<std::size_t>(mismatch.first - expected.begin());
    const std::size_t from = at < 60 ? 0 : at - 60;
    auto show = [&](const std::string& text) {
        std::string shown;
        for (char ch : text.substr(from, 120)) {
            if (ch == '\r') shown += "\\r";
            else if (ch == '\n') shown += "\\n";
            else shown += ch;
        }
        return shown;
    };
    return "at byte " + std::to_string(at) + "\n expected: " + show(expected) + "\n actual:   " + show(actual);
}

class Transcript : public ::testing::TestWithParam<std::string> {};

TEST_P(Transcript, MatchesByteForByte) {
    const fs::path dir = GetParam();
    ScratchDirectory scratch;
    const auto played = playTranscriptCase(dir.string(), scratch);
    ASSERT_TRUE(played) << "a case needs an input file";
    // Played with every setting its args give, none dropped on the way.
    RunSettings parsed = transcriptCaseSettings(dir.string());
    parsed.directory = scratch.fd();
    EXPECT_TRUE(played->settings == parsed);

    const auto output = readFile(dir / "output");
    const auto status = readFile(dir / "status");
    ASSERT_TRUE(output && status) << "record the case first";
    EXPECT_TRUE(played->session.output == *output) << firstDifference(*output, played->session.output);
    EXPECT_EQ(played->session.status, std::stoi(*status));
    EXPECT_EQ(played->seedAfter, readFile(dir / "seed-after"));
    // The run touches no other file.
    for (const auto& entry : fs::directory_iterator(scratch.path())) {
        EXPECT_EQ(entry.path().filename(), SEED_FILE_NAME);
    }
}

std::string caseName(const ::testing::TestParamInfo<std::string>& tested) {
    std::string name = fs::path(tested.param).filename().string();
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Runs, Transcript, ::testing::ValuesIn(casesIn(TRANSCRIPT_DIR)), caseName);
INSTANTIATE_TEST_SUITE_P(LineEnds, Transcript, ::testing::ValuesIn(casesIn(LINE_END_DIR)), caseName);

// A case's args go through the real parser: the language as the next
// argument, which only the parser takes, reaches the run; args it refuses,
// or that ask for no game, stop the case with the parser's words.
TEST(TranscriptCase, IsPlayedWithEveryOptionOfItsArgs) {
    ScratchDirectory caseDirectory;
    caseDirectory.write("input", "\n1\nsi\n0\n");
    caseDirectory.write("args", "--lang\nen\n");
    ScratchDirectory scratch;
    const auto played = playTranscriptCase(caseDirectory.path(), scratch);
    ASSERT_TRUE(played);
    EXPECT_TRUE(played->settings == (RunSettings{.language = Language::English, .directory = scratch.fd()}));
    ScratchDirectory englishScratch;
    EXPECT_EQ(played->session, playSession("\n1\nsi\n0\n", englishScratch, Language::English));
}

TEST(TranscriptCase, ArgsThatPlayNoGameStopIt) {
    const std::pair<const char*, const char*> refusals[] = {
        {"--bogus\n", "args: vintorla: unknown option '--bogus'"},
        {"--lang=fr\n", "args: vintorla: unknown language 'fr'"},
        {"--lang=en\n--lang=en\n", "args: vintorla: --lang given twice"},
        {"--help\n", "args: asks for no game: Usage: vintorla "},
    };
    for (const auto& [args, says] : refusals) {
        ScratchDirectory caseDirectory;
        caseDirectory.write("input", "\n1\nsi\n0\n");
        caseDirectory.write("args", args);
        ScratchDirectory scratch;
        try {
            playTranscriptCase(caseDirectory.path(), scratch);
            ADD_FAILURE() << args << "was played";
        } catch (const std::invalid_argument& refused) {
            EXPECT_NE(std::string(refused.what()).find(says), std::string::npos) << refused.what();
        }
    }
}

// The Catalan cases, those without options, line ends included.
std::vector<std::string> catalanCases() {
    std::vector<std::string> cases;
    for (const char* top : {TRANSCRIPT_DIR, LINE_END_DIR}) {
        for (const std::string& dir : casesIn(top)) {
            if (!fs::exists(fs::path(dir) / "args")) cases.push_back(dir);
        }
    }
    return cases;
}

// Output in another language turned back into Catalan: every line that is
// one of its records becomes the Catalan record.
std::string inCatalan(const std::string& englishOutput, const Dialogue& says) {
    const auto english = recordsOf(says);
    const auto catalan = recordsOf(dialogueIn(Language::Catalan));
    std::string result;
    std::size_t from = 0;
    while (from < englishOutput.size()) {
        std::size_t end = englishOutput.find("\r\n", from);
        if (end == std::string::npos) end = englishOutput.size();
        const std::string_view line(englishOutput.data() + from, end - from);
        const auto found = std::find(english.begin(), english.end(), line);
        result += found == english.end() ? line : catalan[static_cast<std::size_t>(found - english.begin())];
        result += englishOutput.substr(end, 2);
        from = end + 2;
    }
    return result;
}

class InEveryLanguage : public ::testing::TestWithParam<std::string> {};

// The words are all that the language changes: the same input gives the
// same game, status and seed file in every language of the table, and the
// Catalan bytes once its records are put back.
TEST_P(InEveryLanguage, PlaysTheSameGame) {
    const fs::path dir = GetParam();
    const auto input = readFile(dir / "input");
    ASSERT_TRUE(input);
    const auto seed = readFile(dir / "seed-before");
    ScratchDirectory catalanScratch;
    if (seed) catalanScratch.write(SEED_FILE_NAME, *seed);
    const Session catalan = playSession(*input, catalanScratch, Language::Catalan);
    ASSERT_EQ(languages().front().language, Language::Catalan);
    for (const LanguageRow& row : languages().subspan(1)) {
        ScratchDirectory otherScratch;
        if (seed) otherScratch.write(SEED_FILE_NAME, *seed);
        const Session other = playSession(*input, otherScratch, row.language);
        EXPECT_NE(other.output, catalan.output) << row.code << ": every run writes the title screen, in its language";
        EXPECT_EQ(other.status, catalan.status) << row.code;
        EXPECT_EQ(otherScratch.read(SEED_FILE_NAME), catalanScratch.read(SEED_FILE_NAME)) << row.code;
        const std::string backInCatalan = inCatalan(other.output, *row.says);
        EXPECT_TRUE(backInCatalan == catalan.output) << row.code << ": " << firstDifference(catalan.output, backInCatalan);
    }
}

INSTANTIATE_TEST_SUITE_P(CatalanInputs, InEveryLanguage, ::testing::ValuesIn(catalanCases()), caseName);

}  // namespace
