/*
 * Fills a label from the localization table at start and again on every RefreshLanguage event.
 * Start finds the label before the first Refresh, then subscribes; OnDestroy unsubscribes.
 */
#include "services/LocalizationBehaviour.h"

#include "engine/GameObject.h"
#include "engine/ui/Text.h"
#include "framework/GlobalEvent.h"
#include "services/Localization.h"

namespace nomlet {

void LocalizationBehaviour::Start() {
    text_ = gameObject().GetComponent<Text>();
    Refresh();
    OnRegister(true);
}

void LocalizationBehaviour::OnDestroy() { OnRegister(false); }

void LocalizationBehaviour::OnRegister(bool subscribe) {
    // Makes repeated calls harmless, and lets OnDestroy run without a Start before it: nothing was
    // subscribed, so nothing is removed.
    if (subscribed_ == subscribe) return;
    subscribed_ = subscribe;
    GlobalEvent::Dispatcher().RegisterEvent(EventName::RefreshLanguage,
                                            EventHandler<>::Of<&LocalizationBehaviour::Refresh>(this), subscribe);
}

void LocalizationBehaviour::Refresh() {
    Text* label = text_.Get();
    if (!label || key.empty()) return;
    label->SetText(Localization::GetLocalString(key));
}

} // namespace nomlet
