#pragma once
// What a renderer needs to draw the UI of one frame: every visible graphic of every active canvas,
// bottom first, with its rectangle in reference screen coordinates (top-left origin, y down; map
// to the window with UIScreen::FitWindow), its colour with the canvas groups' alpha applied, its
// clipping, and the image or text it shows. The picture of a button or toggle is tinted by its
// state (pressed, disabled). Graphics that only catch touches are left out.
//
// Items point into the scene (the image and text components); draw them in the frame they were
// collected in.

#include <optional>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace nomlet {

struct UIDrawItem {
    enum class Kind { Image, Text };
    Kind kind = Kind::Image;
    const GameObject* node = nullptr;
    Rect rect;                // reference screen coordinates, (x, y) = top-left
    Vector2 scale{1, 1};      // accumulated node scale (text size follows it)
    Color color;              // alpha includes the canvas groups above
    std::optional<Rect> clip; // reference screen coordinates
    std::string shader;       // empty: the default look
    const Image* image = nullptr; // sprite and fill settings, for Kind::Image
    const Text* text = nullptr;   // call text->Layout() for lines and runs, for Kind::Text
};

class UIDrawList {
public:
    static std::vector<UIDrawItem> Collect(const Scene& scene);
};

} // namespace nomlet
