/*
 * Turns one walk of the scene into a flat list of draw items, keeping the walk's order. Each
 * graphic that draws gets its rectangle and clip converted to screen coordinates and its colour
 * combined from several sources, then is recorded as an image or a text.
 */
#include "engine/ui/UIDrawList.h"

#include "engine/GameObject.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UIWalk.h"

namespace nomlet {

std::vector<UIDrawItem> UIDrawList::Collect(const Scene& scene) {
    const UIWalk walk = UIWalk::Take(scene);
    std::vector<UIDrawItem> items;
    items.reserve(walk.graphics.size());
    for (const UIWalkGraphic& g : walk.graphics) {
        if (!g.graphic->Draws()) continue;
        UIDrawItem item;
        item.node = &g.graphic->gameObject();
        item.rect = UIScreen::UIToScreen(g.frame.World());
        item.scale = g.frame.scale;
        item.color = g.graphic->color;
        // A button's own picture shows whether it is pressed or disabled.
        if (const auto* selectable = item.node->GetComponent<Selectable>(); selectable && selectable->enabled()) {
            const Color tint = selectable->StateColor();
            item.color = {item.color.r * tint.r, item.color.g * tint.g, item.color.b * tint.b, item.color.a * tint.a};
        }
        // Alphas multiply: a graphic at 0.8, a tint at 0.5 and groups at 0.5 give 0.2.
        item.color.a *= g.alpha;
        if (g.clip) item.clip = UIScreen::UIToScreen(*g.clip);
        if (g.graphic->material) item.shader = g.graphic->material->shader();
        if (const auto* image = dynamic_cast<const Image*>(g.graphic)) {
            item.kind = UIDrawItem::Kind::Image;
            item.image = image;
        } else if (const auto* text = dynamic_cast<const Text*>(g.graphic)) {
            item.kind = UIDrawItem::Kind::Text;
            item.text = text;
        } else {
            // Skips the push below, so the half-filled item is discarded.
            continue; // a graphic kind this list does not describe
        }
        items.push_back(std::move(item));
    }
    return items;
}

} // namespace nomlet
