#pragma once
// A rewarded-video advert network, seen from ADManager: whether an advert is loaded, and showing
// one with the network's verdict on the reward. In the game it is CSJManager, the adapter over the
// platform's SDK; tests give fakes. Installed by the start-up flow, owned by whoever installed it.
// Main thread only.

#include <functional>

namespace nomlet {

class IRewardedAds {
public:
    virtual ~IRewardedAds() = default;

    // True when an advert is loaded and can be shown now; a network may start a load when none is.
    virtual bool IsRewardAdReady() = 0;
    // Shows the newest loaded advert; `result` runs with each verdict of the network on the reward
    // (at once with false when none is loaded).
    virtual void ShowRewardAd(std::function<void(bool rewarded)> result) = 0;
    // True while a shown advert covers the game (until the viewer closes it).
    virtual bool IsShowing() const { return false; }
    // The full-screen (interstitial) videos, without reward: whether one is loaded (a network may
    // start a load when none is), and showing it.
    virtual bool IsFullScreenVideoAdReady() { return false; }
    virtual void ShowFullScreenVideoAd() {}

protected:
    IRewardedAds() = default;
    IRewardedAds(const IRewardedAds&) = default;
    IRewardedAds& operator=(const IRewardedAds&) = default;
};

} // namespace nomlet
