/*
 * Loads a picture in the background and shows it on the targets by path. Set skips a picture
 * already in place, otherwise records the path and spawns a Load; Load passes its result to
 * SetSprite only if that path is still the recorded one.
 */
#include "services/SpriteAsyncLoader.h"

#include "engine/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteRenderer.h"
#include "services/AssetManager.h"

namespace nomlet {

SpriteAsyncLoader::SpriteAsyncLoader(Image* image, SpriteRenderer* spriteRenderer)
    : image_(image), spriteRenderer_(spriteRenderer) {}

std::unique_ptr<SpriteAsyncLoader> SpriteAsyncLoader::Create(Image* image) {
    return std::make_unique<SpriteAsyncLoader>(image, nullptr);
}

std::unique_ptr<SpriteAsyncLoader> SpriteAsyncLoader::Create(SpriteRenderer* spriteRenderer) {
    return std::make_unique<SpriteAsyncLoader>(nullptr, spriteRenderer);
}

void SpriteAsyncLoader::Set(std::string path) {
    // Already shown and nothing newer asked for: a load would only put the same picture back
    // (screens set every row's picture each time they refresh).
    if (sprite_ && path == spritePath_ && Shows(path)) return;
    spritePath_ = path;
    tasks_.Spawn(Load(std::move(path)));
}

bool SpriteAsyncLoader::Shows(const std::string& name) const {
    const Image* image = image_.Get();
    const SpriteRenderer* renderer = spriteRenderer_.Get();
    // A target that is absent or gone counts as showing the name, so only live targets can force a
    // new load.
    return (!image || image->sprite == name) && (!renderer || renderer->sprite == name);
}

void SpriteAsyncLoader::SetSprite(AssetPtr sprite) {
    sprite_ = std::move(sprite);
    // The name comes from spritePath_ and not from the asset, so spritePath_ must already hold
    // this sprite's path.
    const std::string name = sprite_ ? spritePath_ : std::string();
    if (Image* image = image_.Get()) image->sprite = name;
    if (SpriteRenderer* renderer = spriteRenderer_.Get()) renderer->sprite = name;
}

Task<void> SpriteAsyncLoader::Load(std::string path) {
    Result<AssetPtr> asset = co_await AssetManager::LoadAssetAsync(path, AssetKind::Image);
    if (spritePath_ != path) co_return; // a newer request owns the targets
    if (!asset) {
        Log::Error("SpriteAsyncLoader: {0}", asset.message());
        // When no bundle holds the path, the old picture stays although spritePath_ names the new
        // one. Shows then fails for a live target, so asking for the same path again starts
        // another load.
        if (asset.error().code != AssetManager::kNoBundleForPath) SetSprite(nullptr);
        co_return;
    }
    SetSprite(asset.value());
}

} // namespace nomlet
