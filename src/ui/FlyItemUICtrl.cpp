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
}

FlyItemBehaviour* FlyItemUICtrl::RequestFlyItem() {
    FlyItemUICtrl* layer = UIManager::Instance().Get<FlyItemUICtrl>();
    if (!layer->itemTemplate_ || !layer->root()) return nullptr;
    Result<GameObject*> made = layer->itemTemplate_->Instantiate(layer->root());
    if (!made) {
        Log::Error("FlyItemUICtrl: {0}", made.message());
        return nullptr;
    }
    FlyItemBehaviour* item = (*made)->GetComponent<FlyItemBehaviour>();
    if (!item) {
        Log::Error("FlyItemUICtrl: {0} has no FlyItemBehaviour", std::string(kTemplatePath));
        GameObject::Destroy(*made);
    }
    return item;
}

} // namespace nomlet
