// The tables of words: one shape, one layout, code page 437 bytes, each
// record the bytes listed for it.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <stdexcept>
#include <string>

#include "console/console.h"
#include "game/dialogue.h"

using namespace vintorla;

namespace {

std::size_t leadingBlanks(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? text.size() : first;
}

// Printable ASCII, or the accented letters of code page 437 (0x80..0xA5),
// which is what a text typed as UTF-8 by mistake is not.
bool isCp437Text(std::string_view text) {
    for (char ch : text) {
        const auto byte = static_cast<unsigned char>(ch);
        if (!((byte >= 0x20 && byte < 0x7F) || (byte >= 0x80 && byte <= 0xA5))) return false;
    }
    return true;
}

TEST(Dialogue, EveryRecordIsOneLineOfCodePage437) {
    for (const LanguageRow& row : languages()) {
        for (std::string_view record : recordsOf(*row.says)) {
            EXPECT_FALSE(record.empty()) << "an empty record is the game flow's, not the table's";
            EXPECT_LE(record.size(), static_cast<std::size_t>(RECORD_WIDTH - 1)) << record;
            EXPECT_TRUE(isCp437Text(record)) << record;
            EXPECT_NE(record.back(), ' ') << record;
        }
    }
}

TEST(Dialogue, EnglishNeedsNoAccents) {
    for (std::string_view record : recordsOf(dialogueIn(Language::English))) {
        for (char ch : record) EXPECT_LT(static_cast<unsigned char>(ch), 0x80) << record;
    }
}

// The English screens are laid out as the Catalan ones: each record starts
// in the same column.
TEST(Dialogue, EnglishRecordsKeepTheCatalanIndentation) {
    const auto catalan = recordsOf(dialogueIn(Language::Catalan));
    const auto english = recordsOf(dialogueIn(Language::English));
    for (std::size_t i = 0; i < RECORD_COUNT; ++i) {
        EXPECT_EQ(leadingBlanks(english[i]), leadingBlanks(catalan[i])) << english[i];
    }
}

// The menu has one line for each level, numbered in order, all in one
// column, in every language.
TEST(Dialogue, MenuNumbersEveryLevelInOrder) {
    for (const LanguageRow& row : languages()) {
        const Dialogue& says = *row.says;
        const std::size_t column = leadingBlanks(says.levels[0]);
        for (int level = 1; level <= HIGHEST_LEVEL; ++level) {
            const std::string_view line = says.levels[static_cast<std::size_t>(level - 1)];
            EXPECT_EQ(leadingBlanks(line), column) << line;
            EXPECT_TRUE(line.substr(column).starts_with(std::to_string(level) + ".-")) << line;
        }
    }
}

// Each record as its bytes, written out here and not in the table's
// string syntax: an escape that runs on ("\xA8En" is one escape, not A8
// then "En") or a table answered for the wrong language gives other bytes
// in any build. The leading blanks, then the rest in hex, in the order of
// recordsOf; <XX> in a comment is a code page 437 byte.
struct RecordBytes {
    std::size_t blanks;
    const char* hex;
};

constexpr std::array<RecordBytes, RECORD_COUNT> CATALAN_BYTES = {{
    // producer: MARDOLEVA
    {27, "4D 41 52 44 4F 4C 45 56 41"},
    // presents: presenta:
    {34, "70 72 65 73 65 6E 74 61 3A"},
    // title: VINTORLA MELVOR 1.0
    {29, "56 49 4E 54 4F 52 4C 41 20 4D 45 4C 56 4F 52 20 31 2E 30"},
    // levelHeading: NIVELL DE DIFICULTAT:
    {16, "4E 49 56 45 4C 4C 20 44 45 20 44 49 46 49 43 55 4C 54 41 54 3A"},
    // levelPrompt: :
    {4, "3A"},
    // firstMoveQuestion: Traus tu (s<A1>/no)?
    {0, "54 72 61 75 73 20 74 75 20 28 73 A1 2F 6E 6F 29 3F"},
    // columnPrompt: En quina columna tires?
    {0, "45 6E 20 71 75 69 6E 61 20 63 6F 6C 75 6D 6E 61 20 74 69 72 65 73 3F"},
    // fullColumn: No <82>s possible tirar a eixa columna
    {0, "4E 6F 20 82 73 20 70 6F 73 73 69 62 6C 65 20 74 69 72 61 72 20 61 20 65 69 78 61 20 63 6F 6C 75 6D 6E 61"},
    // humanWins: Tu has guanyat
    {0, "54 75 20 68 61 73 20 67 75 61 6E 79 61 74"},
    // computerWins: Has perdut misserablement!
    {0, "48 61 73 20 70 65 72 64 75 74 20 6D 69 73 73 65 72 61 62 6C 65 6D 65 6E 74 21"},
    // draw: Empat!
    {0, "45 6D 70 61 74 21"},
    // hint: Consell: tira a la columna
    {0, "43 6F 6E 73 65 6C 6C 3A 20 74 69 72 61 20 61 20 6C 61 20 63 6F 6C 75 6D 6E 61"},
    // noHint: Consell: cap columna no destaca
    {0, "43 6F 6E 73 65 6C 6C 3A 20 63 61 70 20 63 6F 6C 75 6D 6E 61 20 6E 6F 20 64 65 73 74 61 63 61"},
    // bestWins: (guanyes)
    {0, "28 67 75 61 6E 79 65 73 29"},
    // bestDraws: (taules)
    {0, "28 74 61 75 6C 65 73 29"},
    // bestLoses: (perds, per<95> aguantes m<82>s)
    {0, "28 70 65 72 64 73 2C 20 70 65 72 95 20 61 67 75 61 6E 74 65 73 20 6D 82 73 29"},
    // level 1: 1.-Nene de mam<85>
    {19, "31 2E 2D 4E 65 6E 65 20 64 65 20 6D 61 6D 85"},
    // level 2: 2.-Dominguero
    {19, "32 2E 2D 44 6F 6D 69 6E 67 75 65 72 6F"},
    // level 3: 3.-As del disfr<85>s
    {19, "33 2E 2D 41 73 20 64 65 6C 20 64 69 73 66 72 85 73"},
    // level 4: 4.-Depredador
    {19, "34 2E 2D 44 65 70 72 65 64 61 64 6F 72"},
    // reason wins: Per qu<8A>: fa quatre en ratlla
    {0, "50 65 72 20 71 75 8A 3A 20 66 61 20 71 75 61 74 72 65 20 65 6E 20 72 61 74 6C 6C 61"},
    // reason blocksFour: Per qu<8A>: et talla el quatre en ratlla
    {0, "50 65 72 20 71 75 8A 3A 20 65 74 20 74 61 6C 6C 61 20 65 6C 20 71 75 61 74 72 65 20 65 6E 20 72 61 74 6C 6C 61"},
    // reason blocksDoubleThreat: Per qu<8A>: et talla una doble amena<87>a
    {0, "50 65 72 20 71 75 8A 3A 20 65 74 20 74 61 6C 6C 61 20 75 6E 61 20 64 6F 62 6C 65 20 61 6D 65 6E 61 87 61"},
    // reason setsUpDoubleThreat: Per qu<8A>: prepara una doble amena<87>a
    {0, "50 65 72 20 71 75 8A 3A 20 70 72 65 70 61 72 61 20 75 6E 61 20 64 6F 62 6C 65 20 61 6D 65 6E 61 87 61"},
    // reason opening: Per qu<8A>: tira damunt de la teua tirada (obertura)
    {0, "50 65 72 20 71 75 8A 3A 20 74 69 72 61 20 64 61 6D 75 6E 74 20 64 65 20 6C 61 20 74 65 75 61 20 74 69 72 61 64 61 20 28 6F 62 65 72 74 75 72 61 29"},
    // reason stackedThreat: Per qu<8A>: fa o talla una amena<87>a apilada
    {0, "50 65 72 20 71 75 8A 3A 20 66 61 20 6F 20 74 61 6C 6C 61 20 75 6E 61 20 61 6D 65 6E 61 87 61 20 61 70 69 6C 61 64 61"},
    // reason forces: Per qu<8A>: una tirada que obliga a respondre
    {0, "50 65 72 20 71 75 8A 3A 20 75 6E 61 20 74 69 72 61 64 61 20 71 75 65 20 6F 62 6C 69 67 61 20 61 20 72 65 73 70 6F 6E 64 72 65"},
    // reason fillsStack: Per qu<8A>: omple la columna cap a la seua amena<87>a
    {0, "50 65 72 20 71 75 8A 3A 20 6F 6D 70 6C 65 20 6C 61 20 63 6F 6C 75 6D 6E 61 20 63 61 70 20 61 20 6C 61 20 73 65 75 61 20 61 6D 65 6E 61 87 61"},
    // reason buildsLine: Per qu<8A>: fa cr<82>ixer una l<A1>nia
    {0, "50 65 72 20 71 75 8A 3A 20 66 61 20 63 72 82 69 78 65 72 20 75 6E 61 20 6C A1 6E 69 61"},
    // reason random: Per qu<8A>: a l'atzar, cap columna no destaca
    {0, "50 65 72 20 71 75 8A 3A 20 61 20 6C 27 61 74 7A 61 72 2C 20 63 61 70 20 63 6F 6C 75 6D 6E 61 20 6E 6F 20 64 65 73 74 61 63 61"},
}};

constexpr std::array<RecordBytes, RECORD_COUNT> ENGLISH_BYTES = {{
    // producer: MARDOLEVA
    {27, "4D 41 52 44 4F 4C 45 56 41"},
    // presents: presents:
    {34, "70 72 65 73 65 6E 74 73 3A"},
    // title: VINTORLA MELVOR 1.0
    {29, "56 49 4E 54 4F 52 4C 41 20 4D 45 4C 56 4F 52 20 31 2E 30"},
    // levelHeading: DIFFICULTY LEVEL:
    {16, "44 49 46 46 49 43 55 4C 54 59 20 4C 45 56 45 4C 3A"},
    // levelPrompt: :
    {4, "3A"},
    // firstMoveQuestion: Do you go first (yes/no)?
    {0, "44 6F 20 79 6F 75 20 67 6F 20 66 69 72 73 74 20 28 79 65 73 2F 6E 6F 29 3F"},
    // columnPrompt: Which column do you play?
    {0, "57 68 69 63 68 20 63 6F 6C 75 6D 6E 20 64 6F 20 79 6F 75 20 70 6C 61 79 3F"},
    // fullColumn: You cannot play in that column
    {0, "59 6F 75 20 63 61 6E 6E 6F 74 20 70 6C 61 79 20 69 6E 20 74 68 61 74 20 63 6F 6C 75 6D 6E"},
    // humanWins: You have won
    {0, "59 6F 75 20 68 61 76 65 20 77 6F 6E"},
    // computerWins: You have lost miserably!
    {0, "59 6F 75 20 68 61 76 65 20 6C 6F 73 74 20 6D 69 73 65 72 61 62 6C 79 21"},
    // draw: Draw!
    {0, "44 72 61 77 21"},
    // hint: Hint: play in column
    {0, "48 69 6E 74 3A 20 70 6C 61 79 20 69 6E 20 63 6F 6C 75 6D 6E"},
    // noHint: Hint: no column stands out
    {0, "48 69 6E 74 3A 20 6E 6F 20 63 6F 6C 75 6D 6E 20 73 74 61 6E 64 73 20 6F 75 74"},
    // bestWins: (you win)
    {0, "28 79 6F 75 20 77 69 6E 29"},
    // bestDraws: (draw)
    {0, "28 64 72 61 77 29"},
    // bestLoses: (you lose, but hold out longest)
    {0, "28 79 6F 75 20 6C 6F 73 65 2C 20 62 75 74 20 68 6F 6C 64 20 6F 75 74 20 6C 6F 6E 67 65 73 74 29"},
    // level 1: 1.-Mummy's boy
    {19, "31 2E 2D 4D 75 6D 6D 79 27 73 20 62 6F 79"},
    // level 2: 2.-Sunday driver
    {19, "32 2E 2D 53 75 6E 64 61 79 20 64 72 69 76 65 72"},
    // level 3: 3.-Master of disguise
    {19, "33 2E 2D 4D 61 73 74 65 72 20 6F 66 20 64 69 73 67 75 69 73 65"},
    // level 4: 4.-Predator
    {19, "34 2E 2D 50 72 65 64 61 74 6F 72"},
    // reason wins: Why: it makes four in a row
    {0, "57 68 79 3A 20 69 74 20 6D 61 6B 65 73 20 66 6F 75 72 20 69 6E 20 61 20 72 6F 77"},
    // reason blocksFour: Why: it blocks your four in a row
    {0, "57 68 79 3A 20 69 74 20 62 6C 6F 63 6B 73 20 79 6F 75 72 20 66 6F 75 72 20 69 6E 20 61 20 72 6F 77"},
    // reason blocksDoubleThreat: Why: it blocks your double threat
    {0, "57 68 79 3A 20 69 74 20 62 6C 6F 63 6B 73 20 79 6F 75 72 20 64 6F 75 62 6C 65 20 74 68 72 65 61 74"},
    // reason setsUpDoubleThreat: Why: it sets up a double threat
    {0, "57 68 79 3A 20 69 74 20 73 65 74 73 20 75 70 20 61 20 64 6F 75 62 6C 65 20 74 68 72 65 61 74"},
    // reason opening: Why: it plays on top of your move (opening)
    {0, "57 68 79 3A 20 69 74 20 70 6C 61 79 73 20 6F 6E 20 74 6F 70 20 6F 66 20 79 6F 75 72 20 6D 6F 76 65 20 28 6F 70 65 6E 69 6E 67 29"},
    // reason stackedThreat: Why: it makes or blocks a stacked threat
    {0, "57 68 79 3A 20 69 74 20 6D 61 6B 65 73 20 6F 72 20 62 6C 6F 63 6B 73 20 61 20 73 74 61 63 6B 65 64 20 74 68 72 65 61 74"},
    // reason forces: Why: a move that forces the reply
    {0, "57 68 79 3A 20 61 20 6D 6F 76 65 20 74 68 61 74 20 66 6F 72 63 65 73 20 74 68 65 20 72 65 70 6C 79"},
    // reason fillsStack: Why: it fills the column toward its threat
    {0, "57 68 79 3A 20 69 74 20 66 69 6C 6C 73 20 74 68 65 20 63 6F 6C 75 6D 6E 20 74 6F 77 61 72 64 20 69 74 73 20 74 68 72 65 61 74"},
    // reason buildsLine: Why: it builds a line
    {0, "57 68 79 3A 20 69 74 20 62 75 69 6C 64 73 20 61 20 6C 69 6E 65"},
    // reason random: Why: at random, no column stands out
    {0, "57 68 79 3A 20 61 74 20 72 61 6E 64 6F 6D 2C 20 6E 6F 20 63 6F 6C 75 6D 6E 20 73 74 61 6E 64 73 20 6F 75 74"},
}};

// "4D 41" as its bytes; anything but pairs of hex digits between single
// blanks stops the test.
std::string fromHex(std::string_view hex) {
    std::string bytes;
    if (!hex.empty() && hex.size() % 3 != 2) throw std::invalid_argument("not a byte listing: " + std::string(hex));
    for (std::size_t i = 0; i < hex.size(); i += 3) {
        if (i + 2 > hex.size() || !std::isxdigit(static_cast<unsigned char>(hex[i])) ||
            !std::isxdigit(static_cast<unsigned char>(hex[i + 1])) || (i + 2 < hex.size() && hex[i + 2] != ' ')) {
            throw std::invalid_argument("not a byte listing: " + std::string(hex));
        }
        bytes += static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16));
    }
    return bytes;
}

TEST(Dialogue, EveryRecordIsItsListedBytes) {
    const std::pair<Language, const std::array<RecordBytes, RECORD_COUNT>*> tables[] = {
        {Language::Catalan, &CATALAN_BYTES}, {Language::English, &ENGLISH_BYTES}};
    for (const auto& [language, listing] : tables) {
        const auto records = recordsOf(dialogueIn(language));
        for (std::size_t i = 0; i < RECORD_COUNT; ++i) {
            const RecordBytes& listed = (*listing)[i];
            ASSERT_NE(listed.hex, nullptr) << "record " << i << " has no listing";
            EXPECT_EQ(records[i], std::string(listed.blanks, ' ') + fromHex(listed.hex))
                << (language == Language::English ? "English" : "Catalan") << " record " << i;
        }
    }
}

// The listing's reader takes nothing but a listing.
TEST(Dialogue, ByteListingsAreReadStrictly) {
    EXPECT_EQ(fromHex("4D A1 0a"), "\x4D\xA1\x0A");
    EXPECT_EQ(fromHex(""), "");
    for (const char* wrong : {"4D4", "4DA1", "4D  A1", "4G", "4D "}) {
        EXPECT_THROW(fromHex(wrong), std::invalid_argument) << wrong;
    }
}

}  // namespace
