#pragma once
// An on/off switch. A tap flips it; in a toggle group that does not allow all toggles off, a tap
// on the toggle that is on keeps it on, and turning one on turns the others off. Its graphic (a
// check mark) is enabled exactly while it is on. onValueChanged runs with the new state after
// every change made by a tap or SetIsOn; SetIsOnWithoutNotify changes it silently.

#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UIEvent.h"

namespace nomlet {

class Toggle : public Selectable, public IPointerClickHandler {
public:
    UIEvent<bool> onValueChanged;
    Handle<Graphic> graphic;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    ToggleGroup* group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(const PointerEventData&) override {
        if (IsInteractable()) SetIsOn(!isOn_);
    }

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        Selectable::Properties(self, visit);
        visit("graphic", self.graphic);
        visit.Accessor("isOn", self, &Toggle::isOn, &Toggle::LoadIsOn);
        visit.Accessor("group", self, &Toggle::GroupRef, &Toggle::LoadGroup);
    }

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();
    // A prefab's copy is built inactive: the state is set without the group's rules or callbacks.
    void LoadIsOn(bool on) {
        isOn_ = on;
        ShowGraphic();
    }
    const Handle<ToggleGroup>& GroupRef() const { return group_; }
    void LoadGroup(const Handle<ToggleGroup>& group) { SetGroup(group.Get()); }

    bool isOn_ = false;
    Handle<ToggleGroup> group_;
};

} // namespace nomlet
