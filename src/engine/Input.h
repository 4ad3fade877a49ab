#pragma once
// Input from the front end: pointer events in reference-resolution coordinates (1080x1920
// portrait, origin top-left), key presses and the application's focus. A front end queues them;
// the engine hands them over, in arrival order, at the start of the next frame: pointer events to
// the input handler (the UI's hit testing), focus changes to the focus handler (the engine passes
// them to every live component), and key presses become this frame's KeyDown answers.

#include <array>
#include <functional>
#include <variant>
#include <vector>

#include "engine/Vector.h"

namespace nomlet {

enum class PointerPhase { Down, Up, Move };

struct PointerEvent {
    PointerPhase phase = PointerPhase::Down;
    Vector2 position;
};

// The keys the game reacts to, independent of any window system.
enum class Key {
    BackQuote, // the debug console
    Escape,
    Return,
    Space,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Count
};

class InputQueue {
public:
    using Handler = std::function<void(const PointerEvent&)>;
    using FocusHandler = std::function<void(bool hasFocus)>;

    void Push(PointerEvent event) { pending_.emplace_back(event); }
    void PushKey(Key key) { pending_.emplace_back(KeyPress{key}); }
    void PushFocus(bool hasFocus) { pending_.emplace_back(FocusChange{hasFocus}); }

    void SetHandler(Handler handler) { handler_ = std::move(handler); }
    void SetFocusHandler(FocusHandler handler) { focusHandler_ = std::move(handler); }

    // Delivers what arrived since the last frame, in order; the keys pressed then are this frame's.
    void Deliver() {
        auto events = std::move(pending_);
        pending_.clear();
        pressed_ = {};
        for (const auto& e : events) {
            if (const auto* pointer = std::get_if<PointerEvent>(&e)) {
                if (handler_) handler_(*pointer);
            } else if (const auto* key = std::get_if<KeyPress>(&e)) {
                if (key->key != Key::Count) pressed_[static_cast<size_t>(key->key)] = true;
            } else if (const auto* focus = std::get_if<FocusChange>(&e)) {
                if (focusHandler_) focusHandler_(focus->hasFocus);
            }
        }
    }

    // Whether `key` was pressed since the previous frame ("pressed this frame").
    bool KeyDown(Key key) const { return key != Key::Count && pressed_[static_cast<size_t>(key)]; }

private:
    struct KeyPress {
        Key key;
    };
    struct FocusChange {
        bool hasFocus;
    };

    std::vector<std::variant<PointerEvent, KeyPress, FocusChange>> pending_;
    std::array<bool, static_cast<size_t>(Key::Count)> pressed_{};
    Handler handler_;
    FocusHandler focusHandler_;
};

} // namespace nomlet
