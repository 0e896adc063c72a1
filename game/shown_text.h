// An argument or a path as a message shows it: on one short line whatever
// it holds, so that a message is always one line a terminal draws as it is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vintorla {

// The most of an argument a message shows, in bytes, before "...".
inline constexpr std::size_t SHOWN_TEXT_LIMIT = 200;

// `text` with each control byte (0x00 to 0x1F, 0x7F) written \xHH, cut
// after SHOWN_TEXT_LIMIT bytes of what is shown (never inside a UTF-8
// character) with "..." after the cut.
std::string shownText(std::string_view text);

// shownText between single quotes.
std::string quotedText(std::string_view text);

}  // namespace vintorla
