#pragma once
// What draws a frame. The null renderer draws nothing (headless runs, tests, CI); the SDL2 renderer
// lives in engine/sdl/.

namespace nomlet {

class Scene;

class IRenderer {
public:
    virtual ~IRenderer() = default;
    virtual void Render(const Scene& scene) = 0;
};

class NullRenderer final : public IRenderer {
public:
    void Render(const Scene&) override {}
};

} // namespace nomlet
