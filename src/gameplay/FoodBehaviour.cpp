/*
 * Shows one food at a time on a reusable object, on the table or in the hand. Show picks the
 * food's sprite list and puts the object in its table state, OnTake swaps table for hand, and
 * RefreshSprite then advances the list that Show chose. Show and OnTake look the children up again
 * while either is unfound.
 */
#include "gameplay/FoodBehaviour.h"

#include "config/ConfigManager.h"
#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "gameplay/Tools.h"

namespace nomlet {

void FoodBehaviour::Bind() {
    GameObject& self = gameObject();
    Anchor = self.Find("Anchor");
    GameObject* desk = self.Find("DeskSprite");
    DeskSprite = desk ? desk->GetComponent<SpriteRenderer>() : nullptr;
    std::vector<SpriteList*> found;
    self.GetComponentsInChildren(found);
    // Emptied first because Bind can run several times, and the lists would otherwise be added
    // twice.
    list.clear();
    for (SpriteList* sprites : found) list.emplace_back(sprites);
    // Children may not exist yet while a prefab is being built; look again on first use.
    bound_ = Anchor && DeskSprite;
}

void FoodBehaviour::EnsureBound() {
    if (!bound_) Bind();
}

Status FoodBehaviour::Show(int foodId) {
    EnsureBound();
    // A reused object still has its last food's list active; hiding it keeps two foods from
    // showing together.
    if (SpriteList* previous = curSprite.Get()) previous->gameObject().SetActive(false);
    curSprite = nullptr;
    id = foodId;
    // The underscore ends the id: food 1 looks for "1_", which "12_..." does not start with.
    const std::string prefix = Format("{0}_", foodId);
    for (const auto& candidate : list) {
        SpriteList* sprites = candidate.Get();
        if (sprites && sprites->gameObject().name().starts_with(prefix)) {
            curSprite = sprites;
            break;
        }
    }
    if (GameObject* anchor = Anchor.Get()) anchor->SetActive(false);
    if (SpriteRenderer* desk = DeskSprite.Get()) {
        desk->gameObject().SetActive(true);
        desk->sprite = Tools::GetFoodIcon(foodId);
    }
    SpriteList* sprites = curSprite.Get();
    if (!sprites) {
        Status missing = MakeError(Format("food {0}: the food template has no sprite list named {1}...", foodId, prefix));
        Log::Error("{0}", missing.message());
        return missing;
    }
    sprites->gameObject().SetActive(true);
    // Back to the first picture, since an earlier use may have left this list part eaten.
    sprites->Show(0);
    return Status::Ok();
}

void FoodBehaviour::OnTake() {
    EnsureBound();
    if (GameObject* anchor = Anchor.Get()) anchor->SetActive(true);
    if (SpriteRenderer* desk = DeskSprite.Get()) desk->gameObject().SetActive(false);
}

void FoodBehaviour::RefreshSprite(float percent) {
    if (SpriteList* sprites = curSprite.Get()) sprites->Show(percent);
}

const Food& FoodBehaviour::FoodData() const { return ConfigManager::tables().TbFood.Get(id); }

} // namespace nomlet
