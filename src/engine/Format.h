#pragma once
// Text formatting with numbered placeholders ("{0} {1}"), the form the game's log lines and
// localized texts use. A placeholder may carry a zero-padding format after a colon ("{0:00}", "{0:D2}"):
// both pad an integer with zeros to the given number of digits.

#include <charconv>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace nomlet {

namespace detail {
// Character types stream as characters, not as numbers.
template <typename T>
constexpr bool IsCharType = std::is_same_v<T, char> || std::is_same_v<T, signed char> || std::is_same_v<T, unsigned char> ||
                            std::is_same_v<T, char8_t> || std::is_same_v<T, char16_t> || std::is_same_v<T, char32_t> ||
                            std::is_same_v<T, wchar_t>;

template <typename T>
std::string ToText(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (std::is_integral_v<T> && !IsCharType<T>) {
        // The digits a stream writes in the classic locale, without building a stream.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        return std::string(digits, end);
    } else {
        std::ostringstream out;
        out << value;
        return out.str();
    }
}
std::string FormatImpl(std::string_view pattern, const std::vector<std::string>& args);
} // namespace detail

// Replaces {N} with the N-th argument; "{{" and "}}" stand for literal braces. An index without an
// argument is left as written so that a wrong pattern shows in the output instead of crashing.
template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
    return detail::FormatImpl(pattern, std::vector<std::string>{detail::ToText(args)...});
}

} // namespace nomlet
