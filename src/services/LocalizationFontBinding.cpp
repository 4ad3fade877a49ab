/*
 * Switches a label's font and material when the language changes. The first OnEnable records the
 * authored names, each enable subscribes and each disable unsubscribes, and OnRefreshLanguage maps
 * the recorded names through LocalizationTMPFontTool.
 */
#include "services/LocalizationFontBinding.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/Material.h"
#include "engine/ui/Text.h"
#include "framework/GlobalEvent.h"
#include "services/LocalizationTMPFontTool.h"

namespace nomlet {

void LocalizationFontBinding::OnEnable() {
    // The label's font is known once the whole object is built, which is when it is first shown.
    if (!bound_) {
        // Recorded once only: after a language change the label carries a translated font, and
        // reading it again would lose the authored name.
        bound_ = true;
        label_ = gameObject().GetComponent<Text>();
        if (Text* text = label_.Get()) {
            initFontName = text->font;
            initdMatName = text->material ? text->material->shader() : std::string();
        }
    }
    OnRegister(true);
}

void LocalizationFontBinding::OnDisable() { OnRegister(false); }

void LocalizationFontBinding::OnRegister(bool subscribe) {
    if (subscribed_ == subscribe) return;
    // Only subscribing needs the tool; unsubscribing still works after the tool is gone. Since
    // subscribed_ stays false here, the next enable tries again.
    if (subscribe && !LocalizationTMPFontTool::Instance()) {
        Log::Error("{0}: no LocalizationTMPFontTool in the scene; the label keeps its font", gameObject().Path());
        return;
    }
    subscribed_ = subscribe;
    GlobalEvent::Dispatcher().RegisterEvent(EventName::RefreshLanguage,
                                            EventHandler<>::Of<&LocalizationFontBinding::OnRefreshLanguage>(this), subscribe);
}

void LocalizationFontBinding::OnRefreshLanguage() {
    const LocalizationTMPFontTool* tool = LocalizationTMPFontTool::Instance();
    Text* text = label_.Get();
    if (!tool || !text) return;
    // Looks up by the authored name, not by text->font, which this line overwrites. Without a
    // match the label keeps the font it has.
    if (const FontAsset* font = tool->GetCurLangFont(initFontName)) text->font = font->name;
    if (const FontMaterial* mat = tool->GetCurLangMat(initdMatName)) {
        if (auto material = Material::ForShader(mat->shader)) text->material = std::move(material);
    }
    // Handlers are told even when neither font nor material was replaced above.
    for (const auto& component : gameObject().Components()) {
        if (auto* handler = dynamic_cast<IApplyFontHandler*>(component.get())) handler->ApplyFont();
    }
}

} // namespace nomlet
