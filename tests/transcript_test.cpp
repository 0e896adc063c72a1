// Whole runs against recorded transcripts. Each case is a directory under
// tests/transcripts, or under tests/line_ends (the table of line ends the
// console reader meets: LF, CR LF, a CR that no LF follows, Ctrl-Z, the end
// of input inside a line), holding:
//   input        the console input, byte for byte
//   seed-before  the seed file at the start (absent: no seed file)
//   output       the expected console output, byte for byte
//   seed-after   the expected seed file at the end (absent: none)
//   status       the expected exit status
// The expected files are written by a separate command,
// build/test/tests/record_transcripts CASE... (a line-end case by its path);
// review every such change before committing it. tools/windows-test.sh plays
// the same cases with the Windows program under wine.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support.h"

namespace {

namespace fs = std::filesystem;

std::optional<std::string> readFile(const fs::path& path) { return readWholeFile(path.string()); }

// The case directories under `top`, in order.
std::vector<std::string> casesIn(const char* top) {
    std::vector<std::string> cases;
    for (const auto& entry : fs::directory_iterator(top)) {
        if (entry.is_directory()) cases.push_back(entry.path().string());
    }
    std::sort(cases.begin(), cases.end());
    return cases;
}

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
    const auto input = readFile(dir / "input");
    ASSERT_TRUE(input) << "a case needs an input file";

    ScratchDirectory scratch;
    if (const auto seed = readFile(dir / "seed-before")) scratch.write("vintorla.num", *seed);
    const Session session = playSession(*input, scratch);
    const auto seedAfter = scratch.read("vintorla.num");

    const auto output = readFile(dir / "output");
    const auto status = readFile(dir / "status");
    ASSERT_TRUE(output && status) << "record the case first";
    EXPECT_TRUE(session.output == *output) << firstDifference(*output, session.output);
    EXPECT_EQ(session.status, std::stoi(*status));
    EXPECT_EQ(seedAfter, readFile(dir / "seed-after"));
    // The run touches no other file.
    for (const auto& entry : fs::directory_iterator(scratch.path())) {
        EXPECT_EQ(entry.path().filename(), "vintorla.num");
    }
}

std::string caseName(const ::testing::TestParamInfo<std::string>& tested) {
    std::string name = fs::path(tested.param).filename().string();
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Runs, Transcript, ::testing::ValuesIn(casesIn(TRANSCRIPT_DIR)), caseName);
INSTANTIATE_TEST_SUITE_P(LineEnds, Transcript, ::testing::ValuesIn(casesIn(LINE_END_DIR)), caseName);

}  // namespace
