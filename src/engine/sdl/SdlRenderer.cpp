/*
 * Draws a scene into the window: first the world's sprites, skeletons and particles, then the UI
 * items over them. Pictures come as bytes from the sprite source, are rasterised at the pixel size
 * they are asked for and are kept as textures keyed by name and size, while text pieces are kept
 * as textures of their own. DrawWorld lets PrepareSprites decode new pictures on several threads,
 * and Sprite turns the results into textures on the calling thread. After drawing, Render drops
 * cached texts this frame did not use and, now and then, pictures that have not been drawn for a
 * while.
 */
#include "engine/sdl/SdlRenderer.h"
#include "engine/sdl/SvgSize.h"

#include <algorithm>

#include <SDL_image.h>

#include <atomic>
#include <cmath>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "engine/AnimatorSkeleton.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/ui/SpriteCatalog.h"
#include "engine/ui/SpriteRenderer.h"

namespace nomlet {

namespace {
constexpr float kPi = 3.14159265358979f;

// Clamped first, so a colour above 1 stays at 255 instead of wrapping round; 0.5 gives 128.
Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
SDL_Color ToSdl(Color c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }
SDL_FRect ToSdl(const Rect& r) { return {r.x, r.y, r.width, r.height}; }

// Tells whether all pixels are fully opaque, which SetBlend uses to skip blending. Where the
// pixels cannot be read as 32 bit values the answer is no, which costs only speed, whereas a wrong
// yes would draw see-through parts solid.
bool Opaque(SDL_Surface* surface) {
    if (!surface->format->Amask) return true;
    if (surface->format->BytesPerPixel != 4 || SDL_LockSurface(surface) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < surface->h && opaque; ++y) {
        // Rows lie pitch bytes apart, which can be more than the width times 4, so each row's
        // start is computed from the pitch.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & surface->format->Amask) != surface->format->Amask) {
                opaque = false;
                break;
            }
        }
    }
    SDL_UnlockSurface(surface);
    return opaque;
}
} // namespace

SdlRenderer::SdlRenderer(SDL_Window* window, SDL_Renderer* renderer, SdlFonts& fonts, SpriteSource sprites)
    : window_(window), renderer_(renderer), fonts_(fonts), sprites_(std::move(sprites)) {
    // This mode governs the plain rectangles that DrawImage fills when a picture is missing, so
    // that their alpha counts; textures carry a blend mode of their own.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

SdlRenderer::~SdlRenderer() {
    // Holds the surfaces that were decoded ahead but not yet taken by Sprite, which are still
    // owned here. The textures below belong to renderer_, so it must still exist when this runs.
    for (auto& [key, surface] : prepared_) SDL_FreeSurface(surface);
    for (auto& [key, cached] : textures_) {
        if (cached.texture) SDL_DestroyTexture(cached.texture);
    }
    for (auto& [key, cached] : texts_) {
        if (cached.texture) SDL_DestroyTexture(cached.texture);
    }
}

const SdlRenderer::CachedText* SdlRenderer::TextTexture(TTF_Font* font, int fontSize, bool bold, const std::string& text, SDL_Color color) {
    // Size, weight, colour and text together name a texture: bold "Hi" at 24 in opaque white is
    // "24b255,255,255,255:Hi". The text comes last, so digits or commas inside it cannot be
    // mistaken for the other fields.
    std::string key = std::to_string(fontSize) + (bold ? "b" : "r") + std::to_string(color.r) + "," + std::to_string(color.g) + "," +
                      std::to_string(color.b) + "," + std::to_string(color.a) + ":" + text;
    auto it = texts_.find(key);
    if (it == texts_.end()) {
        CachedText cached;
        // When rendering fails the entry is stored with a null texture, so the same text is not
        // tried again while it stays in use.
        if (SDL_Surface* surface = TTF_RenderUTF8_Blended(font, text.c_str(), color)) {
            cached.texture = SDL_CreateTextureFromSurface(renderer_, surface);
            cached.width = surface->w;
            cached.height = surface->h;
            SDL_FreeSurface(surface);
        }
        it = texts_.emplace(std::move(key), cached).first;
    }
    it->second.used = true;
    return &it->second;
}

// Keeps a text only while each frame draws it. TextTexture sets the mark; an entry without it is
// destroyed here, and the others lose theirs so that the next frame has to set it again.
void SdlRenderer::DropUnusedText() {
    for (auto it = texts_.begin(); it != texts_.end();) {
        if (!it->second.used) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            it->second.used = false;
            ++it;
        }
    }
}

UIScreen::Fit SdlRenderer::CurrentFit() const {
    // Measured in output pixels, the unit PumpEvents converts mouse positions to before it uses
    // this fit.
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return UIScreen::FitWindow(static_cast<float>(w), static_cast<float>(h));
}

namespace {

// At least 1, so a picture thinner than half a pixel still gets a valid raster size.
int PixelSize(float size) { return std::max(1, static_cast<int>(std::lround(size))); }

// The picture in `bytes` at w x h (an SVG) or at its own size (anything else); null on failure,
// with the reason in this thread's SDL error.
SDL_Surface* Rasterise(const std::string& bytes, int w, int h) {
    // SDL reads the bytes in place, so they must stay alive until the close below; the surface
    // that comes back has its own pixels.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    const bool svg = bytes.find("<svg") != std::string::npos;
    // Neither loader closes the stream here (the 0 tells IMG_Load_RW not to), which is why it is
    // closed once below for both.
    SDL_Surface* surface = svg ? IMG_LoadSizedSVG_RW(rw, w, h) : IMG_Load_RW(rw, 0);
    SDL_RWclose(rw);
    return surface;
}

} // namespace

std::string SdlRenderer::SpriteKey(const std::string& name, int width, int height) {
    // "Sprite/UI/gold" at 64 by 48 becomes "Sprite/UI/gold@64x48". PrepareSprites and Sprite must
    // build the key alike, or a picture decoded ahead would not be found.
    return name + "@" + std::to_string(width) + "x" + std::to_string(height);
}

// Decodes the requested pictures that have neither a texture nor a waiting surface, spread over
// several threads, and leaves the surfaces in prepared_ for Sprite to take. It is only a head
// start: whatever it leaves out, Sprite loads by itself.
void SdlRenderer::PrepareSprites(const std::vector<SpriteRequest>& requests) {
    if (!sprites_) return;
    struct Job {
        std::string key;
        std::string bytes;
        int w, h;
        SDL_Surface* surface = nullptr;
    };
    std::vector<Job> jobs;
    std::set<std::string> seen;
    for (const SpriteRequest& r : requests) {
        const int w = PixelSize(r.width), h = PixelSize(r.height);
        std::string key = SpriteKey(*r.name, w, h);
        // The insertion into seen comes last, so only keys that need work are recorded and a
        // picture requested twice makes one job.
        if (r.name->empty() || textures_.count(key) || prepared_.count(key) || !seen.insert(key).second) continue;
        // Read here: the sprite source is the caller's and runs on this thread only.
        if (auto bytes = sprites_(*r.name)) jobs.push_back({std::move(key), std::move(bytes).value(), w, h});
    }
    if (jobs.size() < 2) return; // one picture is drawn as fast by Sprite itself
    // Decoding is self-contained (its own parser and rasteriser per call, a new surface); only the
    // textures need this thread, and Sprite makes them.
    std::atomic<size_t> next{0};
    // fetch_add hands each index to exactly one thread, so no two threads write the same job and
    // no lock is needed. The jobs vector must not grow while they run.
    auto work = [&jobs, &next] {
        for (size_t i; (i = next.fetch_add(1)) < jobs.size();) jobs[i].surface = Rasterise(jobs[i].bytes, jobs[i].w, jobs[i].h);
    };
    // Limited by the number of jobs, the cores and 8, less one because this thread works too: 20
    // pictures on 4 cores start 3 helpers. An unknown core count is reported as 0 and taken as 1,
    // which starts none.
    const size_t helpers = std::min<size_t>({jobs.size(), std::max(1u, std::thread::hardware_concurrency()), 8}) - 1;
    std::vector<std::thread> threads;
    for (size_t i = 0; i < helpers; ++i) threads.emplace_back(work);
    work();
    // The threads refer to local variables, so all of them must end before the surfaces are read
    // and before this method returns.
    for (std::thread& t : threads) t.join();
    // A picture that failed is decoded again by Sprite, which reports why on this thread.
    for (Job& job : jobs) {
        if (job.surface) prepared_.emplace(std::move(job.key), job.surface);
    }
}

// Returns the texture for a picture at a size, from the cache, from a surface PrepareSprites left,
// or by loading it now. Null means there is no picture to draw; DrawImage then fills a plain
// rectangle and DrawWorld draws nothing.
SDL_Texture* SdlRenderer::Sprite(const std::string& name, float width, float height) {
    if (name.empty() || !sprites_) return nullptr;
    // Rasterised at the size it is drawn, so that the copy is a plain one; whatever changes size
    // from frame to frame asks for its size at rest and is scaled when copied.
    const int w = PixelSize(width), h = PixelSize(height);
    std::string key = SpriteKey(name, w, h);
    if (auto it = textures_.find(key); it != textures_.end()) {
        // Marks the entry as in use for DropUnusedTextures; entries without a texture are
        // refreshed as well.
        it->second.lastFrame = frame_;
        return it->second.texture;
    }
    CachedTexture cached;
    cached.lastFrame = frame_;
    // A missing picture is no warning: it is drawn as its colour.
    SDL_Surface* surface = nullptr;
    bool found = true;
    if (auto it = prepared_.find(key); it != prepared_.end()) {
        surface = it->second;
        // The surface leaves prepared_ and belongs to this call, which frees it below once the
        // texture is made.
        prepared_.erase(it);
    } else if (auto bytes = sprites_(name)) {
        surface = Rasterise(*bytes, w, h);
    } else {
        found = false;
    }
    if (surface) {
        cached.texture = SDL_CreateTextureFromSurface(renderer_, surface);
        // A picture without see-through pixels is copied without blending, which the software
        // renderer does several times faster (the wall, most panels).
        if (cached.texture && Opaque(surface)) opaque_.insert(cached.texture);
        cached.width = surface->w;
        cached.height = surface->h;
        SDL_FreeSurface(surface);
    } else if (found) {
        Log::Warning("sprite {0} cannot be decoded: {1}", name, IMG_GetError());
    }
    // Stored even when the texture is null, so a missing or broken picture is not read, or warned
    // about, again on each frame it is asked for.
    textures_[key] = cached;
    return cached.texture;
}

void SdlRenderer::SetBlend(SDL_Texture* texture, Uint8 alpha) {
    // Blending is skipped only when both the picture and this draw are opaque; at alpha 254 an
    // opaque picture has to blend. Setting the mode before each draw also undoes the additive mode
    // that DrawWorld may have left on the texture.
    SDL_SetTextureBlendMode(texture, alpha == 255 && opaque_.count(texture) ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
}

void SdlRenderer::DropUnusedTextures() {
    ++frame_;
    // The cache is walked only once in kTextureSweepFrames frames, so an unused texture can
    // outlive kTextureKeepFrames by up to one such interval.
    if (frame_ % kTextureSweepFrames != 0) return;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastFrame > kTextureKeepFrames) {
            if (it->second.texture) {
                // Removed together with the texture: a later texture may get the same address and
                // would otherwise be taken for opaque.
                opaque_.erase(it->second.texture);
                SDL_DestroyTexture(it->second.texture);
            }
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void SdlRenderer::Render(const Scene& scene) {
    SDL_SetRenderDrawColor(renderer_, 18, 18, 24, 255);
    SDL_RenderClear(renderer_);
    const UIScreen::Fit fit = CurrentFit();
    DrawWorld(scene, fit);
    for (const UIDrawItem& item : UIDrawList::Collect(scene)) {
        if (item.clip) {
            Rect c = fit.ToWindow(*item.clip);
            // SDL clips in whole pixels, so the corner is rounded down and the size up: a clip
            // 20.2 wide becomes 21.
            SDL_Rect clip{static_cast<int>(std::floor(c.x)), static_cast<int>(std::floor(c.y)), static_cast<int>(std::ceil(c.width)),
                          static_cast<int>(std::ceil(c.height))};
            SDL_RenderSetClipRect(renderer_, &clip);
        } else {
            SDL_RenderSetClipRect(renderer_, nullptr);
        }
        if (item.kind == UIDrawItem::Kind::Image && item.image) DrawImage(item, fit);
        else if (item.kind == UIDrawItem::Kind::Text && item.text) DrawText(item, fit);
    }
    // The clip stays set on the renderer, so without this the last item's clip would also cut the
    // next frame's world, which is drawn before any clip is set.
    SDL_RenderSetClipRect(renderer_, nullptr);
    // Both sweeps come after the drawing, when everything this frame used has been marked.
    DropUnusedText();
    DropUnusedTextures();
    SDL_RenderPresent(renderer_);
}

void SdlRenderer::DrawImage(const UIDrawItem& item, const UIScreen::Fit& fit) {
    const Image& image = *item.image;
    Rect window = fit.ToWindow(item.rect);
    // A widget being scaled (a window popping up) is rasterised at its size at rest.
    const float sx = std::abs(item.scale.x) > 1e-3f ? std::abs(item.scale.x) : 1, sy = std::abs(item.scale.y) > 1e-3f ? std::abs(item.scale.y) : 1;
    // A window 150 pixels wide at scale 1.5 asks for a 100 pixel picture, so the frames of the
    // animation share one texture. A scale close to zero counts as 1 to avoid dividing by it.
    SDL_Texture* texture = Sprite(image.sprite, window.width / sx, window.height / sy);
    const SDL_Color color = ToSdl(item.color);
    if (texture) {
        // Colour and alpha are kept on the texture, which other items with the same picture and
        // size share, so they are set again for each draw.
        SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
        SDL_SetTextureAlphaMod(texture, color.a);
        SetBlend(texture, color.a);
    }
    if (image.type == Image::Type::Filled &&
        (image.fillMethod == Image::FillMethod::Radial360 || image.fillMethod == Image::FillMethod::Radial180 ||
         image.fillMethod == Image::FillMethod::Radial90)) {
        DrawRadial(ToSdl(window), texture, item.color, image);
        return;
    }
    SDL_FRect dest = ToSdl(window);
    SDL_Rect src{0, 0, 1, 1};
    bool cut = false;
    // A straight fill cuts the destination and the source by the same share, so the picture is
    // uncovered rather than squeezed.
    if (image.type == Image::Type::Filled) {
        const float amount = image.fillAmount();
        int tw = 1, th = 1;
        if (texture) SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
        src = {0, 0, tw, th};
        cut = true;
        if (image.fillMethod == Image::FillMethod::Horizontal) {
            // With a width of 200, an amount of 0.25 and origin 1, keep is 50 and the left edge
            // moves right by 150, which leaves the right quarter. The source rectangle is cut at
            // the matching place in the texture.
            const float keep = dest.w * amount;
            if (image.fillOrigin == 1) dest.x += dest.w - keep;
            const int srcKeep = static_cast<int>(std::lround(tw * amount));
            if (image.fillOrigin == 1) src.x = tw - srcKeep;
            src.w = srcKeep;
            dest.w = keep;
        } else {
            // Taken by any fill method other than Horizontal and the radial ones. At a height of
            // 80 and an amount of 0.25, keep is 20, and origin 0 moves the top down by 60 so that
            // the lowest strip remains.
            const float keep = dest.h * amount;
            const int srcKeep = static_cast<int>(std::lround(th * amount));
            // Vertical fill: origin 0 is the bottom edge.
            if (image.fillOrigin == 0) {
                dest.y += dest.h - keep;
                src.y = th - srcKeep;
            }
            src.h = srcKeep;
            dest.h = keep;
        }
        // An empty fill draws nothing.
        if (dest.w <= 0 || dest.h <= 0) return;
    }
    if (texture) {
        SDL_RenderCopyF(renderer_, texture, cut ? &src : nullptr, &dest);
    } else {
        // Without a picture the item shows as a rectangle in its own colour, cut to the fill
        // amount if there is one.
        SDL_SetRenderDrawColor(renderer_, color.r, color.g, color.b, color.a);
        SDL_RenderFillRectF(renderer_, &dest);
    }
}

// A radial fill is a fan of triangles from the centre, covering fillAmount of the turn.
void SdlRenderer::DrawRadial(const SDL_FRect& dest, SDL_Texture* texture, Color color, const Image& image) {
    const float amount = image.fillAmount();
    if (amount <= 0) return;
    float turn = 2 * kPi;
    if (image.fillMethod == Image::FillMethod::Radial180) turn = kPi;
    if (image.fillMethod == Image::FillMethod::Radial90) turn = kPi / 2;
    // Start angle by origin (360: bottom, right, top, left), measured in screen space (y down).
    const float starts[4] = {kPi / 2, 0, -kPi / 2, kPi};
    // An origin outside 0 to 3 is clamped, which keeps the index inside the table.
    const float start = starts[std::clamp(image.fillOrigin, 0, 3)];
    // With y pointing down, a growing angle turns clockwise on the screen. The steps below
    // subtract direction, so -1 makes the angle grow: a clockwise fill from the bottom (a quarter
    // turn) moves on to the left (half a turn).
    const float direction = image.fillClockwise ? -1.0f : 1.0f;
    // A full circle gets 64 triangles and half of a Radial180 fill 64 * 0.5 * 0.5 = 16; small
    // amounts still get 3.
    const int segments = std::max(3, static_cast<int>(64 * amount * turn / (2 * kPi)));
    const SDL_Color c = ToSdl(color);
    const float cx = dest.x + dest.w / 2, cy = dest.y + dest.h / 2;
    // Radius large enough to reach the corners; texture coordinates clip to the rectangle.
    const float rx = dest.w * 0.7072f, ry = dest.h * 0.7072f;
    // A radius of 0.7072 of the side reaches 0.7072 * 0.7071, just over half the side, at 45
    // degrees and so covers the corner. Points beyond an edge are pulled back to it, and the
    // texture coordinate is taken from the moved point, so the picture keeps its place.
    auto vertex = [&](float x, float y) {
        SDL_Vertex v;
        v.position = {std::clamp(x, dest.x, dest.x + dest.w), std::clamp(y, dest.y, dest.y + dest.h)};
        v.color = texture ? SDL_Color{255, 255, 255, 255} : c;
        v.tex_coord = {(v.position.x - dest.x) / dest.w, (v.position.y - dest.y) / dest.h};
        return v;
    };
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(static_cast<size_t>(segments) * 3);
    const float sweep = turn * amount;
    for (int i = 0; i < segments; ++i) {
        // The end angle of one triangle is the start angle of the next, so the fan has no gaps.
        const float a0 = start - direction * sweep * static_cast<float>(i) / static_cast<float>(segments);
        const float a1 = start - direction * sweep * static_cast<float>(i + 1) / static_cast<float>(segments);
        vertices.push_back(vertex(cx, cy));
        vertices.push_back(vertex(cx + std::cos(a0) * rx, cy + std::sin(a0) * ry));
        vertices.push_back(vertex(cx + std::cos(a1) * rx, cy + std::sin(a1) * ry));
    }
    // Without an index list SDL takes the vertices three at a time, one triangle each.
    SDL_RenderGeometry(renderer_, texture, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
}

// Draws the pieces of the item's layout one by one, each as a cached texture in the font, size and
// colour of its run. Empty pieces, pieces whose run index is out of range and sizes without a font
// are skipped.
void SdlRenderer::DrawText(const UIDrawItem& item, const UIScreen::Fit& fit) {
    const TextLayoutResult layout = item.text->Layout();
    for (const TextPiece& piece : layout.pieces) {
        if (piece.text.empty() || piece.run >= layout.runs.size()) continue;
        const TextRun& run = layout.runs[piece.run];
        // The vertical scale alone sets the glyph size: a run of 40 at a fit of 0.5 and an item
        // scale of 1 is drawn at 20 pixels. The horizontal scale only moves the pieces.
        const float size = run.size * fit.scale * item.scale.y;
        TTF_Font* font = fonts_.Get(size, run.bold);
        if (!font) continue;
        // Rasterised opaque in the run's colour; a fading text only changes the copy's alpha.
        Color runColor = run.color;
        // The alphas of run and item multiply and stay out of the cache key, so a fade reuses one
        // texture instead of making a new one per step.
        const float alpha = run.color.a * item.color.a;
        runColor.a = 1;
        const CachedText* cached = TextTexture(font, static_cast<int>(std::lround(size)), run.bold, piece.text, ToSdl(runColor));
        if (!cached->texture) continue;
        SDL_SetTextureAlphaMod(cached->texture, ToSdl(Color{1, 1, 1, alpha}).a);
        Vector2 at = fit.ToWindow(Vector2{item.rect.x + piece.x * item.scale.x, item.rect.y + piece.y * item.scale.y});
        // Copied at the texture's own size, so the glyphs are not resampled to another size.
        SDL_FRect dest{at.x, at.y, static_cast<float>(cached->width), static_cast<float>(cached->height)};
        SDL_RenderCopyF(renderer_, cached->texture, nullptr, &dest);
    }
}

} // namespace nomlet

namespace nomlet {

// Gives a picture's own size, tried in order from the cache, the catalog, the size an SVG declares
// and a full decode. If none of them answers it is 100 by 100, and that is remembered too, so a
// missing picture is asked for only once here.
Vector2 SdlRenderer::NativeSize(const std::string& name) {
    if (auto it = nativeSizes_.find(name); it != nativeSizes_.end()) return it->second;
    Vector2 size{100, 100};
    if (auto known = SpriteCatalog::NativeSize(name)) {
        size = *known;
    } else if (sprites_) {
        if (auto bytes = sprites_(name)) {
            // An SVG says its size itself: rasterising the whole picture only to measure it was
            // most of the first frame's cost.
            if (auto declared = DeclaredSvgSize(*bytes)) {
                nativeSizes_[name] = *declared;
                return *declared;
            }
            // Reached for pictures that are not SVGs or do not declare a size; they are decoded
            // only to be measured, and the surface is dropped.
            SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
            if (SDL_Surface* surface = IMG_Load_RW(rw, 0)) {
                size = {static_cast<float>(surface->w), static_cast<float>(surface->h)};
                SDL_FreeSurface(surface);
            }
            SDL_RWclose(rw);
        }
    }
    nativeSizes_[name] = size;
    return size;
}

// Works in passes: collect the visible pieces from the scene tree, sort them, work out where each
// goes, decode the missing pictures together, then draw. Decoding waits for the placement because
// the raster size is part of a picture's key.
void SdlRenderer::DrawWorld(const Scene& scene, const UIScreen::Fit& fit) {
    struct Piece {
        int order;
        size_t sequence;
        // Points at a string kept elsewhere instead of copying it, so the scene must not change
        // until the pieces are drawn.
        const std::string* sprite;
        Vector2 position; // world units, y up
        Vector2 scale;
        float rotation;   // degrees, counter-clockwise
        Color color;
        Color add{0, 0, 0, 0}; // drawn over the picture additively, weighted by its alpha
    };
    // What a renderer's own material properties add and tint.
    auto overlay = [](const SortingRenderer& r, const char* property) {
        // An unset property gives alpha 0, which skips the additive pass at the end.
        return r.PropertyBlock().GetColor(property).value_or(Color{0, 0, 0, 0});
    };
    auto tinted = [](Color c, const SortingRenderer& r) {
        // Channels multiply, alpha included: a colour of alpha 0.5 under a tint of alpha 0.5 ends
        // at 0.25.
        if (auto tint = r.PropertyBlock().GetColor("_Color")) c = {c.r * tint->r, c.g * tint->g, c.b * tint->b, c.a * tint->a};
        return c;
    };
    std::vector<Piece> pieces;
    // Walks the scene accumulating positions and scales; inactive branches draw nothing.
    auto walk = [&](auto&& self, const GameObject& node, Vector2 origin, Vector2 scale) -> void {
        if (!node.activeSelf()) return;
        const Transform& t = node.transform();
        // The parent's scale stretches the child's offset: a parent at x 2 with scale 2 and a
        // child at local x 3 put the child at 8.
        const Vector2 position{origin.x + t.localPosition.x * scale.x, origin.y + t.localPosition.y * scale.y};
        const Vector2 own{scale.x * t.localScale.x, scale.y * t.localScale.y};
        for (const auto& component : node.Components()) {
            // A disabled component is skipped, but the node's children are still visited.
            if (!component->enabled()) continue;
            if (auto* sprite = dynamic_cast<const SpriteRenderer*>(component.get())) {
                if (!sprite->sprite.empty()) {
                    // The size of the list before the insertion serves as the sequence number,
                    // which records the order of the walk.
                    pieces.push_back({sprite->sortingOrder, pieces.size(), &sprite->sprite, position, own, 0, tinted(sprite->color, *sprite),
                                      overlay(*sprite, "_BlinkColor")});
                }
            } else if (auto* skeleton = dynamic_cast<const AnimatorSkeleton*>(component.get())) {
                const auto& shown = skeleton->SlotAttachments();
                if (!skeleton->Data()) continue;
                const std::vector<SlotPlacement> pose = skeleton->Pose();
                const Color color = tinted(Color{}, *skeleton), add = overlay(*skeleton, "_Black");
                // Attachments and placements are paired by index, and the shorter list ends the
                // loop.
                for (size_t i = 0; i < shown.size() && i < pose.size(); ++i) {
                    if (shown[i].empty()) continue;
                    const SlotPlacement& slot = pose[i];
                    const Vector2 at{position.x + slot.position.x * own.x, position.y + slot.position.y * own.y};
                    pieces.push_back({skeleton->sortingOrder, pieces.size(), &shown[i], at,
                                      {own.x * slot.scale.x, own.y * slot.scale.y}, slot.rotation, color, add});
                }
            } else if (auto* particles = dynamic_cast<const ParticleSystem*>(component.get())) {
                if (particles->sprite.empty()) continue;
                for (const Particle& p : particles->Particles()) {
                    const float size = particles->ScaleOf(p);
                    Color color = particles->color;
                    // The particle's alpha replaces the colour's own instead of multiplying with
                    // it.
                    color.a = particles->AlphaOf(p);
                    pieces.push_back({particles->sortingOrder, pieces.size(), &particles->sprite,
                                      {position.x + p.position.x * own.x, position.y + p.position.y * own.y},
                                      {own.x * size, own.y * size}, p.rotation, color});
                }
            }
        }
        // Children come after their parent's components and get higher sequence numbers, so at the
        // same sorting order a child is drawn over its parent.
        for (size_t i = 0; i < node.ChildCount(); ++i) self(self, *node.Child(i), position, own);
    };
    for (size_t i = 0; i < scene.RootCount(); ++i) walk(walk, *scene.Root(i), {0, 0}, {1, 1});
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        return a.order != b.order ? a.order < b.order : a.sequence < b.sequence;
    });
    // Where each piece goes and the size its picture is rasterised at; nullopt: too small to draw.
    struct Placed {
        Rect window;
        Vector2 raster;
    };
    auto place = [&](const Piece& piece) -> std::optional<Placed> {
        const Vector2 native = NativeSize(*piece.sprite);
        // Pictures count 100 pixels to a world unit: one 200 wide covers 2 units, and so 2 *
        // kPixelsPerUnit in reference units at scale 1. The sign of the scale is dropped here and
        // becomes a flip when drawing.
        const float w = native.x / 100.0f * kPixelsPerUnit * std::abs(piece.scale.x);
        const float h = native.y / 100.0f * kPixelsPerUnit * std::abs(piece.scale.y);
        if (w < 0.5f || h < 0.5f) return std::nullopt;
        // The world's origin sits in the middle of the reference screen. World y points up and
        // screen y down, hence the subtraction for cy.
        const float cx = UIScreen::kReferenceWidth / 2 + piece.position.x * kPixelsPerUnit;
        const float cy = UIScreen::kReferenceHeight / 2 - piece.position.y * kPixelsPerUnit;
        const Rect window = fit.ToWindow(Rect{cx - w / 2, cy - h / 2, w, h});
        // A picture that squashes and stretches is rasterised at its rest size and scaled when
        // drawn, so a breathing body does not make a new texture every few frames.
        const Vector2 rest = {native.x / 100.0f * kPixelsPerUnit * fit.scale, native.y / 100.0f * kPixelsPerUnit * fit.scale};
        const bool moving = piece.scale.x != 1 || piece.scale.y != 1 || piece.rotation != 0;
        return Placed{window, moving ? rest : Vector2{window.width, window.height}};
    };
    std::vector<std::optional<Placed>> placed;
    std::vector<SpriteRequest> requests;
    placed.reserve(pieces.size());
    for (const Piece& piece : pieces) {
        // Pieces that are too small also get an entry, so placed and pieces keep matching indexes
        // for the drawing loop.
        placed.push_back(place(piece));
        if (placed.back()) requests.push_back({piece.sprite, placed.back()->raster.x, placed.back()->raster.y});
    }
    PrepareSprites(requests);
    for (size_t p = 0; p < pieces.size(); ++p) {
        const Piece& piece = pieces[p];
        if (!placed[p]) continue;
        const Rect& window = placed[p]->window;
        // Uses the same raster size as the request above, so the key matches the one
        // PrepareSprites used and the decoded surface is found.
        SDL_Texture* texture = Sprite(*piece.sprite, placed[p]->raster.x, placed[p]->raster.y);
        if (!texture) continue;
        const SDL_Color c = ToSdl(piece.color);
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
        SetBlend(texture, c.a);
        SDL_FRect dest = ToSdl(window);
        const SDL_RendererFlip flip = static_cast<SDL_RendererFlip>((piece.scale.x < 0 ? SDL_FLIP_HORIZONTAL : 0) |
                                                                    (piece.scale.y < 0 ? SDL_FLIP_VERTICAL : 0));
        // A plain copy where nothing turns: the software renderer's turning copy is far slower.
        auto copy = [&] {
            // SDL turns clockwise and the piece's rotation is counter-clockwise, so the angle is
            // negated; the null centre turns it about the middle of dest.
            if (piece.rotation == 0 && flip == SDL_FLIP_NONE) SDL_RenderCopyF(renderer_, texture, nullptr, &dest);
            else SDL_RenderCopyExF(renderer_, texture, nullptr, &dest, -piece.rotation, nullptr, flip);
        };
        copy();
        // Draws the picture a second time, adding light. An overlay of red 1 at alpha 0.5 becomes
        // a colour factor of 128, while the alpha is the piece's own, so the glow fades with a
        // fading piece. The factor multiplies the picture's colours, so its black parts stay
        // black.
        if (piece.add.a > 0 && (piece.add.r > 0 || piece.add.g > 0 || piece.add.b > 0)) {
            const SDL_Color a = ToSdl(Color{piece.add.r * piece.add.a, piece.add.g * piece.add.a, piece.add.b * piece.add.a, piece.color.a});
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_ADD);
            SDL_SetTextureColorMod(texture, a.r, a.g, a.b);
            SDL_SetTextureAlphaMod(texture, a.a);
            copy();
        }
    }
}

} // namespace nomlet
