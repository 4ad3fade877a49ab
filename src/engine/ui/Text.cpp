#include "engine/ui/Text.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace nomlet {

namespace {
const std::initializer_list<std::pair<std::string_view, TextAnchor>> kAnchors{
    {"UpperLeft", TextAnchor::UpperLeft},   {"UpperCenter", TextAnchor::UpperCenter}, {"UpperRight", TextAnchor::UpperRight},
    {"MiddleLeft", TextAnchor::MiddleLeft}, {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},   {"LowerCenter", TextAnchor::LowerCenter}, {"LowerRight", TextAnchor::LowerRight}};
} // namespace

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
    const Vector2 local = frame.ToLocal(point);
    // Layout positions run from the rectangle's top-left corner downwards.
    const Vector2 p{local.x - frame.local.xMin(), frame.local.yMax() - local.y};
    const TextLayoutResult layout = Layout();
    for (const TextPiece& piece : layout.pieces) {
        const std::string& link = layout.runs[piece.run].link;
        if (link.empty()) continue;
        if (p.x >= piece.x && p.x < piece.x + piece.width && p.y >= piece.y && p.y < piece.y + piece.height) return link;
    }
    return {};
}

Status Text::Load(PropertyReader& in) {
    if (Status s = LoadGraphic(in); !s) return s;
    in.Read("text", text_);
    in.Read("font", font);
    in.Read("fontSize", fontSize);
    in.ReadEnum("alignment", alignment, kAnchors);
    in.Read("wrap", wrap);
    in.Read("richText", richText);
    in.Read("lineSpacing", lineSpacing);
    if (fontSize <= 0) in.Fail("fontSize", "must be greater than 0");
    return Status::Ok();
}

void Text::Save(PropertyWriter& out) const {
    SaveGraphic(out);
    out.Write("text", text_);
    out.Write("font", font);
    out.Write("fontSize", fontSize);
    out.WriteEnum("alignment", alignment, kAnchors);
    out.Write("wrap", wrap);
    out.Write("richText", richText);
    out.Write("lineSpacing", lineSpacing);
}

} // namespace nomlet
