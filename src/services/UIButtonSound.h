#pragma once
// A click sound on a button or a toggle of its own object: `soundPath` (a sound name, not a file)
// plays on every click of the button and on every change of the toggle, on and off alike.

#include <cstdint>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/PropertyList.h"

namespace nomlet {

class Button;
class Toggle;

class UIButtonSound : public Component {
public:
    std::string soundPath;

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("soundPath", self.soundPath);
    }

    void PlaySound();

protected:
    // Finds the button and toggle once the whole object is built.
    void Start() override;
    void OnDestroy() override;

private:
    Handle<Button> button_;
    Handle<Toggle> toggle_;
    uint64_t buttonListener_ = 0;
    uint64_t toggleListener_ = 0;
};

} // namespace nomlet
