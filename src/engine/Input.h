#pragma once
// Pointer input in reference-resolution coordinates (1080x1920 portrait, origin top-left). A front
// end queues events; the engine hands them to the input handler at the start of the next frame.

#include <functional>
#include <vector>

#include "engine/Vector.h"

namespace nomlet {

enum class PointerPhase { Down, Up, Move };

struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    Vector2 position;
};

class InputQueue {
public:
    using Handler = std::function<void(const PointerEvent&)>;

    void Push(PointerEvent event) { pending_.push_back(event); }
    void SetHandler(Handler handler) { handler_ = std::move(handler); }
    // Delivers what arrived since the last frame, in order.
    void Deliver() {
        auto events = std::move(pending_);
        pending_.clear();
        if (!handler_) return;
        for (const auto& e : events) handler_(e);
    }

private:
    std::vector<PointerEvent> pending_;
    Handler handler_;
};

} // namespace nomlet
