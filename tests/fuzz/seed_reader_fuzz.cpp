// readReal over arbitrary seed file contents, with the resume point armed as
// the game arms it: either a value is read, or the failure resumes silently.
// A value read and written again must read back as the same text.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "console/real_text.h"
#include "console/seed_channel.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    writeSeedFile(std::string(reinterpret_cast<const char*>(data), size));
    std::istringstream input;
    std::ostringstream output;
    Console console = makeConsole(input, output);
    FileChannel channel;
    channel.directory = fuzzDirectory();
    float value = 0.0F;
    armResumePoint(console);
    IoOutcome outcome = openFileChannel(console, channel, "vintorla.num", OPEN_EXISTING);
    if (outcome != IoOutcome::Done) std::abort();
    outcome = readReal(console, channel, value);
    if (outcome == IoOutcome::Stopped || console.reported || !output.str().empty()) std::abort();
    closeAtEnd(channel);
    if (readSeedFile() != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
    if (outcome == IoOutcome::Resumed) {
        if (value != 0.0F) std::abort();
        return 0;
    }
    if (std::isnan(value) || std::isinf(value)) std::abort();
    RealField field{};
    const std::string text(formatRealField(value, field));
    const RealItem back = takeRealItem(text.substr(text.find_first_not_of(' ')));
    if (back.failed) std::abort();
    RealField again{};
    if (std::string(formatRealField(back.value, again)) != text) std::abort();
    return 0;
}
