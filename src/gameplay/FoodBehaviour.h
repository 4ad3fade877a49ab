#pragma once
// One piece of food: lying on the table (its "DeskSprite" child shows the food's icon) or held in
// the hand (its "Anchor" child shows the food's sprite list, whose pictures advance as it is
// eaten). One object can show any food: its descendants hold one sprite list per food, named
// "<food id>_...". The clicker controller's pool owns reuse; the scene owns the object. It changes
// no game state.
//
// The children are found on first use (prefab instantiation may add components before children),
// and kept by handle.

#include <string>
#include <vector>

#include "config/Food.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Result.h"
#include "engine/ui/SpriteRenderer.h"
#include "framework/SpriteList.h"

namespace nomlet {

class FoodBehaviour : public Component {
public:
    Handle<SpriteRenderer> DeskSprite;  // child "DeskSprite": the piece on the table
    Handle<GameObject> Anchor;          // child "Anchor": the piece in the hand
    std::vector<Handle<SpriteList>> list; // every sprite list among the descendants, inactive ones too
    Handle<SpriteList> curSprite;       // the sprite list of the food shown
    int id = 0;                         // the food shown

    // Shows food `foodId` on the table: its sprite list, whole, ready in the hand, and its icon on
    // the table sprite. No sprite list for the food is an error in the food template; the object
    // then shows nothing.
    Status Show(int foodId);
    // The piece is taken: the hand's picture shows, the table's hides.
    void OnTake();
    // Shows the picture for `percent` eaten (0 <= percent < 1).
    void RefreshSprite(float percent);

    // The food record of `id`; a food missing from the table stops the game (incomplete data).
    const Food& FoodData() const;
    bool IsVertical() const { return FoodData().Vertival == 1; }

    // Finds the children and sprite lists (again); done on first use.
    void Bind();

protected:
    void Awake() override { Bind(); }

private:
    void EnsureBound();
    bool bound_ = false;
};

} // namespace nomlet
