#pragma once
// One pass over the scene that finds every visible UI graphic with what decides how it is drawn
// and hit: its canvas's place in the drawing order, its position in the hierarchy, its rectangle,
// the alpha of the canvas groups above it, the clipping of masks above it, and whether the pointer
// can reach it. Hit testing and the draw list are both built on it, so what is drawn on top is
// exactly what is hit first.
//
// The result points into the scene: use it within the frame it was taken in.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/Scene.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace nomlet {

class Canvas;

// What a component is to the walks of the UI, by its exact type (a graphic by its base class).
enum class UIRole : uint8_t { Canvas, Group, Raycaster, Mask, Rect, Graphic, Other };
UIRole UIRoleOf(const Component& component);

class CanvasGroup;

// The enabled UI components of one node, as the walks read them.
struct UINodeParts {
    static constexpr size_t kMaxGraphics = 8; // more are neither drawn nor hit
    const Canvas* canvas = nullptr;
    const CanvasGroup* group = nullptr;
    const RectTransform* rect = nullptr;
    bool raycaster = false;
    bool mask = false;
    const Graphic* graphics[kMaxGraphics];
    size_t graphicCount = 0;

    static UINodeParts Read(const GameObject& node);
};

struct UIWalkCanvas {
    const Canvas* canvas = nullptr;
    std::vector<int> key; // sorting orders from the root canvas down; compared lexicographically
};

struct UIWalkGraphic {
    const Graphic* graphic = nullptr;
    size_t canvas = 0; // index into UIWalk::canvases
    size_t order = 0;  // hierarchy order (depth first)
    UIFrame frame;
    float alpha = 1;            // product of the canvas groups above
    std::optional<Rect> clip;   // UI space; none when no mask is above
    bool raycastable = false;   // a raycaster above, and no canvas group blocking
};

struct UIWalk {
    static constexpr size_t kMaxGraphicsPerNode = UINodeParts::kMaxGraphics;
    std::vector<UIWalkCanvas> canvases;
    std::vector<UIWalkGraphic> graphics; // in drawing order, bottom first

    static UIWalk Take(const Scene& scene);
    // Visits every visible graphic in hierarchy order (not drawing order) without keeping them;
    // `key` is the graphic's canvas sorting key.
    static void ForEach(const Scene& scene, const std::function<void(const UIWalkGraphic&, const std::vector<int>& key)>& visit);
    // True when `a` is drawn above `b`.
    bool Above(const UIWalkGraphic& a, const UIWalkGraphic& b) const;
};

} // namespace nomlet
