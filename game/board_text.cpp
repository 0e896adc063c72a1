#include "game/board_text.h"

#include <array>
#include <string_view>

#include "console/console.h"

namespace vintorla {

namespace {

constexpr std::string_view RULE = "     -----------------------------";

// Builds "<lead><ch1><sep><ch2>...<ch7><tail>" from one character per column.
template <typename CharAt>
void writeColumnsRecord(Console& console, std::string_view lead, std::string_view separator,
                        std::string_view tail, CharAt charAt) {
    std::array<char, 40> text{};
    std::size_t length = 0;
    auto append = [&](std::string_view part) {
        for (char ch : part) text[length++] = ch;
    };
    append(lead);
    for (int c = 1; c <= BOARD_COLUMNS; ++c) {
        if (c > 1) append(separator);
        text[length++] = charAt(c);
    }
    append(tail);
    writeRecord(console, {std::string_view(text.data(), length)});
}

}  // namespace

MarkerRow blankMarkerRow() {
    MarkerRow markers;
    markers.fill(EMPTY_CELL);
    return markers;
}

void drawBoard(Console& console, const Position& position, const MarkerRow& markerRow) {
    writeColumnsRecord(console, "       ", "   ", "",
                       [&](int c) { return markerRow[static_cast<std::size_t>(c)]; });
    writeColumnsRecord(console, "       ", "   ", "",
                       [](int c) { return static_cast<char>('0' + c); });
    writeRecord(console, {RULE});
    for (int r = BOARD_ROWS; r >= 1; --r) {
        writeColumnsRecord(console, "     | ", " | ", " |",
                           [&](int c) { return pieceLetter(cellAt(position, r, c)); });
        writeRecord(console, {RULE});
    }
    writeRecord(console, {});
}

}  // namespace vintorla
