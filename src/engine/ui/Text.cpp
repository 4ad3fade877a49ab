/*
 * Turns a label's string into runs, lays them out in the node's local rectangle and finds the link
 * under a point. Layout and FindLinkAt compute everything anew at each call, so they follow
 * changes to the text or rectangle.
 */
#include "engine/ui/Text.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace nomlet {

std::vector<TextRun> Text::Runs() const {
    if (!richText) return {TextRun{text_, color, false, false, fontSize, {}}};
    return TextMarkup::Parse(text_, color, fontSize);
}

std::string Text::PlainText() const { return richText ? TextMarkup::Strip(text_) : text_; }

TextLayoutResult Text::Layout() const {
    const Rect rect = UIFrame::Of(gameObject()).local;
    TextLayoutOptions options;
    options.width = rect.width;
    options.height = rect.height;
    options.wrap = wrap;
    options.alignment = alignment;
    options.lineSpacing = lineSpacing;
    options.font = font;
    return LayoutText(Runs(), options);
}

std::string Text::FindLinkAt(Vector2 point) const {
    const UIFrame frame = UIFrame::Of(gameObject());
    // With a local rectangle from (-50, -20) to (50, 20), the local point (0, 10) becomes (50, 10)
    // in layout coordinates.
    const Vector2 local = frame.ToLocal(point);
    // Layout positions run from the rectangle's top-left corner downwards.
    const Vector2 p{local.x - frame.local.xMin(), frame.local.yMax() - local.y};
    const TextLayoutResult layout = Layout();
    for (const TextPiece& piece : layout.pieces) {
        const std::string& link = layout.runs[piece.run].link;
        if (link.empty()) continue;
        // The right and bottom edges are excluded, so a point where two pieces meet belongs to the
        // later one.
        if (p.x >= piece.x && p.x < piece.x + piece.width && p.y >= piece.y && p.y < piece.y + piece.height) return link;
    }
    return {};
}

} // namespace nomlet
