#include "game/random_column.h"

#include <cmath>
#include <limits>

#include "console/seed_channel.h"

#if defined(VINTORLA_SOFTWARE_LONG_DOUBLE) || !(__LDBL_MANT_DIG__ == 64 || __LDBL_MANT_DIG__ == 113)
#include <boost/multiprecision/cpp_bin_float.hpp>
#endif

namespace vintorla {

// Every expression is evaluated in Extended in the order written, and rounded
// to float when stored. The draw is defined in the x87 format (64-bit
// significand, round to nearest even); binary128 (113 bits: WebAssembly,
// ARM64 Linux) gives the same singles, as tools/measure/draw_arithmetic.cpp shows by
// trying every single in [0, 1) in both formats. Where long double is
// neither (plain double as on macOS for ARM, MSVC or x86-64 with
// -mlong-double-64; double-double), Extended is Boost's software type with
// the x87 significand, which the same tool compares with the x87 format over
// every single. Nothing here then touches long double, so no library call
// is made with a long double whose layout the library does not share.
#if defined(VINTORLA_SOFTWARE_LONG_DOUBLE) || !(__LDBL_MANT_DIG__ == 64 || __LDBL_MANT_DIG__ == 113)
using Extended = boost::multiprecision::cpp_bin_float_double_extended;
#else
using Extended = long double;
// A 64- or 113-bit format with another exponent range stops the build.
static_assert(std::numeric_limits<long double>::min_exponent == -16381 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "the draw arithmetic needs the x87 or the binary128 long double");
#endif
static_assert(std::numeric_limits<float>::is_iec559, "the draw works on IEEE 754 singles");

float nextSeedValue(float seedValue) {
    const Extended s = static_cast<Extended>(seedValue);
    return static_cast<float>((Extended(1) - s) * static_cast<Extended>(LOGISTIC_RATE) * s);
}

Hundredfold splitHundredfold(float seedValue) {
    seedValue = static_cast<float>(Extended(100) * static_cast<Extended>(seedValue));
    const auto integerPart = static_cast<std::int32_t>(seedValue);
    return {integerPart, static_cast<float>(static_cast<Extended>(seedValue) - static_cast<Extended>(integerPart))};
}

std::int32_t shapeToColumn(float fraction) {
    if (fraction > SHAPE_SPLIT) {
        const float p = std::pow(fraction, SHAPE_EXPONENT);
        return static_cast<std::int32_t>(Extended(7) * static_cast<Extended>(p) + Extended(1));
    }
    const float e = static_cast<float>(Extended(1) / static_cast<Extended>(SHAPE_EXPONENT));
    const float p = std::pow(fraction, e);
    return static_cast<std::int32_t>(Extended(1) + Extended(7) * static_cast<Extended>(p));
}

namespace {

// Neither flag set: the acceptance test's first rule, tested in the draw
// loop itself since most drawn columns pass by it.
bool unflagged(const SideState& side, int c) {
    const auto column = static_cast<std::size_t>(c);
    return side.unsafeColumns[column] != 1 && side.reservedColumns[column] != 1;
}

// Take an unflagged column; when every open column is flagged, one that is
// only reserved; when every open column is unsafe, any.
bool passesAcceptanceTest(const Position& position, const SideState& side, int c) {
    const auto column = static_cast<std::size_t>(c);
    if (unflagged(side, c)) return true;
    int unsafeCount = 0;
    int openCount = 0;
    int flaggedCount = 0;
    for (int k = 1; k <= BOARD_COLUMNS; ++k) {
        const auto i = static_cast<std::size_t>(k);
        if (side.unsafeColumns[i] == 1) ++unsafeCount;
        if (side.reservedColumns[i] == 1 || side.unsafeColumns[i] == 1) ++flaggedCount;
        if (heightOf(position, k) < BOARD_ROWS) ++openCount;
    }
    if (unsafeCount == openCount) return true;
    return flaggedCount == openCount && side.unsafeColumns[column] != 1;
}


// Loads SeedValue from the file, or recreates the file. False: run ended.
bool loadSeedValue(DrawState& run) {
    RandomState& random = run.random;
    random.seedValue = 0.0F;
    armResumePoint(run.console);
    IoOutcome outcome = openFileChannel(run.console, run.channel, SEED_FILE_NAME, OpenMode::Existing);
    if (outcome == IoOutcome::Done) outcome = readReal(run.console, run.channel, random.seedValue);
    if (outcome == IoOutcome::Stopped) return false;
    // A value outside 0..1 would make the fraction negative: such a file is
    // unreadable like any other.
    if (outcome == IoOutcome::Done && random.seedValue >= 0.0F && random.seedValue <= 1.0F) {
        if (random.seedValue == 0.0F) random.seedValue = SEED_IF_ZERO;
        return true;
    }
    if (openFileChannel(run.console, run.channel, SEED_FILE_NAME, OpenMode::Create) != IoOutcome::Done) {
        return false;
    }
    random.seedValue = SEED_NEW_FILE;
    return writeReal(run.console, run.channel, random.seedValue) == IoOutcome::Done;
}

// Rewrites the file with the value of this pass. No resume point: a failure ends the run.
bool saveSeed(DrawState& run) {
    return openFileChannel(run.console, run.channel, SEED_FILE_NAME, OpenMode::Existing) == IoOutcome::Done &&
           writeReal(run.console, run.channel, run.random.savedSeed) == IoOutcome::Done &&
           closeFileChannel(run.console, run.channel) == IoOutcome::Done;
}

}  // namespace

std::optional<Column> pickRandomColumn(DrawState& run, const Position& position, const SideState& side) {
    RandomState& random = run.random;
    if (!loadSeedValue(run)) return std::nullopt;
    for (int pass = 1;; ++pass) {
        if (closeFileChannel(run.console, run.channel) != IoOutcome::Done) return std::nullopt;
        random.seedValue = nextSeedValue(random.seedValue);
        random.savedSeed = random.seedValue;
        random.seedValue = splitHundredfold(random.seedValue).fraction;
        if (!saveSeed(run)) return std::nullopt;
        const Column drawn = shapeToColumn(random.seedValue);
        if (heightOf(position, drawn) < BOARD_ROWS &&
            (unflagged(side, drawn) || passesAcceptanceTest(position, side, drawn))) {
            return drawn;
        }
        if (pass == DRAW_PASS_LIMIT) break;
    }
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        if (heightOf(position, c) < BOARD_ROWS && passesAcceptanceTest(position, side, c)) return c;
    }
    return std::nullopt;  // unreachable while a column has room: some open column always passes
}

}  // namespace vintorla
