/*
 * Passes sound requests to the one installed player; without a player, name or valid handle they
 * quietly do nothing.
 */
#include "gameplay/Sfx.h"

namespace nomlet {

namespace {
ISfxPlayer* gPlayer = nullptr;
}

void Sfx::SetPlayer(ISfxPlayer* player) { gPlayer = player; }

ISfxPlayer* Sfx::Player() { return gPlayer; }

SfxHandle Sfx::Play(std::string_view name) { return gPlayer && !name.empty() ? gPlayer->Play(name) : kNoSound; }

void Sfx::Stop(SfxHandle sound) {
    if (gPlayer && sound != kNoSound) gPlayer->Stop(sound);
}

} // namespace nomlet
