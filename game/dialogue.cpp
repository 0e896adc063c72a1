#include "game/dialogue.h"

namespace {

// The game's own words.
constexpr Dialogue CATALAN = {
    .producer = "                           MARDOLEVA",
    .presents = "                                  presenta:",
    .title = "                             VINTORLA MELVOR 1.0",
    .levelHeading = "                NIVELL DE DIFICULTAT:",
    .levels = {"                   1.-Nene de mam\x85",
               "                   2.-Dominguero",
               "                   3.-As del disfr\x85s",
               "                   4.-Depredador"},
    .levelPrompt = "    :",
    .firstMoveQuestion = "Traus tu (s\xA1/no)?",
    .columnPrompt = "En quina columna tires?",
    .fullColumn = "No \x82s possible tirar a eixa columna",
    .humanWins = "Tu has guanyat",
    .computerWins = "Has perdut misserablement!",
    .draw = "Empat!",
};

// The same records in English, laid out alike: the names stay, each line
// keeps its Catalan indentation. The first-move answer is read as in
// Catalan ("no" or a lone "n" lets the computer open), which English
// answers the same way.
constexpr Dialogue ENGLISH = {
    .producer = "                           MARDOLEVA",
    .presents = "                                  presents:",
    .title = "                             VINTORLA MELVOR 1.0",
    .levelHeading = "                DIFFICULTY LEVEL:",
    .levels = {"                   1.-Mummy's boy",
               "                   2.-Sunday driver",
               "                   3.-Master of disguise",
               "                   4.-Predator"},
    .levelPrompt = "    :",
    .firstMoveQuestion = "Do you go first (yes/no)?",
    .columnPrompt = "Which column do you play?",
    .fullColumn = "You cannot play in that column",
    .humanWins = "You have won",
    .computerWins = "You have lost miserably!",
    .draw = "Draw!",
};

// Every level has its line in every table: a line too many does not
// compile, one missing is caught here.
constexpr bool namesEveryLevel(const Dialogue& says) {
    for (std::string_view line : says.levels) {
        if (line.empty()) return false;
    }
    return true;
}
static_assert(namesEveryLevel(CATALAN) && namesEveryLevel(ENGLISH), "a level without its line");

}  // namespace

const Dialogue& dialogueIn(Language language) {
    return language == Language::English ? ENGLISH : CATALAN;
}
