#pragma once
// The gameplay layer's process-wide state for ProcessState (after the save layer's and the
// services'): the rules' icon data and tips handler and the sound-effect player. Everything
// below it is registered by this call too, so the start-up flow makes one call for the game.

namespace nomlet {

void RegisterGameplayProcessState();

} // namespace nomlet
