#include "engine/Engine.h"

#include <cassert>
#include <cmath>

#include "engine/Log.h"
#include "engine/NullAudioDevice.h"
#include "engine/NullClipboard.h"

namespace nomlet {

Engine::Engine(EngineOptions options)
    : device_(options.deviceClock ? std::move(options.deviceClock) : std::make_unique<ManualDeviceClock>()),
      deviceFollowsFrames_(options.deviceClockFollowsFrames),
      random_(options.seed),
      preferences_(options.preferences ? std::move(*options.preferences) : Preferences()),
      renderer_(options.renderer ? std::move(options.renderer) : std::make_unique<NullRenderer>()),
      clipboard_(options.clipboard ? std::move(options.clipboard) : std::make_unique<NullClipboard>()),
      audio_(options.audio ? std::move(options.audio) : std::make_unique<NullAudioDevice>()),
      workers_(std::make_unique<WorkerPool>(options.workerThreads)),
      scene_(std::make_unique<Scene>()),
      tasks_(std::make_unique<TaskScope>("engine")),
      previous_(current_) {
    // Stays null when the device clock is not a manual one; Step then leaves the device clock
    // alone.
    manualDevice_ = dynamic_cast<ManualDeviceClock*>(device_.get());
    input_.SetFocusHandler([this](bool hasFocus) {
        // A window system may repeat a notice (focus on opening); only changes are told.
        if (hasFocus == hasFocus_) return;
        // Set before the broadcast, so a component that asks HasFocus during the notice sees the
        // new state.
        hasFocus_ = hasFocus;
        scene_->BroadcastFocus(hasFocus);
    });
    current_ = this;
}

Engine::~Engine() {
    // Tasks first (they may refer to scene objects), then the scene, then the workers: a job still
    // running finishes and posts into a scheduler that is still there, and is then dropped.
    tasks_.reset();
    scene_.reset();
    workers_.reset();
    if (preferences_.Dirty()) {
        if (Status saved = preferences_.Save(); !saved) Log::Error("preferences: {0}", saved.message());
    }
    // Gives Current back to the engine that was there before this one, which works for nested
    // engines only when they are destroyed in reverse order.
    current_ = previous_;
}

void Engine::SetRenderer(std::unique_ptr<IRenderer> renderer) {
    renderer_ = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

void Engine::SetClipboard(std::unique_ptr<IClipboard> clipboard) {
    clipboard_ = clipboard ? std::move(clipboard) : std::make_unique<NullClipboard>();
}

void Engine::SetAudio(std::unique_ptr<IAudioDevice> audio) {
    audio_ = audio ? std::move(audio) : std::make_unique<NullAudioDevice>();
}

void Engine::Step(double seconds) {
    // Written as a negation so that NaN, which fails every comparison, becomes 0 as well as
    // negative values.
    if (!(seconds >= 0)) seconds = 0;
    scheduler_.BeginFrame();
    frame_.Advance(seconds);
    if (manualDevice_ && deviceFollowsFrames_) {
        // The device clock counts whole milliseconds, so the fraction is carried to the next
        // frame. Two steps of 0.0625 s are 62.5 ms each: the first advances 62 and carries 0.5,
        // the second advances 63 and carries 0.
        deviceMsCarry_ += seconds * 1000.0;
        double whole = std::floor(deviceMsCarry_);
        deviceMsCarry_ -= whole;
        manualDevice_->AdvanceMs(static_cast<int64_t>(whole));
    }

    input_.Deliver();
    scene_->UpdateComponents();
    http_.Poll(scheduler_, frame_.FrameCount());
    scheduler_.RunDue(frame_.FrameCount(), frame_.Time());
    scene_->LateUpdateComponents();
    // A hook may remove itself or others while the walk runs: removal only marks the entry, and
    // marked entries are erased after the walk.
    walkingHooks_ = true;
    // The list keeps its iterators valid when a hook adds another; the new one goes to the end and
    // still runs in this walk.
    for (auto& hook : endOfFrame_) {
        if (!hook.removed) hook.run();
    }
    walkingHooks_ = false;
    if (hooksRemoved_) {
        hooksRemoved_ = false;
        endOfFrame_.remove_if([](const Hook& h) { return h.removed; });
    }
    scene_->FlushDestroyed();
    renderer_->Render(*scene_);
    audio_->Advance(seconds);
    if (preferences_.Dirty()) {
        if (Status saved = preferences_.Save(); !saved) Log::Error("preferences: {0}", saved.message());
    }
}

EndOfFrameHook Engine::AddEndOfFrameHook(std::function<void()> hook) {
    const uint64_t id = ++nextHookId_;
    endOfFrame_.push_back({id, std::move(hook)});
    return EndOfFrameHook(this, id);
}

EndOfFrameHook& EndOfFrameHook::operator=(EndOfFrameHook&& other) noexcept {
    if (this != &other) {
        // Removes the hook held so far before taking over the other one.
        Reset();
        engine_ = std::exchange(other.engine_, nullptr);
        id_ = other.id_;
    }
    return *this;
}

void EndOfFrameHook::Reset() {
    // Null after an earlier Reset or a move, so calling it again is harmless.
    if (!engine_) return;
    for (auto& hook : engine_->endOfFrame_) {
        if (hook.id == id_) hook.removed = true;
    }
    // Erasing during the walk could destroy the function that is running, so Step is told to erase
    // afterwards.
    if (engine_->walkingHooks_) {
        engine_->hooksRemoved_ = true;
    } else {
        engine_->endOfFrame_.remove_if([](const Engine::Hook& h) { return h.removed; });
    }
    engine_ = nullptr;
}

} // namespace nomlet
