#include <gtest/gtest.h>

#include "console/console.h"
#include "tests/support.h"

namespace {

// What one unarmed read gave: a value, or the failure shown by the report.
struct ReadResult {
    IoOutcome outcome;
    std::int32_t value;
    int category;
    int number;
};

ReadResult failureShownIn(const std::string& output, IoOutcome outcome, std::int32_t value) {
    const auto shown = failureInReport(output);
    if (!shown) return {outcome, value, 0, 0};
    return {outcome, value, shown->category, shown->number};
}

ReadResult readIntegerFrom(const std::string& input, std::int32_t start = -99) {
    RunFixture fixture(input);
    std::int32_t value = start;
    const IoOutcome outcome = readInteger(fixture.run->console, value);
    return failureShownIn(fixture.output(), outcome, value);
}

struct IntegerCase {
    const char* name;
    const char* input;
    std::int32_t value;  // when it succeeds; -99 is the value before the read
    int category;        // 0: succeeds
    int number;
};

class ReadIntegerTable : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(ReadIntegerTable, GivesTheValueOrTheFailure) {
    const IntegerCase& c = GetParam();
    const ReadResult result = readIntegerFrom(c.input);
    if (c.category == 0) {
        EXPECT_EQ(result.outcome, IoOutcome::Done);
        EXPECT_EQ(result.value, c.value);
    } else {
        EXPECT_EQ(result.outcome, IoOutcome::Stopped);
        EXPECT_EQ(result.value, -99) << "a failed read leaves the variable";
        EXPECT_EQ(result.category, c.category);
        EXPECT_EQ(result.number, c.number);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReadIntegerTable,
    ::testing::Values(
        IntegerCase{"LeadingBlanks", "  5\n", 5, 0, 0},
        IntegerCase{"TabsAndBlanks", "\t 5\t\n", 5, 0, 0},
        IntegerCase{"CommaAfter", "5,7\n", 5, 0, 0},
        IntegerCase{"SlashAfter", "5/\n", 5, 0, 0},
        IntegerCase{"PlusSign", "+5\n", 5, 0, 0},
        IntegerCase{"Negative", "-12\n", -12, 0, 0},
        IntegerCase{"LoneMinus", "-\n", 0, 0, 0},
        IntegerCase{"LonePlus", "+\n", 0, 0, 0},
        IntegerCase{"Radix16", "16#ff\n", 255, 0, 0},
        IntegerCase{"RadixUpperCase", "16#FF\n", 255, 0, 0},
        IntegerCase{"Radix2", "2#101\n", 5, 0, 0},
        IntegerCase{"Radix36", "36#z\n", 35, 0, 0},
        IntegerCase{"SignBeforeRadix", "-16#f\n", -15, 0, 0},
        IntegerCase{"RadixWithoutDigits", "16#\n", 0, 0, 0},
        IntegerCase{"SignedRadixWithoutDigits", "+16#\n", 0, 0, 0},
        IntegerCase{"RestOfLineIgnored", "2 3\n", 2, 0, 0},
        IntegerCase{"Largest", "2147483647\n", 2147483647, 0, 0},
        IntegerCase{"MostNegativeTypeable", "-2147483647\n", -2147483647, 0, 0},
        IntegerCase{"EmptyLinesPassedOver", "\n   \n\t\n7\n", 7, 0, 0},
        IntegerCase{"LoneComma", ",\n", -99, 0, 0},
        IntegerCase{"LoneSlash", "/\n", -99, 0, 0},
        IntegerCase{"CommaAfterBlanks", "   ,5\n", -99, 0, 0},
        IntegerCase{"RepeatCount", "3*4\n", 4, 0, 0},
        IntegerCase{"ZeroRepeatCount", "0*6\n", 6, 0, 0},
        IntegerCase{"RepeatCountAlone", "2*\n", -99, 0, 0},
        IntegerCase{"RepeatCountThenComma", "2*,5\n", -99, 0, 0},
        IntegerCase{"Quoted", "'3'\n", 3, 0, 0},
        IntegerCase{"QuotedEmpty", "''\n", 0, 0, 0},
        IntegerCase{"QuotedUnclosed", "'42\n", 42, 0, 0},
        IntegerCase{"QuotedThenRest", "'3'x9\n", 3, 0, 0},
        IntegerCase{"CountBeforeQuote", "2*'3'\n", 3, 0, 0},
        IntegerCase{"CrLfLineEnd", "6\r\n", 6, 0, 0},
        IntegerCase{"LastLineWithoutEnd", "6", 6, 0, 0},
        IntegerCase{"MarkAfterDigits", "6\x1a", 6, 0, 0},
        IntegerCase{"LetterAfterDigit", "5x\n", 0, 14, 1274},
        IntegerCase{"DecimalPoint", "5.0\n", 0, 14, 1274},
        IntegerCase{"Letter", "x\n", 0, 14, 1274},
        IntegerCase{"ElevenNines", "99999999999\n", 0, 14, 1274},
        IntegerCase{"JustBeyondRange", "2147483648\n", 0, 14, 1274},
        IntegerCase{"MostNegative", "-2147483648\n", 0, 14, 1274},
        IntegerCase{"SecondSign", "+-5\n", 0, 14, 1274},
        IntegerCase{"SignAfterDigit", "5-\n", 0, 14, 1274},
        IntegerCase{"SignAfterRadix", "16#-1\n", 0, 14, 1274},
        IntegerCase{"SecondHash", "16#1#2\n", 0, 14, 1274},
        IntegerCase{"HashWithoutRadix", "#5\n", 0, 14, 1274},
        IntegerCase{"RadixOne", "1#0\n", 0, 14, 1274},
        IntegerCase{"RadixTooLarge", "37#1\n", 0, 14, 1274},
        IntegerCase{"DigitOfAnotherRadix", "8#8\n", 0, 14, 1274},
        IntegerCase{"BlankInsideQuotes", "' 3'\n", 0, 14, 1274},
        IntegerCase{"TwoCrBeforeLf", "7\r\r\n", 0, 14, 1274},
        IntegerCase{"StarFirst", "*3\n", 0, 17, 1283},
        IntegerCase{"LetterBeforeStar", "x*5\n", 0, 17, 1283},
        IntegerCase{"SignedCount", "+2*5\n", 0, 17, 1283},
        IntegerCase{"DoubleStar", "2**5\n", 0, 17, 1283},
        IntegerCase{"SecondCount", "2*3*4\n", 0, 17, 1282},
        IntegerCase{"EndOfInput", "", 0, 3, 1298},
        IntegerCase{"MarkAtLineStart", "\x1a" "5\n", 0, 3, 1298},
        IntegerCase{"BlankLinesThenEnd", "\n\n", 0, 3, 1298}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(ReadInteger, LineOfTheLimitIsReadAndOneMoreFails) {
    const std::string limit = std::string(131, ' ') + "7";
    EXPECT_EQ(readIntegerFrom(limit + "\n").value, 7);
    EXPECT_EQ(readIntegerFrom(limit + "\r\n").value, 7) << "the CR is not counted";
    const ReadResult tooLong = readIntegerFrom(" " + limit + "\n");
    EXPECT_EQ(tooLong.category, 14);
    EXPECT_EQ(tooLong.number, 1273);
}

TEST(ReadInteger, ArmedFailureResumesSilentlyAndConsumesTheLine) {
    RunFixture fixture("x\n9\n");
    Console& console = fixture.run->console;
    std::int32_t value = 1;
    armResumePoint(console);
    EXPECT_EQ(readInteger(console, value), IoOutcome::Resumed);
    EXPECT_EQ(value, 1);
    EXPECT_FALSE(console.resumeArmed);
    armResumePoint(console);
    EXPECT_EQ(readInteger(console, value), IoOutcome::Done);
    EXPECT_EQ(value, 9);
    EXPECT_EQ(fixture.output(), "");
}

TEST(ReadInteger, EndOfInputReportsEvenWhenArmed) {
    RunFixture fixture("");
    std::int32_t value = 1;
    armResumePoint(fixture.run->console);
    EXPECT_EQ(readInteger(fixture.run->console, value), IoOutcome::Stopped);
    EXPECT_TRUE(fixture.run->console.reported);
}

TEST(ReadInteger, OverLongLineAtAnArmedReadIsReadAgain) {
    RunFixture fixture(std::string(133, '1') + "\n3\n");
    std::int32_t value = 0;
    armResumePoint(fixture.run->console);
    EXPECT_EQ(readInteger(fixture.run->console, value), IoOutcome::Resumed);
    EXPECT_EQ(readInteger(fixture.run->console, value), IoOutcome::Done);
    EXPECT_EQ(value, 3);
}

TEST(ReadInteger, TheEndMarkIsNeverConsumed) {
    RunFixture fixture("4\x1a" "5\n");
    Console& console = fixture.run->console;
    std::int32_t value = 0;
    EXPECT_EQ(readInteger(console, value), IoOutcome::Done);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(readInteger(console, value), IoOutcome::Stopped);
    EXPECT_EQ(readInteger(console, value), IoOutcome::Stopped);
    EXPECT_EQ(value, 4);
}

struct CharactersCase {
    const char* name;
    const char* input;
    int width;
    const char* expected;  // the variable's bytes
};

class ReadCharactersTable : public ::testing::TestWithParam<CharactersCase> {};

TEST_P(ReadCharactersTable, FillsTheVariableFromTheField) {
    const CharactersCase& c = GetParam();
    RunFixture fixture(c.input);
    const std::string expected = c.expected;
    std::string variable(expected.size(), '?');
    EXPECT_EQ(readCharacters(fixture.run->console, variable, c.width), IoOutcome::Done);
    EXPECT_EQ(variable, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ReadCharactersTable,
    ::testing::Values(CharactersCase{"No", "no\n", 2, "no"},
                      CharactersCase{"NoAndMore", "nothing\n", 2, "no"},
                      CharactersCase{"LoneN", "n\n", 2, "n "},
                      CharactersCase{"Capitals", "NO\n", 2, "NO"},
                      CharactersCase{"Empty", "\n", 2, "  "},
                      CharactersCase{"LeadingBlank", " no\n", 2, " n"},
                      CharactersCase{"AccentedSi", "s\xa1\n", 2, "s\xa1"},
                      CharactersCase{"PauseTakesOne", "whatever\n", 1, "w"},
                      CharactersCase{"PauseEmpty", "\n", 1, " "},
                      CharactersCase{"WidthBelowLength", "ab\n", 1, "a "},
                      CharactersCase{"WidthAboveLengthTakesRightmost", "abc\n", 3, "bc"}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(ReadCharacters, EndOfInputAndOverLongLineReport) {
    RunFixture ended("");
    std::string variable(2, '?');
    EXPECT_EQ(readCharacters(ended.run->console, variable, 2), IoOutcome::Stopped);
    EXPECT_EQ(ended.output(),
              "\r\n? Error: Operation error in file USER\r\n"
              "  Error Code 1298, Status  0003\r\n"
              "PC = 0001: 0003; SS = 0000, FP = 0000, SP = 0000\r\n");
    RunFixture tooLong(std::string(133, 'n') + "\n");
    EXPECT_EQ(readCharacters(tooLong.run->console, variable, 2), IoOutcome::Stopped);
    EXPECT_NE(tooLong.output().find("? Error: Data format error in file USER\r\n"
                                    "  Error Code 1273, Status  000E\r\n"),
              std::string::npos);
}

TEST(WriteRecord, LineEndsComeBeforeTheNextRecordNeverAfter) {
    RunFixture fixture("3\n");
    Console& console = fixture.run->console;
    writeRecord(console, {"first"});
    writeRecord(console, {});
    writeRecord(console, {"a", "b", "c"});
    EXPECT_EQ(fixture.output(), "first\r\n\r\nabc");
    std::int32_t value = 0;
    readInteger(console, value);
    // The read ends the prompt's line; the next record starts under the answer.
    writeRecord(console, {"after"});
    EXPECT_EQ(fixture.output(), "first\r\n\r\nabc\r\nafter");
    EXPECT_EQ(finishConsole(console), 0);
    EXPECT_EQ(fixture.output(), "first\r\n\r\nabc\r\nafter\r\n");
}

TEST(WriteRecord, AReadFirstLeavesNoEmptyLine) {
    RunFixture fixture("\n");
    std::string pause(1, ' ');
    readCharacters(fixture.run->console, pause, 1);
    writeRecord(fixture.run->console, {});
    writeRecord(fixture.run->console, {"x"});
    EXPECT_EQ(fixture.output(), "\r\nx");
}

TEST(WriteRecord, LongRecordGoesOnInANewRecordEvery79Characters) {
    RunFixture fixture;
    const std::string text(170, 'a');
    writeRecord(fixture.run->console, {text});
    EXPECT_EQ(fixture.output(),
              std::string(79, 'a') + "\r\n" + std::string(79, 'a') + "\r\n" + std::string(12, 'a'));
}

TEST(FailureReport, KeepsLineOpenAndCutsTheMessage) {
    RunFixture fixture;
    Console& console = fixture.run->console;
    writeRecord(console, {"open"});
    stopWithIoReport(console, 11, 1035, std::string(80, 'f'), Statement::WriteReal);
    const std::string message = "Protected file error in file " + std::string(80, 'f');
    EXPECT_EQ(fixture.output(), "open\r\n? Error: " + message.substr(0, 78) +
                                    "\r\n  Error Code 1035, Status  000B\r\n"
                                    "PC = 0005: 000B; SS = 0000, FP = 0000, SP = 0000\r\n");
    EXPECT_TRUE(console.lineOpen);
    EXPECT_EQ(finishConsole(console), 1);
    EXPECT_EQ(fixture.output().substr(fixture.output().size() - 4), "\r\n\r\n");
}

}  // namespace
