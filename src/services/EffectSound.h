#pragma once
// Plays the sound `soundName` each time its object becomes active (an effect's own sound).

#include <string>

#include "engine/Component.h"
#include "engine/PropertyList.h"

namespace nomlet {

class EffectSound : public Component {
public:
    std::string soundName;

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("soundName", self.soundName);
    }

protected:
    void OnEnable() override;
};

} // namespace nomlet
