/*
 * Turns single field values into text, for record::ToText and for the cell formatter. Numbers go
 * through to_chars, which ignores the locale, and lists wrap the text of their elements in
 * brackets.
 */
#include "config/RecordCodec.h"

#include <charconv>

namespace nomlet::record {

namespace {
// Plain digits ("1000000", "0.25") while they stay short, else the exponent form ("1e+30").
template <typename F>
std::string ShortestText(F value) {
    // Large enough for the fixed form of any finite double, which can run past 300 characters.
    char text[400];
    auto fixed = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    // 1e30 takes 31 characters in fixed form, so it falls through to the general call and becomes
    // "1e+30".
    if (fixed.ec == std::errc() && fixed.ptr - text <= 18) return std::string(text, fixed.ptr);
    auto general = std::to_chars(text, text + sizeof text, value);
    return std::string(text, general.ec == std::errc() ? general.ptr : text);
}

template <typename List>
std::string ListText(const List& values) {
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ',';
        // Overload resolution on the element type picks the int or the float form.
        text += ValueText(values[i]);
    }
    text += ']';
    return text;
}
} // namespace

std::string ValueText(int32_t value) { return std::to_string(value); }
std::string ValueText(float value) { return ShortestText(value); }
std::string ValueText(double value) { return ShortestText(value); }
std::string ValueText(std::string_view value) { return std::string(value); }
std::string ValueText(const std::vector<float>& value) { return ListText(value); }
std::string ValueText(const std::vector<int32_t>& value) { return ListText(value); }
std::string ValueText(const IntListList& value) {
    std::string text = "[";
    for (size_t i = 0; i < value.size(); ++i) {
        if (i > 0) text += ',';
        text += ListText(value[i]);
    }
    text += ']';
    return text;
}

} // namespace nomlet::record
