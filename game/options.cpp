#include "game/options.h"

#include <charconv>
#include <ostream>
#include <string_view>

#include "game/random_column.h"

namespace {

constexpr std::string_view LANGUAGE_OPTION = "--lang=";

// The usage, around the seed file's name.
constexpr std::string_view USAGE_BEFORE_SEED_FILE =
    "Usage: vintorla [--lang=ca|en]\n"
    "       vintorla [--lang=ca|en] --record FILE\n"
    "       vintorla [--lang=ca|en] --replay FILE [N]\n"
    "       vintorla --help | --version\n"
    "\n"
    "VINTORLA MELVOR 1.0: four in a row against the computer. The whole game is\n"
    "a dialogue on the terminal, in Catalan; --lang=en plays it in English\n"
    "(--lang=ca, the default, in Catalan).\n"
    "--record FILE adds a line to FILE for each game that ends in a win or a\n"
    "draw; --replay FILE [N] plays record N of FILE (the last by default)\n"
    "again, never touching the seed file, and checks the computer's moves.\n"
    "The state of its random choices is kept in the file ";
constexpr std::string_view USAGE_AFTER_SEED_FILE =
    " in the\n"
    "current directory, which it creates or rewrites.\n"
    "\n"
    "Exit status: 0 when a game ends; 1 when a console read or the seed file\n"
    "fails and the failure report is written, when the record cannot be\n"
    "written or when the replay parts from its record; 2 for a wrong argument,\n"
    "or a record file or record that cannot be had.\n";

std::optional<Language> languageNamed(std::string_view code) {
    if (code == "ca") return Language::Catalan;
    if (code == "en") return Language::English;
    return std::nullopt;
}

// N of --replay FILE N: a record's number, from 1.
bool recordNumber(std::string_view text, int& number) {
    if (text.empty() || text.front() == '0') return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc{} && end == text.data() + text.size() && number > 0;
}

void writeUsage(std::ostream& stream) {
    stream << USAGE_BEFORE_SEED_FILE << SEED_FILE_NAME << USAGE_AFTER_SEED_FILE << std::flush;
}

}  // namespace

Options parseOptions(int argc, const char* const* argv) {
    Options options;
    if (argc == 2) {
        const std::string_view only = argv[1];
        if (only == "--help") options.request = Request::Help;
        if (only == "--version") options.request = Request::Version;
        if (options.request != Request::Play) return options;
    }
    bool languageGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // --record FILE, --replay FILE [N]: one of them, once.
        if (argument == "--record" || argument == "--replay") {
            RunSettings& settings = options.settings;
            if (i + 1 == argc || settings.recordFile != nullptr || settings.replayFile != nullptr) {
                return Options{Request::Wrong, {}};
            }
            const char* file = argv[++i];
            if (argument == "--record") {
                settings.recordFile = file;
            } else {
                settings.replayFile = file;
                if (i + 1 < argc && !std::string_view(argv[i + 1]).starts_with("--")) {
                    if (!recordNumber(argv[++i], settings.replayNumber)) return Options{Request::Wrong, {}};
                }
            }
            continue;
        }
        const std::optional<Language> language =
            argument.starts_with(LANGUAGE_OPTION) ? languageNamed(argument.substr(LANGUAGE_OPTION.size()))
                                                  : std::nullopt;
        // Given twice, the language would depend on which one wins.
        if (!language || languageGiven) return Options{Request::Wrong, {}};
        options.settings.language = *language;
        languageGiven = true;
    }
    return options;
}

std::optional<int> answerOptions(const Options& options, std::ostream& out, std::ostream& err) {
    switch (options.request) {
    case Request::Play:
        return std::nullopt;
    case Request::Help:
        writeUsage(out);
        return 0;
    case Request::Version:
        out << "vintorla " VINTORLA_VERSION "\n" << std::flush;
        return 0;
    case Request::Wrong:
        break;
    }
    writeUsage(err);
    return 2;
}
