/*
 * Keeps stocks of loaded rewarded and full-screen videos and moves each advert from load to show
 * to disposal. Init starts the SDK, whose success callback requests the first rewarded video; the
 * listeners below bring the SDK's answers back to the singleton, which files loaded adverts in the
 * stock. A show takes the newest one out, passes verdicts to the stored receiver, and on close
 * disposes the advert and requests the next. A loading flag for each kind keeps repeated readiness
 * queries from piling up requests. Full-screen videos have no close callback here, so a shown one
 * is held until a later load or show.
 */
#include "gameplay/CSJManager.h"

#include "engine/Log.h"
#include "engine/Settings.h"

namespace nomlet {
namespace {

// The SDK's listeners hold no state: each request gets a new one that forwards to the adapter.
class RewardVideoAdListener final : public IRewardVideoAdListener {
public:
    void OnError(int32_t code, const std::string& message) override { CSJManager::Instance().OnLoadError(code, message); }
    void OnRewardVideoAdLoad(std::shared_ptr<IRewardVideoAd> ad) override {
        CSJManager::Instance().OnRewardVideoAdLoad(std::move(ad));
    }
    void OnRewardVideoCached() override {}
    // Readiness comes with the load; caching changes nothing.
    void OnRewardVideoCached(std::shared_ptr<IRewardVideoAd>) override { Log::Info("OnRewardVideoCached"); }
};

// Only the close and the reward verdict act on the game; the other moments are just logged. In
// particular, a completed video grants nothing by itself.
class RewardAdInteractionListener final : public IRewardAdInteractionListener {
public:
    void OnAdShow() override { Log::Info("OnAdShow"); }
    void OnAdVideoBarClick() override { Log::Info("OnAdVideoBarClick"); }
    void OnAdClose() override { CSJManager::Instance().OnAdClose(); }
    void OnVideoSkip() override { Log::Info("OnVideoSkip"); }
    void OnVideoComplete() override { Log::Info("OnVideoComplete"); }
    void OnVideoError() override { Log::Info("OnVideoError"); }
    void OnRewardArrived(bool isRewardValid, int32_t rewardType, const std::string&) override {
        CSJManager::Instance().OnRewardArrived(isRewardValid, rewardType);
    }
};

class FullScreenVideoAdListener final : public IFullScreenVideoAdListener {
public:
    void OnError(int32_t code, const std::string& message) override { CSJManager::Instance().OnFullScreenLoadError(code, message); }
    void OnFullScreenVideoAdLoad(std::shared_ptr<IFullScreenVideoAd> ad) override {
        CSJManager::Instance().OnFullScreenVideoAdLoad(std::move(ad));
    }
    void OnFullScreenVideoCached() override {}
    void OnFullScreenVideoCached(std::shared_ptr<IFullScreenVideoAd>) override {}
};

} // namespace

// Entries are applied in the order listed, and an absent key keeps the field's current value. The
// first value that is not text ends the loop, with the entries before it already applied.
Status CSJManager::ApplySettings(const Settings& settings) {
    struct Entry {
        const char* key;
        std::string* field;
    } entries[] = {{"ads.appId", &appId_},
                   {"ads.rewardSlotId", &slotId_},
                   {"ads.userId", &userId_},
                   {"ads.mediaExtra", &mediaExtra_},
                   {"ads.scenarioId", &scenarioId_},
                   {"ads.fullScreenSlotId", &fullScreenSlotId_}};
    for (const Entry& entry : entries) {
        if (!settings.Has(entry.key)) continue;
        Result<std::string> value = settings.GetString(entry.key);
        if (!value) return value.error();
        *entry.field = *value;
    }
    return Status::Ok();
}

void CSJManager::Init() {
    if (!sdk_) {
        Log::Warning("adverts: no advert network is installed; no advert will load");
        return;
    }
    AdSdkConfig config;
    config.appId = appId_;
    config.privacy = GetPrivacyConfiguration();
    sdk_->Init(config);
    // The answer may come after Init has returned, so the callback captures nothing and finds the
    // manager through Instance.
    sdk_->Start([](bool success, const std::string& message) {
        CSJManager& self = CSJManager::Instance();
        self.State = success ? 1 : -1;
        if (!success) {
            Log::Error("adverts: the network did not start: {0}", message);
            return;
        }
        self.LoadReward();
    });
}

AdSlot CSJManager::RewardSlot() const {
    AdSlot slot;
    slot.slotId = slotId_;
    slot.userId = userId_;
    slot.mediaExtra = mediaExtra_;
    slot.scenarioId = scenarioId_;
    return slot;
}

AdSlot CSJManager::FullScreenSlot() const {
    // Only the slot id and the orientation; the mediation options stay the network's defaults.
    AdSlot slot;
    slot.slotId = fullScreenSlotId_;
    return slot;
}

// Meant to be asked repeatedly: an empty stock starts one load, and later queries wait for its
// answer. The query that starts a load returns false even if the advert arrives during the call;
// the next one sees it.
bool CSJManager::IsRewardAdReady() {
    if (!rewardAdList.empty()) return true;
    if (!loadingRewardAd) LoadReward();
    return false;
}

void CSJManager::LoadReward() {
    Log::Info("LoadReward");
    if (rewardAd) {
        rewardAd->Dispose();
        rewardAd.reset();
    }
    // Leaves before the flag is set: with no SDK nobody would ever clear it, and an SDK installed
    // later would never be asked by the readiness query.
    if (!sdk_) return;
    // Set before the request, so that an answer arriving inside the call clears it for good
    // instead of being overwritten.
    loadingRewardAd = true;
    sdk_->LoadRewardVideoAd(RewardSlot(), std::make_shared<RewardVideoAdListener>());
}

void CSJManager::OnRewardVideoAdLoad(std::shared_ptr<IRewardVideoAd> ad) {
    Log::Info("OnRewardVideoAdLoad");
    loadingRewardAd = false;
    // An empty answer still ends the load, so the next readiness query can try again.
    if (ad) rewardAdList.push_back(std::move(ad));
}

void CSJManager::OnLoadError(int32_t code, const std::string& message) {
    // No retry: the next readiness query starts a new load.
    loadingRewardAd = false;
    Log::Info("OnError");
    Log::Warning("adverts: a load failed ({0}): {1}", code, message);
}

void CSJManager::ShowRewardAd(std::function<void(bool rewarded)> result) {
    if (rewardAdList.empty()) {
        if (result) result(false);
        return;
    }
    // Receiver, shown advert and listener are all in place before the show starts, since the SDK
    // may call back from inside it. Setting rewardAd also makes IsShowing true from here on.
    showResult = std::move(result);
    rewardAd = std::move(rewardAdList.back());
    // The move left an empty pointer at the back of the stock; it must go, or the stock would
    // count as ready. With A and then B loaded, B is shown and A stays.
    rewardAdList.pop_back();
    // The advert may close inside Show; hold it until then.
    std::shared_ptr<IRewardVideoAd> shown = rewardAd;
    shown->SetRewardAdInteractionListener(std::make_shared<RewardAdInteractionListener>());
    shown->ShowRewardVideoAd();
}

// A refused view is passed on as false, not dropped. The receiver is not cleared by a verdict or
// by the close, so a verdict that comes after the close still reaches it, until another show
// replaces it.
void CSJManager::OnRewardArrived(bool isRewardValid, int32_t rewardType) {
    Log::Info("OnRewardArrived {0} {1}", isRewardValid, rewardType);
    // A copy: the receiver may start the next show, which replaces it.
    if (std::function<void(bool)> result = showResult) result(isRewardValid);
}

void CSJManager::OnAdClose() {
    Log::Info("OnAdClose");
    // A repeated close finds no advert and neither disposes twice nor requests another load.
    if (!rewardAd) return;
    rewardAd->Dispose();
    rewardAd.reset();
    // Restocks at once, so the next offer need not wait for a readiness query to start the load.
    // The advert is already released, so LoadReward finds nothing to dispose.
    LoadReward();
}

} // namespace nomlet

namespace nomlet {

// Works as IsRewardAdReady does, with its own stock and flag, so a load of one kind never holds up
// the other.
bool CSJManager::IsFullScreenVideoAdReady() {
    if (!fullScreenVideoAdList.empty()) return true;
    if (!loadingFullScreenVideoAd) LoadFullScreenVideoAd();
    return false;
}

void CSJManager::LoadFullScreenVideoAd() {
    Log::Info("LoadFullScreenVideoAd");
    // The shown video is disposed here because no close is reported for it.
    if (fullScreenVideoAd) {
        fullScreenVideoAd->Dispose();
        fullScreenVideoAd.reset();
    }
    if (!sdk_) return;
    loadingFullScreenVideoAd = true;
    sdk_->LoadFullScreenVideoAd(FullScreenSlot(), std::make_shared<FullScreenVideoAdListener>());
}

void CSJManager::OnFullScreenVideoAdLoad(std::shared_ptr<IFullScreenVideoAd> ad) {
    Log::Info("OnFullScreenVideoAdLoad");
    loadingFullScreenVideoAd = false;
    if (ad) fullScreenVideoAdList.push_back(std::move(ad));
}

void CSJManager::OnFullScreenLoadError(int32_t code, const std::string& message) {
    // Without this a single failed load would make every later readiness query wait for an answer
    // that never comes.
    loadingFullScreenVideoAd = false;
    Log::Warning("adverts: a full-screen video load failed ({0}): {1}", code, message);
}

void CSJManager::ShowFullScreenVideoAd() {
    if (fullScreenVideoAdList.empty()) {
        Log::Error("adverts: a full-screen video must be loaded before it is shown");
        return;
    }
    fullScreenVideoAd = std::move(fullScreenVideoAdList.back());
    fullScreenVideoAdList.pop_back();
    // A second owner keeps the video alive through the call, even if a load or another show
    // replaces the member meanwhile.
    std::shared_ptr<IFullScreenVideoAd> shown = fullScreenVideoAd;
    shown->ShowFullScreenVideoAd();
}

} // namespace nomlet
