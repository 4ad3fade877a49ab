/*
 * A toggle and its group refer to each other through handles, and a change passes between them.
 * Set stores the new state and consults the group, which turns the other toggles off through their
 * own Set.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/ui/ToggleGroup.h"

namespace nomlet {

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get()) old->Remove(this);
    group_ = Handle<ToggleGroup>(group);
    if (group) {
        group->Add(this);
        // Joining while on turns the other members off without running their callbacks.
        if (isOn_ && group->IsActiveAndEnabled()) group->NotifyToggleOn(this, false);
    }
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    // Stored before the group is consulted: the others, while being switched off, must find this
    // toggle on, or they would turn themselves back on.
    isOn_ = on;
    ToggleGroup* g = group_.Get();
    if (g && g->IsActiveAndEnabled() && IsActiveAndEnabled()) {
        // Switching off the last toggle that is on is undone here unless the group allows it.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(this, notify);
        }
    }
    ShowGraphic();
    if (notify) onValueChanged.Invoke(isOn_);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::OnEnable() { ShowGraphic(); }

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.Get()) g->Remove(this);
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Handle<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::Toggles() const {
    std::vector<Toggle*> list;
    for (const auto& t : toggles_) {
        if (t) list.push_back(t.Get());
    }
    return list;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    const bool previous = allowSwitchOff;
    // Without this, the last toggle on would turn itself back on inside Set.
    allowSwitchOff = true;
    for (Toggle* t : Toggles()) t->Set(false, sendCallback);
    allowSwitchOff = previous;
}

void ToggleGroup::Add(Toggle* toggle) {
    // Handles that no longer lead to a toggle are dropped whenever one joins.
    std::erase_if(toggles_, [](const Handle<Toggle>& t) { return !t; });
    if (std::none_of(toggles_.begin(), toggles_.end(), [toggle](const Handle<Toggle>& t) { return t.Get() == toggle; })) {
        toggles_.emplace_back(toggle);
    }
}

void ToggleGroup::Remove(Toggle* toggle) {
    std::erase_if(toggles_, [toggle](const Handle<Toggle>& t) { return !t || t.Get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    for (Toggle* other : Toggles()) {
        if (other == toggle) continue;
        other->Set(false, sendCallback);
    }
}

} // namespace nomlet
