#pragma once
// The advert network of headless runs and tests: always has an advert ready, and every advert
// shown is watched to the end and rewarded at once. It counts the adverts it showed. It holds no
// rule of the game (the ad coupon of a rewarded view is ADManager's).

#include <functional>

#include "gameplay/IRewardedAds.h"

namespace nomlet {

class StandInAdNetwork final : public IRewardedAds {
public:
    bool IsRewardAdReady() override { return true; }
    void ShowRewardAd(std::function<void(bool rewarded)> result) override;

    int Shown() const { return shown_; }

private:
    int shown_ = 0;
};

} // namespace nomlet
