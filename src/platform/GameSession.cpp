#include "platform/GameSession.h"

#include "engine/Log.h"
#include "gameplay/ADManager.h"

namespace nomlet {

GameSession::GameSession(GameOptions options) : bootstrap_(std::move(options), this) {}

GameSession::~GameSession() {
    // Left here, while the network the bootstrap stops is still whole.
    if (Status done = bootstrap_.Shutdown(); !done) Log::Error("shutdown: {0}", done.message());
}

Status GameSession::Start(const Settings& settings) {
    if (Status length = adverts_.ApplySettings(settings); !length) return MakeError("adverts: " + length.message());
    ADManager::Instance().SetNetwork(&adverts_);
    return Status::Ok();
}

void GameSession::Stop() {
    adverts_.Cancel();
    if (ADManager::HasInstance() && ADManager::Instance().Network() == &adverts_) ADManager::Instance().SetNetwork(nullptr);
}

} // namespace nomlet
