/*
 * Shows a language-dependent texture on the image of its object. The first OnEnable finds the
 * image and applies the picture; after that, the RefreshLanguage subscription held while enabled
 * calls Apply again.
 */
#include "services/LocalizationRawImage.h"

#include "engine/Format.h"
#include "engine/GameObject.h"
#include "engine/ui/Image.h"
#include "framework/GlobalEvent.h"
#include "services/Localization.h"
#include "services/ResourceManager.h"

namespace nomlet {

std::string LocalizationRawImage::TexturePath() const {
    // With resName "title" and Simplified Chinese this gives "Texture/zh/title".
    return Format("Texture/{0}/{1}", Localization::GetLanguageISOName(Localization::CurrentLanguage()), resName);
}

void LocalizationRawImage::OnEnable() {
    // Properties are read after the component is added, so the first apply waits for the object
    // to be shown.
    if (!applied_) {
        rawImage_ = gameObject().GetComponent<Image>();
        Apply();
    }
    OnRegister(true);
}

void LocalizationRawImage::OnDisable() { OnRegister(false); }

void LocalizationRawImage::OnRegister(bool subscribe) {
    if (subscribed_ == subscribe) return;
    subscribed_ = subscribe;
    GlobalEvent::Dispatcher().RegisterEvent(EventName::RefreshLanguage,
                                            EventHandler<>::Of<&LocalizationRawImage::Apply>(this), subscribe);
}

void LocalizationRawImage::Apply() {
    // Set before the load and whatever its outcome, so a missing picture is not tried again on
    // each enable, only on a language change.
    applied_ = true;
    const std::string path = TexturePath();
    texture_ = ResourceManager::Load(path, AssetKind::Image);
    // The image refers to its picture by path; when the load failed, an empty path takes the old
    // picture away.
    if (Image* image = rawImage_.Get()) image->sprite = texture_ ? path : std::string();
}

} // namespace nomlet
