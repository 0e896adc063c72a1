#include "console/real_text.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vintorla {

namespace {

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Decimal digits of |value| rounded half up to REAL_DIGITS, and the exponent e
// with |value| = 0.d1d2... x 10^e.
struct RoundedDigits {
    std::array<char, REAL_DIGITS> digits;
    int exponent;
};

// The first significant digits of |value| as printf gives them: "d.ddd...e+XX".
// (Slow, and only for values outside the integer path below; std::to_chars
// with a precision would do, but the browser build's library lacks it.)
void printDigits(float value, int precision, std::array<char, 160>& text) {
    std::snprintf(text.data(), text.size(), "%.*e", precision, std::fabs(static_cast<double>(value)));
}

__extension__ using Wide = unsigned __int128;

constexpr std::array<std::uint64_t, 20> POWERS_OF_TEN = [] {
    std::array<std::uint64_t, 20> powers{};
    std::uint64_t power = 1;
    for (std::uint64_t& entry : powers) {
        entry = power;
        power *= 10;
    }
    return powers;
}();

// The same digits by integer arithmetic, exactly: |value| = m / 2^shift with
// a 24-bit m, so its first eight digits are floor(m * 10^s / 2^shift) for
// the right s, and 128 bits hold that product. Covers 1e-11 <= |value| <
// 2^23, every value the seed file ever holds; false leaves the rest to the
// printed digits.
bool roundByIntegers(float value, RoundedDigits& rounded) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    if (biased == 0 || biased > 149) return false;  // subnormal, too large, infinite or NaN
    const std::uint64_t mantissa = (bits & 0x7FFFFF) | 0x800000;
    const int shift = 150 - biased;                  // |value| = mantissa / 2^shift
    // 10^(e - 1) <= 2^(biased - 127) <= |value|: e is right or one short.
    int e = (((biased - 127) * 78913) >> 18) + 1;
    for (int attempt = 0; attempt < 2; ++attempt, ++e) {
        const int scale = REAL_DIGITS + 1 - e;
        if (scale < 0 || scale >= static_cast<int>(POWERS_OF_TEN.size())) return false;
        const Wide firstEight =
            (Wide{mantissa} * POWERS_OF_TEN[static_cast<std::size_t>(scale)]) >> shift;
        if (firstEight >= POWERS_OF_TEN[REAL_DIGITS + 1]) continue;
        // Half up on the eighth digit; a carry out of the first moves e.
        const auto eight = static_cast<std::uint64_t>(firstEight);
        std::uint64_t seven = eight / 10 + (eight % 10 >= 5 ? 1 : 0);
        rounded.exponent = e;
        if (seven == POWERS_OF_TEN[REAL_DIGITS]) {
            seven = POWERS_OF_TEN[REAL_DIGITS - 1];
            rounded.exponent = e + 1;
        }
        for (int i = REAL_DIGITS - 1; i >= 0; --i) {
            rounded.digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + seven % 10);
            seven /= 10;
        }
        return true;
    }
    return false;
}

RoundedDigits roundToSignificantDigits(float value) {
    RoundedDigits byIntegers{};
    if (roundByIntegers(value, byIntegers)) return byIntegers;
    // 18 significant digits, correctly rounded, give the true first eight
    // unless rounding carried into them, which leaves digits 9 to 18 all 0.
    // Then print all of them: a float's exact expansion has fewer than 120
    // significant digits.
    std::array<char, 160> exact{};
    printDigits(value, 17, exact);
    bool carried = true;
    for (std::size_t i = 9; i <= 18; ++i) carried = carried && exact[i] == '0';
    if (carried) printDigits(value, 119, exact);
    RoundedDigits rounded{};
    rounded.digits[0] = exact[0];
    for (int i = 1; i < REAL_DIGITS; ++i) rounded.digits[static_cast<std::size_t>(i)] =
        exact[static_cast<std::size_t>(i + 1)];
    const char next = exact[static_cast<std::size_t>(REAL_DIGITS + 1)];
    const char* exponentText = std::strchr(exact.data(), 'e');
    rounded.exponent = std::atoi(exponentText + 1) + 1;
    if (next >= '5') {
        int i = REAL_DIGITS - 1;
        for (; i >= 0; --i) {
            char& digit = rounded.digits[static_cast<std::size_t>(i)];
            if (digit == '9') {
                digit = '0';
            } else {
                ++digit;
                break;
            }
        }
        if (i < 0) {  // carry out of the first digit
            rounded.digits[0] = '1';
            rounded.exponent += 1;
        }
    }
    return rounded;
}

}  // namespace

std::string_view formatRealField(float value, RealField& field) {
    field.fill(' ');
    if (value == 0.0F) {
        constexpr std::string_view ZERO = "         .0000000";
        ZERO.copy(field.data(), ZERO.size());
        return {field.data(), ZERO.size()};
    }
    const bool negative = value < 0.0F;
    const RoundedDigits rounded = roundToSignificantDigits(value);
    auto digitAt = [&](int i) {
        return i < REAL_DIGITS ? rounded.digits[static_cast<std::size_t>(i)] : '0';
    };
    const int e = rounded.exponent;
    if (e >= 1 && e <= 8) {
        constexpr int WIDTH = 17;
        const int shown = e + 1 + 7 + (negative ? 1 : 0);
        std::size_t at = static_cast<std::size_t>(WIDTH - shown);
        if (negative) field[at++] = '-';
        for (int i = 0; i < e; ++i) field[at++] = digitAt(i);
        field[at++] = '.';
        for (int i = e; i < e + 7; ++i) field[at++] = digitAt(i);
        return {field.data(), static_cast<std::size_t>(WIDTH)};
    }
    std::size_t at = 0;
    field[at++] = negative ? '-' : ' ';
    field[at++] = digitAt(0);
    field[at++] = '.';
    for (int i = 1; i < 7; ++i) field[at++] = digitAt(i);
    field[at++] = 'E';
    const int shownExponent = e - 1;
    field[at++] = shownExponent < 0 ? '-' : '+';
    const int magnitude = shownExponent < 0 ? -shownExponent : shownExponent;
    field[at++] = static_cast<char>('0' + magnitude / 100 % 10);
    field[at++] = static_cast<char>('0' + magnitude / 10 % 10);
    field[at++] = static_cast<char>('0' + magnitude % 10);
    return {field.data(), at};
}

RealItem takeRealItem(std::string_view text) {
    RealItem item;
    if (!text.empty() && text.front() == '\'') {
        item.failed = true;
        item.failure = REAL_IN_APOSTROPHES;
        return item;
    }
    const std::string_view token = text.substr(0, tokenEnd(text, 0));
    // Rebuilt in the C form: sign, mantissa, "e", exponent sign, digits.
    std::array<char, INPUT_LINE_LIMIT + 8> normal{};
    std::size_t length = 0;
    std::size_t i = 0;
    auto fail = [&]() {
        item.failed = true;
        item.failure = NOT_A_REAL;
        return item;
    };
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) normal[length++] = token[i++];
    int mantissaDigits = 0;
    bool point = false;
    while (i < token.size() && (isDigit(token[i]) || (token[i] == '.' && !point))) {
        if (token[i] == '.') point = true;
        else ++mantissaDigits;
        normal[length++] = token[i++];
    }
    if (mantissaDigits == 0) return fail();
    if (i < token.size()) {
        const char mark = token[i];
        if (mark == 'E' || mark == 'e' || mark == 'D' || mark == 'd') {
            ++i;
            normal[length++] = 'e';
            if (i < token.size() && (token[i] == '+' || token[i] == '-')) normal[length++] = token[i++];
        } else if (mark == '-') {
            // A minus inside the token starts an exponent: 1.5-3 is 1.5e-3.
            normal[length++] = 'e';
            normal[length++] = token[i++];
        } else {
            return fail();
        }
        int exponentDigits = 0;
        while (i < token.size() && isDigit(token[i])) {
            normal[length++] = token[i++];
            ++exponentDigits;
        }
        if (exponentDigits == 0 || i < token.size()) return fail();
    }
    normal[length] = '\0';
    const float value = std::strtof(normal.data(), nullptr);
    if (std::isinf(value)) return fail();  // beyond the single range
    item.value = value;                    // an underflow gives 0 or a subnormal
    return item;
}

}  // namespace vintorla
