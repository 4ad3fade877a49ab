#pragma once
// The advert network SDK that stands in for a platform's (the window, headless runs, tests). It
// gives the listener sequence a real network gives (for full-screen videos too: loaded like the
// rewarded ones, shown in the same window with a count-down to their end and no reward): a start, one load answer per request (an
// advert or an error) after a latency, and for a shown advert OnAdShow, OnVideoComplete with the
// reward verdict after the advert's length, and OnAdClose when the viewer leaves it. The advert is
// a full-screen window of ours (AdvertUICtrl: a count-down and a close button) over the game;
// closing it before the count-down ends skips the advert, unrewarded.
//
// Settings (each optional): "ads.standInSeconds" the advert's length (30 s), "ads.fill" the share
// of loads that bring an advert (1), "ads.loadSeconds" the load latency (none: the next frame),
// "ads.startFails" whether the start fails (false), "ads.closeEarlySeconds" a viewer who closes
// every advert after that many seconds (none). A script decides single cases: FailNextLoad,
// SkipNextAdvert, and Close (the viewer's close button). Holds no rule of the game. Main thread
// only, on game time; whatever is in flight is dropped, without callbacks, by Cancel or
// destruction.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/Result.h"
#include "engine/Task.h"
#include "engine/TaskScope.h"
#include "gameplay/IAdSdk.h"

namespace nomlet {

class AdvertUICtrl;
class Settings;

class StandInAdNetwork final : public IAdSdk {
public:
    static constexpr const char* kLengthSetting = "ads.standInSeconds";
    static constexpr double kDefaultLengthSeconds = 30;
    static constexpr double kMaxLengthSeconds = 600;
    static constexpr double kDefaultLoadSeconds = 0;
    static constexpr double kMaxLoadSeconds = 60;
    static constexpr int32_t kNoFillCode = 20001;

    // Takes the settings present; a value of the wrong kind or out of range is an error and
    // changes nothing.
    [[nodiscard]] Status ApplySettings(const Settings& settings);
    double LengthSeconds() const { return lengthSeconds_; }

    void Init(const AdSdkConfig& config) override { (void)config; }
    void Start(std::function<void(bool success, const std::string& message)> done) override;
    void LoadRewardVideoAd(const AdSlot& slot, std::shared_ptr<IRewardVideoAdListener> listener) override;
    void LoadFullScreenVideoAd(const AdSlot& slot, std::shared_ptr<IFullScreenVideoAdListener> listener) override;

    // The next load request answers with an error.
    void FailNextLoad() { failNext_ = true; }
    // The viewer closes the next advert shown at once (true) or watches it to its reward.
    void SkipNextAdvert(bool skip = true) { skipNext_ = skip; }
    // The viewer leaves the advert on screen: before its count-down ends this skips it.
    void Close();

    bool IsShowing() const { return playing_ != nullptr || fullScreenPlaying_; }
    bool IsShowingFullScreen() const { return fullScreenPlaying_; }
    int FullScreenShown() const { return fullScreenShown_; }
    // The reward of the advert on screen came.
    bool Rewarded() const { return rewarded_; }
    double SecondsLeft() const { return secondsLeft_; }
    int Shown() const { return shown_; }
    int Loads() const { return loads_; }
    void Cancel();

private:
    class Advert;
    class FullScreenAdvert;
    // A load answered after the latency: filled or not, by the fill setting and FailNextLoad.
    bool NextLoadFills();
    Task<void> AnswerFullScreen(std::shared_ptr<IFullScreenVideoAdListener> listener, bool filled);
    void PlayFullScreen();
    Task<void> CountFullScreen();
    void CloseFullScreen();
    void Play(std::shared_ptr<Advert> advert);
    Task<void> Count(std::shared_ptr<Advert> advert);
    Task<void> Answer(std::shared_ptr<IRewardVideoAdListener> listener, bool filled);
    void OpenWindow();
    void Reward();
    // Tells the advert window the whole seconds left; the second only when they changed since.
    void ShowSecondsLeft(AdvertUICtrl& window);
    void ShowSecondsLeftOnChange();

    double lengthSeconds_ = kDefaultLengthSeconds;
    double fill_ = 1;
    double loadSeconds_ = kDefaultLoadSeconds;
    bool startFails_ = false;
    std::optional<double> closeEarlySeconds_;

    bool failNext_ = false, skipNext_ = false;
    std::shared_ptr<Advert> playing_;
    bool rewarded_ = false;
    double secondsLeft_ = 0;
    int shownSeconds_ = 0; // what the window was told last
    int shown_ = 0, loads_ = 0;
    bool fullScreenPlaying_ = false;
    int fullScreenShown_ = 0;
    TaskScope loading_{"StandInAdNetwork.load"};
    TaskScope counting_{"StandInAdNetwork.play"}; // one counting task per advert, ended by a close
};

} // namespace nomlet
