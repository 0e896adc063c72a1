// The command line, parsed and answered in-process.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "game/options.h"
#include "game/random_column.h"

namespace {

enum class Shown { Nothing, HelpOnOut, VersionOnOut, UsageOnErr };

struct OptionCase {
    const char* name;
    std::vector<const char*> arguments;  // after the program's name
    Request request;
    Language language;  // for Play
    Shown shown;
    bool hint = false;  // for Play
    bool why = false;
};

class CommandLine : public ::testing::TestWithParam<OptionCase> {};

const std::string HELP_START = "Usage: vintorla [--lang=ca|en] [--hint] [--why]\n";

TEST_P(CommandLine, IsParsedAndAnswered) {
    const OptionCase& c = GetParam();
    std::vector<const char*> argv = {"vintorla"};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    const Options options = parseOptions(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(options.request, c.request);
    if (c.request == Request::Play) {
        EXPECT_EQ(options.settings.language, c.language);
        EXPECT_EQ(options.settings.hint, c.hint);
        EXPECT_EQ(options.settings.why, c.why);
    }

    std::ostringstream out;
    std::ostringstream err;
    const std::optional<int> status = answerOptions(options, out, err);
    switch (c.shown) {
    case Shown::Nothing:
        EXPECT_EQ(status, std::nullopt);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), "");
        break;
    case Shown::HelpOnOut:
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(out.str().starts_with(HELP_START)) << out.str();
        EXPECT_EQ(err.str(), "");
        break;
    case Shown::VersionOnOut:
        EXPECT_EQ(status, 0);
        EXPECT_EQ(out.str(), "vintorla " VINTORLA_VERSION "\n");
        EXPECT_EQ(err.str(), "");
        break;
    case Shown::UsageOnErr:
        EXPECT_EQ(status, 2);
        EXPECT_EQ(out.str(), "");
        EXPECT_TRUE(err.str().starts_with(HELP_START)) << err.str();
        break;
    }
}

constexpr Language CA = Language::Catalan;
constexpr Language EN = Language::English;

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        OptionCase{"None", {}, Request::Play, CA, Shown::Nothing},
        OptionCase{"Catalan", {"--lang=ca"}, Request::Play, CA, Shown::Nothing},
        OptionCase{"English", {"--lang=en"}, Request::Play, EN, Shown::Nothing},
        OptionCase{"Help", {"--help"}, Request::Help, CA, Shown::HelpOnOut},
        OptionCase{"Version", {"--version"}, Request::Version, CA, Shown::VersionOnOut},
        // --help and --version stand alone.
        OptionCase{"HelpAndVersion", {"--help", "--version"}, Request::Wrong, CA, Shown::UsageOnErr},
        OptionCase{"LanguageThenHelp", {"--lang=en", "--help"}, Request::Wrong, CA, Shown::UsageOnErr},
        OptionCase{"HelpThenLanguage", {"--help", "--lang=en"}, Request::Wrong, CA, Shown::UsageOnErr},
        OptionCase{"VersionWithMore", {"--version", "extra"}, Request::Wrong, CA, Shown::UsageOnErr},
        // The language once, in lower case, joined to its option.
        OptionCase{"LanguageTwice", {"--lang=en", "--lang=ca"}, Request::Wrong, CA, Shown::UsageOnErr},
        OptionCase{"SameLanguageTwice", {"--lang=en", "--lang=en"}, Request::Wrong, CA, Shown::UsageOnErr},
        OptionCase{"UnknownLanguage", {"--lang=fr"}, Request::Wrong, CA, Shown::UsageOnErr},
        OptionCase{"CapitalLanguage", {"--lang=EN"}, Request::Wrong, CA, Shown::UsageOnErr},
        OptionCase{"LongerLanguage", {"--lang=english"}, Request::Wrong, CA, Shown::UsageOnErr},
        OptionCase{"EmptyLanguage", {"--lang="}, Request::Wrong, CA, Shown::UsageOnErr},
        OptionCase{"LanguageWithoutValue", {"--lang"}, Request::Wrong, CA, Shown::UsageOnErr},
        OptionCase{"LanguageAsNextArgument", {"--lang", "en"}, Request::Wrong, CA, Shown::UsageOnErr},
        OptionCase{"LanguageThenExtra", {"--lang=ca", "extra"}, Request::Wrong, CA, Shown::UsageOnErr},
        // --hint and --why, each once, in any order, with the language.
        OptionCase{"Hint", {"--hint"}, Request::Play, CA, Shown::Nothing, true, false},
        OptionCase{"Why", {"--why"}, Request::Play, CA, Shown::Nothing, false, true},
        OptionCase{"WhyHintEnglish", {"--why", "--lang=en", "--hint"}, Request::Play, EN, Shown::Nothing, true, true},
        OptionCase{"HintTwice", {"--hint", "--hint"}, Request::Wrong, CA, Shown::UsageOnErr},
        OptionCase{"WhyTwice", {"--why", "--hint", "--why"}, Request::Wrong, CA, Shown::UsageOnErr},
        OptionCase{"HintThenHelp", {"--hint", "--help"}, Request::Wrong, CA, Shown::UsageOnErr},
        OptionCase{"HintWithValue", {"--hint=4"}, Request::Wrong, CA, Shown::UsageOnErr},
        OptionCase{"CapitalWhy", {"--WHY"}, Request::Wrong, CA, Shown::UsageOnErr},
        // Anything else.
        OptionCase{"ShortHelp", {"-h"}, Request::Wrong, CA, Shown::UsageOnErr},
        OptionCase{"CutHelp", {"--hel"}, Request::Wrong, CA, Shown::UsageOnErr},
        OptionCase{"EmptyArgument", {""}, Request::Wrong, CA, Shown::UsageOnErr},
        OptionCase{"DoubleDash", {"--"}, Request::Wrong, CA, Shown::UsageOnErr},
        OptionCase{"Number", {"1"}, Request::Wrong, CA, Shown::UsageOnErr}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The usage on a wrong command line is the help itself, and it says what
// the options are and where the seed file lives.
TEST(Usage, IsTheHelpAndNamesTheOptionsAndTheSeedFile) {
    const char* help[] = {"vintorla", "--help"};
    const char* wrong[] = {"vintorla", "-x"};
    std::ostringstream helpOut, helpErr, wrongOut, wrongErr;
    answerOptions(parseOptions(2, help), helpOut, helpErr);
    answerOptions(parseOptions(2, wrong), wrongOut, wrongErr);
    EXPECT_EQ(wrongErr.str(), helpOut.str());
    for (std::string_view text : {std::string_view("--help | --version"), std::string_view("--lang=en"),
                                  std::string_view("--hint"), std::string_view("--why"),
                                  SEED_FILE_NAME, std::string_view("Exit status")}) {
        EXPECT_NE(helpOut.str().find(text), std::string::npos) << text;
    }
}

}  // namespace
