#pragma once
// The one look-up of player-visible text, the language state and the language-change signal.
// Texts come from the localization table (TbLocalizationData, column ZH); the language is
// Simplified Chinese for the whole run. Static; main thread only. The game rules' text helpers
// (Tools::GetLocalString and friends) forward here.

#include <string>
#include <string_view>

#include "services/LanguageType.h"

namespace nomlet {

class Localization {
public:
    Localization() = delete;

    // The ZH text of `key`. A key the table lacks (or a look-up before the tables are loaded)
    // gives the key itself, so a screen shows something a tester can report, and is logged once
    // per key.
    static std::string GetLocalString(std::string_view key);

    // "en", "zh", "zh-tw", "ja", "ko", "de", "fr", "pt", "it"; the empty text for other values.
    static std::string GetLanguageISOName(LanguageType languageType);
    static std::string GetLanguageISOName(int32_t languageType);

    // The language texts and pictures are shown in (Simplified Chinese).
    static LanguageType CurrentLanguage();

    // Announces RefreshLanguage on the global bus: every localized component refreshes.
    static void InvokeRefreshLanguage();

    // Forgets which missing keys were logged (tests).
    static void Reset();
};

} // namespace nomlet
