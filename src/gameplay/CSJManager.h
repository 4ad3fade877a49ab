#pragma once
// The adapter over the advert network's SDK (IAdSdk): starts it, keeps a small stock of preloaded
// rewarded videos (a stack: the newest is shown first), shows one and hands the network's reward
// verdict to whoever asked. It is the network ADManager calls (IRewardedAds). Without an SDK no
// advert ever loads. A plain singleton; the SDK is installed by the platform layer and must outlive
// its use. Main thread only, as every SDK callback is.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Result.h"
#include "framework/BaseManager.h"
#include "gameplay/IAdSdk.h"
#include "gameplay/IRewardedAds.h"

namespace nomlet {

class Settings;

class CSJManager : public BaseManager<CSJManager>, public IRewardedAds {
public:
    // The network's ids for this build: "ads.appId", "ads.rewardSlotId", "ads.userId",
    // "ads.mediaExtra", "ads.scenarioId", "ads.fullScreenSlotId" (each optional). A value that is
    // not text is an error.
    [[nodiscard]] Status ApplySettings(const Settings& settings);
    void SetSdk(IAdSdk* sdk) { sdk_ = sdk; }
    IAdSdk* Sdk() const { return sdk_; }

    // Configures and starts the SDK; a successful start loads the first advert.
    void Init();
    // True with an advert in stock; otherwise starts a load unless one is in flight.
    bool IsRewardAdReady() override;
    void LoadReward();
    // Shows the newest advert in stock; `result` gets every reward verdict of that show. With an
    // empty stock it gets false at once and nothing is shown.
    void ShowRewardAd(std::function<void(bool rewarded)> result) override;
    // An advert is on screen: shown and not yet closed.
    bool IsShowing() const override { return rewardAd != nullptr; }

    // The full-screen videos, without reward, kept like the rewarded ones: a stack of loaded
    // videos, the newest shown first. Ready with one in stock; otherwise a load starts unless one
    // is in flight.
    bool IsFullScreenVideoAdReady() override;
    // Disposes the last shown full-screen video and requests one.
    void LoadFullScreenVideoAd();
    // Shows the newest full-screen video in stock; with none an error is logged and nothing shows.
    void ShowFullScreenVideoAd() override;

    static AdPrivacyConfig GetPrivacyConfiguration() { return AdPrivacyConfig{}; }
    AdSlot RewardSlot() const;
    AdSlot FullScreenSlot() const;

    // The listeners' entry points.
    void OnRewardVideoAdLoad(std::shared_ptr<IRewardVideoAd> ad);
    void OnLoadError(int32_t code, const std::string& message);
    void OnRewardArrived(bool isRewardValid, int32_t rewardType);
    void OnAdClose();
    void OnFullScreenVideoAdLoad(std::shared_ptr<IFullScreenVideoAd> ad);
    void OnFullScreenLoadError(int32_t code, const std::string& message);

    int32_t State = 0; // 0 until the SDK answers its start, 1 started, -1 failed
    std::vector<std::shared_ptr<IRewardVideoAd>> rewardAdList;
    std::shared_ptr<IRewardVideoAd> rewardAd; // the advert being shown
    bool loadingRewardAd = false;
    std::function<void(bool)> showResult; // the verdict's receiver of the latest show
    std::vector<std::shared_ptr<IFullScreenVideoAd>> fullScreenVideoAdList; // loaded, not yet shown
    std::shared_ptr<IFullScreenVideoAd> fullScreenVideoAd; // the last one shown
    bool loadingFullScreenVideoAd = false;

private:
    friend class BaseManager<CSJManager>;
    CSJManager() = default;

    IAdSdk* sdk_ = nullptr;
    std::string appId_, slotId_, userId_, mediaExtra_, scenarioId_, fullScreenSlotId_;
};

} // namespace nomlet
