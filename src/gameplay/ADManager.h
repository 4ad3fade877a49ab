#pragma once
// The rewarded adverts the screens offer: is one ready, show one for an offer and grant the
// offer's reward once the network confirms the view. Every confirmed view also adds one ad
// coupon, whatever the offer was; that rule lives here, not in any network. The screens check
// their own limits (the offer's cooldown, Tools::GetAdCooldown) before they ask.
//
// An offer's reward is registered by name (RegisterOffer), so that a reward can be granted without
// the screen that asked: the offer shown is recorded in the game document before the advert plays,
// its confirmation is written to disk before the reward is granted, and the reward and the clearing
// of the record are saved together. A game left or killed between a confirmation and that save
// grants the reward at its next start (SettlePendingReward); a view that was never confirmed
// grants nothing.
//
// A plain singleton; the network (CSJManager in the game, a fake in tests) is installed by the
// start-up flow and must outlive its use. Without a network no advert is ever ready. Main thread
// only.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/Result.h"
#include "framework/BaseManager.h"
#include "gameplay/IRewardedAds.h"

namespace nomlet {

struct AdOffer {
    std::string name; // a registered offer
    int32_t arg = 0;  // the offer's own argument (the chest kind)

    // "name" or "name:arg", the form kept in the game document.
    std::string Encode() const;
    static std::optional<AdOffer> Decode(const std::string& text);
};

// Build-wide switches of the game.
struct GameConfig {
    static inline bool isNoAds = false; // no full-screen adverts; nothing in the game sets it
};

class ADManager : public BaseManager<ADManager> {
public:
    using Reward = std::function<void(int32_t arg)>;

    // Starts the advert network's adapter (CSJManager) and makes it this manager's network.
    void Initialize() override;
    void SetNetwork(IRewardedAds* network) { network_ = network; }
    IRewardedAds* Network() const { return network_; }
    void RegisterOffer(const std::string& name, Reward reward) { offers_[name] = std::move(reward); }

    bool IsReadyVideoAd();
    // An advert covers the game: shown and not yet closed.
    bool IsShowingVideoAd() const { return network_ && network_->IsShowing(); }
    // Shows an advert for `offer`; when the network confirms the view the offer's reward is granted,
    // then one ad coupon is added. With no advert ready nothing is shown, nothing is granted, a load
    // starts, a tip says to try again later, and the error says so; an offer that is not registered is an error too.
    [[nodiscard]] Status ShowVideoAD(AdOffer offer);
    // The full-screen (interstitial) advert, without reward or coupon; no screen of the game
    // shows one. Never ready while GameConfig::isNoAds is set.
    bool IsReadyInterstitialAd();
    void ShowInterstitialAD();
    // Grants the reward of a confirmed view that the last run recorded but did not save as
    // granted; drops the record of a view that was not confirmed. Called once the game's screens
    // are up; a no-op without a record.
    void SettlePendingReward();
    // Puts back the documents of a reward whose commit was written but whose documents the last
    // run may not all have written (see SaveGrant). Called right after the documents load, before
    // anything reads them; a no-op when the last grant finished.
    static void RestoreGrantedDocuments();
    static constexpr size_t kMaxGrantedDocsBytes = 1 << 20;

private:
    friend class BaseManager<ADManager>;
    ADManager() = default;

    void OnVideoFinished(bool reward);
    // The offer's reward and the coupon, the record cleared, all saved at once.
    void Grant(const AdOffer& offer);

    IRewardedAds* network_ = nullptr;
    std::optional<AdOffer> onReward; // the offer of the latest show
    std::map<std::string, Reward> offers_;
};

} // namespace nomlet
