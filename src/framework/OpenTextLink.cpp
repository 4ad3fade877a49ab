/*
 * Asks the label which link lies under the click and hands its id to UrlOpener.
 */
#include "framework/OpenTextLink.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/UrlOpener.h"

namespace nomlet {

void OpenTextLink::OnPointerClick(const PointerEventData& data) {
    // Looked up on click and then kept, so the label may be added after this component.
    if (!text) text = Handle<Text>(gameObject().GetComponent<Text>());
    const Text* label = text.Get();
    if (!label) return;
    const std::string link = label->FindLinkAt(data.position);
    if (link.empty()) return;
    if (Status opened = UrlOpener::Open(link); !opened) Log::Warning("OpenTextLink: {0}", opened.message());
}

} // namespace nomlet
