/*
 * Counts whole numbers down in a text label: Play arms the interval and writes the first number,
 * and Update lowers the count on each interval hit until it reaches zero.
 */
#include "framework/TextCountDown.h"

#include <string>

#include "engine/GameObject.h"

namespace nomlet {

Text* TextCountDown::Label() {
    if (!lblCountDown) lblCountDown = Handle<Text>(gameObject().GetComponent<Text>());
    return lblCountDown.Get();
}

void TextCountDown::Play(int t) {
    curTime = Total = t;
    interval.Run(1, 0, true);
    if (Text* label = Label()) label->SetText(std::to_string(t));
}

void TextCountDown::Stop() {
    curTime = 0;
    if (Text* label = Label()) label->SetText("");
}

void TextCountDown::Update() {
    if (curTime <= 0) return;
    if (!interval.Update(Total)) return;
    --curTime;
    // Runs before the label is written, so a Stop or Play inside the handler decides what the
    // label shows.
    if (OnTime) OnTime(curTime);
    if (Text* label = Label()) label->SetText(curTime > 0 ? std::to_string(curTime) : std::string());
}

} // namespace nomlet
