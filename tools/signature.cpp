// The behaviour signature: a fixed set of whole games played through the game
// library, every level 1 to 5, both first-move answers and several seed file
// starting values, with the human's columns from a fixed generator. It prints
// one line: the number of games and moves and a hash over every column typed,
// every byte of output and every seed file left behind. Any change in play or
// dialogue changes the line.
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <istream>
#include <optional>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "tools/scripted_player.h"

namespace {

struct Hash {
    std::uint64_t value = 14695981039346656037ULL;  // FNV-1a
    void add(std::string_view bytes) {
        for (char byte : bytes) {
            value ^= static_cast<unsigned char>(byte);
            value *= 1099511628211ULL;
        }
    }
};

int scratchDirectory() {
    std::string path = "/tmp/vintorla-signature-XXXXXX";
    if (::mkdtemp(path.data()) == nullptr) std::abort();
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

void setSeedFile(int directory, const std::optional<std::string>& content) {
    ::unlinkat(directory, "vintorla.num", 0);
    if (!content) return;
    const int fd = ::openat(directory, "vintorla.num", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, content->data(), content->size()) != static_cast<ssize_t>(content->size())) {
        std::abort();
    }
    ::close(fd);
}

std::string seedFile(int directory) {
    const int fd = ::openat(directory, "vintorla.num", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return "(none)";
    std::string content;
    char buffer[256];
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) content.append(buffer, static_cast<std::size_t>(got));
    ::close(fd);
    return content;
}

Run theRun;

}  // namespace

int main() {
    const int directory = scratchDirectory();
    Hash hash;
    long games = 0;
    long moves = 0;
    for (const SignatureGame& game : signatureGames()) {
        setSeedFile(directory, game.seedFile);
        ScriptedPlayer player(theRun, {"", std::to_string(game.level), game.firstMoveAnswer},
                              randomOpenColumn, game.generatorSeed);
        std::istream input(&player);
        std::ostringstream output;
        startRun(theRun, input, output, directory);
        const int status = runProgram(theRun);
        for (int column : player.columnsTyped()) hash.add(std::to_string(column));
        hash.add(output.str());
        hash.add(seedFile(directory));
        hash.add(std::to_string(status));
        for (int c = 1; c <= BOARD_COLUMNS; ++c) moves += heightOf(theRun.game.columnHeights, c);
        ++games;
    }
    std::printf("games %ld, moves %ld, hash %016" PRIx64 "\n", games, moves, hash.value);
    return 0;
}
