#pragma once
// A rewarded-video advert network, seen from the game: whether an advert is loaded, and showing
// one with the network's verdict on the reward. The platform layer provides it (a stand-in that
// is always ready and always rewards, in headless runs and tests); ADManager is its only caller.
// Installed by the start-up flow, owned by whoever installed it. Main thread only.

#include <functional>

namespace nomlet {

class IRewardedAds {
public:
    virtual ~IRewardedAds() = default;

    // True when an advert is loaded and can be shown now; a network may start a load when none is.
    virtual bool IsRewardAdReady() = 0;
    // Shows the newest loaded advert; `result` runs once with whether the reward was granted
    // (at once with false when none is loaded).
    virtual void ShowRewardAd(std::function<void(bool rewarded)> result) = 0;
    // True while a shown advert covers the game and its verdict has not come.
    virtual bool IsShowing() const { return false; }

protected:
    IRewardedAds() = default;
    IRewardedAds(const IRewardedAds&) = default;
    IRewardedAds& operator=(const IRewardedAds&) = default;
};

} // namespace nomlet
