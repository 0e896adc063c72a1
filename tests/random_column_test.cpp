#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "console/real_text.h"

#include "game/random_column.h"
#include "tests/support.h"

using namespace vintorla;

namespace {

const std::string NAME(SEED_FILE_NAME);

std::string seedLine(const char* field) { return std::string("  ") + field + "\r\n"; }

struct PassCase {
    const char* name;
    float start;     // the working value the pass starts from
    float logistic;  // the value written to the file
    std::int32_t integerPart;  // of 100 times the logistic value
    float fraction;
    std::int32_t column;
};

class DrawPass : public ::testing::TestWithParam<PassCase> {};

TEST_P(DrawPass, WorkedExamples) {
    const PassCase& c = GetParam();
    const float logistic = nextSeedValue(c.start);
    EXPECT_EQ(logistic, c.logistic);
    const Hundredfold parts = splitHundredfold(logistic);
    EXPECT_EQ(parts.fraction, c.fraction);
    EXPECT_EQ(parts.integerPart, c.integerPart);
    EXPECT_EQ(shapeToColumn(parts.fraction), c.column);
}

INSTANTIATE_TEST_SUITE_P(
    Passes, DrawPass,
    ::testing::Values(PassCase{"NewFile", SEED_NEW_FILE, 0.798000038F, 79, 0.800003052F, 5},
                      PassCase{"ReadBack", 0.798F, 0.612544835F, 61, 0.254482269F, 4},
                      PassCase{"ZeroInTheFile", SEED_IF_ZERO, 0.911999941F, 91, 0.199996948F, 4},
                      PassCase{"OneInTheFile", 1.0F, 0.0F, 0, 0.0F, 1},
                      // In plain double the product lands on a midpoint
                      // between two singles and rounds to the other one.
                      PassCase{"DoubleWouldRoundOtherwise", 0x1.7faaa6p-37F, 0x1.6c7bb6p-35F, 0,
                               0x1.1cc0a6p-28F, 1},
                      // A logistic value below the smallest normal single.
                      PassCase{"SubnormalLogistic", 0x1p-128F, 0x1.e66668p-127F, 0, 0x1.7c0002p-120F, 1}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(DrawArithmetic, ShapingCoversTheColumnsOfEachSide) {
    // Above the split: 2..7; at or below it: 1..5.
    EXPECT_EQ(shapeToColumn(0.5F), 5);
    EXPECT_EQ(shapeToColumn(0.50000006F), 2);
    EXPECT_EQ(shapeToColumn(0.99999994F), 7);
    EXPECT_EQ(shapeToColumn(0.25F), 4);
    EXPECT_EQ(shapeToColumn(1.0e-7F), 1);
    // The reciprocal exponent is stored as a single first: with the exact
    // 1/1.9 this fraction would give column 4.
    EXPECT_EQ(shapeToColumn(0.199914411F), 3);
}

struct Drawn {
    std::int32_t column;
    std::optional<std::string> seedFile;
    std::string output;
    bool ok;
};

// The draw on this run's seed file, for a position and the side's flags.
struct Drawing {
    Position position;
    SideState side;
};

std::optional<Column> drawOn(Run& run, const Drawing& drawing) {
    return pickRandomColumn(run, drawing.position, drawing.side);
}

Drawn draw(std::optional<std::string> seedFile, const std::function<void(Drawing&)>& setUp = {}) {
    ScratchDirectory directory;
    if (seedFile) directory.write(NAME, *seedFile);
    RunFixture fixture("", directory.fd());
    Drawing drawing;
    if (setUp) setUp(drawing);
    const std::optional<Column> column = drawOn(*fixture.run, drawing);
    return {column.value_or(0), directory.read(NAME), fixture.output(), column.has_value()};
}

struct SeedCase {
    const char* name;
    std::optional<std::string> before;
    std::int32_t column;
    std::string after;
};

class SeedFileTable : public ::testing::TestWithParam<SeedCase> {};

TEST_P(SeedFileTable, DrawsAndRewritesTheFile) {
    const SeedCase& c = GetParam();
    const Drawn drawn = draw(c.before);
    EXPECT_TRUE(drawn.ok);
    EXPECT_EQ(drawn.column, c.column);
    EXPECT_EQ(drawn.seedFile, c.after);
    EXPECT_EQ(drawn.output, "") << "nothing is written to the console";
}

INSTANTIATE_TEST_SUITE_P(
    Files, SeedFileTable,
    ::testing::Values(
        SeedCase{"Missing", std::nullopt, 5, seedLine(" 7.980000E-001")},
        SeedCase{"Empty", "", 5, seedLine(" 7.980000E-001")},
        SeedCase{"Word", "hola\r\n", 5, seedLine(" 7.980000E-001")},
        SeedCase{"AboveOne", "1.5\r\n", 5, seedLine(" 7.980000E-001")},
        SeedCase{"BelowZero", "-0.1\r\n", 5, seedLine(" 7.980000E-001")},
        SeedCase{"TooLong", std::string(140, '1') + "\r\n", 5, seedLine(" 7.980000E-001")},
        SeedCase{"ReadBack", seedLine(" 7.980000E-001"), 4, seedLine(" 6.125448E-001")},
        SeedCase{"Zero", "0\r\n", 4, seedLine(" 9.119999E-001")},
        SeedCase{"NegativeZero", "-0\r\n", 4, seedLine(" 9.119999E-001")},
        SeedCase{"NullValue", ",\r\n", 4, seedLine(" 9.119999E-001")},
        SeedCase{"One", "1\r\n", 1, seedLine("         .0000000")},
        SeedCase{"WrittenZero", seedLine("         .0000000"), 4, seedLine(" 9.119999E-001")}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(PickRandomColumn, FullColumnIsDrawnAgainFromTheFraction) {
    // From 0.3: 0.798 (fraction 0.800003) draws 5, full; 0.607993 (fraction
    // 0.79930) draws 5 again; 0.6095915 (fraction 0.95915) draws 7. Each pass
    // starts from the last fraction, and the file keeps the last value.
    const Drawn drawn = draw(std::nullopt, [](Drawing& game) { fillColumn(game.position, 5); });
    EXPECT_EQ(drawn.column, 7);
    EXPECT_EQ(drawn.seedFile, seedLine(" 6.095915E-001"));
}

// The acceptance test of the drawn column. From a new seed file the passes
// draw 5, 5, 7, 4, ... (see FullColumnIsDrawnAgainFromTheFraction).
struct AcceptanceCase {
    const char* name;
    std::vector<int> full;
    std::vector<int> unsafe;
    std::vector<int> reserved;
    std::int32_t column;
};

class AcceptanceTable : public ::testing::TestWithParam<AcceptanceCase> {};

TEST_P(AcceptanceTable, KeepsTheFirstDrawnColumnThatPasses) {
    const AcceptanceCase& c = GetParam();
    const Drawn drawn = draw(std::nullopt, [&](Drawing& game) {
        for (int k : c.full) fillColumn(game.position, k);
        for (int k : c.unsafe) game.side.unsafeColumns[static_cast<std::size_t>(k)] = 1;
        for (int k : c.reserved) game.side.reservedColumns[static_cast<std::size_t>(k)] = 1;
    });
    EXPECT_TRUE(drawn.ok);
    EXPECT_EQ(drawn.column, c.column);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, AcceptanceTable,
    ::testing::Values(
        AcceptanceCase{"OnlyTheUnflaggedColumnIsAccepted", {}, {1, 2, 4, 5, 6, 7}, {}, 3},
        AcceptanceCase{"ReservedPassedOverWhileAnUnflaggedOneIsOpen", {}, {}, {5}, 7},
        AcceptanceCase{"EveryOpenColumnUnsafeTakesTheFirstDrawn", {}, {1, 2, 3, 4, 5, 6, 7}, {}, 5},
        AcceptanceCase{"AFullColumnIsNotAnOpenOne", {1}, {2, 3, 4, 5, 6, 7}, {}, 5},
        AcceptanceCase{"EveryOpenColumnFlaggedTakesOnlyAReservedOne", {}, {1, 2, 3, 4, 5, 7}, {6}, 6}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Draws that never reach a column that passes: after DRAW_PASS_LIMIT passes
// the first open column that passes is taken, and the file keeps the value
// of the last pass.
struct BoundCase {
    const char* name;
    std::string before;
    std::vector<int> full;
    std::vector<int> unsafe;
    std::int32_t column;
    std::string after;
};

class DrawBoundTable : public ::testing::TestWithParam<BoundCase> {};

TEST_P(DrawBoundTable, TakesTheFirstColumnThatPassesAfterTheLastPass) {
    const BoundCase& c = GetParam();
    const Drawn drawn = draw(c.before, [&](Drawing& game) {
        for (int k : c.full) fillColumn(game.position, k);
        for (int k : c.unsafe) game.side.unsafeColumns[static_cast<std::size_t>(k)] = 1;
    });
    EXPECT_TRUE(drawn.ok);
    EXPECT_EQ(drawn.column, c.column);
    EXPECT_EQ(drawn.seedFile, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, DrawBoundTable,
    ::testing::Values(
        // A file holding 1 gives the fraction 0, and column 1 for ever after.
        BoundCase{"FractionZeroDrawsOnlyColumnOne", "1\r\n", {1}, {2}, 3, seedLine("         .0000000")},
        // From 0.971775 the passes fall into a cycle of 27 values that never
        // draws column 1, the only one that passes: the file holds the value
        // of pass 1000, so any other bound (but a multiple of 27 away) leaves
        // another value.
        BoundCase{"CycleWithoutTheOnlyColumnThatPassesStopsAtPass1000", seedLine(" 9.717750E-001"), {},
                  {2, 3, 4, 5, 6, 7}, 1, seedLine(" 3.213195E-001")}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A later draw of the same game opens the file again and must read what the
// earlier draw wrote, whatever that draw's opening met at the file's end: a
// last line without its line end, or one empty line (then the file is
// recreated). The later draw of the run is compared with a first draw from
// a fresh run on the file as the earlier draw left it.
struct LaterDrawCase {
    const char* name;
    std::string before;
    std::string afterFirst;  // what the earlier draw leaves
    std::string afterLater;
};

class LaterDraw : public ::testing::TestWithParam<LaterDrawCase> {};

TEST_P(LaterDraw, ReadsWhatTheEarlierDrawWrote) {
    const LaterDrawCase& c = GetParam();
    ScratchDirectory directory;
    directory.write(NAME, c.before);
    RunFixture fixture("", directory.fd());
    ASSERT_TRUE(drawOn(*fixture.run, Drawing{}).has_value());
    const auto first = directory.read(NAME);
    ASSERT_EQ(first, c.afterFirst);
    const std::optional<Column> column = drawOn(*fixture.run, Drawing{});
    ASSERT_TRUE(column.has_value());
    const Drawn fresh = draw(*first);
    EXPECT_EQ(*column, fresh.column);
    EXPECT_EQ(directory.read(NAME), fresh.seedFile);
    EXPECT_EQ(directory.read(NAME), c.afterLater);
    EXPECT_EQ(fixture.output(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, LaterDraw,
    ::testing::Values(
        // 0.5 draws 0.95, whose fraction 0 draws column 1; the later draw
        // starts from 0.95, not from a new file's 0.3.
        LaterDrawCase{"LastLineWithoutLineEnd", "0.5", seedLine(" 9.500000E-001"), seedLine(" 1.805000E-001")},
        LaterDrawCase{"OneEmptyLine", "\r\n", seedLine(" 7.980000E-001"), seedLine(" 6.125448E-001")},
        LaterDrawCase{"OneEmptyLineLfOnly", "\n", seedLine(" 7.980000E-001"), seedLine(" 6.125448E-001")}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(PickRandomColumn, ReadOnlySeedFileStopsWithTheReport) {
    ScratchDirectory directory;
    directory.write(NAME, seedLine(" 7.980000E-001"));
    ASSERT_EQ(::fchmodat(directory.fd(), NAME.c_str(), 0444, 0), 0);
    ASSERT_EQ(::fchmod(directory.fd(), 0755), 0);
    const auto result = inUnprivilegedChild([&]() -> std::string {
        RunFixture fixture("", directory.fd());
        if (drawOn(*fixture.run, Drawing{})) return "the run went on";
        const auto shown = failureInReport(fixture.output());
        if (!shown) return "no failure report";
        if (shown->message != "Protected file error in file " + NAME) return "report: " + shown->message;
        return "";
    });
    if (!result) GTEST_SKIP() << "no unprivileged process to try a read-only file with";
    EXPECT_EQ(*result, "");
    EXPECT_EQ(directory.read(NAME), seedLine(" 7.980000E-001"));
}

}  // namespace
