// The opening book the project's generator wrote (solver/opening_book.txt),
// built into the program as text for loadBook.
#pragma once

#include <string_view>

namespace vintorla {

std::string_view openingBookText();

}  // namespace vintorla
