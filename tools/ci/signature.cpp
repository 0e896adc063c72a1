// The behaviour signature: a fixed set of whole games played through the game
// library (signatureGames in tools/lib/scripted_player.h: a random and a strong
// scripted human, every level 1 to 5, both first-move answers, several seed
// file starting values), once with each command line of OPTION_SETS. It
// prints one line: the number of games of one command line, the number of
// pieces on their final boards (those of the default settings), the number
// of command lines, and a hash over every column typed, every byte of
// output, every seed file left behind and every exit status, game by game
// in a fixed order, command line by command line, the default settings
// first. A changed move or byte of dialogue under any of them changes the
// line.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <istream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/platform.h"
#include "game/options.h"
#include "game/random_column.h"
#include "tools/lib/scripted_player.h"

using namespace vintorla;

namespace {

namespace fs = std::filesystem;

// The command lines the games are played with, each read by the game's own
// parser: the default settings, then each option that changes what the game
// writes, one entry each.
const std::vector<std::vector<const char*>> OPTION_SETS = {
    {},
    {"--lang=en"},
    {"--hint"},
    {"--why"},
    {"--lang=en", "--hint", "--why"},
};

RunSettings settingsOf(const std::vector<const char*>& options) {
    std::vector<const char*> argv = {"vintorla"};
    argv.insert(argv.end(), options.begin(), options.end());
    const Options parsed = parseOptions(static_cast<int>(argv.size()), argv.data());
    if (parsed.request != Request::Play) std::abort();
    return parsed.settings;
}

struct Hash {
    std::uint64_t value = 14695981039346656037ULL;  // FNV-1a
    void add(std::string_view bytes) {
        for (char byte : bytes) {
            value ^= static_cast<unsigned char>(byte);
            value *= 1099511628211ULL;
        }
    }
};

// A scratch directory for the seed file, in memory where there is one.
struct ScratchDirectory {
    fs::path path;
    DirectoryHandle handle = -1;
    explicit ScratchDirectory(std::size_t thread) {
        std::error_code error;
        fs::path base = fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
        path = base / ("vintorla-signature-" + std::to_string(std::random_device{}()) + "-" + std::to_string(thread));
        if (!fs::create_directory(path, error)) std::abort();
        handle = openDirectory(path.string().c_str());
        if (handle < 0) std::abort();
    }
    ~ScratchDirectory() {
        closeDirectory(handle);
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    fs::path seedPath() const { return path / SEED_FILE_NAME; }
};

void setSeedFile(const ScratchDirectory& directory, const std::optional<std::string>& content) {
    std::error_code ignored;
    fs::remove(directory.seedPath(), ignored);
    if (!content) return;
    std::ofstream file(directory.seedPath(), std::ios::binary);
    file.write(content->data(), static_cast<std::streamsize>(content->size()));
    if (!file.flush()) std::abort();
}

std::string seedFile(const ScratchDirectory& directory) {
    std::ifstream file(directory.seedPath(), std::ios::binary);
    if (!file) return "(none)";
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

struct GameResult {
    std::uint64_t hash = 0;
    long moves = 0;
};

// One whole game in its own run: the hash of every column typed, every byte
// of output, the seed file left behind and the exit status.
GameResult playGame(Run& run, const SignatureGame& game, RunSettings settings,
                    const ScratchDirectory& directory) {
    setSeedFile(directory, game.seedFile);
    ScriptedPlayer player(run, {"", std::to_string(game.level), game.firstMoveAnswer}, game.human,
                          game.generatorSeed);
    std::istream input(&player);
    std::ostringstream output;
    settings.directory = directory.handle;
    startRun(run, input, output, settings);
    const int status = runProgram(run);
    Hash hash;
    for (int column : player.columnsTyped()) hash.add(std::to_string(column));
    hash.add(output.str());
    hash.add(seedFile(directory));
    hash.add(std::to_string(status));
    GameResult result{hash.value, 0};
    for (int c = 1; c <= BOARD_COLUMNS; ++c) result.moves += heightOf(run.game.position, c);
    return result;
}

}  // namespace

int main() {
    const std::vector<SignatureGame> games = signatureGames();
    std::vector<RunSettings> settings;
    for (const auto& options : OPTION_SETS) settings.push_back(settingsOf(options));
    // Game i under command line s is results[s * games + i].
    std::vector<GameResult> results(games.size() * settings.size());
    // The games are independent, so a few threads share them; each has its
    // own run and seed file directory, and the results are combined in the
    // games' order, so the line does not depend on the threads.
    constexpr std::size_t THREADS = 4;
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < THREADS; ++t) {
        threads.emplace_back([&, t] {
            ScratchDirectory directory(t);
            auto run = std::make_unique<Run>();
            for (std::size_t k = t; k < results.size(); k += THREADS) {
                results[k] = playGame(*run, games[k % games.size()], settings[k / games.size()], directory);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    Hash hash;
    long moves = 0;
    for (std::size_t k = 0; k < results.size(); ++k) {
        hash.add(std::string_view(reinterpret_cast<const char*>(&results[k].hash), sizeof results[k].hash));
        if (k < games.size()) moves += results[k].moves;
    }
    std::printf("games %zu, moves %ld, option sets %zu, hash %016" PRIx64 "\n", games.size(), moves,
                settings.size(), hash.value);
    return 0;
}
