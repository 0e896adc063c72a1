// Records transcript cases: plays each named case of tests/transcripts (or
// the case at a path, such as tests/line_ends/NAME) from its input,
// seed-before and args and writes its output, status and seed-after.
// A separate command, never a test: review every change it makes before
// committing it.
//   build/test/tests/record_transcripts CASE...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "tests/support.h"

using namespace vintorla;

namespace {

namespace fs = std::filesystem;

bool writeFile(const fs::path& path, const std::string& content) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << content;
    return static_cast<bool>(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s CASE...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; ++i) {
        const fs::path dir = fs::path(TRANSCRIPT_DIR) / argv[i];
        ScratchDirectory scratch;
        std::optional<CasePlayed> played;
        try {
            played = playTranscriptCase(dir.string(), scratch);
        } catch (const std::invalid_argument& refused) {
            std::fprintf(stderr, "%s\n", refused.what());
            return 1;
        }
        if (!played) {
            std::fprintf(stderr, "%s: no input file\n", dir.c_str());
            return 1;
        }
        const Session& session = played->session;
        const auto& seedAfter = played->seedAfter;
        bool written = writeFile(dir / "output", session.output) &&
                       writeFile(dir / "status", std::to_string(session.status) + "\n");
        if (seedAfter) written = written && writeFile(dir / "seed-after", *seedAfter);
        else fs::remove(dir / "seed-after");
        if (!written) {
            std::fprintf(stderr, "%s: cannot write the expected files\n", dir.c_str());
            return 1;
        }
        std::printf("recorded %s\n", argv[i]);
    }
    return 0;
}
