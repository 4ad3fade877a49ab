#pragma once
// One run of the game with its platform adapters, as the window and the headless game start it:
// the bootstrap, the advert network SDK behind CSJManager (the stand-in, StandInAdNetwork, with
// its "ads.*" settings) and the analytics service (the stand-in, StandInAnalytics, writing
// analytics.jsonl in the data folder) and the TapTap platform behind TapSDKManager (the stand-in,
// StandInTapPlatform, with its "tap.*" settings). They are installed at the start-up's platform step and
// taken out when the game is left. One session at a time. Main thread only.

#include "online/GameBootstrap.h"
#include "online/IPlatformServices.h"
#include "platform/EmbeddedBackend.h"
#include "platform/StandInAdNetwork.h"
#include "platform/StandInAnalytics.h"
#include "platform/StandInTapPlatform.h"

namespace nomlet {

class GameSession final : private IPlatformServices {
public:
    explicit GameSession(GameOptions options);
    ~GameSession() override;

    // Start, StepFrame and Shutdown of the game are the bootstrap's.
    GameBootstrap& Bootstrap() { return bootstrap_; }
    StandInAdNetwork& Adverts() { return adverts_; }
    StandInAnalytics& Analytics() { return analytics_; }
    StandInTapPlatform& TapPlatform() { return tap_; }

private:
    Status Start(const Settings& settings) override;
    void Stop() override;

    StandInAdNetwork adverts_;
    StandInTapPlatform tap_;
    EmbeddedBackend backend_; // korvixd in the game, when no backend address is configured
    GameBootstrap bootstrap_; // declared after the network, the platform and the backend it stops
    StandInAnalytics analytics_;
};

} // namespace nomlet
