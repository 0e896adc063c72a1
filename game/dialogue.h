// Every word the game says, in each language it speaks: one table of
// records per language, all of the same shape. The game flow decides when a
// record is written and how many empty records go around it; the table
// only says what the records hold. Bytes are code page 437, and each text is
// one whole record, its leading blanks included.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

#include "game/events.h"

namespace vintorla {

enum class Language { Catalan, English };
// How many there are: each table of words per language is held to it.
inline constexpr std::size_t LANGUAGE_COUNT = 2;

// The levels the menu offers, 1 to HIGHEST_LEVEL, one line each in every
// table (the compiler holds the two to each other); the computer's move
// plays any higher level as the highest.
inline constexpr int HIGHEST_LEVEL = 4;

struct Dialogue {
    // The title screen, before the pause.
    std::string_view producer;
    std::string_view presents;
    std::string_view title;
    // The level menu and its prompt.
    std::string_view levelHeading;
    std::array<std::string_view, HIGHEST_LEVEL> levels;  // level 1 first
    std::string_view levelPrompt;
    // The first-move question, the column prompt and its one refusal.
    std::string_view firstMoveQuestion;
    std::string_view columnPrompt;
    std::string_view fullColumn;
    // How a game ends.
    std::string_view humanWins;
    std::string_view computerWins;
    std::string_view draw;
    // --hint, before the column prompt: `hint` followed by a blank and the
    // column, or `noHint` when no column stands out.
    std::string_view hint;
    std::string_view noHint;
    // --hint=best: `hint`, a blank, the column, a blank and what it leads to.
    std::string_view bestWins;
    std::string_view bestDraws;
    std::string_view bestLoses;
    // --why, after each computer move: one line per Reason, in its order.
    std::array<std::string_view, REASON_COUNT> reasons;
};

// Every language the game speaks, one row each, in the order of the enum:
// the option parser, the usage, the tests and the page's toggles all read
// this table (the page's build reads it from game/dialogue.cpp).
struct LanguageRow {
    Language language;
    std::string_view code;    // --lang's value and the page's lang
    std::string_view toggle;  // the page's button for it
    const Dialogue* says;
};

std::span<const LanguageRow> languages();
// The row of --lang's value `code`; nullptr for a code the game does not speak.
const LanguageRow* languageCoded(std::string_view code);

const Dialogue& dialogueIn(Language language);

// Every record of a table, in the order of its members: what a check of
// all the words goes through.
inline constexpr std::size_t SINGLE_RECORDS = 16;  // all but the levels and the reasons
inline constexpr std::size_t RECORD_COUNT = SINGLE_RECORDS + HIGHEST_LEVEL + REASON_COUNT;
constexpr std::array<std::string_view, RECORD_COUNT> recordsOf(const Dialogue& says) {
    std::array<std::string_view, RECORD_COUNT> records = {
        says.producer, says.presents, says.title, says.levelHeading, says.levelPrompt,
        says.firstMoveQuestion, says.columnPrompt, says.fullColumn, says.humanWins,
        says.computerWins, says.draw, says.hint, says.noHint, says.bestWins, says.bestDraws, says.bestLoses};
    for (std::size_t i = 0; i < says.levels.size(); ++i) records[SINGLE_RECORDS + i] = says.levels[i];
    for (std::size_t i = 0; i < says.reasons.size(); ++i) {
        records[SINGLE_RECORDS + HIGHEST_LEVEL + i] = says.reasons[i];
    }
    return records;
}

}  // namespace vintorla
