// The opening book the project's generator wrote (solver/opening_book.txt),
// built into the program as text for loadBook: its positions of up to
// VINTORLA_BOOK_STONES stones.
#pragma once

#include <string_view>

namespace vintorla {

std::string_view openingBookText();

}  // namespace vintorla
