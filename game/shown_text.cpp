#include "game/shown_text.h"

namespace vintorla {

namespace {

bool isControl(unsigned char byte) { return byte < 0x20 || byte == 0x7F; }

// A byte that goes on a UTF-8 character begun before it.
bool continuesCharacter(unsigned char byte) { return (byte & 0xC0U) == 0x80; }

}  // namespace

std::string shownText(std::string_view text) {
    constexpr std::string_view HEX = "0123456789ABCDEF";
    std::string shown;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::size_t width = isControl(byte) ? 4 : 1;
        if (shown.size() + width > SHOWN_TEXT_LIMIT) break;
        if (isControl(byte)) {
            shown += "\\x";
            shown += HEX[byte >> 4U];
            shown += HEX[byte & 0xFU];
        } else {
            shown += text[i];
        }
    }
    if (i == text.size()) return shown;
    // Back to the start of a character cut in two.
    while (!shown.empty() && continuesCharacter(static_cast<unsigned char>(text[i]))) {
        shown.pop_back();
        --i;
    }
    return shown + "...";
}

// Built by appending: mingw-w64's GCC 12 warns falsely (-Wrestrict) on a
// concatenation of a literal and a temporary.
std::string quotedText(std::string_view text) {
    std::string quoted = "'";
    quoted += shownText(text);
    quoted += '\'';
    return quoted;
}

}  // namespace vintorla
