// The draw's arithmetic on platforms without the x87 format.
//
//   draw_arithmetic compare   every expression of the draw, for every single
//                             in [0, 1), in long double (x87), in __float128
//                             (binary128) and in Boost's cpp_bin_float with a
//                             64-bit significand, and the game's own draw
//                             functions: the differences from x87, which must
//                             be 0. x86-64 only; several minutes.
//   draw_arithmetic digest    digests of powf with both exponents of the draw
//                             and of the game's own draw functions, over every
//                             single in [0, 1): equal digests from two builds
//                             (native, WebAssembly) mean equal results.
//
// Exit status 0 when every comparison found no difference, 1 otherwise.
#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>
#include <vector>

#include "game/random_column.h"

// The comparison needs the three formats side by side.
#if defined(__x86_64__) && defined(__SIZEOF_FLOAT128__) && __LDBL_MANT_DIG__ == 64 && \
    __has_include(<boost/multiprecision/cpp_bin_float.hpp>)
#include <boost/multiprecision/cpp_bin_float.hpp>
#define CAN_COMPARE_FORMATS 1
#endif

using namespace vintorla;

namespace {

// Every single s with 0 <= s < 1 is one of these bit patterns, in order.
constexpr std::uint32_t SINGLES_BELOW_ONE = 0x3F800000U;
constexpr std::uint32_t CHUNKS = 64;

float singleOf(std::uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

std::uint32_t bitsOf(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Runs work(first, last) over the singles in CHUNKS slices, on several
// threads where there are threads; results[i] belongs to slice i.
template <typename Result, typename Work>
std::vector<Result> overAllSingles(Work work) {
    std::vector<Result> results(CHUNKS);
    const std::uint32_t slice = SINGLES_BELOW_ONE / CHUNKS;
    auto runSlice = [&](std::uint32_t i) {
        const std::uint32_t first = i * slice;
        const std::uint32_t last = i + 1 == CHUNKS ? SINGLES_BELOW_ONE : first + slice;
        results[i] = work(first, last);
    };
#ifdef __EMSCRIPTEN__
    for (std::uint32_t i = 0; i < CHUNKS; ++i) runSlice(i);
#else
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1U, 6U);
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < threads; ++t) {
        pool.emplace_back([&, t] {
            for (std::uint32_t i = t; i < CHUNKS; i += threads) runSlice(i);
        });
    }
    for (auto& thread : pool) thread.join();
#endif
    return results;
}

// FNV-1a over 32-bit words; slices are digested first, then their digests.
struct Digest {
    std::uint64_t value = 0xcbf29ce484222325ULL;
    void add(std::uint32_t word) {
        for (int byte = 0; byte < 4; ++byte) {
            value ^= (word >> (8 * byte)) & 0xFFU;
            value *= 0x100000001b3ULL;
        }
    }
};

template <typename Word>
std::uint64_t digestOverAllSingles(Word word) {
    const auto slices = overAllSingles<std::uint64_t>([&](std::uint32_t first, std::uint32_t last) {
        Digest digest;
        for (std::uint32_t bits = first; bits < last; ++bits) digest.add(word(singleOf(bits)));
        return digest.value;
    });
    Digest whole;
    for (std::uint64_t slice : slices) {
        whole.add(static_cast<std::uint32_t>(slice));
        whole.add(static_cast<std::uint32_t>(slice >> 32));
    }
    return whole.value;
}

int digest() {
    // The single nearest 1 / 1.9, the exponent of the draw's lower half.
    const float lowerExponent = 0x1.0d7944p-1F;
    const std::uint64_t upper = digestOverAllSingles([](float s) { return bitsOf(std::pow(s, SHAPE_EXPONENT)); });
    const std::uint64_t lower = digestOverAllSingles([&](float s) { return bitsOf(std::pow(s, lowerExponent)); });
    const std::uint64_t draw = digestOverAllSingles([](float s) {
        const Hundredfold parts = splitHundredfold(s);
        return bitsOf(nextSeedValue(s)) ^ (bitsOf(parts.fraction) * 3U) ^
               (static_cast<std::uint32_t>(parts.integerPart) << 8) ^ static_cast<std::uint32_t>(shapeToColumn(s));
    });
    std::printf("singles in [0, 1): %" PRIu32 "\n", SINGLES_BELOW_ONE);
    std::printf("digest powf(s, 1.9)              %016" PRIx64 "\n", upper);
    std::printf("digest powf(s, 0x1.0d7944p-1)    %016" PRIx64 "\n", lower);
    std::printf("digest draw functions of s       %016" PRIx64 "\n", draw);
    return 0;
}

#ifdef CAN_COMPARE_FORMATS

// The draw's expressions, in the order and with the operands the game uses,
// in the format F.
template <typename F>
struct Draw {
    static float logistic(float s) {
        const F x = static_cast<F>(s);
        return static_cast<float>((F(1) - x) * static_cast<F>(LOGISTIC_RATE) * x);
    }
    static float hundredfold(float s) { return static_cast<float>(F(100) * static_cast<F>(s)); }
    static float fraction(float hundredfold, std::int32_t integerPart) {
        return static_cast<float>(static_cast<F>(hundredfold) - static_cast<F>(integerPart));
    }
    static std::int32_t columnAbove(float p) { return static_cast<std::int32_t>(F(7) * static_cast<F>(p) + F(1)); }
    static std::int32_t columnBelow(float p) { return static_cast<std::int32_t>(F(1) + F(7) * static_cast<F>(p)); }
    static float exponent() { return static_cast<float>(F(1) / static_cast<F>(SHAPE_EXPONENT)); }
    // The whole of one pass, with powf between, as the game runs it.
    static std::int32_t column(float fraction) {
        if (fraction > SHAPE_SPLIT) return columnAbove(std::pow(fraction, SHAPE_EXPONENT));
        return columnBelow(std::pow(fraction, exponent()));
    }
};

using X87 = Draw<long double>;
__extension__ typedef __float128 Quad;  // gcc's binary128 on x86-64
using Binary128 = Draw<Quad>;
// What the game draws in where long double is plain double.
using Software = Draw<boost::multiprecision::cpp_bin_float_double_extended>;

struct Differences {
    std::uint64_t logistic = 0, hundredfold = 0, fraction = 0;
    std::uint64_t columnAbove = 0, columnBelow = 0, column = 0;
};

// Counts where the format Other gives another result than the x87 format.
template <typename Other>
void tally(float s, Differences& d) {
    if (bitsOf(X87::logistic(s)) != bitsOf(Other::logistic(s))) ++d.logistic;
    const float hundredfold = X87::hundredfold(s);
    if (bitsOf(hundredfold) != bitsOf(Other::hundredfold(s))) ++d.hundredfold;
    const auto integerPart = static_cast<std::int32_t>(hundredfold);
    if (bitsOf(X87::fraction(hundredfold, integerPart)) != bitsOf(Other::fraction(hundredfold, integerPart))) {
        ++d.fraction;
    }
    // s stands for every power p in [0, 1) here; p = 1 comes below.
    if (X87::columnAbove(s) != Other::columnAbove(s)) ++d.columnAbove;
    if (X87::columnBelow(s) != Other::columnBelow(s)) ++d.columnBelow;
    if (X87::column(s) != Other::column(s)) ++d.column;
}

template <typename Other>
void tallyAtOne(Differences& d) {
    if (X87::columnAbove(1.0F) != Other::columnAbove(1.0F)) ++d.columnAbove;
    if (X87::columnBelow(1.0F) != Other::columnBelow(1.0F)) ++d.columnBelow;
}

struct Tallies {
    Differences binary128, software;
    std::uint64_t game = 0;
};

Tallies compareSlice(std::uint32_t first, std::uint32_t last) {
    Tallies t;
    for (std::uint32_t bits = first; bits < last; ++bits) {
        const float s = singleOf(bits);
        tally<Binary128>(s, t.binary128);
        tally<Software>(s, t.software);
        // The game's own functions, in the type this build draws in, against
        // the x87 statement.
        const auto [gameIntegerPart, gameFraction] = splitHundredfold(s);
        const float hundredfold = X87::hundredfold(s);
        if (bitsOf(nextSeedValue(s)) != bitsOf(X87::logistic(s)) ||
            gameIntegerPart != static_cast<std::int32_t>(hundredfold) ||
            bitsOf(gameFraction) != bitsOf(X87::fraction(hundredfold, gameIntegerPart)) ||
            shapeToColumn(s) != X87::column(s)) {
            ++t.game;
        }
    }
    return t;
}

void add(Differences& total, const Differences& d) {
    total.logistic += d.logistic;
    total.hundredfold += d.hundredfold;
    total.fraction += d.fraction;
    total.columnAbove += d.columnAbove;
    total.columnBelow += d.columnBelow;
    total.column += d.column;
}

int compare() {
    Tallies total;
    for (const Tallies& t : overAllSingles<Tallies>(compareSlice)) {
        add(total.binary128, t.binary128);
        add(total.software, t.software);
        total.game += t.game;
    }
    tallyAtOne<Binary128>(total.binary128);
    tallyAtOne<Software>(total.software);
    const std::uint64_t exponent128 = bitsOf(X87::exponent()) != bitsOf(Binary128::exponent()) ? 1 : 0;
    const std::uint64_t exponentSoftware = bitsOf(X87::exponent()) != bitsOf(Software::exponent()) ? 1 : 0;

    std::printf("singles s in [0, 1): %" PRIu32 "; differences from long double (x87):\n", SINGLES_BELOW_ONE);
    std::printf("                                 __float128  cpp_bin_float 64\n");
    const struct {
        std::string_view what;
        std::uint64_t binary128, software;
    } lines[] = {
        {"(1 - s) * 3.8 * s            ", total.binary128.logistic, total.software.logistic},
        {"100 * s                      ", total.binary128.hundredfold, total.software.hundredfold},
        {"v - trunc(v), v = 100 * s    ", total.binary128.fraction, total.software.fraction},
        {"trunc(7 * p + 1), p = s and 1", total.binary128.columnAbove, total.software.columnAbove},
        {"trunc(1 + 7 * p), p = s and 1", total.binary128.columnBelow, total.software.columnBelow},
        {"1 / 1.9                      ", exponent128, exponentSoftware},
        {"column of s through powf     ", total.binary128.column, total.software.column},
    };
    bool same = true;
    for (const auto& line : lines) {
        std::printf("  %.*s %10" PRIu64 "  %16" PRIu64 "\n", static_cast<int>(line.what.size()), line.what.data(),
                    line.binary128, line.software);
        same = same && line.binary128 == 0 && line.software == 0;
    }
#ifdef VINTORLA_SOFTWARE_LONG_DOUBLE
    const char* drawType = "cpp_bin_float 64, forced";
#else
    const char* drawType = "long double";
#endif
    std::printf("the game's draw functions (%s) against the x87 statement: %" PRIu64 "\n", drawType, total.game);
    return same && total.game == 0 ? 0 : 1;
}

#else

int compare() {
    std::fputs("compare needs x86-64 with the x87 long double, __float128 and Boost.Multiprecision\n", stderr);
    return 2;
}

#endif

}  // namespace

int main(int argc, char** argv) {
    const std::string_view mode = argc == 2 ? argv[1] : "";
    if (mode == "compare") return compare();
    if (mode == "digest") return digest();
    std::fputs("usage: draw_arithmetic compare|digest\n", stderr);
    return 2;
}
