#include "engine/ui/EventSystem.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <typeinfo>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/UIRaycast.h"
#include "engine/ui/UIScreen.h"

namespace nomlet {

namespace {

enum HandlerKind : uint8_t { kDownKind = 1, kClickKind = 2, kDragKind = 4 };

// The kinds of handler a component is, remembered per dynamic type as ComponentCast remembers
// casts: a press walks up the hierarchy asking every component above the target, once for all
// kinds.
uint8_t KindsOf(Component* c) {
    struct Entry {
        const std::type_info* type = nullptr;
        uint8_t kinds = 0;
    };
    thread_local std::array<Entry, 32> known{};
    const std::type_info* type = &typeid(*c);
    Entry& entry = known[(reinterpret_cast<uintptr_t>(type) >> 4) % known.size()];
    if (entry.type != type) {
        entry.type = type;
        entry.kinds = static_cast<uint8_t>((ComponentCast<IPointerDownHandler>(c) ? kDownKind : 0) |
                                           (ComponentCast<IPointerClickHandler>(c) ? kClickKind : 0) |
                                           (ComponentCast<IDragHandler>(c) ? kDragKind : 0));
    }
    return entry.kinds;
}

// The kinds of which `node` has an active handler, among `wanted`.
uint8_t ActiveKinds(const GameObject& node, uint8_t wanted) {
    uint8_t kinds = 0;
    for (const auto& c : node.Components()) {
        const uint8_t k = KindsOf(c.get()) & wanted & ~kinds;
        if (k && c->IsActiveAndEnabled()) kinds |= k;
    }
    return kinds;
}

// Calls `call` on every active handler of kind H on `node`. Handlers may change the scene, so the
// list is taken first and each component's liveness checked before its call. A node has one or two
// handlers of a kind: they are kept in place, without allocating.
template <typename H, typename F>
void Send(GameObject* node, F call) {
    if (!node) return;
    constexpr size_t kInPlace = 4;
    std::array<Handle<Component>, kInPlace> few;
    std::vector<Handle<Component>> more;
    size_t count = 0;
    for (const auto& c : node->Components()) {
        if (!ComponentCast<H>(c.get())) continue;
        if (count < kInPlace) few[count] = Handle<Component>(c.get());
        else more.emplace_back(c.get());
        ++count;
    }
    for (size_t i = 0; i < count; ++i) {
        Component* c = (i < kInPlace ? few[i] : more[i - kInPlace]).Get();
        if (!c || !c->IsActiveAndEnabled()) continue;
        call(*ComponentCast<H>(c));
    }
}

} // namespace

EventSystem::EventSystem(Scene& scene, InputQueue* queue) : scene_(scene), queue_(queue), raycast_(scene) {
    if (queue_) queue_->SetHandler([this](const PointerEvent& e) { Process(e); });
}

EventSystem::~EventSystem() {
    if (queue_) queue_->SetHandler({});
}

const EventSystem::Trace& EventSystem::LastTap() const {
    if (!traced_) {
        const GameObject* pressed = pressedOn_.Get();
        const GameObject* clicked = clicked_.Get();
        lastTap_.pressedOn = pressed ? pressed->Path() : std::string();
        lastTap_.clicked = clicked ? clicked->Path() : std::string();
        traced_ = true;
    }
    return lastTap_;
}

const EventSystem::Handlers& EventSystem::HandlersOf(GameObject* node) {
    const uint64_t version = scene_.StructureVersion();
    if (node == handlersNode_ && version == handlersVersion_) return handlers_;
    // One walk for every kind: the drag handler is looked for up to the root anyway.
    Handlers found;
    uint8_t wanted = kDownKind | kClickKind | kDragKind;
    for (GameObject* n = node; n && wanted; n = n->parent()) {
        if (n->IsDestroyed()) continue;
        const uint8_t kinds = KindsAt(*n) & wanted;
        if (kinds & kDownKind) found.down = n;
        if (kinds & kClickKind) found.click = n;
        if (kinds & kDragKind) found.drag = n;
        wanted = static_cast<uint8_t>(wanted & ~kinds);
    }
    handlersNode_ = node;
    handlersVersion_ = version;
    handlers_ = found;
    return handlers_;
}

uint8_t EventSystem::KindsAt(const GameObject& node) {
    // Whether a component is active here follows from its enabled flag (the object and those
    // above are active on a hit's path), and adding, enabling or disabling one moves the
    // object's own version.
    KnownKinds& known = kinds_[(reinterpret_cast<uintptr_t>(&node) >> 6) % kinds_.size()];
    const uint64_t version = node.OwnStructureVersion();
    if (known.node != &node || known.version != version) known = {&node, version, ActiveKinds(node, kDownKind | kClickKind | kDragKind)};
    return known.kinds;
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

    const RaycastHit hit = raycast_.Top(ui);
    pressedOn_ = Handle<GameObject>(hit.node);
    clicked_ = {};
    traced_ = false;
    // A click handler matters only where no press handler is above the target.
    const Handlers& handlers = HandlersOf(hit.node);
    GameObject* target = handlers.down ? handlers.down : handlers.click;
    pressTarget_ = Handle<GameObject>(target);
    dragTarget_ = Handle<GameObject>(handlers.drag);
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
        GameObject* clickTarget = HandlersOf(hit.node).click;
        if (clickTarget && clickTarget == pressTarget_.Get()) {
            clicked_ = Handle<GameObject>(clickTarget);
            traced_ = false;
            Send<IPointerClickHandler>(clickTarget, [this](IPointerClickHandler& h) { h.OnPointerClick(data_); });
        }
    }
    if (dragging_) Send<IDragHandler>(dragTarget_.Get(), [this](IDragHandler& h) { h.OnEndDrag(data_); });
    dragging_ = false;
    pressTarget_ = {};
    dragTarget_ = {};
}

} // namespace nomlet
