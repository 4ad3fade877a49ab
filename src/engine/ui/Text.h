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
    static constexpr std::pair<std::string_view, TextAnchor> kAlignmentNames[] = {
        {"UpperLeft", TextAnchor::UpperLeft},     {"UpperCenter", TextAnchor::UpperCenter},
        {"UpperRight", TextAnchor::UpperRight},   {"MiddleLeft", TextAnchor::MiddleLeft},
        {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
        {"LowerLeft", TextAnchor::LowerLeft},     {"LowerCenter", TextAnchor::LowerCenter},
        {"LowerRight", TextAnchor::LowerRight}};

    Text() { raycastTarget_ = false; }

    const std::string& text() const { return text_; }
    void SetText(std::string text) { text_ = std::move(text); }

    // What a reader sees: the text without mark-up.
    std::string PlainText() const;
    std::vector<TextRun> Runs() const;
    // The text laid out in its current rectangle.
    TextLayoutResult Layout() const;
    // The id of the link under a point in UI space, or an empty string.
    std::string FindLinkAt(Vector2 point) const;

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        Graphic::Properties(self, visit);
        visit("text", self.text_);
        visit("font", self.font);
        visit("fontSize", self.fontSize);
        visit.Enum("alignment", self.alignment, kAlignmentNames);
        visit("wrap", self.wrap);
        visit("richText", self.richText);
        visit("lineSpacing", self.lineSpacing);
        visit.Require("fontSize", self.fontSize > 0, "must be greater than 0");
    }

private:
    std::string text_;
};

} // namespace nomlet
