#include "platform/GameSession.h"

#include "engine/Log.h"
#include "gameplay/ADManager.h"
#include "gameplay/AnalyticsEvent.h"
#include "gameplay/CSJManager.h"
#include "online/SDKManager.h"
#include "platform/TapSDKManager.h"

namespace nomlet {

// Members are built in the order of their declaration. tap_ comes before bootstrap_, so it
// resolves the data folder itself while options still holds its values; analytics_ comes after and
// can ask the bootstrap.
GameSession::GameSession(GameOptions options)
    : tap_(DataPaths::Resolve(options.dataDir).Root()), bootstrap_(std::move(options), this),
      analytics_(bootstrap_.paths().Root() / StandInAnalytics::kFileName) {
    bootstrap_.SetBackendHost(&backend_);
    // The game's own korvixd checks the identities this stand-in platform signs.
    backend_.SetPlatformKeyFile([this] {
        // Looked up when the backend asks, so it follows the key file tap_ has at that moment. An
        // empty path means the default file in the data folder.
        return tap_.KeyFile().empty() ? bootstrap_.paths().Root() / StandInTapPlatform::kKeyFileName : tap_.KeyFile();
    });
}

GameSession::~GameSession() {
    // Left here, while the network the bootstrap stops is still whole.
    if (Status done = bootstrap_.Shutdown(); !done) Log::Error("shutdown: {0}", done.message());
}

Status GameSession::Start(const Settings& settings) {
    if (Status network = adverts_.ApplySettings(settings); !network) return MakeError("adverts: " + network.message());
    CSJManager& adapter = CSJManager::Instance();
    if (Status ids = adapter.ApplySettings(settings); !ids) return MakeError("adverts: " + ids.message());
    adapter.SetSdk(&adverts_);
    AnalyticsEvent::SetService(&analytics_);
    if (Status platform = tap_.ApplySettings(settings); !platform) return MakeError("TapTap: " + platform.message());
    TapSDKManager& login = TapSDKManager::Instance();
    if (Status ids = login.ApplySettings(settings); !ids) return MakeError("TapTap: " + ids.message());
    login.SetPlatform(&tap_);
    // The login screen's platform button and compliance check.
    SDKManager::Install(&login, [] { return TapSDKManager::Instance().AntiAddictionStatus(); });
    return Status::Ok();
}

void GameSession::Stop() {
    // Ends the running advert tasks first, so none of them calls the adapter while it is being
    // taken apart.
    adverts_.Cancel();
    // HasInstance keeps the shutdown from creating the singleton just to clear it.
    if (CSJManager::HasInstance() && CSJManager::Instance().Sdk() == &adverts_) {
        CSJManager& adapter = CSJManager::Instance();
        adapter.SetSdk(nullptr);
        // The adverts kept here hold a plain pointer to adverts_, so they must be let go before
        // the session is destroyed.
        adapter.rewardAdList.clear();
        adapter.rewardAd.reset();
        adapter.loadingRewardAd = false;
    }
    if (ADManager::HasInstance() && ADManager::Instance().Network() == &CSJManager::Instance()) ADManager::Instance().SetNetwork(nullptr);
    if (AnalyticsEvent::Service() == &analytics_) AnalyticsEvent::SetService(nullptr);
    tap_.Reset();
    SDKManager::Install(nullptr, {});
    if (TapSDKManager::HasInstance() && TapSDKManager::Instance().Platform() == &tap_) {
        TapSDKManager& login = TapSDKManager::Instance();
        login.CancelLogins();
        login.SetPlatform(nullptr);
    }
}

} // namespace nomlet
