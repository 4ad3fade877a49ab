/*
 * Ties each component type to the string a prefab names it by, UI components first;
 * AudioManager::Init runs this before it parses the first sound template.
 */
#include "services/AudioComponents.h"

#include "engine/ComponentRegistry.h"
#include "engine/ui/UIComponents.h"
#include "services/AudioBehaviour.h"
#include "services/EffectSound.h"
#include "services/UIButtonSound.h"

namespace nomlet {

void RegisterAudioComponents() {
    RegisterUIComponents(); // UIButtonSound sits on buttons and toggles
    ComponentRegistry::Register<AudioBehaviour>("AudioBehaviour");
    ComponentRegistry::Register<EffectSound>("EffectSound");
    ComponentRegistry::Register<UIButtonSound>("UIButtonSound");
}

} // namespace nomlet
