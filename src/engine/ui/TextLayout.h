#pragma once
// Lays out marked-up text in a rectangle: wrapping at word boundaries (and between any two CJK
// characters), explicit line breaks, alignment. Glyph advances come from a text measurer: the
// front end that draws text installs one backed by its fonts; the default estimates (half the
// font size for narrow characters, the full size for wide ones), which keeps headless layout,
// link hit testing and tests deterministic.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Rect.h"
#include "engine/ui/TextMarkup.h"

namespace nomlet {

class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;
    virtual float Advance(char32_t codepoint, float size, const std::string& font, bool bold) const = 0;
    virtual float LineHeight(float size, const std::string& font) const = 0;

    // The measurer in use (the estimating one unless a front end installed another).
    static const ITextMeasurer& Current();
    static void Install(std::shared_ptr<const ITextMeasurer> measurer); // nullptr: the estimate
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// One piece of a laid-out line: a run's text (or part of it) at a position. Positions are in the
// text's rectangle with (0, 0) at its top-left corner and y downwards.
struct TextPiece {
    size_t run = 0;   // index into the runs
    std::string text; // UTF-8
    float x = 0, y = 0, width = 0, height = 0;
};

struct TextLayoutResult {
    std::vector<TextRun> runs;
    std::vector<TextPiece> pieces;
    float width = 0;  // of the widest line
    float height = 0; // of all lines
};

struct TextLayoutOptions {
    float width = 0;  // of the rectangle
    float height = 0;
    bool wrap = true;
    TextAnchor alignment = TextAnchor::UpperLeft;
    float lineSpacing = 1;
    std::string font;
};

TextLayoutResult LayoutText(std::vector<TextRun> runs, const TextLayoutOptions& options);

// UTF-8 helpers; an invalid byte decodes as U+FFFD and advances by one byte.
char32_t DecodeUtf8(std::string_view text, size_t& index);
bool IsWideCodepoint(char32_t c);

} // namespace nomlet
