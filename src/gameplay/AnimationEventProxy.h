#pragma once
// Passes the named moments of the character's animations ("eat", "take") on to whoever listens:
// the clicker controller, through the ActorController that set the Listener. A component on the
// character's animated object, beside its Animator; the ActorController that binds it clears the
// Listener when it goes, so an event never reaches a controller that no longer exists.

#include <functional>
#include <string>

#include "engine/Animator.h"
#include "engine/Component.h"

namespace nomlet {

class AnimationEventProxy : public Component, public IAnimationEventReceiver {
public:
    std::function<void(const std::string& e)> Listener;

    // Called at an event moment; does nothing without a Listener.
    void OnAnimEvent(const std::string& e);

    void OnAnimationEvent(const std::string& name) override { OnAnimEvent(name); }
};

} // namespace nomlet
