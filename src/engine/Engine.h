#pragma once
// Our stand-in for a game engine: it owns the frame clock, the device clock, the random generator,
// the scene, the task scheduler, the worker pool, the preferences, the renderer and the audio
// device, and runs one frame in a fixed order:
//   1. input          queued pointer events go to the input handler, focus changes to every live
//                     component (OnApplicationFocus), key presses become this frame's KeyDown
//   2. updates        Update of every live component (scene singletons included) in creation order
//   3. due tasks      HTTP transfers move on; coroutines waiting for this frame, a delay, a worker
//                     job or a finished HTTP exchange resume
//   4. late updates   LateUpdate of every live component, then the end-of-frame hooks (the save pass)
//   5. destruction    objects destroyed this frame are freed
//   6. render         through the renderer interface; the audio device's time moves on
//   7. preferences    written when changed
// There is one engine at a time; Engine::Current() reaches it. Tests drive it with Step(dt).

#include <cassert>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>

#include "engine/DeviceClock.h"
#include "engine/FrameClock.h"
#include "engine/HttpClient.h"
#include "engine/IAudioDevice.h"
#include "engine/IClipboard.h"
#include "engine/Input.h"
#include "engine/Preferences.h"
#include "engine/Random.h"
#include "engine/Renderer.h"
#include "engine/Scene.h"
#include "engine/TaskScheduler.h"
#include "engine/TaskScope.h"
#include "engine/WorkerPool.h"

namespace nomlet {

struct EngineOptions {
    std::unique_ptr<IDeviceClock> deviceClock;   // default: a manual clock
    bool deviceClockFollowsFrames = true;        // a manual device clock advances with frame time
    uint64_t seed = 1;
    std::unique_ptr<IRenderer> renderer;         // default: the null renderer
    std::unique_ptr<IAudioDevice> audio;         // default: the null audio device
    std::unique_ptr<IClipboard> clipboard;       // default: an in-memory clipboard
    size_t workerThreads = 2;
    std::optional<Preferences> preferences;      // default: in memory only
};

class EndOfFrameHook;

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Inline: the frame's code asks for it many times a frame.
    static Engine& Current() {
        assert(current_ && "no engine is running");
        return *current_;
    }
    static bool HasCurrent() { return current_ != nullptr; }

    // Runs one frame of `seconds` wall-clock time.
    void Step(double seconds);

    FrameClock& Frame() { return frame_; }
    IDeviceClock& Device() { return *device_; }
    ManualDeviceClock* ManualDevice() { return manualDevice_; } // nullptr on a real clock
    Random& Rng() { return random_; }
    Scene& GetScene() { return *scene_; }
    TaskScheduler& Scheduler() { return scheduler_; }
    HttpClient& Http() { return http_; }
    WorkerPool& Workers() { return *workers_; }
    TaskScope& Tasks() { return *tasks_; } // engine-wide fire-and-forget tasks
    Preferences& Prefs() { return preferences_; }
    InputQueue& Input() { return input_; }
    // The front end's focus notice: queued, and told to every live component in the input phase of
    // the next frame when it changes the state. The application starts with the focus.
    void SetFocus(bool hasFocus) { input_.PushFocus(hasFocus); }
    bool HasFocus() const { return hasFocus_; }
    IRenderer& Renderer() { return *renderer_; }
    void SetRenderer(std::unique_ptr<IRenderer> renderer);
    IAudioDevice& Audio() { return *audio_; }
    // Replaces the device (null: the null device); clips and voices of the old one are gone.
    void SetAudio(std::unique_ptr<IAudioDevice> audio);
    IClipboard& Clipboard() { return *clipboard_; }
    // Null gives the in-memory clipboard back.
    void SetClipboard(std::unique_ptr<IClipboard> clipboard);

    // Work that runs after every late update (the save pass). The hook is removed when the returned
    // object is destroyed.
    [[nodiscard]] EndOfFrameHook AddEndOfFrameHook(std::function<void()> hook);

private:
    friend class EndOfFrameHook;
    struct Hook {
        uint64_t id;
        std::function<void()> run;
        bool removed = false;
    };

    FrameClock frame_;
    std::unique_ptr<IDeviceClock> device_;
    ManualDeviceClock* manualDevice_ = nullptr;
    bool deviceFollowsFrames_;
    double deviceMsCarry_ = 0;
    Random random_;
    Preferences preferences_;
    InputQueue input_;
    bool hasFocus_ = true;
    std::unique_ptr<IRenderer> renderer_;
    std::unique_ptr<IClipboard> clipboard_;
    std::unique_ptr<IAudioDevice> audio_; // outlives the scene: components stop their voices as it goes
    TaskScheduler scheduler_;
    // Declared after the scheduler so that it is destroyed first: jobs finish while the scheduler
    // they post to still exists.
    std::unique_ptr<WorkerPool> workers_;
    HttpClient http_;
    std::list<Hook> endOfFrame_;
    uint64_t nextHookId_ = 0;
    bool walkingHooks_ = false;
    bool hooksRemoved_ = false; // a hook was marked removed while they ran
    std::unique_ptr<Scene> scene_;
    std::unique_ptr<TaskScope> tasks_;
    Engine* previous_ = nullptr;
    static inline Engine* current_ = nullptr;
};

// Removes its end-of-frame hook when destroyed. Must not outlive the engine.
class EndOfFrameHook {
public:
    EndOfFrameHook() = default;
    EndOfFrameHook(Engine* engine, uint64_t id) : engine_(engine), id_(id) {}
    EndOfFrameHook(EndOfFrameHook&& other) noexcept : engine_(std::exchange(other.engine_, nullptr)), id_(other.id_) {}
    EndOfFrameHook& operator=(EndOfFrameHook&& other) noexcept;
    ~EndOfFrameHook() { Reset(); }
    void Reset();

private:
    Engine* engine_ = nullptr;
    uint64_t id_ = 0;
};

} // namespace nomlet
