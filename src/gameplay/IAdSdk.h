#pragma once
// The advert network's SDK as CSJManager drives it: configure and start, request rewarded videos
// for a slot, and show a loaded one with an interaction listener. The platform layer provides it
// (platform/StandInAdNetwork until a real SDK is wired in). Every listener callback comes on the
// main thread: exactly one of OnError or OnRewardVideoAdLoad per load request, OnRewardArrived with
// the network's verdict during or after playback, OnAdClose when the viewer leaves the advert.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace nomlet {

// What the SDK may not use, and the position it is given in place of a real one.
struct AdPrivacyConfig {
    bool canUsePhoneState = false;
    bool canUseLocation = false;
    bool canUseAppList = false;
    double latitude = 39.4;
    double longitude = 115.7;
    bool mediationCanUseOaid = false;
    bool mediationLimitPersonalAds = false;
    bool mediationProgrammaticRecommend = false;
    bool mediationForbiddenCaid = false;
};

struct AdSdkConfig {
    std::string appId;
    bool useMediation = true;
    bool debug = true;
    AdPrivacyConfig privacy;
};

struct AdSlot {
    std::string slotId;
    std::string userId;
    std::string mediaExtra;
    std::string scenarioId;
    bool vertical = true;
    bool bidNotify = true;
    bool surfaceView = false;
};

class IRewardAdInteractionListener {
public:
    virtual ~IRewardAdInteractionListener() = default;
    virtual void OnAdShow() = 0;
    virtual void OnAdVideoBarClick() = 0;
    virtual void OnAdClose() = 0;
    virtual void OnVideoSkip() = 0;
    virtual void OnVideoComplete() = 0;
    virtual void OnVideoError() = 0;
    virtual void OnRewardArrived(bool isRewardValid, int32_t rewardType, const std::string& extraInfo) = 0;
};

// One loaded rewarded video.
class IRewardVideoAd {
public:
    virtual ~IRewardVideoAd() = default;
    virtual void SetRewardAdInteractionListener(std::shared_ptr<IRewardAdInteractionListener> listener) = 0;
    virtual void ShowRewardVideoAd() = 0;
    // Frees the advert; a disposed advert raises no further callbacks.
    virtual void Dispose() = 0;
};

class IRewardVideoAdListener {
public:
    virtual ~IRewardVideoAdListener() = default;
    virtual void OnError(int32_t code, const std::string& message) = 0;
    virtual void OnRewardVideoAdLoad(std::shared_ptr<IRewardVideoAd> ad) = 0;
    virtual void OnRewardVideoCached() = 0;
    virtual void OnRewardVideoCached(std::shared_ptr<IRewardVideoAd> ad) = 0;
};

// One loaded full-screen (interstitial) video: shown once, no reward.
class IFullScreenVideoAd {
public:
    virtual ~IFullScreenVideoAd() = default;
    virtual void ShowFullScreenVideoAd() = 0;
    virtual void Dispose() = 0;
};

class IFullScreenVideoAdListener {
public:
    virtual ~IFullScreenVideoAdListener() = default;
    virtual void OnError(int32_t code, const std::string& message) = 0;
    virtual void OnFullScreenVideoAdLoad(std::shared_ptr<IFullScreenVideoAd> ad) = 0;
    virtual void OnFullScreenVideoCached() = 0;
    virtual void OnFullScreenVideoCached(std::shared_ptr<IFullScreenVideoAd> ad) = 0;
};

class IAdSdk {
public:
    virtual ~IAdSdk() = default;
    virtual void Init(const AdSdkConfig& config) = 0;
    virtual void Start(std::function<void(bool success, const std::string& message)> done) = 0;
    virtual void LoadRewardVideoAd(const AdSlot& slot, std::shared_ptr<IRewardVideoAdListener> listener) = 0;
    // A network without full-screen videos answers every request with an error.
    virtual void LoadFullScreenVideoAd(const AdSlot& slot, std::shared_ptr<IFullScreenVideoAdListener> listener) {
        (void)slot;
        listener->OnError(-1, "this network has no full-screen videos");
    }

protected:
    IAdSdk() = default;
    IAdSdk(const IAdSdk&) = default;
    IAdSdk& operator=(const IAdSdk&) = default;
};

} // namespace nomlet
