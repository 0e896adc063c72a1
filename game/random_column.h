// The computer's last resort: a column drawn from the logistic sequence,
// whose state lives in the seed file between calls and between runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "board/board.h"
#include "console/console.h"
#include "console/seed_channel.h"
#include "opponent/side_state.h"

namespace vintorla {

inline constexpr std::string_view SEED_FILE_NAME = "vintorla.num";
inline constexpr float SEED_IF_ZERO = 0.6F;
inline constexpr float SEED_NEW_FILE = 0.3F;
inline constexpr float LOGISTIC_RATE = 3.8F;
inline constexpr float SHAPE_SPLIT = 0.5F;
inline constexpr float SHAPE_EXPONENT = 1.9F;
// One call draws at most this many times before it takes the first column
// that passes the acceptance test (a sequence can settle on a cycle that
// never reaches an acceptable column).
inline constexpr int DRAW_PASS_LIMIT = 1000;

struct RandomState {
    float seedValue = 0.0F;  // the working value
    float savedSeed = 0.0F;  // what the file keeps
};

// 100 times the value, as the parts the draw works with.
struct Hundredfold {
    std::int32_t integerPart;
    float fraction;  // the working value of the next step
};

// The draw arithmetic, in extended precision with a single stored at every
// assignment. Each takes the working value and returns the new one.
float nextSeedValue(float seedValue);  // (1 - s) * rate * s
Hundredfold splitHundredfold(float seedValue);
std::int32_t shapeToColumn(float fraction);

// What the draw works with: the console (for a failure report), the seed
// file's channel and the generator's variables. The run is one (it holds
// them for the whole run), so the draw reaches all three through one
// reference, as cheaply as the move's other steps.
struct DrawState {
    Console console;
    FileChannel channel;
    RandomState random;
};

// Reads the seed file (recreating it when missing or unreadable), draws until a
// column has room and passes the side's flag test, rewriting the file after
// every draw, and answers the column. Nothing when the run has ended with a
// failure report.
std::optional<Column> pickRandomColumn(DrawState& run, const Position& position, const SideState& side);

// The seed file's draw as a side's random source.
class SeedFileDraw final : public RandomColumnSource {
public:
    explicit SeedFileDraw(DrawState& run) : run_(&run) {}
    std::optional<Column> draw(const Position& position, const SideState& side) const override {
        return pickRandomColumn(*run_, position, side);
    }

private:
    DrawState* run_;
};

}  // namespace vintorla
