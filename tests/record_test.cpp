// The record line: written, read back, and refused with the field named.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <variant>
#include <vector>

#include "game/record.h"

using namespace vintorla;

namespace {

// A whole level-1 game the human wins: 7 moves, the human opening.
constexpr std::string_view HUMAN_WINS = "4142434";
// The computer opens and wins on the first column: X at 1 four times.
constexpr std::string_view COMPUTER_WINS = "1213141";
// 42 moves, no four: three columns of alternating pairs, then the same shifted.
constexpr std::string_view DRAW = "121212343434565656777777212121434343656565";

// Joins the version and the given fields with exactly one blank, so a case that passes text
// starting with a blank gets two in a row. The refusal table relies on this for an empty word
// where the level should stand.
std::string line(std::string_view rest) { return std::string(RECORD_VERSION) + " " + std::string(rest); }

struct GoodLine {
    // Becomes the test's name through the lambda at the end of the table, so it must be unique
    // there and hold only letters, digits and underscores, as gtest demands.
    const char* name;
    // Must be spelled exactly as the writer spells it, with upper-case hex digits and escapes only
    // where they are needed, because the test also compares the written line with this text. Other
    // spellings that merely read the same belong in the SameRecord table.
    std::string text;
    std::int32_t level;
    Side first;
    // Separates `noseed` (false) from `seed=` with nothing after it (true). In both cases the seed
    // content is empty, so the content alone could not tell them apart.
    bool seedFileExists;
    // The decoded bytes, not the escaped form. A std::string rather than a C string, since the
    // content may hold a NUL.
    std::string seed;
    std::string_view moves;
    Result result;
};

class GoodRecordLine : public ::testing::TestWithParam<GoodLine> {};

// Each good line reads as its fields, and writing them back gives the line.
TEST_P(GoodRecordLine, ReadsAsItsFieldsAndIsWrittenBackTheSame) {
    const GoodLine& c = GetParam();
    const auto parsed = parseRecordLine(c.text);
    // gtest evaluates the streamed part only when the check fails, and then the variant holds the
    // error text. With a good record the same std::get would throw. The ASSERT form also leaves
    // the test before the next line asks for a record that is not there.
    ASSERT_TRUE(std::holds_alternative<GameRecord>(parsed)) << std::get<std::string>(parsed);
    const GameRecord& record = std::get<GameRecord>(parsed);
    EXPECT_EQ(record.level, c.level);
    EXPECT_EQ(record.first, c.first);
    EXPECT_EQ(record.seedFileExists, c.seedFileExists);
    EXPECT_EQ(record.seedContent(), c.seed);
    std::string moves;
    // Turns column numbers back into the digits of the line, 4 into '4', so that a mismatch prints
    // as a readable game.
    for (Column column : record.playedMoves()) moves += static_cast<char>('0' + column);
    EXPECT_EQ(moves, c.moves);
    EXPECT_EQ(record.result, c.result);
    RecordLine written{};
    EXPECT_EQ(writeRecordLine(record, written), c.text);
}

// In UsualSeed the text `%20%203.0...` is two escaped blanks followed by a 3: an escape takes
// exactly two hex digits. EscapedBytes passes the length 15 with its literal because the content
// has a NUL as its sixth byte; without the count the string would end there, and adding or
// removing a byte means changing the count. HighestLevel is the largest 32-bit signed value, and
// the refusal table holds the number just above it.
INSTANTIATE_TEST_SUITE_P(
    Table, GoodRecordLine,
    ::testing::Values(
        GoodLine{"UsualSeed", line("level=1 first=human seed=%20%203.000000E-001%0D%0A moves=4142434 result=human"),
                 1, Side::Human, true, "  3.000000E-001\r\n", HUMAN_WINS, Result::HumanWon},
        GoodLine{"NoSeedFile", line("level=4 first=computer noseed moves=1213141 result=computer"), 4,
                 Side::Computer, false, "", COMPUTER_WINS, Result::ComputerWon},
        GoodLine{"EmptySeedFile", line("level=2 first=computer seed= moves=1213141 result=computer"), 2,
                 Side::Computer, true, "", COMPUTER_WINS, Result::ComputerWon},
        GoodLine{"HighestLevel", line("level=2147483647 first=human noseed moves=4142434 result=human"),
                 2147483647, Side::Human, false, "", HUMAN_WINS, Result::HumanWon},
        GoodLine{"Draw", line("level=3 first=human noseed moves=" + std::string(DRAW) + " result=draw"), 3,
                 Side::Human, false, "", DRAW, Result::Draw},
        // The escape itself, a blank, a tab, bytes above 0x7F, a NUL, and the
        // '#' that would make the line a link.
        // '~' is the last byte kept as it is; DEL, the one after it, is escaped.
        GoodLine{"SeedRangeTop", line("level=1 first=human seed=~%7F%0A moves=4142434 result=human"), 1,
                 Side::Human, true, "~\x7F\n", HUMAN_WINS, Result::HumanWon},
        GoodLine{"EscapedBytes",
                 line("level=1 first=human seed=%25%20%09%80%FF%00a=b%23game= moves=4142434 result=human"), 1,
                 Side::Human, true, std::string("% \t\x80\xFF\0a=b#game=", 15), HUMAN_WINS, Result::HumanWon}),
    [](const auto& tested) { return std::string(tested.param.name); });

struct BadLine {
    const char* name;
    std::string text;
    // The whole message, compared character by character, so rewording an error in the parser
    // means changing these rows too. Quoted input is cut to 40 characters followed by `...`, and a
    // tab is shown as `?`.
    std::string error;
};

class BadRecordLine : public ::testing::TestWithParam<BadLine> {};

TEST_P(BadRecordLine, IsRefusedNamingTheField) {
    const BadLine& c = GetParam();
    const auto parsed = parseRecordLine(c.text);
    // Prints the input if it was wrongly accepted, as there is then no error text to show.
    ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << "accepted: " << c.text;
    EXPECT_EQ(std::get<std::string>(parsed), c.error);
}

// Starts with a blank so it can be put straight after the seed field. Its game is won by the side
// that opens, so it is valid only with `first=human`; rows using it with another value expect the
// refusal to come from an earlier field.
const std::string TAIL = " moves=4142434 result=human";

// With a win, the last mover is the winner, so an odd number of moves means the winner opened:
// 4142434 has 7, while 21213141 has 8 and is won by the side that moved second. In 2562334174211
// the computer holds the second row in columns 2, 3 and 4 after move 10, and move 12 in column 1
// completes the four, which leaves move 13 as the one too many. A column holds six, so the seventh
// 1 in 1111111 is refused. Limits are tried one step beyond: 4097 seed bytes and 43 moves.
INSTANTIATE_TEST_SUITE_P(
    Table, BadRecordLine,
    ::testing::Values(
        BadLine{"Empty", "", "record: bad version '' (this program reads vintorla1)"},
        BadLine{"OtherVersion", "vintorla2 level=1 first=human noseed" + TAIL,
                "record: bad version 'vintorla2' (this program reads vintorla1)"},
        BadLine{"NoLevel", line("first=human noseed" + TAIL), "record: no level field where 'first=human' stands"},
        BadLine{"LineEndsEarly", line("level=1"), "record: no first field"},
        BadLine{"LetterLevel", line("level=x first=human noseed" + TAIL), "record: bad level 'x' (1 to 2147483647)"},
        BadLine{"ZeroLevel", line("level=0 first=human noseed" + TAIL), "record: bad level '0' (1 to 2147483647)"},
        BadLine{"SignedLevel", line("level=+1 first=human noseed" + TAIL), "record: bad level '+1' (1 to 2147483647)"},
        BadLine{"LeadingZeroLevel", line("level=01 first=human noseed" + TAIL),
                "record: bad level '01' (1 to 2147483647)"},
        BadLine{"LevelTooHigh", line("level=2147483648 first=human noseed" + TAIL),
                "record: bad level '2147483648' (1 to 2147483647)"},
        BadLine{"EmptyLevel", line("level= first=human noseed" + TAIL), "record: bad level '' (1 to 2147483647)"},
        BadLine{"BadFirst", line("level=1 first=Human noseed" + TAIL),
                "record: bad first 'Human' (human or computer)"},
        BadLine{"NoSeed", line("level=1 first=human" + TAIL), "record: no seed field where 'moves=4142434' stands"},
        BadLine{"SeedWithBareByte", line("level=1 first=human seed=a\tb" + TAIL),
                "record: bad seed 'a?b' (only ! to ~ but % and #, and %XX)"},
        BadLine{"SeedWithCutEscape", line("level=1 first=human seed=0.5%0" + TAIL),
                "record: bad seed '0.5%0' (only ! to ~ but % and #, and %XX)"},
        BadLine{"SeedWithBadEscape", line("level=1 first=human seed=%G0" + TAIL),
                "record: bad seed '%G0' (only ! to ~ but % and #, and %XX)"},
        BadLine{"SeedWithBareHash", line("level=1 first=human seed=0.5#" + TAIL),
                "record: bad seed '0.5#' (only ! to ~ but % and #, and %XX)"},
        BadLine{"SeedTooLong", line("level=1 first=human seed=" + std::string(4097, '5') + TAIL),
                "record: bad seed '" + std::string(40, '5') + "...' (longer than 4096 bytes)"},
        BadLine{"NoMoves", line("level=1 first=human noseed result=human"),
                "record: no moves field where 'result=human' stands"},
        BadLine{"ColumnEight", line("level=1 first=human noseed moves=4142438 result=human"),
                "record: bad moves '4142438' (columns 1 to 7)"},
        BadLine{"ColumnZero", line("level=1 first=human noseed moves=0142434 result=human"),
                "record: bad moves '0142434' (columns 1 to 7)"},
        BadLine{"FullColumn", line("level=1 first=human noseed moves=1111111 result=human"),
                "record: bad moves '1111111' (column 1 full at move 7)"},
        BadLine{"MoveAfterTheFour", line("level=1 first=human noseed moves=41424345 result=human"),
                "record: bad moves '41424345' (the game was over before move 8)"},
        BadLine{"GameNotOver", line("level=1 first=human noseed moves=414243 result=human"),
                "record: bad moves '414243' (the game is not over after 6 moves)"},
        BadLine{"TooManyMoves", line("level=1 first=human noseed moves=" + std::string(DRAW) + "1 result=draw"),
                "record: bad moves '" + std::string(DRAW.substr(0, 40)) + "...' (more than 42)"},
        BadLine{"NoResult", line("level=1 first=human noseed moves=4142434"), "record: no result field"},
        BadLine{"BadResult", line("level=1 first=human noseed moves=4142434 result=won"),
                "record: bad result 'won' (human, computer or draw)"},
        // The human opened, so the four in column 4 is the human's.
        // With a win, the count of moves says whether the winner opened, so
        // the first field is named.
        BadLine{"ResultAgainstTheMoves", line("level=1 first=human noseed moves=4142434 result=computer"),
                "record: first=human does not fit the moves and result=computer (7 moves: the winner opened)"},
        BadLine{"WinnerByTheOpener", line("level=1 first=computer noseed moves=4142434 result=human"),
                "record: first=computer does not fit the moves and result=human (7 moves: the winner opened)"},
        BadLine{"WinOfTheOneWhoDidNotOpen", line("level=1 first=computer noseed moves=21213141 result=computer"),
                "record: first=computer does not fit the moves and result=computer (8 moves: the winner did not "
                "open)"},
        BadLine{"WinThatIsADraw", line("level=1 first=human noseed moves=" + std::string(DRAW) + " result=human"),
                "record: bad result 'human' (the moves end in draw)"},
        // Moves after the computer's four in the first column.
        BadLine{"MovesAfterTheComputersFour",
                line("level=4 first=human seed=%20%20%206.500000E-001%0D%0A moves=2562334174211 result=computer"),
                "record: bad moves '2562334174211' (the game was over before move 13)"},
        BadLine{"DrawThatIsAWin", line("level=1 first=human noseed moves=4142434 result=draw"),
                "record: bad result 'draw' (the moves end in human)"},
        BadLine{"TextAfter", line("level=1 first=human noseed" + TAIL + " extra"),
                "record: text after the result: 'extra'"},
        BadLine{"TwoSpaces", line("level=1  first=human noseed" + TAIL), "record: no first field"},
        BadLine{"BlankAfterTheVersion", line(" level=1 first=human noseed" + TAIL), "record: no level field"},
        BadLine{"LeadingBlank", " " + line("level=1 first=human noseed" + TAIL),
                "record: bad version '' (this program reads vintorla1)"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// Leaves the seed fields at their defaults, which stand for a missing seed file; callers that want
// a seed set it afterwards. Nothing is checked here, so the moves must form a finished game that
// agrees with the opener and the result, or reading the written line back will fail.
GameRecord recordOf(std::int32_t level, Side first, std::string_view moves, Result result) {
    GameRecord record;
    record.level = level;
    record.first = first;
    // Appends through moveCount, which relies on a new record starting at zero. The digit '4'
    // becomes column 4.
    for (char ch : moves) record.moves[record.moveCount++] = ch - '0';
    record.result = result;
    return record;
}

// Every byte value in the seed, a seed of the whole limit, and an empty one:
// what is written reads back as the same record.
TEST(RecordRoundTrip, AnyContentReadsBackAsWritten) {
    std::vector<GameRecord> records;
    GameRecord everyByte = recordOf(7, Side::Human, HUMAN_WINS, Result::HumanWon);
    everyByte.seedFileExists = true;
    // Puts each byte at the index equal to its value, from 0 to 255, so control bytes, the escape
    // character and bytes above 0x7F are all covered by one record.
    for (int b = 0; b < 256; ++b) everyByte.seed[everyByte.seedLength++] = static_cast<char>(b);
    records.push_back(everyByte);
    GameRecord full = recordOf(2147483647, Side::Computer, COMPUTER_WINS, Result::ComputerWon);
    full.seedFileExists = true;
    // Both '%' and the newline need an escape, so each content byte takes three characters in the
    // line. That makes the seed field as long as it can get, which is what the check against
    // RECORD_LINE_LIMIT below needs.
    for (std::size_t i = 0; i < SEED_CONTENT_LIMIT; ++i) full.seed[full.seedLength++] = i % 3 == 0 ? '%' : '\n';
    records.push_back(full);
    GameRecord empty = recordOf(1, Side::Human, DRAW, Result::Draw);
    empty.seedFileExists = true;
    records.push_back(empty);
    // Differs from the record before it only in seedFileExists. The last check of this test takes
    // these two by index, 2 and 3, so a record added earlier in the list would shift them.
    records.push_back(recordOf(1, Side::Human, DRAW, Result::Draw));

    for (const GameRecord& record : records) {
        // Declared before the view that receives the written text and in the same scope, so the
        // buffer lasts as long as the text is used.
        RecordLine written{};
        const std::string_view text = writeRecordLine(record, written);
        EXPECT_LE(text.size(), RECORD_LINE_LIMIT);
        // Without a seed file the line has no ` seed=`; find would return npos, and adding 6 would
        // wrap round to 5, a meaningless start.
        if (record.seedFileExists) {
            // The 6 is the length of ` seed=`, so from is the first character of the value.
            // Searching for ` moves=` with its blank finds the true end, because a blank inside
            // the seed is escaped. For the empty seed the two positions meet and the loop does not
            // run.
            const std::size_t from = text.find(" seed=") + 6;
            for (char ch : text.substr(from, text.find(" moves=") - from)) {
                // '%' is let through because it opens every escape; a stray one would show up when
                // the line is parsed below.
                EXPECT_TRUE(ch >= '!' && ch <= '~' && ch != '#') << "a byte the seed field should escape: " << int(ch);
            }
        }
        const auto parsed = parseRecordLine(text);
        ASSERT_TRUE(std::holds_alternative<GameRecord>(parsed)) << std::get<std::string>(parsed);
        EXPECT_TRUE(std::get<GameRecord>(parsed) == record) << text;
    }
    // The missing file and the empty one stay apart.
    EXPECT_FALSE(records[2] == records[3]);
}

// What encodeURIComponent leaves as it is; everything else as %XX.
std::string encodeUriComponent(std::string_view text) {
    constexpr std::string_view KEPT = "-_.!~*'()";
    std::string encoded;
    for (char ch : text) {
        // A plain char may be negative for bytes above 0x7F. std::isalnum is undefined for such
        // values, and the shift below would give a wrong index into the hex digits.
        const auto byte = static_cast<unsigned char>(ch);
        if (std::isalnum(byte) != 0 || KEPT.find(ch) != std::string_view::npos) {
            encoded += ch;
        } else {
            // The high four bits give the first digit and the low four the second: a blank, 0x20,
            // becomes `%20`. A '%' already in the record line becomes `%25`, so an escaped blank
            // in the seed ends up as `%2520` in a link.
            constexpr std::string_view HEX = "0123456789ABCDEF";
            encoded += '%';
            encoded += HEX[byte >> 4U];
            encoded += HEX[byte & 0xFU];
        }
    }
    return encoded;
}

// A shared link holds the line encoded as the page encodes it; around it a
// message may stand, and after the fragment nothing is part of it.
TEST(RecordLink, ReadsAsTheLineItHolds) {
    const std::string text = line("level=3 first=computer seed=%20%20%208.813679E-001%0D%0A moves=1213141 result=computer");
    const auto direct = parseRecordLine(text);
    ASSERT_TRUE(std::holds_alternative<GameRecord>(direct)) << std::get<std::string>(direct);
    const std::string link = "https://example.org/vintorla/#game=" + encodeUriComponent(text);
    // A blank would end the link early in a message, so every blank between the fields has to be
    // encoded.
    EXPECT_EQ(link.find(' '), std::string::npos);
    // The link is tried alone, inside a sentence with a carriage return at its end, and with a
    // newline after it. All three must give the record that the plain line gives.
    for (const std::string& shared : {link, "Look: " + link + " (a good one)\r", link + "\n"}) {
        const auto parsed = parseRecordOrLink(shared);
        ASSERT_TRUE(std::holds_alternative<GameRecord>(parsed)) << std::get<std::string>(parsed);
        EXPECT_TRUE(std::get<GameRecord>(parsed) == std::get<GameRecord>(direct)) << shared;
    }
    // A line is a line; a damaged link or one from another version says so.
    EXPECT_TRUE(std::holds_alternative<GameRecord>(parseRecordOrLink(text)));
    // The last '%' belongs to the `%3D` after `result`. Keeping only two characters from there
    // leaves `%3`, an escape one digit short. The error quotes the first 40 characters of the
    // encoded text, not the decoded line.
    EXPECT_EQ(std::get<std::string>(parseRecordOrLink(link.substr(0, link.rfind('%') + 2))),
              "record: bad link '" + encodeUriComponent(text).substr(0, 40) +
                  "...' (a % without two hex digits, or too long)");
    // Skips the nine characters of `vintorla1` and puts another version in their place. The link
    // itself decodes well, so the refusal is the same one a plain line would get.
    const std::string other = "https://example.org/#game=" + encodeUriComponent("vintorla0" + text.substr(9));
    EXPECT_EQ(std::get<std::string>(parseRecordOrLink(other)),
              "record: bad version 'vintorla0' (this program reads vintorla1)");
}

// The same record as editors, mailers and other tools bring it.
struct SameRecordCase {
    const char* name;
    std::string text;
};

class SameRecord : public ::testing::TestWithParam<SameRecordCase> {};

// The record every row is compared with. SAMPLE_LINK must carry the same fields, so a change here
// has to be made there and in the rows that spell the line out.
const std::string SAMPLE =
    line("level=3 first=computer seed=%20%20%208.813679E-001%0D%0A moves=1213141 result=computer");
// Written out by hand instead of built with encodeUriComponent, so a mistake in that helper cannot
// hide one in the reader. The seed is escaped twice: its blank is `%20` in the line and `%2520`
// here.
const std::string SAMPLE_LINK =
    "https://example.org/#game=vintorla1%20level%3D3%20first%3Dcomputer%20seed%3D%2520%2520%25208.813679E-001%250D"
    "%250A%20moves%3D1213141%20result%3Dcomputer";

TEST_P(SameRecord, ReadsAsTheLineDoes) {
    const auto expected = parseRecordLine(SAMPLE);
    ASSERT_TRUE(std::holds_alternative<GameRecord>(expected)) << std::get<std::string>(expected);
    const auto parsed = parseRecordOrLink(GetParam().text);
    ASSERT_TRUE(std::holds_alternative<GameRecord>(parsed)) << std::get<std::string>(parsed);
    // Compares records, not text, so spellings the writer would not produce can still count as the
    // same.
    EXPECT_TRUE(std::get<GameRecord>(parsed) == std::get<GameRecord>(expected));
}

// `%2e` is read as a dot although the writer has no need to escape one, and hex digits may be
// lower case. In a link, '>' and '&' end the record: encoding turns both into escapes, so a bare
// one cannot belong to it, and even the `%41` after the '&' is ignored. Blanks and tabs after the
// result are accepted, also as `%20` in a link, while other text there is refused in the table of
// bad lines.
INSTANTIATE_TEST_SUITE_P(
    Table, SameRecord,
    ::testing::Values(
        SameRecordCase{"Line", SAMPLE},
        SameRecordCase{"BlankAfterTheResult", SAMPLE + " "},
        SameRecordCase{"TabAfterTheResult", SAMPLE + "\t"},
        SameRecordCase{"BlanksAndTabsAfterTheResult", SAMPLE + " \t \t"},
        SameRecordCase{"LowerCaseEscapes",
                       line("level=3 first=computer seed=%20%20%208%2e813679E-001%0d%0a moves=1213141 result=computer")},
        SameRecordCase{"Link", SAMPLE_LINK},
        SameRecordCase{"LinkInAngleBrackets", "<" + SAMPLE_LINK + ">"},
        SameRecordCase{"LinkInAngleBracketsInText", "See <" + SAMPLE_LINK + ">, my best game."},
        SameRecordCase{"LinkWithParametersAfter", SAMPLE_LINK + "&utm=1"},
        SameRecordCase{"LinkWithParametersAfterInBrackets", "<" + SAMPLE_LINK + "&utm_source=mail&x=%41>"},
        SameRecordCase{"LinkWithLowerCaseEscapes",
                       "https://example.org/#game=vintorla1%20level%3d3%20first%3dcomputer%20seed%3d%2520%2520%25208"
                       ".813679E-001%250d%250a%20moves%3d1213141%20result%3dcomputer"},
        SameRecordCase{"LinkWithABlankAfterTheResult", SAMPLE_LINK + "%20"}),
    [](const auto& tested) { return std::string(tested.param.name); });

struct MovesCase {
    const char* name;
    Side first;
    std::string_view moves;
    // Either the result or the bare reason. parseRecordLine shows the same reasons in brackets
    // after `record: bad moves`, so the wording is shared by both tables.
    std::variant<Result, std::string> judged;
};

class JudgedMoves : public ::testing::TestWithParam<MovesCase> {};

TEST_P(JudgedMoves, GiveTheResultOrWhatIsWrong) {
    const MovesCase& c = GetParam();
    std::vector<Column> moves;
    for (char ch : c.moves) moves.push_back(ch - '0');
    // Variants are equal only if they hold the same alternative with the same value, so an error
    // can never pass for a result.
    EXPECT_EQ(judgeMoves(c.first, moves), c.judged);
}

// The first two rows play the same moves with a different opener, which alone decides whose four
// it is. In Diagonal the human opens and gets column 1 at height 1, column 2 at height 2, column 3
// at height 3 and, with move 11, column 4 at height 4; the row after it adds a twelfth move, which
// is refused. An empty list of moves is reported as an unfinished game.
INSTANTIATE_TEST_SUITE_P(
    Table, JudgedMoves,
    ::testing::Values(
        MovesCase{"HumanFour", Side::Human, HUMAN_WINS, Result::HumanWon},
        MovesCase{"SameMovesComputerOpened", Side::Computer, HUMAN_WINS, Result::ComputerWon},
        MovesCase{"Diagonal", Side::Human, "12233434144", Result::HumanWon},
        MovesCase{"MoveAfterTheFour", Side::Human, "122334341445", std::string("the game was over before move 12")},
        MovesCase{"Draw", Side::Computer, DRAW, Result::Draw},
        MovesCase{"None", Side::Human, "", std::string("the game is not over after 0 moves")},
        MovesCase{"FullColumn", Side::Human, "1111111", std::string("column 1 full at move 7")}),
    [](const auto& tested) { return std::string(tested.param.name); });

}  // namespace
