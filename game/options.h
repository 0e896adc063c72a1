// The command line: what it asks for, and the settings a game is played with.
#pragma once

#include <iosfwd>
#include <optional>

#include "console/platform.h"
#include "game/dialogue.h"

// Everything a run is started with besides its streams.
struct RunSettings {
    Language language = Language::Catalan;
    DirectoryHandle directory = CURRENT_DIRECTORY;  // where the seed file lives
    const char* recordFile = nullptr;  // --record: each finished game's line is appended there
    const char* replayFile = nullptr;  // --replay: the file of the record played again
    int replayNumber = 0;              // which record of it: 1 the first, 0 the last
};

// Play a game, answer --help or --version, or refuse the command line.
enum class Request { Play, Help, Version, Wrong };

struct Options {
    Request request = Request::Play;
    RunSettings settings;
};

// Reads the arguments after the program's name. --help and --version stand
// alone; --lang=ca or --lang=en may be given once, and either --record FILE
// or --replay FILE [N] (N from 1); anything else is wrong.
Options parseOptions(int argc, const char* const* argv);

// What a request other than Play ends with: the help or the version on
// `out` and status 0, the usage on `err` and status 2. Nothing for Play: the
// game goes on.
std::optional<int> answerOptions(const Options& options, std::ostream& out, std::ostream& err);
