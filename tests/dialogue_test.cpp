// The tables of words: one shape, one layout, code page 437 bytes.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "game/dialogue.h"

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
    for (Language language : {Language::Catalan, Language::English}) {
        for (std::string_view record : recordsOf(dialogueIn(language))) {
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
    for (Language language : {Language::Catalan, Language::English}) {
        const Dialogue& says = dialogueIn(language);
        const std::size_t column = leadingBlanks(says.levels[0]);
        for (int level = 1; level <= HIGHEST_LEVEL; ++level) {
            const std::string_view line = says.levels[static_cast<std::size_t>(level - 1)];
            EXPECT_EQ(leadingBlanks(line), column) << line;
            EXPECT_TRUE(line.substr(column).starts_with(std::to_string(level) + ".-")) << line;
        }
    }
}

}  // namespace
