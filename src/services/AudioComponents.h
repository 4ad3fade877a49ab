#pragma once
// Registers the sound components prefabs may name: AudioBehaviour (a sound object), EffectSound
// (a sound when its object appears) and UIButtonSound (a click sound on a button or toggle).
// Calling it again changes nothing.

namespace nomlet {

void RegisterAudioComponents();

} // namespace nomlet
