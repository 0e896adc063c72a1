#include "game/dialogue.h"

namespace vintorla {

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
    // The words of --hint and --why, written only when asked for.
    .hint = "Consell: tira a la columna",
    .noHint = "Consell: cap columna no destaca",
    .bestWins = "(guanyes)",
    .bestDraws = "(taules)",
    .bestLoses = "(perds, per\x95 aguantes m\x82s)",
    .reasons = {"Per qu\x8a: fa quatre en ratlla",
                "Per qu\x8a: et talla el quatre en ratlla",
                "Per qu\x8a: et talla una doble amena\x87" "a",
                "Per qu\x8a: prepara una doble amena\x87" "a",
                "Per qu\x8a: tira damunt de la teua tirada (obertura)",
                "Per qu\x8a: fa o talla una amena\x87" "a apilada",
                "Per qu\x8a: una tirada que obliga a respondre",
                "Per qu\x8a: omple la columna cap a la seua amena\x87" "a",
                "Per qu\x8a: fa cr\x82ixer una l\xA1nia",
                "Per qu\x8a: a l'atzar, cap columna no destaca"},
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
    .hint = "Hint: play in column",
    .noHint = "Hint: no column stands out",
    .bestWins = "(you win)",
    .bestDraws = "(draw)",
    .bestLoses = "(you lose, but hold out longest)",
    .reasons = {"Why: it makes four in a row",
                "Why: it blocks your four in a row",
                "Why: it blocks your double threat",
                "Why: it sets up a double threat",
                "Why: it plays on top of your move (opening)",
                "Why: it makes or blocks a stacked threat",
                "Why: a move that forces the reply",
                "Why: it fills the column toward its threat",
                "Why: it builds a line",
                "Why: at random, no column stands out"},
};

// Every level and every reason has its line in every table: a line too
// many does not compile, one missing is caught here.
constexpr bool namesEveryLevelAndReason(const Dialogue& says) {
    for (std::string_view line : says.levels) {
        if (line.empty()) return false;
    }
    for (std::string_view line : says.reasons) {
        if (line.empty()) return false;
    }
    return true;
}
static_assert(namesEveryLevelAndReason(CATALAN) && namesEveryLevelAndReason(ENGLISH),
              "a level or a reason without its line");

// One row per language; the first is the default. The page's build reads
// the rows as written here: one a line, code and toggle in quotes.
constexpr std::array LANGUAGES = {
    LanguageRow{Language::Catalan, "ca", "CA", &CATALAN},
    LanguageRow{Language::English, "en", "EN", &ENGLISH},
};

// dialogueIn finds a language's row by its place.
constexpr bool inEnumOrder() {
    for (std::size_t i = 0; i < LANGUAGES.size(); ++i) {
        if (LANGUAGES[i].language != static_cast<Language>(i)) return false;
    }
    return true;
}
static_assert(inEnumOrder(), "the languages' rows must follow the enum's order");
static_assert(LANGUAGES.size() == LANGUAGE_COUNT, "one row for every language");

}  // namespace

std::span<const LanguageRow> languages() { return LANGUAGES; }

const LanguageRow* languageCoded(std::string_view code) {
    for (const LanguageRow& row : LANGUAGES) {
        if (row.code == code) return &row;
    }
    return nullptr;
}

const Dialogue& dialogueIn(Language language) {
    return *LANGUAGES.at(static_cast<std::size_t>(language)).says;
}

}  // namespace vintorla
