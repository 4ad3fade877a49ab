#pragma once
// The advert network that stands in for a platform SDK (the window and headless runs, tests):
// always has an advert ready while none is playing, and every advert shown is watched to the end
// and rewarded. An advert lasts as long as a player would watch one (the setting
// "ads.standInSeconds", 30 s when absent): the reward comes through the same callback after that
// many seconds of game time, so whoever plays (a person, a script, the balance bot) spends that
// time on it. With a length of 0 the reward comes at once. It counts the adverts it showed and
// holds no rule of the game (the ad coupon of a rewarded view is ADManager's). Main thread only;
// an advert still playing is dropped, unrewarded, by Cancel or destruction.

#include <functional>

#include "engine/Result.h"
#include "engine/Task.h"
#include "engine/TaskScope.h"
#include "gameplay/IRewardedAds.h"

namespace nomlet {

class Settings;

class StandInAdNetwork final : public IRewardedAds {
public:
    static constexpr const char* kLengthSetting = "ads.standInSeconds";
    static constexpr double kDefaultLengthSeconds = 30;
    static constexpr double kMaxLengthSeconds = 600;

    // Takes the length from the setting (absent: unchanged); a value that is not a number from 0
    // to kMaxLengthSeconds is an error and changes nothing.
    [[nodiscard]] Status ApplySettings(const Settings& settings);
    double LengthSeconds() const { return lengthSeconds_; }

    bool IsRewardAdReady() override { return !showing_; }
    void ShowRewardAd(std::function<void(bool rewarded)> result) override;
    bool IsShowing() const override { return showing_; }

    int Shown() const { return shown_; }
    void Cancel();

private:
    Task<void> Play(std::function<void(bool rewarded)> result);

    double lengthSeconds_ = kDefaultLengthSeconds;
    bool showing_ = false;
    int shown_ = 0;
    TaskScope playing_{"StandInAdNetwork"};
};

} // namespace nomlet
