#pragma once
// Fades and gates a subtree: its alpha multiplies the colours below it; when blocksRaycasts is
// false nothing below it is hit; when interactable is false buttons and toggles below it ignore
// the pointer. Tweens fade the subtree through it.

#include "engine/Component.h"
#include "engine/FadeTarget.h"
#include "engine/PropertyList.h"

namespace nomlet {

class CanvasGroup : public Component, public IFadeTarget {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;

    float Alpha() const override { return alpha; }
    void SetAlpha(float value) override { alpha = value; }
    int FadeRank() const override { return kGroupRank; }

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("alpha", self.alpha);
        visit("interactable", self.interactable);
        visit("blocksRaycasts", self.blocksRaycasts);
    }
};

} // namespace nomlet
