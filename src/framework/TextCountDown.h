#pragma once
// A countdown in a text label: Play(t) shows t, then one less every second of wall-clock time,
// and an empty label after 1. OnTime hears every new count.

#include <functional>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/PropertyList.h"
#include "engine/ui/Text.h"
#include "framework/IntervalRunner.h"

namespace nomlet {

class TextCountDown : public Component {
public:
    int curTime = 0;
    int Total = 0;
    Handle<Text> lblCountDown;
    IntervalRunner interval;
    std::function<void(int)> OnTime;

    void Play(int t);
    void Stop();

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("lblCountDown", self.lblCountDown);
    }

protected:
    void Update() override;

private:
    Text* Label();
};

} // namespace nomlet
