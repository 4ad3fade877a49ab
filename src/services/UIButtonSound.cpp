/*
 * Subscribes PlaySound to the button and toggle found at Start, and unsubscribes in OnDestroy.
 */
#include "services/UIButtonSound.h"

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "services/AudioManager.h"

namespace nomlet {

void UIButtonSound::PlaySound() { AudioManager::PlaySfx(soundPath); }

void UIButtonSound::Start() {
    if (Button* button = gameObject().GetComponent<Button>()) {
        button_ = Handle<Button>(button);
        buttonListener_ = button->onClick.AddListener([this] { PlaySound(); });
    }
    if (Toggle* toggle = gameObject().GetComponent<Toggle>()) {
        toggle_ = Handle<Toggle>(toggle);
        toggleListener_ = toggle->onValueChanged.AddListener([this](bool) { PlaySound(); });
    }
}

void UIButtonSound::OnDestroy() {
    // The listeners capture this, so they must go before the component does. The handle is empty
    // when no button was found or it died first, and then there is nothing to remove.
    if (Button* button = button_.Get()) button->onClick.RemoveListener(buttonListener_);
    if (Toggle* toggle = toggle_.Get()) toggle->onValueChanged.RemoveListener(toggleListener_);
}

} // namespace nomlet
