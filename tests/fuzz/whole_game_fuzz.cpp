// The whole program over arbitrary standard input. The first byte chooses the
// seed file it starts from. Every input must end the run with status 0 or 1,
// a seed file left behind holds exactly one line as the game writes it, and
// the position is consistent after every move.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "fuzz_support.h"
#include "game/events.h"
#include "game/run.h"

using namespace vintorla;

namespace {

const std::array<const char*, 8> SEED_FILES = {
    nullptr, "", "   3.000000E-001\r\n", "hola\r\n", "1\n", "0\n", "  -5.0E-001\r\n", "   9.500000E-001\r\n",
};

Run theRun;

// Checks the position each time a piece has dropped.
struct MoveChecker final : GameListener {
    void asked(Question) override {}
    void dropped(Side, Column column, int row) override {
        const Position& position = theRun.game.position;
        if (!position.isConsistent() || heightOf(position, column) != row) std::abort();
    }
    void refusedFullColumn(Column) override {}
    void ended(Ending, std::span<const CellPlace>) override {}
    void hinted(Column) override {}
    void explained(Reason) override {}
};

MoveChecker checker;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const char* seed = SEED_FILES[data[0] % SEED_FILES.size()];
    if (seed == nullptr) ::unlinkat(fuzzDirectory(), seedFileName(), 0);
    else writeSeedFile(seed);
    std::istringstream input(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    std::ostringstream output;
    startRun(theRun, input, output, {.directory = fuzzDirectory()});
    theRun.listener = &checker;
    const int status = runProgram(theRun);
    if (status != 0 && status != 1) std::abort();
    if (status == 1 && output.str().find("\r\n? Error: ") == std::string::npos) std::abort();
    if (theRun.channel.fd >= 0) std::abort();
    const auto left = readSeedFile();
    if (left && (seed == nullptr || left != std::string(seed)) && !isOneWrittenLine(*left)) std::abort();
    return 0;
}
