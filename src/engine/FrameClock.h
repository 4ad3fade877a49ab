#pragma once
// The frame's time, advanced by the engine once per frame. Game time is wall-clock frame time times
// the time scale; the game never changes the scale, but the two stay separate so that a widget that
// asks for unscaled time gets it.

namespace nomlet {

class FrameClock {
public:
    void Advance(double unscaledSeconds) {
        unscaledDelta_ = unscaledSeconds;
        delta_ = unscaledSeconds * timeScale_;
        unscaledTime_ += unscaledDelta_;
        time_ += delta_;
        ++frameCount_;
    }

    float DeltaTime() const { return static_cast<float>(delta_); }
    float UnscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
    double Time() const { return time_; }                 // game seconds since start
    double UnscaledTime() const { return unscaledTime_; } // wall-clock seconds since start
    long long FrameCount() const { return frameCount_; }

    double TimeScale() const { return timeScale_; }
    void SetTimeScale(double scale) { timeScale_ = scale; }

private:
    double delta_ = 0;
    double unscaledDelta_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    double timeScale_ = 1;
    long long frameCount_ = 0;
};

} // namespace nomlet
