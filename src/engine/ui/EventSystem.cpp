#include "engine/ui/EventSystem.h"

#include <cmath>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/UIRaycast.h"
#include "engine/ui/UIScreen.h"

namespace nomlet {

namespace {

template <typename H>
bool Handles(const GameObject& node) {
    for (const auto& c : node.Components()) {
        if (c->IsActiveAndEnabled() && ComponentCast<H>(c.get())) return true;
    }
    return false;
}

// The first object from `node` up that has an active handler of kind H.
template <typename H>
GameObject* HandlerOf(GameObject* node) {
    for (GameObject* n = node; n; n = n->parent()) {
        if (!n->IsDestroyed() && Handles<H>(*n)) return n;
    }
    return nullptr;
}

// Calls `call` on every active handler of kind H on `node`. Handlers may change the scene, so the
// list is taken first and each component's liveness checked before its call.
template <typename H, typename F>
void Send(GameObject* node, F call) {
    if (!node) return;
    std::vector<Handle<Component>> targets;
    for (const auto& c : node->Components()) {
        if (ComponentCast<H>(c.get())) targets.emplace_back(c.get());
    }
    for (auto& target : targets) {
        Component* c = target.Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        call(*ComponentCast<H>(c));
    }
}

} // namespace

EventSystem::EventSystem(Scene& scene, InputQueue* queue) : queue_(queue), raycast_(scene) {
    if (queue_) queue_->SetHandler([this](const PointerEvent& e) { Process(e); });
}

EventSystem::~EventSystem() {
    if (queue_) queue_->SetHandler({});
}

void EventSystem::Process(const PointerEvent& event) {
    const Vector2 ui = UIScreen::ScreenToUI(event.position);
    if (!std::isfinite(ui.x) || !std::isfinite(ui.y)) return;
    switch (event.phase) {
        case PointerPhase::Down: return Down(ui);
        case PointerPhase::Move: return Move(ui);
        case PointerPhase::Up: return Up(ui);
    }
}

void EventSystem::Down(Vector2 ui) {
    // A press that arrives while one is held (a lost release) ends the old gesture first.
    if (pressed_) Up(data_.position);
    pressed_ = true;
    dragging_ = false;
    eligibleForClick_ = true;
    data_ = {ui, ui, {0, 0}};
    lastTap_ = {};

    const RaycastHit hit = raycast_.Top(ui);
    if (hit.node) lastTap_.pressedOn = hit.node->Path();
    GameObject* target = HandlerOf<IPointerDownHandler>(hit.node);
    if (!target) target = HandlerOf<IPointerClickHandler>(hit.node);
    pressTarget_ = Handle<GameObject>(target);
    dragTarget_ = Handle<GameObject>(HandlerOf<IDragHandler>(hit.node));
    Send<IPointerDownHandler>(target, [this](IPointerDownHandler& h) { h.OnPointerDown(data_); });
}

void EventSystem::Move(Vector2 ui) {
    if (!pressed_) return;
    data_.delta = ui - data_.position;
    data_.position = ui;
    if (!dragging_ && dragTarget_) {
        const Vector2 moved = ui - data_.pressPosition;
        if (std::hypot(moved.x, moved.y) >= kDragThreshold) {
            dragging_ = true;
            // The drag takes the gesture over: the pressed object is released without a click.
            if (pressTarget_.Get() != dragTarget_.Get()) {
                Send<IPointerUpHandler>(pressTarget_.Get(), [this](IPointerUpHandler& h) { h.OnPointerUp(data_); });
                pressTarget_ = {};
                eligibleForClick_ = false;
            }
            Send<IDragHandler>(dragTarget_.Get(), [this](IDragHandler& h) { h.OnBeginDrag(data_); });
        }
    }
    if (dragging_) Send<IDragHandler>(dragTarget_.Get(), [this](IDragHandler& h) { h.OnDrag(data_); });
}

void EventSystem::Up(Vector2 ui) {
    if (!pressed_) return;
    pressed_ = false;
    data_.delta = ui - data_.position;
    data_.position = ui;
    GameObject* pressed = pressTarget_.Get();
    Send<IPointerUpHandler>(pressed, [this](IPointerUpHandler& h) { h.OnPointerUp(data_); });
    if (pressed && eligibleForClick_) {
        const RaycastHit hit = raycast_.Top(ui);
        GameObject* clickTarget = HandlerOf<IPointerClickHandler>(hit.node);
        if (clickTarget && clickTarget == pressTarget_.Get()) {
            lastTap_.clicked = clickTarget->Path();
            Send<IPointerClickHandler>(clickTarget, [this](IPointerClickHandler& h) { h.OnPointerClick(data_); });
        }
    }
    if (dragging_) Send<IDragHandler>(dragTarget_.Get(), [this](IDragHandler& h) { h.OnEndDrag(data_); });
    dragging_ = false;
    pressTarget_ = {};
    dragTarget_ = {};
}

} // namespace nomlet
