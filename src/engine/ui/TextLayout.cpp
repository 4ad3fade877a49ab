/*
 * Breaks styled runs into lines and gives each piece of text a position. LayoutText decodes the
 * runs one character at a time, gathers words, and places them on lines using widths from the
 * current measurer. A second pass, once the line sizes are known, computes heights and applies the
 * alignment. The measurer is shared by all callers: an installed one if there is one, otherwise a
 * built-in estimate.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace nomlet {

namespace {

class EstimatingMeasurer final : public ITextMeasurer {
public:
    float Advance(char32_t c, float size, const std::string&, bool bold) const override {
        // At size 20 a wide character takes 20, a space 6 and other characters 10, or 10.5 in
        // bold.
        float advance = IsWideCodepoint(c) ? size : (c == U' ' ? size * 0.3f : size * 0.5f);
        return bold ? advance * 1.05f : advance;
    }
    float LineHeight(float size, const std::string&) const override { return size * 1.2f; }
};

std::shared_ptr<const ITextMeasurer>& Installed() {
    static std::shared_ptr<const ITextMeasurer> measurer;
    return measurer;
}

// A piece of a word: one run's characters.
struct Segment {
    size_t run;
    std::string text;
    float width;
};

struct Line {
    std::vector<Segment> segments; // spaces included
    float width = 0;
    float height = 0;
};

// Text of the same run extends the last segment, so a line yields one piece per stretch of a run
// and not one per word.
void Append(Line& line, size_t run, std::string_view text, float width) {
    if (!line.segments.empty() && line.segments.back().run == run) {
        line.segments.back().text += text;
        line.segments.back().width += width;
    } else {
        line.segments.push_back({run, std::string(text), width});
    }
    line.width += width;
}

} // namespace

// The reference does not share ownership: it must not be used after an Install that releases that
// measurer.
const ITextMeasurer& ITextMeasurer::Current() {
    static const EstimatingMeasurer estimate;
    const auto& installed = Installed();
    return installed ? *installed : estimate;
}

void ITextMeasurer::Install(std::shared_ptr<const ITextMeasurer> measurer) { Installed() = std::move(measurer); }

// Needs index < text.size(). It always advances by at least one byte, so a decoding loop ends even
// on malformed input.
char32_t DecodeUtf8(std::string_view text, size_t& index) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(index);
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || index + length > text.size()) {
        ++index;
        return U'\uFFFD';
    }
    // The mask keeps the payload bits of the lead byte. For E4 B8 AD, length 3 gives the mask 0x0F
    // and so 4; adding six bits from each following byte gives 0x138, then U+4E2D.
    char32_t c = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(index + k);
        if ((next >> 6) != 0x2) {
            ++index;
            return U'\uFFFD';
        }
        c = (c << 6) | (next & 0x3F);
    }
    index += length;
    return c;
}

bool IsWideCodepoint(char32_t c) {
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
           (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1FAFF) || (c >= 0x20000 && c <= 0x3FFFD);
}

// Takes the runs by value and hands them back in the result, because each piece refers to its run
// by index.
TextLayoutResult LayoutText(std::vector<TextRun> runs, const TextLayoutOptions& options) {
    const ITextMeasurer& measurer = ITextMeasurer::Current();
    TextLayoutResult result;
    std::vector<Line> lines(1);
    const float limit = options.width;

    // Words gather across runs until a space, a line break or a wide character ends them.
    std::vector<Segment> word;
    float wordWidth = 0;
    std::vector<float> lineSizes(1, 0);

    auto newLine = [&] {
        lines.emplace_back();
        lineSizes.push_back(0);
    };
    auto placeWord = [&] {
        if (word.empty()) return;
        Line* line = &lines.back();
        // An empty line takes the word whatever its width, so wrapping never leaves a blank line
        // before an overlong word.
        if (options.wrap && line->width > 0 && line->width + wordWidth > limit) {
            // Trailing spaces of the full line do not count.
            while (!line->segments.empty()) {
                Segment& last = line->segments.back();
                size_t trimmed = last.text.find_last_not_of(' ');
                if (trimmed == std::string::npos) {
                    // This segment is all spaces, so it goes entirely and the one before it is
                    // examined next.
                    line->width -= last.width;
                    line->segments.pop_back();
                    continue;
                }
                size_t spaces = last.text.size() - trimmed - 1;
                if (spaces > 0) {
                    float spaceWidth = 0;
                    for (size_t k = 0; k < spaces; ++k) {
                        // Measured with the run's own size and weight, to take off what was added
                        // for these spaces. Left in, they would shift centred and right-aligned
                        // lines.
                        spaceWidth += measurer.Advance(U' ', runs[last.run].size, options.font, runs[last.run].bold);
                    }
                    last.text.resize(trimmed + 1);
                    last.width -= spaceWidth;
                    line->width -= spaceWidth;
                }
                break;
            }
            newLine();
            line = &lines.back();
        }
        for (auto& s : word) {
            // The largest size on a line sets its height; spaces do not count towards it.
            lineSizes.back() = std::max(lineSizes.back(), runs[s.run].size);
            Append(*line, s.run, s.text, s.width);
        }
        word.clear();
        wordWidth = 0;
    };
    auto addToWord = [&](size_t run, std::string_view bytes, float width) {
        if (!word.empty() && word.back().run == run) {
            word.back().text += bytes;
            word.back().width += width;
        } else {
            word.push_back({run, std::string(bytes), width});
        }
        wordWidth += width;
        // A single word wider than the line is broken between characters.
        if (options.wrap && limit > 0 && wordWidth > limit && wordWidth > width) {
            word.back().text.resize(word.back().text.size() - bytes.size());
            word.back().width -= width;
            wordWidth -= width;
            // The character had opened a new segment, which is now empty.
            if (word.back().text.empty()) word.pop_back();
            placeWord();
            word.push_back({run, std::string(bytes), width});
            wordWidth = width;
        }
    };

    for (size_t r = 0; r < runs.size(); ++r) {
        const TextRun& run = runs[r];
        const std::string& text = run.text;
        size_t i = 0;
        while (i < text.size()) {
            const size_t start = i;
            const char32_t c = DecodeUtf8(text, i);
            const std::string_view bytes(text.data() + start, i - start);
            if (c == U'\n') {
                placeWord();
                // Gives a blank line the height of the run that holds its line break.
                lineSizes.back() = std::max(lineSizes.back(), run.size);
                newLine();
                continue;
            }
            const float advance = measurer.Advance(c, run.size, options.font, run.bold);
            if (c == U' ') {
                // The pending word must precede the space. The space is then added without a width
                // check, as placeWord trims it if the next word wraps.
                placeWord();
                // A space that would start a wrapped line is dropped.
                if (lines.back().width > 0 || lines.size() == 1) Append(lines.back(), r, bytes, advance);
                continue;
            }
            if (IsWideCodepoint(c)) {
                // Placing before and after makes the character a word of its own, so a line can
                // break on either side of it.
                placeWord();
                addToWord(r, bytes, advance);
                placeWord();
                continue;
            }
            addToWord(r, bytes, advance);
        }
    }
    // The last word has no space or line break after it to place it.
    placeWord();

    const float baseSize = runs.empty() ? 0 : runs.front().size;
    float y = 0;
    for (size_t l = 0; l < lines.size(); ++l) {
        // A line with no recorded size, such as one after a final line break, takes the first
        // run's size.
        const float size = lineSizes[l] > 0 ? lineSizes[l] : baseSize;
        lines[l].height = measurer.LineHeight(size, options.font) * options.lineSpacing;
        result.width = std::max(result.width, lines[l].width);
        y += lines[l].height;
    }
    result.height = y;

    // Relies on TextAnchor listing three columns for each row from the top: MiddleRight is 5, so
    // column 2 and row 1.
    const int column = static_cast<int>(options.alignment) % 3;
    const int row = static_cast<int>(options.alignment) / 3;
    // Text taller than the rectangle overflows: centred text 120 high in a height of 100 starts at
    // -10.
    const float top = row == 0 ? 0 : row == 1 ? (options.height - result.height) * 0.5f : options.height - result.height;
    y = top;
    for (const Line& line : lines) {
        const float left = column == 0 ? 0 : column == 1 ? (options.width - line.width) * 0.5f : options.width - line.width;
        float x = left;
        for (const Segment& s : line.segments) {
            // Each piece has the full height of its line, even where its own run is smaller.
            result.pieces.push_back({s.run, s.text, x, y, s.width, line.height});
            x += s.width;
        }
        y += line.height;
    }
    // Moved last, since the steps above still read the runs.
    result.runs = std::move(runs);
    return result;
}

} // namespace nomlet
