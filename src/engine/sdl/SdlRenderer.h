#pragma once
// Draws each frame into an SDL window: first the game scene's sprites (scene sprites and the
// character's skeleton slots, by sorting order), then every item of UIDrawList, bottom first, with
// the reference screen fitted into the window. The scene is seen through a fixed orthographic view
// centred on the origin at kPixelsPerUnit reference pixels per unit; a picture of N pixels is N/100
// units wide, as artists size them. Pictures come from a sprite source (asset bytes by
// name: SVG rasterised at the size it is drawn, or any format SDL_image reads); a picture that
// cannot be had is drawn as its colour so a missing asset shows instead of vanishing.
//
// The character's slots are drawn where the skeleton's pose puts them (turned and scaled), and
// particle systems as one sprite per particle. Everything costly is kept between frames: each
// picture is rasterised once per drawn size (a picture that changes size, a breathing slot or a
// popping window, at its size at rest, scaled when copied), and each piece of text once per text,
// size and colour. Text not drawn in a frame is dropped at its end, pictures not drawn for ten
// seconds, so the caches follow what is on screen.

#include <SDL.h>

#include <functional>
#include <map>
#include <optional>
#include <set>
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

    static constexpr float kPixelsPerUnit = 135; // eight units across the portrait screen

    SdlRenderer(SDL_Window* window, SDL_Renderer* renderer, SdlFonts& fonts, SpriteSource sprites);
    ~SdlRenderer() override;

    void Render(const Scene& scene) override;
    UIScreen::Fit CurrentFit() const;

private:
    struct CachedTexture {
        SDL_Texture* texture = nullptr; // nullptr: the sprite could not be had (not retried while kept)
        int width = 0, height = 0;
        long long lastFrame = 0; // the frame it was last drawn in
    };
    // Pictures not drawn for this many frames are dropped (checked every kTextureSweepFrames).
    static constexpr long long kTextureKeepFrames = 300;
    static constexpr long long kTextureSweepFrames = 30;
    SDL_Texture* Sprite(const std::string& name, float width, float height);
    // Rasterises the pictures of these (name, width, height) requests that are not cached yet side
    // by side on threads of their own, for Sprite to make textures of: a first frame draws dozens.
    struct SpriteRequest {
        const std::string* name;
        float width, height;
    };
    void PrepareSprites(const std::vector<SpriteRequest>& requests);
    static std::string SpriteKey(const std::string& name, int width, int height);
    void DropUnusedTextures();
    // Copies without blending what has no see-through pixel and is not faded.
    void SetBlend(SDL_Texture* texture, Uint8 alpha);
    void DrawImage(const UIDrawItem& item, const UIScreen::Fit& fit);
    void DrawText(const UIDrawItem& item, const UIScreen::Fit& fit);
    void DrawRadial(const SDL_FRect& dest, SDL_Texture* texture, Color color, const Image& image);
    void DrawWorld(const Scene& scene, const UIScreen::Fit& fit);
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        bool used = false; // drawn in this frame
    };
    const CachedText* TextTexture(TTF_Font* font, int fontSize, bool bold, const std::string& text, SDL_Color color);
    void DropUnusedText();
    // The picture's own size in pixels (an SVG's declared size), cached; 100x100 when unknown.
    Vector2 NativeSize(const std::string& name);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SdlFonts& fonts_;
    SpriteSource sprites_;
    std::map<std::string, CachedTexture> textures_; // key: name + drawn size (SVG is sized at load)
    std::map<std::string, SDL_Surface*> prepared_;  // rasterised by PrepareSprites, owned until Sprite takes it
    std::map<std::string, Vector2> nativeSizes_;
    std::map<std::string, CachedText> texts_; // key: size, bold, colour and the text
    long long frame_ = 0;
    std::set<SDL_Texture*> opaque_; // textures of pictures without see-through pixels
};

} // namespace nomlet
