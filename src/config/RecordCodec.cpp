#include "config/RecordCodec.h"

#include <charconv>

namespace nomlet::record {

namespace {
template <typename F>
std::string ShortestText(F value) {
    char text[64];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, ec == std::errc() ? end : text);
}

template <typename List>
std::string ListText(const List& values) {
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ',';
        text += ValueText(values[i]);
    }
    text += ']';
    return text;
}
} // namespace

std::string ValueText(int32_t value) { return std::to_string(value); }
std::string ValueText(float value) { return ShortestText(value); }
std::string ValueText(double value) { return ShortestText(value); }
std::string ValueText(const std::string& value) { return value; }
std::string ValueText(const std::vector<float>& value) { return ListText(value); }
std::string ValueText(const std::vector<int32_t>& value) { return ListText(value); }
std::string ValueText(const std::vector<std::vector<int32_t>>& value) { return ListText(value); }

} // namespace nomlet::record
