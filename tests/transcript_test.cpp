// Whole runs against recorded transcripts. Each case is a directory under
// tests/transcripts holding:
//   input        the console input, byte for byte
//   seed-before  the seed file at the start (absent: no seed file)
//   output       the expected console output, byte for byte
//   seed-after   the expected seed file at the end (absent: none)
//   status       the expected exit status
// The expected files are written by a separate command,
// build/test/tests/record_transcripts CASE...; review every such change
// before committing it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support.h"

namespace {

namespace fs = std::filesystem;

std::optional<std::string> readFile(const fs::path& path) { return readWholeFile(path.string()); }

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(TRANSCRIPT_DIR)) {
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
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
    const fs::path dir = fs::path(TRANSCRIPT_DIR) / GetParam();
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

INSTANTIATE_TEST_SUITE_P(Runs, Transcript, ::testing::ValuesIn(caseNames()),
                         [](const auto& tested) {
                             std::string name = tested.param;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
