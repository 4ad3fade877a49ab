#pragma once
// What a fade changes: a component with an alpha (a canvas group, a widget, a scene sprite). The
// engine's tweens fade through this, so they need not know the UI toolkit that implements it.

namespace nomlet {

class IFadeTarget {
public:
    // When an object has several, a fade takes the one of the highest rank, the first of them
    // among equals: a canvas group, which fades a whole subtree, ranks above the pictures.
    static constexpr int kPictureRank = 0;
    static constexpr int kGroupRank = 1;

    virtual ~IFadeTarget() = default;
    virtual float Alpha() const = 0;
    virtual void SetAlpha(float alpha) = 0;
    virtual int FadeRank() const { return kPictureRank; }
};

} // namespace nomlet
