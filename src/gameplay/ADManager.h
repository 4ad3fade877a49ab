#pragma once
// The rewarded adverts the screens offer: is one ready, show one and run the screen's reward
// action once the network grants it. Every granted view also adds one ad coupon, whatever the
// offer was; that rule lives here, not in any network. The screens check their own limits (the
// offer's cooldown, Tools::GetAdCooldown) before they ask.
//
// A plain singleton; the network is installed by the start-up flow (SetNetwork) and must outlive
// its use. Without a network no advert is ever ready. Main thread only.

#include <functional>
#include <string_view>

#include "engine/Result.h"
#include "framework/BaseManager.h"
#include "gameplay/IRewardedAds.h"

namespace nomlet {

class ADManager : public BaseManager<ADManager> {
public:
    void SetNetwork(IRewardedAds* network) { network_ = network; }
    IRewardedAds* Network() const { return network_; }
    // Receives "total_ads" for every advert shown; may be empty.
    using AnalyticsSink = std::function<void(std::string_view event)>;
    void SetAnalytics(AnalyticsSink sink) { analytics_ = std::move(sink); }

    bool IsReadyVideoAd();
    // An advert is playing: its verdict (and so its reward) has not come yet.
    bool IsShowingVideoAd() const { return network_ && network_->IsShowing(); }
    // Shows an advert; `onReward` runs when the network grants the reward, then one ad coupon is
    // added. With no advert ready nothing is shown, `onReward` never runs, and the error says so.
    [[nodiscard]] Status ShowVideoAD(std::function<void()> onReward);

private:
    friend class BaseManager<ADManager>;
    ADManager() = default;

    void OnVideoFinished(bool reward);

    IRewardedAds* network_ = nullptr;
    std::function<void()> onReward; // the reward action of the latest show
    AnalyticsSink analytics_;
};

} // namespace nomlet
