/*
 * Checks the two directions of the console's real number text: a single formatted as an output
 * field, and an input token read back as a single or refused with a category and number. Two value
 * tables pin each direction separately, with exact expected text, values and failure codes. A last
 * test joins them, carrying a value through the seed sequence of the game and requiring that each
 * written text survives being read and written again. The seed file depends on this, since a draw
 * writes its value as text and a later draw starts from what it reads there.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "console/real_text.h"
#include "game/random_column.h"

using namespace vintorla;

namespace {

// Copies the formatted text into a string of its own, so the result does not depend on the local
// buffer once this returns.
std::string field(float value) {
    RealField buffer{};
    return std::string(formatRealField(value, buffer));
}

// The text is the whole field, leading blanks or minus sign included, so a change of width fails
// as a change of digits does.
struct FieldCase {
    const char* name;
    float value;
    const char* text;
};

class WriteRealTable : public ::testing::TestWithParam<FieldCase> {};

TEST_P(WriteRealTable, SevenDigitsHalfUp) {
    EXPECT_EQ(field(GetParam().value), GetParam().text);
}

// Zero and values from 1 up to eight integer digits take the fixed form, 17 characters wide with
// seven decimals; the small fractions and values of nine or more digits take the exponent form, 14
// wide. Both keep seven significant digits: 12345678 becomes 12345680, and 12345675, held exactly
// by a single, is a tie at the seventh digit and goes up to 12345680. In 9.9999997e-5 the rounding
// carries through all the digits, so the exponent rises from -005 to -004.
INSTANTIATE_TEST_SUITE_P(
    Values, WriteRealTable,
    ::testing::Values(FieldCase{"NewFileValue", 0.3F, " 3.000000E-001"},
                      FieldCase{"FirstLogistic", 0.798000038F, " 7.980000E-001"},
                      FieldCase{"SecondLogistic", 0.612544835F, " 6.125448E-001"},
                      FieldCase{"LargestLogistic", 0.95F, " 9.500000E-001"},
                      FieldCase{"RoundsUpInTheLastDigit", 0.9999999F, " 9.999999E-001"},  // ...9999988
                      FieldCase{"CarryOutOfTheFirstDigit", 9.9999997e-5F, " 1.000000E-004"},
                      FieldCase{"SmallExponent", 1.0e-10F, " 1.000000E-010"},
                      FieldCase{"Negative", -0.3F, "-3.000000E-001"},
                      FieldCase{"Zero", 0.0F, "         .0000000"},
                      FieldCase{"One", 1.0F, "        1.0000000"},
                      FieldCase{"FixedForm", 123.456F, "      123.4560000"},
                      FieldCase{"EightDigitsFixed", 12345678.0F, " 12345680.0000000"},
                      FieldCase{"HalfUpAboveTwoToThe23", 12345675.0F, " 12345680.0000000"},
                      FieldCase{"NineDigitsExponent", 1.0e8F, " 1.000000E+008"},
                      FieldCase{"TenDigitsExponent", 1.0e9F, " 1.000000E+009"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The value counts only when the category is 0; otherwise only the category and number are
// compared.
struct RealCase {
    const char* name;
    const char* token;
    float value;  // when it is read
    int category; // 0: read
    int number;
};

class ReadRealTable : public ::testing::TestWithParam<RealCase> {};

TEST_P(ReadRealTable, AcceptsOnlyADecimalReal) {
    const RealCase& c = GetParam();
    const RealItem item = takeRealItem(c.token);
    if (c.category == 0) {
        // The fatal check comes first, so that value or failure is looked at only when the item is
        // of that kind.
        ASSERT_FALSE(item.failed);
        EXPECT_EQ(item.value, c.value);
    } else {
        ASSERT_TRUE(item.failed);
        EXPECT_EQ(item.failure.category, c.category);
        EXPECT_EQ(item.failure.number, c.number);
    }
}

// A minus after the digits starts an exponent, so 1.5-3 is 0.0015, but a plus there does not, and
// 5+3 is refused. Reading ends at a blank or comma. The range is one-sided: 1e-60 quietly becomes
// 0, while 3.5e38, above the largest single, is an error. Apostrophes have their own category and
// number.
INSTANTIATE_TEST_SUITE_P(
    Tokens, ReadRealTable,
    ::testing::Values(
        RealCase{"WrittenForm", "3.000000E-001", 0.3F, 0, 0},
        RealCase{"WorkedExample", "7.980000E-001", 0.798F, 0, 0},
        RealCase{"WrittenZero", ".0000000", 0.0F, 0, 0},
        RealCase{"Zero", "0", 0.0F, 0, 0},
        RealCase{"One", "1", 1.0F, 0, 0},
        RealCase{"MinusInsideIsExponent", "1.5-3", 0.0015F, 0, 0},
        RealCase{"ExponentD", "2.5D-1", 0.25F, 0, 0},
        RealCase{"ExponentLowerD", "2.5d-1", 0.25F, 0, 0},
        RealCase{"ExponentPlus", "2.5E+1", 25.0F, 0, 0},
        RealCase{"ExponentNoSign", "2.5e1", 25.0F, 0, 0},
        RealCase{"LeadingPoint", "+.5", 0.5F, 0, 0},
        RealCase{"TrailingPoint", "5.", 5.0F, 0, 0},
        RealCase{"NegativeExponentForm", "-1.5-3", -0.0015F, 0, 0},
        RealCase{"RestAfterBlankIgnored", "0.5 junk", 0.5F, 0, 0},
        RealCase{"RestAfterCommaIgnored", "0.5,9", 0.5F, 0, 0},
        RealCase{"Underflow", "1e-60", 0.0F, 0, 0},
        RealCase{"LargestSingle", "3.4028235e38", std::numeric_limits<float>::max(), 0, 0},
        RealCase{"Word", "hola", 0, 14, 1236},
        RealCase{"LonePoint", ".", 0, 14, 1236},
        RealCase{"LoneSign", "-", 0, 14, 1236},
        RealCase{"TwoPoints", "1.2.3", 0, 14, 1236},
        RealCase{"ExponentWithoutDigits", "1e", 0, 14, 1236},
        RealCase{"ExponentSignOnly", "1e+", 0, 14, 1236},
        RealCase{"PlusInsideIsNoExponent", "5+3", 0, 14, 1236},
        RealCase{"MinusWithoutDigits", "1.5-", 0, 14, 1236},
        RealCase{"MinusAfterExponentLetter", "1e-5-3", 0, 14, 1236},
        RealCase{"RepeatCountNotRecognised", "2*0.5", 0, 14, 1236},
        RealCase{"EndMarkIsOrdinary", "0.3\x1a", 0, 14, 1236},
        RealCase{"Infinity", "inf", 0, 14, 1236},
        RealCase{"Hexadecimal", "0x1p-2", 0, 14, 1236},
        RealCase{"BeyondSingleRange", "1e39", 0, 14, 1236},
        RealCase{"JustBeyondLargest", "3.5e38", 0, 14, 1236},
        RealCase{"InApostrophes", "'0.3'", 0, 17, 1283}),
    [](const auto& tested) { return std::string(tested.param.name); });

// 1e-40 lies below the smallest normal single, about 1.18e-38, yet is still representable with
// fewer bits; a reader that flushed such values to zero would fail here.
TEST(ReadReal, SubnormalValuesAreKept) {
    const RealItem item = takeRealItem("1e-40");
    ASSERT_FALSE(item.failed);
    EXPECT_GT(item.value, 0.0F);
    EXPECT_EQ(std::fpclassify(item.value), FP_SUBNORMAL);
}

TEST(RealText, WrittenValuesReadBackToTheirSevenDigits) {
    // Along the logistic sequence: writing and reading back is stable after
    // one trip, and stays within half a unit of the 7th digit.
    float value = SEED_NEW_FILE;
    for (int i = 0; i < 200; ++i) {
        value = nextSeedValue(value);
        const std::string text = field(value);
        // Drops the sign column, blank for these positive values, because the token must start at
        // the number itself.
        const RealItem back = takeRealItem(text.substr(1));
        ASSERT_FALSE(back.failed) << text;
        EXPECT_EQ(field(back.value), text);
        // Half a unit of the 7th significant digit, plus the half unit in
        // the last place that reading the decimal back as a single may add.
        const double unit = std::pow(10.0, std::floor(std::log10(static_cast<double>(value))) - 6.0);
        // The gap to the next single above; the values stay below 1, so stepping towards 2 goes
        // upwards. For 0.798 the unit is 1e-7, which allows 5e-8 plus half this gap.
        const double lastPlace =
            static_cast<double>(std::nextafter(back.value, 2.0F)) - static_cast<double>(back.value);
        EXPECT_LE(std::fabs(static_cast<double>(back.value) - static_cast<double>(value)),
                  0.5 * unit + 0.5 * lastPlace)
            << text;
        // The next pass starts from the fraction of 100 times the unrounded value, not from the
        // one read back: 0.798000038 gives 0.800003052.
        value = splitHundredfold(value).fraction;
        // A zero would stay zero in the sequence, and its logarithm is not finite, so it is
        // replaced before the next pass.
        if (value == 0.0F) value = SEED_IF_ZERO;
    }
}

}  // namespace
