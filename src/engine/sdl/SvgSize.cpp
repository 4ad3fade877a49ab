/*
 * Reads the size by plain text search instead of parsing XML: DeclaredSvgSize cuts out the first
 * svg tag, Attribute finds the quoted width and height in it, and WholePixels turns each into a
 * number. A failure at any step gives nothing, and one usable dimension without the other counts
 * as failure.
 */
#include "engine/sdl/SvgSize.h"

#include <charconv>

namespace nomlet {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The value of attribute `name` inside the tag text `tag`; a longer name ending in it
// ("stroke-width") does not count.
std::optional<std::string_view> Attribute(std::string_view tag, std::string_view name) {
    for (size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        if (at == 0 || !IsSpace(tag[at - 1])) continue;
        size_t i = at + name.size();
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        // A longer name that merely starts with this one has no equals sign here, so the search
        // goes on.
        if (i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && IsSpace(tag[i])) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return std::nullopt;
        // The value ends at the same kind of quote that opened it.
        const size_t end = tag.find(tag[i], i + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return tag.substr(i + 1, end - i - 1);
    }
    return std::nullopt;
}

std::optional<int> WholePixels(std::string_view value) {
    while (!value.empty() && IsSpace(value.front())) value.remove_prefix(1);
    while (!value.empty() && IsSpace(value.back())) value.remove_suffix(1);
    if (value.ends_with("px")) value.remove_suffix(2);
    int pixels = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), pixels);
    // from_chars stops at the first character it can't use, so the end check refuses "12.5" and
    // "50%", while "128px" has already become "128". Zero, negative and overflowing numbers are
    // refused too.
    if (error != std::errc() || end != value.data() + value.size() || pixels <= 0) return std::nullopt;
    return pixels;
}

} // namespace

std::optional<Vector2> DeclaredSvgSize(std::string_view svg) {
    const size_t open = svg.find("<svg");
    if (open == std::string_view::npos || open + 4 >= svg.size() || !IsSpace(svg[open + 4])) return std::nullopt;
    const size_t close = svg.find('>', open);
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view tag = svg.substr(open, close - open);
    const auto width = Attribute(tag, "width");
    const auto height = Attribute(tag, "height");
    if (!width || !height) return std::nullopt;
    const auto w = WholePixels(*width), h = WholePixels(*height);
    if (!w || !h) return std::nullopt;
    return Vector2{static_cast<float>(*w), static_cast<float>(*h)};
}

} // namespace nomlet
