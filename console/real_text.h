// The text form of a REAL in the seed file, written and read back.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/console.h"

namespace vintorla {

inline constexpr int REAL_DIGITS = 7;

inline constexpr IoFailure NOT_A_REAL{14, 1236};
inline constexpr IoFailure REAL_IN_APOSTROPHES{17, 1283};

// Room for the widest field (17) and then some.
using RealField = std::array<char, 24>;

// The field for a value: 7 significant digits rounded half up. Fixed form
// (width 17) when the decimal exponent e of 0.d1d2... x 10^e is 1..8, and
// for 0; otherwise exponent form (width 14), e.g. " 3.000000E-001" for 0.3.
std::string_view formatRealField(float value, RealField& field);

// Takes one REAL from a line, starting at its first non-blank character
// (which is not a comma or slash): the whole token must be a decimal real.
struct RealItem {
    bool failed = false;
    float value = 0.0F;
    IoFailure failure{0, 0};
};
RealItem takeRealItem(std::string_view text);

}  // namespace vintorla
