#pragma once
// Draws the UI of each frame into an SDL window: every item of UIDrawList, bottom first, with the
// reference screen fitted into the window. Pictures come from a sprite source (asset bytes by
// name: SVG rasterised at the size it is drawn, or any format SDL_image reads); a picture that
// cannot be had is drawn as its colour so a missing asset shows instead of vanishing.

#include <SDL.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Renderer.h"
#include "engine/sdl/SdlFonts.h"
#include "engine/ui/UIDrawList.h"
#include "engine/ui/UIScreen.h"

namespace nomlet {

class SdlRenderer final : public IRenderer {
public:
    using SpriteSource = std::function<std::optional<std::string>(std::string_view sprite)>;

    SdlRenderer(SDL_Window* window, SDL_Renderer* renderer, SdlFonts& fonts, SpriteSource sprites);
    ~SdlRenderer() override;

    void Render(const Scene& scene) override;
    UIScreen::Fit CurrentFit() const;

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr; // nullptr: the sprite could not be had (not retried)
        int width = 0, height = 0;
    };
    SDL_Texture* Sprite(const std::string& name, int width, int height);
    void DrawImage(const UIDrawItem& item, const UIScreen::Fit& fit);
    void DrawText(const UIDrawItem& item, const UIScreen::Fit& fit);
    void DrawRadial(const SDL_FRect& dest, SDL_Texture* texture, Color color, const Image& image);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SdlFonts& fonts_;
    SpriteSource sprites_;
    std::map<std::string, CachedTexture> textures_; // key: name + drawn size (SVG is sized at load)
};

} // namespace nomlet
