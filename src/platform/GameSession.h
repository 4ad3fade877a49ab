#pragma once
// One run of the game with its platform adapters, as the window and the headless game start it:
// the bootstrap, and the advert network the screens' adverts go through. Until a platform SDK is
// wired in, that network is the stand-in (StandInAdNetwork, its length from the setting
// "ads.standInSeconds"), installed in ADManager at the start-up's advert step and taken out when
// the game is left. One session at a time. Main thread only.

#include "online/GameBootstrap.h"
#include "online/IPlatformServices.h"
#include "platform/StandInAdNetwork.h"

namespace nomlet {

class GameSession final : private IPlatformServices {
public:
    explicit GameSession(GameOptions options);
    ~GameSession() override;

    // Start, StepFrame and Shutdown of the game are the bootstrap's.
    GameBootstrap& Bootstrap() { return bootstrap_; }
    StandInAdNetwork& Adverts() { return adverts_; }

private:
    Status Start(const Settings& settings) override;
    void Stop() override;

    StandInAdNetwork adverts_;
    GameBootstrap bootstrap_; // declared after the network it stops
};

} // namespace nomlet
