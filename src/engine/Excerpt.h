#pragma once
// The form in which an error message quotes a value that came from outside (a table cell, a
// script word, a JSON value): at most kExcerptChars characters, "…" after a cut, and control
// bytes shown as \xNN, so that a huge or binary value cannot flood or garble the terminal.

#include <cstddef>
#include <string>
#include <string_view>

namespace nomlet {

inline constexpr size_t kExcerptChars = 80;

std::string Excerpt(std::string_view value, size_t maxChars = kExcerptChars);

} // namespace nomlet
