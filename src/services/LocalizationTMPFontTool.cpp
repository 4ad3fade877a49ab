/*
 * Turns an authored font or material name into the one used for the current language, by position.
 * Awake claims the process-wide handle, loads the built-in data and passes it to UseFontData,
 * which builds the look-up maps the two getters depend on. OnDestroy gives the handle up again.
 */
#include "services/LocalizationTMPFontTool.h"

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "services/AssetManager.h"
#include "services/Localization.h"

namespace nomlet {

namespace {
Handle<LocalizationTMPFontTool>& Current() {
    static Handle<LocalizationTMPFontTool> instance;
    return instance;
}
} // namespace

LocalizationTMPFontTool* LocalizationTMPFontTool::Instance() { return Current().Get(); }

void LocalizationTMPFontTool::Awake() {
    // A duplicate returns before it claims the handle or loads data, so its own OnDestroy finds
    // another tool there and leaves it alone.
    if (LocalizationTMPFontTool* existing = Current().Get(); existing && existing != this) {
        GameObject::Destroy(&gameObject());
        return;
    }
    Current() = this;
    if (!gameObject().parent()) gameObject().DontDestroyOnLoad();
    AssetPtr asset = AssetManager::LoadAsset(LocalizationTMPFontData::kAssetName);
    if (!asset) return; // logged by the loader
    Result<LocalizationTMPFontData> data = LocalizationTMPFontData::Parse(asset->Bytes());
    if (!data) {
        Log::Error("LocalizationTMPFontTool: {0}", data.message());
        return;
    }
    if (Status used = UseFontData(std::move(data).value()); !used) Log::Error("LocalizationTMPFontTool: {0}", used.message());
}

void LocalizationTMPFontTool::OnDestroy() {
    if (Current().Get() == this) Current() = nullptr;
}

Status LocalizationTMPFontTool::UseFontData(LocalizationTMPFontData data) {
    TMPFontData = std::move(data);
    // The new data has already replaced the old when Init checks it. After an error it stays
    // installed with loaded_ false, and the empty order maps make both getters return nullptr.
    Status init = TMPFontData.Init();
    loaded_ = init.ok();
    return init;
}

const FontAsset* LocalizationTMPFontTool::GetCurLangFont(std::string_view fontName) const {
    const int32_t index = TMPFontData.GetDevFontOrder(fontName);
    if (index < 0) return nullptr;
    const auto* current = TMPFontData.GetLanguage(Localization::GetLanguageISOName(Localization::CurrentLanguage()));
    // Lists may differ in length: for index 2, a language with three fonts answers with its entry
    // 2, while one with two falls through to the authored font. The pointer leads into
    // TMPFontData, so it must not be kept across another UseFontData.
    if (current && static_cast<size_t>(index) < current->fontAssets.size()) return &current->fontAssets[index];
    const auto* authored = TMPFontData.GetLanguage(Localization::GetLanguageISOName(TMPFontData.DevLang));
    return authored ? &authored->fontAssets[index] : nullptr;
}

const FontMaterial* LocalizationTMPFontTool::GetCurLangMat(std::string_view matName) const {
    const int32_t index = TMPFontData.GetDevMatOrder(matName);
    if (index < 0) return nullptr;
    const auto* current = TMPFontData.GetLanguage(Localization::GetLanguageISOName(Localization::CurrentLanguage()));
    if (current && static_cast<size_t>(index) < current->fontMats.size()) return &current->fontMats[index];
    const auto* authored = TMPFontData.GetLanguage(Localization::GetLanguageISOName(TMPFontData.DevLang));
    return authored ? &authored->fontMats[index] : nullptr;
}

} // namespace nomlet
