#pragma once
// A countdown in number pictures: each time its object becomes active it shows NumSprite[Total]
// (Total = the number of pictures - 1), then one number less every second of wall-clock time, and
// hides its object one second after showing 1 (NumSprite[0] is never shown). Each number pops in
// (scale 2 to 0.6 while fading in over 0.5 s) and fades out over the next 0.5 s. OnTime hears
// every new count.

#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/PropertyList.h"
#include "engine/Tween.h"
#include "engine/ui/Image.h"
#include "framework/IntervalRunner.h"

namespace nomlet {

class UICountDown : public Component {
public:
    int curTime = 0;
    int Total = 0;
    Handle<Image> numImage;
    IntervalRunner interval;
    std::vector<std::string> NumSprite;
    std::function<void(int)> OnTime;

    // Hides the object and stops the count.
    void Stop();

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("NumSprite", self.NumSprite);
    }

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    void ShowNumber(int k);

    Handle<Tween> tween_;
};

} // namespace nomlet
