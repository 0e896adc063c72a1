/*
 * Drives the console with scripted input and checks what it reads, what it writes and how it
 * fails. Apart from the syntax table, which calls takeIntegerItem directly, the tests build a
 * RunFixture, call the console functions on its run, and compare the outcome, the variable and the
 * output byte for byte. Calls on one console share its unread input, its armed resume point and
 * its open line, so their order within a test matters. A bad line met by an armed read gives
 * Resumed and no report; unarmed, it gives Stopped, and the tables recover the category and number
 * from the printed report.
 */
#include <gtest/gtest.h>

#include "console/console.h"
#include "tests/support.h"

using namespace vintorla;

namespace {

// What one unarmed read gave: a value, or the failure shown by the report.
struct ReadResult {
    IoOutcome outcome;
    // The variable after the read, whether or not the read assigned it.
    std::int32_t value;
    // Category and number are both 0 when the output holds no report.
    int category;
    int number;
};

// Takes the failure from the printed text, not from the console's state, so a read that stops
// without printing its report shows as 0, 0 and fails its table row. For the same reason a Done
// row with 0, 0 also proves that no report was written.
ReadResult failureShownIn(const std::string& output, IoOutcome outcome, std::int32_t value) {
    const auto shown = failureInReport(output);
    if (!shown) return {outcome, value, 0, 0};
    return {outcome, value, shown->category, shown->number};
}

// Runs one read on a fresh console with no resume point armed, so a failure is reported and not
// resumed. The start value is one that no input here spells, which makes an untouched variable
// tell itself apart from an assigned one.
ReadResult readIntegerFrom(const std::string& input, std::int32_t start = -99) {
    RunFixture fixture(input);
    std::int32_t value = start;
    const IoOutcome outcome = readInteger(fixture.run->console, value);
    return failureShownIn(fixture.output(), outcome, value);
}

// ---- reading a line for an integer: blanks, empty lines, line ends, the end
// of input, and what the read does to the variable ----

constexpr std::int32_t BEFORE = -99;  // the variable's value before the read

struct LineCase {
    // Becomes the last part of the test's name, so it must be unique within the table and hold
    // only letters and digits.
    const char* name;
    const char* input;
    IoOutcome outcome;
    std::int32_t variable;  // afterwards; BEFORE when the read leaves it
    int category;           // of the failure report; 0 when none
    int number;
};

class ReadIntegerTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadIntegerTable, GivesTheValueOrTheFailure) {
    const LineCase& c = GetParam();
    const ReadResult result = readIntegerFrom(c.input, BEFORE);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.value, c.variable);
    EXPECT_EQ(result.category, c.category);
    EXPECT_EQ(result.number, c.number);
}

constexpr IoOutcome DONE = IoOutcome::Done;
constexpr IoOutcome STOPPED = IoOutcome::Stopped;

// A null item and a failure both leave BEFORE in the variable; only the outcome separates them.
// One CR before the LF belongs to the line end, so "6\r\n" gives 6, while the second CR in
// "7\r\r\n" stays with the digit and spoils it. The byte 1A ends the input: after digits the line
// still counts, at the start of a line it is the end of input, even with "5" behind it. Its
// literal is split because "\x1a5" would be read as a single escape.
INSTANTIATE_TEST_SUITE_P(
    Lines, ReadIntegerTable,
    ::testing::Values(
        LineCase{"LeadingBlanks", "  5\n", DONE, 5, 0, 0},
        LineCase{"TabsAndBlanks", "\t 5\t\n", DONE, 5, 0, 0},
        LineCase{"RestOfLineIgnored", "2 3\n", DONE, 2, 0, 0},
        LineCase{"EmptyLinesPassedOver", "\n   \n\t\n7\n", DONE, 7, 0, 0},
        LineCase{"CrLfLineEnd", "6\r\n", DONE, 6, 0, 0},
        LineCase{"LastLineWithoutEnd", "6", DONE, 6, 0, 0},
        LineCase{"MarkAfterDigits", "6\x1a", DONE, 6, 0, 0},
        // A null value leaves the variable as it was.
        LineCase{"LoneComma", ",\n", DONE, BEFORE, 0, 0},
        LineCase{"LoneSlash", "/\n", DONE, BEFORE, 0, 0},
        LineCase{"CommaAfterBlanks", "   ,5\n", DONE, BEFORE, 0, 0},
        LineCase{"RepeatCountWithoutValue", "2*\n", DONE, BEFORE, 0, 0},
        // A failed read leaves it too.
        LineCase{"NotAnInteger", "x\n", STOPPED, BEFORE, 14, 1274},
        LineCase{"TwoCrBeforeLf", "7\r\r\n", STOPPED, BEFORE, 14, 1274},
        LineCase{"BadRepeatCount", "*3\n", STOPPED, BEFORE, 17, 1283},
        LineCase{"EndOfInput", "", STOPPED, BEFORE, 3, 1298},
        LineCase{"MarkAtLineStart", "\x1a" "5\n", STOPPED, BEFORE, 3, 1298},
        LineCase{"BlankLinesThenEnd", "\n\n", STOPPED, BEFORE, 3, 1298}),
    [](const auto& tested) { return std::string(tested.param.name); });

// ---- the syntax of one integer item, from its first non-blank character ----

enum class Item { Value, Null, Fails };

// One item's text and what it should give; columns that do not apply to the row's kind hold 0 and
// are not compared.
struct SyntaxCase {
    const char* name;
    const char* text;
    Item item;
    std::int32_t value;  // for Item::Value
    int category;        // for Item::Fails
    int number;
};

class IntegerItemTable : public ::testing::TestWithParam<SyntaxCase> {};

// Both flags are compared on every row, so a failure may not also be marked null, nor a value
// marked as either.
TEST_P(IntegerItemTable, TakesTheValueANullOrAFailure) {
    const SyntaxCase& c = GetParam();
    const IntegerItem item = takeIntegerItem(c.text);
    EXPECT_EQ(item.failed, c.item == Item::Fails);
    EXPECT_EQ(item.isNull, c.item == Item::Null);
    // The value is compared for Item::Value alone; a null or failed item promises nothing about
    // it.
    if (c.item == Item::Value) {
        EXPECT_EQ(item.value, c.value);
    }
    if (c.item == Item::Fails) {
        EXPECT_EQ(item.failure.category, c.category);
        EXPECT_EQ(item.failure.number, c.number);
    }
}

// An item is an optional count and star, then an optional sign, an optional radix and #, then
// digits, the last part optionally in apostrophes. "-16#f" is 15 in radix 16, then negated: -15.
// Missing digits count as 0, so "-" and "16#" give 0, but a count with nothing after it is null.
// The digits alone must stay within 2147483647, which is why "-2147483648" fails although the type
// could hold it. A digit must be below its radix: "8#8" fails. Trouble with the count or its star
// gives category 17, the other failures 14.
INSTANTIATE_TEST_SUITE_P(
    Items, IntegerItemTable,
    ::testing::Values(
        SyntaxCase{"CommaAfter", "5,7", Item::Value, 5, 0, 0},
        SyntaxCase{"SlashAfter", "5/", Item::Value, 5, 0, 0},
        SyntaxCase{"BlankAfter", "2 3", Item::Value, 2, 0, 0},
        SyntaxCase{"PlusSign", "+5", Item::Value, 5, 0, 0},
        SyntaxCase{"Negative", "-12", Item::Value, -12, 0, 0},
        SyntaxCase{"LoneMinus", "-", Item::Value, 0, 0, 0},
        SyntaxCase{"LonePlus", "+", Item::Value, 0, 0, 0},
        SyntaxCase{"Radix16", "16#ff", Item::Value, 255, 0, 0},
        SyntaxCase{"RadixUpperCase", "16#FF", Item::Value, 255, 0, 0},
        SyntaxCase{"Radix2", "2#101", Item::Value, 5, 0, 0},
        SyntaxCase{"Radix36", "36#z", Item::Value, 35, 0, 0},
        SyntaxCase{"SignBeforeRadix", "-16#f", Item::Value, -15, 0, 0},
        SyntaxCase{"RadixWithoutDigits", "16#", Item::Value, 0, 0, 0},
        SyntaxCase{"SignedRadixWithoutDigits", "+16#", Item::Value, 0, 0, 0},
        SyntaxCase{"Largest", "2147483647", Item::Value, 2147483647, 0, 0},
        SyntaxCase{"MostNegativeTypeable", "-2147483647", Item::Value, -2147483647, 0, 0},
        SyntaxCase{"RepeatCount", "3*4", Item::Value, 4, 0, 0},
        SyntaxCase{"ZeroRepeatCount", "0*6", Item::Value, 6, 0, 0},
        SyntaxCase{"RepeatCountAlone", "2*", Item::Null, 0, 0, 0},
        SyntaxCase{"RepeatCountThenComma", "2*,5", Item::Null, 0, 0, 0},
        SyntaxCase{"Quoted", "'3'", Item::Value, 3, 0, 0},
        SyntaxCase{"QuotedEmpty", "''", Item::Value, 0, 0, 0},
        SyntaxCase{"QuotedUnclosed", "'42", Item::Value, 42, 0, 0},
        SyntaxCase{"QuotedThenRest", "'3'x9", Item::Value, 3, 0, 0},
        SyntaxCase{"CountBeforeQuote", "2*'3'", Item::Value, 3, 0, 0},
        // Two apostrophes inside stand for one, which is no digit.
        SyntaxCase{"DoubledApostropheIsOne", "'1''2'", Item::Fails, 0, 14, 1274},
        SyntaxCase{"LetterAfterDigit", "5x", Item::Fails, 0, 14, 1274},
        SyntaxCase{"DecimalPoint", "5.0", Item::Fails, 0, 14, 1274},
        SyntaxCase{"Letter", "x", Item::Fails, 0, 14, 1274},
        SyntaxCase{"ElevenNines", "99999999999", Item::Fails, 0, 14, 1274},
        SyntaxCase{"JustBeyondRange", "2147483648", Item::Fails, 0, 14, 1274},
        SyntaxCase{"MostNegative", "-2147483648", Item::Fails, 0, 14, 1274},
        SyntaxCase{"SecondSign", "+-5", Item::Fails, 0, 14, 1274},
        SyntaxCase{"SignAfterDigit", "5-", Item::Fails, 0, 14, 1274},
        SyntaxCase{"SignAfterRadix", "16#-1", Item::Fails, 0, 14, 1274},
        SyntaxCase{"SecondHash", "16#1#2", Item::Fails, 0, 14, 1274},
        SyntaxCase{"HashWithoutRadix", "#5", Item::Fails, 0, 14, 1274},
        SyntaxCase{"RadixOne", "1#0", Item::Fails, 0, 14, 1274},
        SyntaxCase{"RadixTooLarge", "37#1", Item::Fails, 0, 14, 1274},
        SyntaxCase{"DigitOfAnotherRadix", "8#8", Item::Fails, 0, 14, 1274},
        SyntaxCase{"BlankInsideQuotes", "' 3'", Item::Fails, 0, 14, 1274},
        SyntaxCase{"StarFirst", "*3", Item::Fails, 0, 17, 1283},
        SyntaxCase{"LetterBeforeStar", "x*5", Item::Fails, 0, 17, 1283},
        SyntaxCase{"SignedCount", "+2*5", Item::Fails, 0, 17, 1283},
        SyntaxCase{"DoubleStar", "2**5", Item::Fails, 0, 17, 1283},
        SyntaxCase{"SecondCount", "2*3*4", Item::Fails, 0, 17, 1282}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(ReadInteger, LineOfTheLimitIsReadAndOneMoreFails) {
    // 131 blanks and the digit make 132 characters, the longest line accepted; the blank added
    // further down makes 133. Leading blanks therefore count towards the limit although the item
    // skips them.
    const std::string limit = std::string(131, ' ') + "7";
    EXPECT_EQ(readIntegerFrom(limit + "\n").value, 7);
    EXPECT_EQ(readIntegerFrom(limit + "\r\n").value, 7) << "the CR is not counted";
    const ReadResult tooLong = readIntegerFrom(" " + limit + "\n");
    EXPECT_EQ(tooLong.category, 14);
    EXPECT_EQ(tooLong.number, 1273);
}

// Arming lasts for one failure: the first read uses it up, so the test arms again before the
// second. That second read gets 9, which shows that the failed line "x" was consumed and will not
// be met again.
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

// An armed resume point covers bad data but not the end of input. A caller that retries after
// Resumed therefore cannot loop for ever on exhausted input.
TEST(ReadInteger, EndOfInputReportsEvenWhenArmed) {
    RunFixture fixture("");
    std::int32_t value = 1;
    armResumePoint(fixture.run->console);
    EXPECT_EQ(readInteger(fixture.run->console, value), IoOutcome::Stopped);
    EXPECT_TRUE(fixture.run->console.reported);
}

TEST(ReadInteger, OverLongLineAtAnArmedReadIsReadAgain) {
    // One character over the limit of 132. The second read must give 3: had the surplus "1" been
    // left unread, it would give 1 instead.
    RunFixture fixture(std::string(133, '1') + "\n3\n");
    std::int32_t value = 0;
    armResumePoint(fixture.run->console);
    EXPECT_EQ(readInteger(fixture.run->console, value), IoOutcome::Resumed);
    EXPECT_EQ(readInteger(fixture.run->console, value), IoOutcome::Done);
    EXPECT_EQ(value, 3);
}

TEST(ReadInteger, TheEndMarkIsNeverConsumed) {
    // The first read takes the 4 and stops before the mark. Both later reads meet the mark again
    // and fail; if either consumed it, the 5 behind it would be read and the value would change.
    RunFixture fixture("4\x1a" "5\n");
    Console& console = fixture.run->console;
    std::int32_t value = 0;
    EXPECT_EQ(readInteger(console, value), IoOutcome::Done);
    EXPECT_EQ(value, 4);
    EXPECT_EQ(readInteger(console, value), IoOutcome::Stopped);
    EXPECT_EQ(readInteger(console, value), IoOutcome::Stopped);
    EXPECT_EQ(value, 4);
}

// The length of expected also sets the length of the variable, so width can be tested below, at
// and above it.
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
    // Filled with question marks, which no expected text contains, so a byte the read fails to set
    // shows up, including those that should be padded with blanks.
    std::string variable(expected.size(), '?');
    EXPECT_EQ(readCharacters(fixture.run->console, variable, c.width), IoOutcome::Done);
    EXPECT_EQ(variable, expected);
}

// The field is the first width characters of the line, padded with blanks when the line is
// shorter. A field narrower than the variable is padded on the right: "ab" at width 1 gives "a ".
// A wider one keeps its rightmost characters: "abc" at width 3 into two bytes gives "bc". Leading
// blanks are data here, unlike in an integer read, and bytes above 7F pass through unchanged.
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

// The status in the report is the category in four hex digits: 3 prints as 0003, 14 as 000E. The
// report opens with a line end even though no record was written before it.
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

// The empty second record adds only the line end that closes "first"; the third adds its own and
// then its pieces, joined with nothing between them. The last line end comes from finishConsole,
// which returns 0 as no failure was reported.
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

// With no record open, the read writes no line end, and the empty record that follows writes
// nothing either. The one line end in the output is written for "x".
TEST(WriteRecord, AReadFirstLeavesNoEmptyLine) {
    RunFixture fixture("\n");
    std::string pause(1, ' ');
    readCharacters(fixture.run->console, pause, 1);
    writeRecord(fixture.run->console, {});
    writeRecord(fixture.run->console, {"x"});
    EXPECT_EQ(fixture.output(), "\r\nx");
}

TEST(WriteRecord, LongRecordGoesOnInANewRecordEvery79Characters) {
    // 170 characters, and 300, which with its line ends passes the 256
    // bytes the record is composed in.
    const std::string a79(79, 'a');
    for (auto [length, expected] : std::initializer_list<std::pair<std::size_t, std::string>>{
             {170, a79 + "\r\n" + a79 + "\r\n" + std::string(12, 'a')},
             {300, a79 + "\r\n" + a79 + "\r\n" + a79 + "\r\n" + std::string(63, 'a')}}) {
        // A fresh console for each length, so that no line is open and the output starts with the
        // record itself. 170 splits as 79 + 79 + 12, and 300 as 79 + 79 + 79 + 63.
        RunFixture fixture;
        writeRecord(fixture.run->console, {std::string(length, 'a')});
        EXPECT_EQ(fixture.output(), expected) << length << " characters";
    }
}

// The message is cut to 78 characters, not counting the "? Error: " before it. The fixed words
// take 29, so 49 of the 80 f's remain.
TEST(FailureReport, KeepsLineOpenAndCutsTheMessage) {
    RunFixture fixture;
    Console& console = fixture.run->console;
    writeRecord(console, {"open"});
    stopWithIoReport(console, 11, 1035, std::string(80, 'f'), Statement::WriteReal);
    const std::string message = "Protected file error in file " + std::string(80, 'f');
    EXPECT_EQ(fixture.output(), "open\r\n? Error: " + message.substr(0, 78) +
                                    "\r\n  Error Code 1035, Status  000B\r\n"
                                    "PC = 0005: 000B; SS = 0000, FP = 0000, SP = 0000\r\n");
    // The line counts as open although the report already ended with a line end. finishConsole
    // therefore adds another, which leaves an empty line after the report, and returns 1 because a
    // failure was reported.
    EXPECT_TRUE(console.lineOpen);
    EXPECT_EQ(finishConsole(console), 1);
    EXPECT_EQ(fixture.output().substr(fixture.output().size() - 4), "\r\n\r\n");
}

}  // namespace
