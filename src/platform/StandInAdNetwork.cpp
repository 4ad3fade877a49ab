/*
 * Plays pretend adverts: a load is answered after a delay with an advert or a no-fill error, and a
 * shown advert counts its seconds down in a window. Rewarded adverts report each stage to their
 * listener, while full-screen videos only count and close. Both kinds share the countdown, the
 * window and the fill sequence. The tasks in loading_ and counting_ use this object between
 * frames, and Cancel ends them without telling the listeners.
 */
#include "platform/StandInAdNetwork.h"

#include <cmath>
#include <string>

#include "engine/Awaitables.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "framework/UIManager.h"
#include "ui/AdvertUICtrl.h"

namespace nomlet {

// A loaded advert: shown at most once; after Dispose it raises nothing.
class StandInAdNetwork::Advert final : public IRewardVideoAd {
public:
    explicit Advert(StandInAdNetwork* network) : network_(network) {}
    void SetRewardAdInteractionListener(std::shared_ptr<IRewardAdInteractionListener> listener) override {
        listener_ = std::move(listener);
    }
    void ShowRewardVideoAd() override {
        if (network_ && !shown_) {
            // Marked before Play, which calls the listener: a listener that shows the advert again
            // from there finds it spent.
            shown_ = true;
            network_->Play(std::static_pointer_cast<Advert>(self_.lock()));
        }
    }
    void Dispose() override {
        network_ = nullptr;
        listener_.reset();
    }
    // Null once the advert is disposed. Callers ask again before each call, because the call
    // before may have disposed it.
    IRewardAdInteractionListener* Listener() const { return network_ ? listener_.get() : nullptr; }
    // Lets the advert hand Play a shared owner of itself. It is weak because an advert that owned
    // itself would never be freed.
    std::weak_ptr<IRewardVideoAd> self_;

private:
    StandInAdNetwork* network_;
    std::shared_ptr<IRewardAdInteractionListener> listener_;
    bool shown_ = false;
};

// A loaded full-screen video: shown at most once; after Dispose it shows nothing.
class StandInAdNetwork::FullScreenAdvert final : public IFullScreenVideoAd {
public:
    explicit FullScreenAdvert(StandInAdNetwork* network) : network_(network) {}
    void ShowFullScreenVideoAd() override {
        if (network_ && !shown_) {
            shown_ = true;
            // The advert itself is not passed on, so disposing it while the video runs does not
            // close the video.
            network_->PlayFullScreen();
        }
    }
    void Dispose() override { network_ = nullptr; }

private:
    StandInAdNetwork* network_;
    bool shown_ = false;
};

namespace {
// An absent key gives back `current`, so a value set earlier stays in force.
Result<double> Bounded(const Settings& settings, const char* key, double low, double high, double current, const char* unit = "") {
    if (!settings.Has(key)) return current;
    Result<double> value = settings.GetDouble(key);
    if (!value) return value.error();
    // Written as a negated range check so that NaN, which fails every comparison, is refused too.
    if (!(*value >= low && *value <= high)) return MakeError(Format("setting {0} must be {1} to {2}{3}, not {4}", key, low, high, unit, *value));
    return *value;
}
} // namespace

// Everything is read into locals and stored only at the end, so one bad setting leaves all the old
// values in place.
Status StandInAdNetwork::ApplySettings(const Settings& settings) {
    Result<double> length = Bounded(settings, kLengthSetting, 0, kMaxLengthSeconds, lengthSeconds_, " seconds");
    if (!length) return length.error();
    Result<double> fill = Bounded(settings, "ads.fill", 0, 1, fill_);
    if (!fill) return fill.error();
    Result<double> load = Bounded(settings, "ads.loadSeconds", 0, kMaxLoadSeconds, loadSeconds_, " seconds");
    if (!load) return load.error();
    std::optional<double> closeEarly = closeEarlySeconds_;
    if (settings.Has("ads.closeEarlySeconds")) {
        Result<double> seconds = Bounded(settings, "ads.closeEarlySeconds", 0, kMaxLengthSeconds, 0, " seconds");
        if (!seconds) return seconds.error();
        closeEarly = *seconds;
    }
    bool startFails = startFails_;
    if (settings.Has("ads.startFails")) {
        Result<bool> fails = settings.GetBool("ads.startFails");
        if (!fails) return fails.error();
        startFails = *fails;
    }
    lengthSeconds_ = *length;
    fill_ = *fill;
    loadSeconds_ = *load;
    closeEarlySeconds_ = closeEarly;
    startFails_ = startFails;
    return Status::Ok();
}

void StandInAdNetwork::Start(std::function<void(bool success, const std::string& message)> done) {
    if (done) done(!startFails_, startFails_ ? "the stand-in network is set to fail its start (ads.startFails)" : "");
}

bool StandInAdNetwork::NextLoadFills() {
    // Loads n = 0, 1, ... are filled when they carry the share of fill up past a whole advert.
    const int n = loads_++;
    // With fill 0.5, load 0 compares ceil(0.5) = 1 with 0 and is filled, load 1 compares 1 with 1
    // and is not, and load 2 compares 2 with 1 and is filled. Fill 1 fills each load and fill 0
    // none. A load failed through failNext_ still uses up its number in the sequence.
    const bool filled = !failNext_ && std::ceil((n + 1) * fill_) > std::ceil(n * fill_);
    failNext_ = false;
    return filled;
}

void StandInAdNetwork::LoadRewardVideoAd(const AdSlot&, std::shared_ptr<IRewardVideoAdListener> listener) {
    // Whether the load is filled is settled now and not after the delay, so the order of the
    // requests decides it.
    loading_.Spawn(Answer(std::move(listener), NextLoadFills()));
}

void StandInAdNetwork::LoadFullScreenVideoAd(const AdSlot&, std::shared_ptr<IFullScreenVideoAdListener> listener) {
    loading_.Spawn(AnswerFullScreen(std::move(listener), NextLoadFills()));
}

// The listener is taken by value, so the task keeps it alive through the delay.
Task<void> StandInAdNetwork::AnswerFullScreen(std::shared_ptr<IFullScreenVideoAdListener> listener, bool filled) {
    co_await Delay{loadSeconds_};
    if (!filled) {
        listener->OnError(kNoFillCode, "no full-screen video to fill the request");
        co_return;
    }
    auto advert = std::make_shared<FullScreenAdvert>(this);
    listener->OnFullScreenVideoAdLoad(advert);
    listener->OnFullScreenVideoCached();
    listener->OnFullScreenVideoCached(advert);
}

void StandInAdNetwork::PlayFullScreen() {
    // One advert on screen at a time: a full-screen video asked for over another is not shown.
    if (IsShowing()) {
        Log::Warning("stand-in advert: a full-screen video was shown over another advert; skipped");
        return;
    }
    ++fullScreenShown_;
    Log::Info("stand-in full-screen advert: {0} s", lengthSeconds_);
    fullScreenPlaying_ = true;
    secondsLeft_ = lengthSeconds_;
    // Without a UI the countdown runs just the same, only without a window.
    if (UIManager::Exists()) {
        AdvertUICtrl* window = UIManager::Instance().Pop<AdvertUICtrl>();
        window->SetRewarded(false);
        ShowSecondsLeft(*window);
        window->onClose = [this] { CloseFullScreen(); };
    }
    counting_.Spawn(CountFullScreen());
}

Task<void> StandInAdNetwork::CountFullScreen() {
    // Reaching zero ends the count but not the video: fullScreenPlaying_ stays true until
    // CloseFullScreen or Cancel clears it.
    while (fullScreenPlaying_ && secondsLeft_ > 0) {
        co_await NextFrame{};
        if (!fullScreenPlaying_) co_return;
        secondsLeft_ = std::max(0.0, secondsLeft_ - Engine::Current().Frame().DeltaTime());
        ShowSecondsLeftOnChange();
    }
}

void StandInAdNetwork::CloseFullScreen() {
    if (!fullScreenPlaying_) return;
    fullScreenPlaying_ = false;
    if (UIManager::Exists()) {
        AdvertUICtrl* window = UIManager::Instance().Get<AdvertUICtrl>();
        // Taken off before the window closes, so that closing it cannot lead back here.
        window->onClose = nullptr;
        if (window->IsOpen()) window->Close();
    }
}

Task<void> StandInAdNetwork::Answer(std::shared_ptr<IRewardVideoAdListener> listener, bool filled) {
    co_await Delay{loadSeconds_};
    if (!filled) {
        listener->OnError(kNoFillCode, "no advert to fill the request");
        co_return;
    }
    auto advert = std::make_shared<Advert>(this);
    // Set before the listener hears of the advert, since it may show it from inside one of the
    // calls below.
    advert->self_ = advert;
    listener->OnRewardVideoAdLoad(advert);
    listener->OnRewardVideoCached();
    listener->OnRewardVideoCached(advert);
}

void StandInAdNetwork::Play(std::shared_ptr<Advert> advert) {
    ++shown_;
    Log::Info("stand-in advert: {0} s", lengthSeconds_);
    playing_ = advert;
    rewarded_ = false;
    secondsLeft_ = lengthSeconds_;
    OpenWindow();
    if (IRewardAdInteractionListener* listener = advert->Listener()) listener->OnAdShow();
    // An advert of no length is rewarded at once, without waiting for a frame. An advert due to be
    // skipped is left for Count to close unrewarded.
    if (lengthSeconds_ <= 0 && !skipNext_) Reward();
    counting_.Spawn(Count(std::move(advert)));
}

Task<void> StandInAdNetwork::Count(std::shared_ptr<Advert> advert) {
    // A skip is an early close after 0 seconds, so the loop's first pass closes the advert before
    // waiting for a frame. The flag is cleared here and affects one advert only.
    const std::optional<double> closeAfter = skipNext_ ? std::optional<double>(0) : closeEarlySeconds_;
    skipNext_ = false;
    double watched = 0;
    // Each count follows its own advert and ends by itself once that advert is closed or another
    // has taken its place. After the reward it goes on until the advert is closed.
    while (playing_ == advert) {
        if (closeAfter && watched >= *closeAfter && !rewarded_) {
            Close();
            co_return;
        }
        co_await NextFrame{};
        if (playing_ != advert) co_return;
        const double step = Engine::Current().Frame().DeltaTime();
        watched += step;
        if (!rewarded_) {
            secondsLeft_ = std::max(0.0, secondsLeft_ - step);
            // When one frame reaches both the end and the early close, the close wins. With a
            // length of 5 and an early close at 6, a step from 4 to 7 seconds gives no reward and
            // the next pass closes the advert; with steps of one second the reward comes at 5 and
            // the early close no longer applies.
            if (secondsLeft_ <= 0 && !(closeAfter && watched >= *closeAfter)) Reward();
        }
        ShowSecondsLeftOnChange();
    }
}

void StandInAdNetwork::Reward() {
    // Set before the listener is called, so a Close made from inside its calls does not report a
    // skipped video.
    rewarded_ = true;
    secondsLeft_ = 0;
    if (UIManager::Exists()) ShowSecondsLeft(*UIManager::Instance().Get<AdvertUICtrl>());
    // The listener's calls may close or replace the advert: hold it.
    std::shared_ptr<Advert> advert = playing_;
    if (IRewardAdInteractionListener* listener = advert->Listener()) listener->OnVideoComplete();
    if (IRewardAdInteractionListener* listener = advert->Listener()) listener->OnRewardArrived(true, 0, "");
}

void StandInAdNetwork::ShowSecondsLeft(AdvertUICtrl& window) {
    // Rounded up: 4.2 seconds left shows 5, and 0 appears only when the time is really over.
    shownSeconds_ = static_cast<int>(std::ceil(secondsLeft_));
    window.ShowSecondsLeft(shownSeconds_);
}

void StandInAdNetwork::ShowSecondsLeftOnChange() {
    // The window keeps the number it was given last (and shows it again when it opens), so a
    // frame that leaves the whole seconds as they were has nothing to tell it.
    if (static_cast<int>(std::ceil(secondsLeft_)) == shownSeconds_ || !UIManager::Exists()) return;
    ShowSecondsLeft(*UIManager::Instance().Get<AdvertUICtrl>());
}

void StandInAdNetwork::OpenWindow() {
    if (!UIManager::Exists()) return;
    AdvertUICtrl* window = UIManager::Instance().Pop<AdvertUICtrl>();
    window->SetRewarded(true);
    ShowSecondsLeft(*window);
    window->onClose = [this] { Close(); };
}

void StandInAdNetwork::Close() {
    if (fullScreenPlaying_) {
        CloseFullScreen();
        return;
    }
    if (!playing_) return;
    // playing_ is emptied before the window and the listener are touched, so a nested Close finds
    // nothing to do and Count stops at its next check.
    std::shared_ptr<Advert> advert = std::move(playing_);
    playing_ = nullptr;
    if (UIManager::Exists()) {
        AdvertUICtrl* window = UIManager::Instance().Get<AdvertUICtrl>();
        window->onClose = nullptr;
        if (window->IsOpen()) window->Close();
    }
    // Closed before the reward, the listener hears of the skip, then of a refused reward, then of
    // the close. After the reward it hears only of the close.
    if (!rewarded_) {
        if (IRewardAdInteractionListener* listener = advert->Listener()) listener->OnVideoSkip();
        if (IRewardAdInteractionListener* listener = advert->Listener()) listener->OnRewardArrived(false, 0, "");
    }
    if (IRewardAdInteractionListener* listener = advert->Listener()) listener->OnAdClose();
}

void StandInAdNetwork::Cancel() {
    // The tasks go first, so none resumes on the state cleared below. Unlike Close, this raises no
    // listener call, as the game is being left.
    loading_.CancelAll();
    counting_.CancelAll();
    if ((playing_ || fullScreenPlaying_) && UIManager::Exists()) {
        AdvertUICtrl* window = UIManager::Instance().Get<AdvertUICtrl>();
        window->onClose = nullptr;
        if (window->IsOpen()) window->Close();
    }
    playing_ = nullptr;
    fullScreenPlaying_ = false;
    rewarded_ = false;
}

} // namespace nomlet
