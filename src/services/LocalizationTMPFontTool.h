#pragma once
// The scene singleton that holds the font data for the whole run and answers which font (and
// material) of the current language stands for an authored one. Created by the scene; a second
// one (from a later scene) destroys its own object and the first keeps serving. The instance is
// reached by handle, so a destroyed tool is never handed out.

#include <string_view>

#include "engine/Component.h"
#include "engine/PrefabProperties.h"
#include "services/LocalizationTMPFontData.h"

namespace nomlet {

class LocalizationTMPFontTool : public Component {
public:
    // The live tool, or nullptr.
    static LocalizationTMPFontTool* Instance();

    ::nomlet::LocalizationTMPFontData TMPFontData; // loaded from the built-in resources when created
    bool Loaded() const { return loaded_; }

    // The current language's font at the authored font's position. When the current language has
    // none there, the authored font itself (as the data gives it); nullptr for a font the data does
    // not know, in which case a label keeps the font it has.
    const FontAsset* GetCurLangFont(std::string_view fontName) const;
    const FontMaterial* GetCurLangMat(std::string_view matName) const;

    // Installs font data directly (tests, tools).
    Status UseFontData(::nomlet::LocalizationTMPFontData data);

    // Prefab entries carry no properties.
    Status Load(PropertyReader&) { return Status::Ok(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    bool loaded_ = false;
};

} // namespace nomlet
