#pragma once
// The UI's reference screen and its fit into a window. Layouts are made for a 1080x1920 portrait
// screen; a window of any other size shows that screen scaled uniformly to fit, centred, with bars
// on the longer side. Pointer input reaches the engine already in reference screen coordinates
// (y downwards); the front end converts window pixels with ToReference.

#include "engine/Vector.h"
#include "engine/ui/Rect.h"

namespace nomlet {

class UIScreen {
public:
    static constexpr float kReferenceWidth = 1080;
    static constexpr float kReferenceHeight = 1920;

    // The whole reference screen in UI space.
    static Rect ReferenceRect() { return {0, 0, kReferenceWidth, kReferenceHeight}; }

    // Screen point (y down) to UI space (y up) and back.
    static Vector2 ScreenToUI(Vector2 screen) { return {screen.x, kReferenceHeight - screen.y}; }
    static Vector2 UIToScreen(Vector2 ui) { return {ui.x, kReferenceHeight - ui.y}; }
    // A UI-space rectangle as a screen rectangle whose (x, y) is its top-left corner.
    static Rect UIToScreen(const Rect& ui) { return {ui.x, kReferenceHeight - ui.yMax(), ui.width, ui.height}; }

    // How the reference screen sits in a window of the given pixel size.
    struct Fit {
        float scale = 1;   // window pixels per reference pixel
        Vector2 offset;    // window position of the reference screen's top-left corner

        Vector2 ToReference(Vector2 window) const { return {(window.x - offset.x) / scale, (window.y - offset.y) / scale}; }
        Vector2 ToWindow(Vector2 reference) const { return {offset.x + reference.x * scale, offset.y + reference.y * scale}; }
        Rect ToWindow(const Rect& screen) const {
            return {offset.x + screen.x * scale, offset.y + screen.y * scale, screen.width * scale, screen.height * scale};
        }
    };
    static Fit FitWindow(float windowWidth, float windowHeight) {
        Fit fit;
        if (windowWidth <= 0 || windowHeight <= 0) return fit;
        const float sx = windowWidth / kReferenceWidth, sy = windowHeight / kReferenceHeight;
        fit.scale = sx < sy ? sx : sy;
        fit.offset = {(windowWidth - kReferenceWidth * fit.scale) * 0.5f, (windowHeight - kReferenceHeight * fit.scale) * 0.5f};
        return fit;
    }
};

} // namespace nomlet
