#pragma once
// An on/off switch. A tap flips it; in a toggle group that does not allow all toggles off, a tap
// on the toggle that is on keeps it on, and turning one on turns the others off. Its graphic (a
// check mark) is enabled exactly while it is on. onValueChanged runs with the new state after
// every change made by a tap or SetIsOn; SetIsOnWithoutNotify changes it silently.

#include "engine/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIEvent.h"

namespace nomlet {

class ToggleGroup;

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

    Status Load(PropertyReader& in);
    void Save(PropertyWriter& out) const;

protected:
    void OnEnable() override;
    void OnDestroy() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();

    bool isOn_ = false;
    Handle<ToggleGroup> group_;
};

} // namespace nomlet
