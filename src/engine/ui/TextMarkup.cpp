/*
 * Parse scans the text once, gathering plain characters in a buffer and keeping a stack with one
 * complete style for each open tag. An accepted tag first flushes the buffer as a run in the style
 * on top, then pushes or pops; everything else falls through to the buffer. Strip joins the texts
 * of the same runs, so both agree on what counts as a tag.
 */
#include "engine/ui/TextMarkup.h"

#include <charconv>
#include <cmath>

#include "engine/PrefabProperties.h"

namespace nomlet {

namespace {

enum class TagKind { Color, Bold, Italic, Size, Link };

// Holds the whole look in force, not just what its tag changed, so popping an entry restores the
// outer look with nothing to recompute.
struct Style {
    TagKind kind; // the tag that opened this style
    Color color;
    bool bold;
    bool italic;
    float size;
    std::string link;
};

std::string_view Unquote(std::string_view value) {
    // The length check stops a single quote character from matching itself as both ends; unmatched
    // quotes stay in the value.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// Applies an opening tag to `style`; false when the tag is not one we know or is malformed.
bool Open(std::string_view tag, Style& style) {
    std::string_view name = tag, value;
    if (auto eq = tag.find('='); eq != std::string_view::npos) {
        name = tag.substr(0, eq);
        value = Unquote(tag.substr(eq + 1));
    }
    // Bold and italic compare the whole tag, so b=1 is refused rather than read as bold.
    if (tag == "b") {
        style.kind = TagKind::Bold;
        style.bold = true;
        return true;
    }
    if (tag == "i") {
        style.kind = TagKind::Italic;
        style.italic = true;
        return true;
    }
    if (name == "color") {
        auto color = ParseColor(value);
        if (!color) return false;
        style.kind = TagKind::Color;
        style.color = *color;
        return true;
    }
    if (name == "size") {
        float size = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), size);
        // The end check refuses trailing characters: 40px reads 40 but stops at p. The negated
        // comparison also catches NaN, and isfinite catches infinity.
        if (ec != std::errc() || end != value.data() + value.size() || !(size > 0) || !std::isfinite(size)) return false;
        style.kind = TagKind::Size;
        style.size = size;
        return true;
    }
    if (name == "link") {
        style.kind = TagKind::Link;
        style.link = std::string(value);
        return true;
    }
    return false;
}

bool Closes(std::string_view tag, TagKind kind) {
    switch (kind) {
        case TagKind::Color: return tag == "/color";
        case TagKind::Bold: return tag == "/b";
        case TagKind::Italic: return tag == "/i";
        case TagKind::Size: return tag == "/size";
        case TagKind::Link: return tag == "/link";
    }
    return false;
}

} // namespace

std::vector<TextRun> TextMarkup::Parse(std::string_view text, Color baseColor, float baseSize) {
    std::vector<Style> stack;
    std::vector<TextRun> runs;
    std::string pending;
    auto current = [&]() -> Style {
        if (!stack.empty()) return stack.back();
        return Style{TagKind::Color, baseColor, false, false, baseSize, {}};
    };
    auto flush = [&] {
        if (pending.empty()) return;
        const Style s = current();
        runs.push_back({std::move(pending), s.color, s.bold, s.italic, s.size, s.link});
        // A moved-from string has unspecified contents, so it is emptied before being filled
        // again.
        pending.clear();
    };

    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '<') {
            const size_t close = text.find('>', i + 1);
            if (close != std::string_view::npos) {
                const std::string_view tag = text.substr(i + 1, close - i - 1);
                if (!tag.empty() && tag.front() == '/') {
                    // Only the innermost open tag may be closed.
                    if (!stack.empty() && Closes(tag, stack.back().kind)) {
                        // The buffered text belongs to the style about to be popped, so it must
                        // become a run first.
                        flush();
                        stack.pop_back();
                        i = close + 1;
                        continue;
                    }
                } else if (!tag.empty()) {
                    // Open works on a copy, so a refused tag leaves the stack untouched.
                    Style next = current();
                    if (Open(tag, next)) {
                        flush();
                        stack.push_back(std::move(next));
                        i = close + 1;
                        continue;
                    }
                }
            }
        }
        // For a refused tag only its opening bracket is added and the scan resumes right after it,
        // so a valid tag starting before the same closing bracket is still found.
        pending += text[i];
        ++i;
    }
    flush();
    return runs;
}

std::string TextMarkup::Strip(std::string_view text) {
    std::string plain;
    for (const auto& run : Parse(text, {}, 1)) plain += run.text;
    return plain;
}

} // namespace nomlet
