/*
 * Plays the named sound through AudioManager on each enable; an empty name stays silent.
 */
#include "services/EffectSound.h"

#include "services/AudioManager.h"

namespace nomlet {

void EffectSound::OnEnable() {
    if (!soundName.empty()) AudioManager::PlaySfx(soundName);
}

} // namespace nomlet
