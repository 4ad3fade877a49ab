#pragma once
// A scroll view: dragging moves its content inside its viewport along the enabled axes; on
// release the content glides on (inertia) and slows down. With Clamped movement the content never
// leaves the viewport's edges. onValueChanged runs with the normalised position after every move.
// Time is wall-clock frame time, so scrolling stays smooth whatever the game's time scale.

#include "engine/Handle.h"
#include "engine/PropertyList.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIEvent.h"

namespace nomlet {

class ScrollView : public Component, public IDragHandler {
public:
    enum class MovementType { Unrestricted, Clamped };
    static constexpr std::pair<std::string_view, MovementType> kMovementTypeNames[] = {
        {"Unrestricted", MovementType::Unrestricted}, {"Clamped", MovementType::Clamped}};

    Handle<RectTransform> content;
    Handle<RectTransform> viewport; // its own node when empty
    bool horizontal = false;
    bool vertical = true;
    MovementType movementType = MovementType::Clamped;
    bool inertia = true;
    float decelerationRate = 0.135f; // the share of velocity left after one second
    Vector2 velocity;
    UIEvent<Vector2> onValueChanged;

    bool Dragging() const { return dragging_; }
    void StopMovement() { velocity = {0, 0}; }

    // 0 to 1 along each axis: (0, 0) bottom-left of the content in view, (0, 1) its top.
    Vector2 normalizedPosition() const;
    void SetNormalizedPosition(Vector2 position);
    // Moves the content (its anchored position), keeping to the bounds when Clamped.
    void SetContentPosition(Vector2 anchoredPosition);

    void OnBeginDrag(const PointerEventData& data) override;
    void OnDrag(const PointerEventData& data) override;
    void OnEndDrag(const PointerEventData& data) override;

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("content", self.content);
        visit("viewport", self.viewport);
        visit("horizontal", self.horizontal);
        visit("vertical", self.vertical);
        visit.Enum("movementType", self.movementType, kMovementTypeNames);
        visit("inertia", self.inertia);
        visit("decelerationRate", self.decelerationRate);
    }

protected:
    void Update() override;
    void OnDisable() override;

private:
    Rect ViewBounds() const;
    Rect ContentBounds() const;
    // How far the content must move (UI space) to respect the bounds after moving by `delta`.
    Vector2 CalculateOffset(Vector2 delta) const;
    Vector2 UIToContentParent(Vector2 uiDelta) const;
    Vector2 ContentParentToUI(Vector2 delta) const;
    void MoveTo(Vector2 anchoredPosition);

    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 previousPosition_;
};

} // namespace nomlet
