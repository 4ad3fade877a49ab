#pragma once
// Puts one asynchronously loaded picture on one target: a UI image, a sprite in the game scene,
// or both. Pictures are shown by asset path (the name the front end draws), and the loader keeps
// the loaded asset so its bytes stay available while it is shown. Only the latest request counts:
// an earlier one that arrives later is dropped without touching the targets.
//
// Owned by the widget of that place; destroying it cancels its pending load. Targets are held by
// handle.

#include <memory>
#include <string>

#include "engine/Handle.h"
#include "engine/Task.h"
#include "engine/TaskScope.h"
#include "services/Asset.h"

namespace nomlet {

class Image;
class SpriteRenderer;

class SpriteAsyncLoader {
public:
    SpriteAsyncLoader(Image* image, SpriteRenderer* spriteRenderer);
    static std::unique_ptr<SpriteAsyncLoader> Create(Image* image);
    static std::unique_ptr<SpriteAsyncLoader> Create(SpriteRenderer* spriteRenderer);

    // Starts loading `path` (an image) and records it as the latest request. When it arrives and
    // is still the latest, SetSprite shows it; an asset that cannot be had shows no picture; a
    // path no bundle holds leaves the targets as they are. Failures are logged. The latest path,
    // loaded and still on every target, is left as it is.
    void Set(std::string path);
    // Shows `sprite` under the latest path on every target there is; nullptr clears them.
    void SetSprite(AssetPtr sprite);

    const std::string& spritePath() const { return spritePath_; }
    const AssetPtr& sprite() const { return sprite_; }

private:
    Task<void> Load(std::string path);
    // Every target there is shows `name`.
    bool Shows(const std::string& name) const;

    Handle<Image> image_;
    Handle<SpriteRenderer> spriteRenderer_;
    std::string spritePath_;
    AssetPtr sprite_;
    TaskScope tasks_{"SpriteAsyncLoader"}; // last: cancelled before the fields it uses go
};

} // namespace nomlet
