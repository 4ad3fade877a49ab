/*
 * Looks up player-visible text by key, maps languages to their ISO names and sends the
 * language-change event. A look-up tries the localization table first and returns the key itself
 * when that gives nothing. The only state kept here is the set of keys already logged, which Reset
 * empties.
 */
#include "services/Localization.h"

#include <array>
#include <set>

#include "config/ConfigManager.h"
#include "engine/Log.h"
#include "framework/GlobalEvent.h"

namespace nomlet {

namespace {
// The transparent comparator lets a string_view be searched without building a string.
std::set<std::string, std::less<>>& LoggedMissingKeys() {
    static std::set<std::string, std::less<>> keys;
    return keys;
}
} // namespace

std::string Localization::GetLocalString(std::string_view key) {
    if (ConfigManager::IsLoaded()) {
        if (const LocalizationData* row = ConfigManager::tables().TbLocalizationData.GetOrDefault(key)) return std::string(row->ZH);
    }
    auto& logged = LoggedMissingKeys();
    // Both messages share this set: a key first asked for before the tables were loaded is not
    // logged again if the loaded table turns out to lack it.
    if (logged.find(key) == logged.end()) {
        logged.emplace(key);
        if (ConfigManager::IsLoaded()) {
            Log::Error("GetLocalString: the localization table has no key \"{0}\"", key);
        } else {
            Log::Error("GetLocalString: \"{0}\" asked for before the tables were loaded", key);
        }
    }
    return std::string(key);
}

std::string Localization::GetLanguageISOName(LanguageType languageType) {
    return GetLanguageISOName(static_cast<int32_t>(languageType));
}

std::string Localization::GetLanguageISOName(int32_t languageType) {
    // Indexed by the LanguageType value, so the order must follow the enum: 2 is
    // ChineseTraditional and gives "zh-tw", while -1 and 9 give the empty text.
    static constexpr std::array<std::string_view, 9> kNames = {"en", "zh", "zh-tw", "ja", "ko", "de", "fr", "pt", "it"};
    if (languageType < 0 || languageType >= static_cast<int32_t>(kNames.size())) return {};
    return std::string(kNames[static_cast<size_t>(languageType)]);
}

LanguageType Localization::CurrentLanguage() { return LanguageType::ChineseSimplified; }

void Localization::InvokeRefreshLanguage() { GlobalEvent::Dispatcher().Dispatch(EventName::RefreshLanguage); }

void Localization::Reset() { LoggedMissingKeys().clear(); }

} // namespace nomlet
