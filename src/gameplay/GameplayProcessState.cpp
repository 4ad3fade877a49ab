/*
 * Registers the save and services state first, then two named callbacks that clear what Tools and
 * Sfx hold: the config and player pointers, the tips handler, build version and screen fade.
 */
#include "gameplay/GameplayProcessState.h"

#include "engine/ProcessState.h"
#include "gameplay/Sfx.h"
#include "gameplay/Tools.h"
#include "save/SaveProcessState.h"
#include "services/ServicesProcessState.h"

namespace nomlet {

void RegisterGameplayProcessState() {
    RegisterSaveProcessState();
    RegisterServicesProcessState();
    ProcessState::Register("gameplay.Tools", [] {
        Tools::SetCommonConfig(nullptr);
        Tools::SetTipsHandler({});
        Tools::SetBuildVersion({});
        Tools::ForgetScreenFade();
    });
    ProcessState::Register("gameplay.Sfx", [] { Sfx::SetPlayer(nullptr); });
}

} // namespace nomlet
