/*
 * Fills the numbered placeholders of a pattern with arguments that are already text. FormatImpl
 * walks the pattern once from left to right, copying plain characters, folding doubled braces and
 * passing an argument through ApplyPadding when its placeholder carries a format. Neither function
 * reports an error: an unknown format leaves the argument unpadded, and a placeholder that cannot
 * be filled stays in the output.
 */
#include "engine/Format.h"

#include <cctype>

namespace nomlet::detail {

namespace {
// Applies a zero-padding format ("00", "D2") to a text that holds an integer.
std::string ApplyPadding(const std::string& text, std::string_view padding) {
    // Width stays 0 for a bare "D", which pads nothing. "D3" and "000" both give 3.
    size_t width = 0;
    if (!padding.empty() && (padding[0] == 'D' || padding[0] == 'd')) {
        for (char c : padding.substr(1)) {
            if (!std::isdigit(static_cast<unsigned char>(c))) return text;
            width = width * 10 + static_cast<size_t>(c - '0');
        }
    } else {
        for (char c : padding) {
            if (c != '0') return text;
        }
        width = padding.size();
    }
    // The sign is set aside because the width counts digits only: "-5" with "00" becomes "-05".
    // Longer numbers are never cut.
    bool negative = !text.empty() && text[0] == '-';
    std::string digits = negative ? text.substr(1) : text;
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return negative ? "-" + digits : digits;
}
} // namespace

std::string FormatImpl(std::string_view pattern, const std::vector<std::string>& args) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        // Doubled braces are tested before placeholders, so "{{0}}" yields the text "{0}" and uses
        // no argument.
        if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
            out += '{';
            ++i;
            continue;
        }
        if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
            out += '}';
            ++i;
            continue;
        }
        if (c == '{') {
            size_t close = pattern.find('}', i);
            if (close != std::string_view::npos) {
                std::string_view inside = pattern.substr(i + 1, close - i - 1);
                std::string_view padding;
                size_t colon = inside.find(':');
                if (colon != std::string_view::npos) {
                    padding = inside.substr(colon + 1);
                    inside = inside.substr(0, colon);
                }
                // Empty braces and names are not indexes, so "{}" and "{name}" fall through to the
                // plain copy below.
                bool numeric = !inside.empty();
                size_t index = 0;
                for (char d : inside) {
                    if (!std::isdigit(static_cast<unsigned char>(d))) {
                        numeric = false;
                        break;
                    }
                    index = index * 10 + static_cast<size_t>(d - '0');
                }
                if (numeric && index < args.size()) {
                    // The argument goes straight to the output and is not scanned again, so braces
                    // inside it are kept.
                    out += padding.empty() ? args[index] : ApplyPadding(args[index], padding);
                    i = close;
                    continue;
                }
            }
        }
        out += c;
    }
    return out;
}

} // namespace nomlet::detail
