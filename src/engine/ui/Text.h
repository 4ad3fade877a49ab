#pragma once
// A text label: a string with optional mark-up (TextMarkup), a font by name, a size in reference
// pixels, a colour, an alignment in its rectangle and line wrapping. Links in the mark-up can be
// found under a point (FindLinkAt), which is how a tap on a link is recognised.

#include <string>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace nomlet {

class Text : public Graphic {
public:
    std::string font;
    float fontSize = 36;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    bool richText = true;
    float lineSpacing = 1;

    Text() { raycastTarget = false; }

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    // What a reader sees: the text without mark-up.
    std::string PlainText() const;
    std::vector<TextRun> Runs() const;
    // The text laid out in its current rectangle.
    TextLayoutResult Layout() const;
    // The id of the link under a point in UI space, or an empty string.
    std::string FindLinkAt(Vector2 point) const;

    Status Load(PropertyReader& in);
    void Save(PropertyWriter& out) const;

private:
    std::string text_;
};

} // namespace nomlet
