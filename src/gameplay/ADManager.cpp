#include "gameplay/ADManager.h"

#include "gameplay/Tools.h"

namespace nomlet {

bool ADManager::IsReadyVideoAd() { return network_ && network_->IsRewardAdReady(); }

Status ADManager::ShowVideoAD(std::function<void()> reward) {
    if (!IsReadyVideoAd()) return MakeError("no advert is ready");
    onReward = std::move(reward);
    network_->ShowRewardAd([this](bool rewarded) { OnVideoFinished(rewarded); });
    if (analytics_) analytics_("total_ads");
    return Status::Ok();
}

void ADManager::OnVideoFinished(bool reward) {
    if (!reward) return;
    // A copy: the action may show another advert and replace onReward.
    if (std::function<void()> action = onReward) action();
    Tools::CostAdCoupon(-1, true);
}

} // namespace nomlet
