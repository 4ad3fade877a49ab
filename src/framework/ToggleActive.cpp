/*
 * Copies a toggle's state onto its own object's active flag, once at start and then on each value
 * change.
 */
#include "framework/ToggleActive.h"

#include "engine/GameObject.h"

namespace nomlet {

void ToggleActive::Start() {
    Toggle* t = toggle.Get();
    if (!t) return;
    Apply(t->isOn());
    Handle<ToggleActive> self(this);
    listener_ = t->onValueChanged.AddListener([self](bool on) {
        if (ToggleActive* me = self.Get()) me->Apply(on);
    });
    // Kept apart from the public toggle field, which may be reassigned, so that OnDestroy
    // unsubscribes from the toggle that holds the listener.
    subscribed_ = toggle;
}

void ToggleActive::OnDestroy() {
    if (Toggle* t = subscribed_.Get()) t->onValueChanged.RemoveListener(listener_);
}

void ToggleActive::Apply(bool on) { gameObject().SetActive(inverse ? !on : on); }

} // namespace nomlet
