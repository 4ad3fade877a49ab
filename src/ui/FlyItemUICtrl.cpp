/*
 * Keeps a pool of flying items under one layer and hands them out. Once the layout exists, a task
 * loads and parses the template and then creates the pool, whose factory is MakeItem.
 * RequestFlyItem takes an item from the pool, and the item's Recycle callback brings it back
 * through TakeBack.
 */
#include "ui/FlyItemUICtrl.h"

#include "engine/Log.h"
#include "framework/UIManager.h"
#include "gameplay/FlyItemBehaviour.h"
#include "services/AssetManager.h"

namespace nomlet {

void FlyItemUICtrl::OnInitRoot() { tasks_.Spawn(LoadTemplate()); }

Task<void> FlyItemUICtrl::LoadTemplate() {
    const std::string path = kTemplatePath; // a named string: see the note on co_await temporaries
        Result<AssetPtr> asset = co_await AssetManager::LoadAssetAsync(path, AssetKind::Prefab);
    if (!asset) {
        Log::Error("FlyItemUICtrl: {0}", asset.message());
        co_return;
    }
    Result<nomlet::Prefab> parsed = asset.value()->ParsePrefab(kTemplatePath);
    if (!parsed) {
        Log::Error("FlyItemUICtrl: {0}", parsed.message());
        co_return;
    }
    itemTemplate_ = std::make_shared<const nomlet::Prefab>(std::move(parsed).value());
    // Set last: RequestFlyItem tests items_, and MakeItem needs the template in place.
    items_ = std::make_unique<GameObjectPool>("flying items", [this] { return MakeItem(); });
}

GameObject* FlyItemUICtrl::MakeItem() {
    Result<GameObject*> made = itemTemplate_->Instantiate(root());
    if (!made) {
        Log::Error("FlyItemUICtrl: {0}", made.message());
        return nullptr;
    }
    FlyItemBehaviour* item = (*made)->GetComponent<FlyItemBehaviour>();
    if (!item) {
        Log::Error("FlyItemUICtrl: {0} has no FlyItemBehaviour", std::string(kTemplatePath));
        GameObject::Destroy(*made);
        return nullptr;
    }
    // The first item made still has the template's sprite, which is kept for TakeBack.
    if (items_->CountAll() == 0 && item->Icon) iconSprite_ = item->Icon->sprite;
    // A handle instead of a bare pointer, because an item can land after the layer is gone; it is
    // then destroyed.
    Handle<BaseUI<>> self(this);
    item->Recycle = [self](FlyItemBehaviour& landed) {
        if (auto* layer = static_cast<FlyItemUICtrl*>(self.Get())) layer->TakeBack(landed);
        else GameObject::Destroy(&landed.gameObject());
    };
    return *made;
}

void FlyItemUICtrl::TakeBack(FlyItemBehaviour& item) {
    // What a flight or its user changes goes back to the template's values.
    item.gameObject().transform().localScale = itemTemplate_->Root().scale;
    if (item.Icon) item.Icon->sprite = iconSprite_;
    items_->Release(&item.gameObject());
}

FlyItemBehaviour* FlyItemUICtrl::RequestFlyItem() {
    FlyItemUICtrl* layer = UIManager::Instance().Get<FlyItemUICtrl>();
    if (!layer->items_ || !layer->root()) return nullptr;
    GameObject* object = layer->items_->Get();
    if (!object) return nullptr;
    // Drawn over the items already flying, as a new one would be.
    const size_t last = layer->root()->ChildCount() - 1;
    if (layer->root()->Child(last) != object) object->SetSiblingIndex(last);
    return object->GetComponent<FlyItemBehaviour>();
}

} // namespace nomlet
