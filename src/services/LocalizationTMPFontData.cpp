/*
 * Reads the per-language font lists from JSON and indexes them for look-up. Parse only builds the
 * lists; Init must run afterwards, since GetLanguage and the two order look-ups search maps that
 * Init fills. Languages are found by title, and the fonts and materials of the authoring language
 * by their position in its lists.
 */
#include "services/LocalizationTMPFontData.h"

#include <nlohmann/json.hpp>

#include "services/Localization.h"
#include "engine/BoundedJson.h"
#include "engine/Excerpt.h"

namespace nomlet {

namespace {

// Spellings accepted for a DevLang given as text; the comparison is exact, so "english" is
// refused.
constexpr std::pair<std::string_view, LanguageType> kLanguageNames[] = {
    {"English", LanguageType::English},       {"ChineseSimplified", LanguageType::ChineseSimplified},
    {"ChineseTraditional", LanguageType::ChineseTraditional}, {"Japanese", LanguageType::Japanese},
    {"Korean", LanguageType::Korean},         {"German", LanguageType::German},
    {"French", LanguageType::French},         {"Portuguese", LanguageType::Portuguese},
    {"Italian", LanguageType::Italian},
};

// Accepts a language as its enum number or its name: 1 and "ChineseSimplified" mean the same. A
// number outside the range, an unknown name and any other JSON type all reach the error at the
// end.
Result<LanguageType> ReadLanguage(const nlohmann::json& value) {
    if (value.is_number_integer()) {
        const int number = value.get<int>();
        // 8 is Italian, the last enum value; a language added to the enum needs this limit and the
        // name table extended.
        if (number >= 0 && number <= 8) return static_cast<LanguageType>(number);
    } else if (value.is_string()) {
        for (const auto& [name, type] : kLanguageNames) {
            if (value.get<std::string>() == name) return type;
        }
    }
    return MakeError("DevLang: not a language: " + value.dump());
}

// A missing or null field becomes the empty text; these fields are optional to the parser.
std::string Text(const nlohmann::json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || it->is_null()) return {};
    return it->get<std::string>(); // throws type_error for a non-text value, caught by Parse
}

} // namespace

Result<LocalizationTMPFontData> LocalizationTMPFontData::Parse(std::string_view json) {
    const std::string where(kAssetName);
    // The field reads below throw on values of the wrong type, such as a number for a title; the
    // catch turns that into an error result, and the partly filled data is dropped.
    try {
        Result<nlohmann::json> parsed = ParseBoundedJson(json, where);
        if (!parsed) return parsed.error();
        const nlohmann::json& doc = *parsed;
        if (!doc.is_object()) return MakeError(where + ": expected an object");
        LocalizationTMPFontData data;
        // DevLang may be left out, and the member then keeps its initial value; a value that is
        // present but not a language fails the whole parse.
        if (doc.contains("DevLang")) {
            Result<LanguageType> devLang = ReadLanguage(doc["DevLang"]);
            if (!devLang) return MakeError(where + ": " + devLang.message());
            data.DevLang = devLang.value();
        }
        // A missing list counts as empty here and for the two inner lists, so a document without
        // languages parses and is only refused by Init.
        for (const auto& item : doc.value("language", nlohmann::json::array())) {
            TMPFontData entry;
            entry.title = Text(item, "title");
            for (const auto& font : item.value("fontAssets", nlohmann::json::array())) {
                // The braces fill the members in order, with face 0 when the file gives no index.
                entry.fontAssets.push_back({Text(font, "name"), Text(font, "file"), font.value("faceIndex", 0)});
            }
            for (const auto& mat : item.value("fontMats", nlohmann::json::array())) {
                entry.fontMats.push_back({Text(mat, "name"), Text(mat, "shader")});
            }
            data.language.push_back(std::move(entry));
        }
        return data;
    } catch (const nlohmann::json::exception& e) {
        return MakeError(where + ": " + e.what());
    }
}

// Rebuilds all three maps from `language` and DevLang, so it can be called again after either has
// changed. Titles must be unique, and so must names within the authoring language's fonts and
// within its materials.
Status LocalizationTMPFontData::Init() {
    const std::string where(kAssetName);
    langDict.clear();
    devLangFontOrder.clear();
    devLangMatOrder.clear();
    for (size_t i = 0; i < language.size(); ++i) {
        // Stores a position and not a pointer. Changing `language` afterwards makes the positions
        // stale until Init runs again.
        if (!langDict.emplace(language[i].title, i).second) {
            return MakeError(where + ": two languages titled \"" + Excerpt(language[i].title) + "\"");
        }
    }
    // Titles have to be ISO names for this to match: with DevLang ChineseSimplified the list needs
    // an entry titled "zh".
    const std::string devTitle = Localization::GetLanguageISOName(DevLang);
    const TMPFontData* dev = GetLanguage(devTitle);
    if (!dev) return MakeError(where + ": no fonts for the authoring language \"" + Excerpt(devTitle) + "\"");
    for (size_t i = 0; i < dev->fontAssets.size(); ++i) {
        // Fonts "A" and "B" get the orders 0 and 1. A second "A" would make the order ambiguous,
        // so it fails, and the map is emptied so that no half-built order is left.
        if (!devLangFontOrder.emplace(dev->fontAssets[i].name, static_cast<int32_t>(i)).second) {
            devLangFontOrder.clear();
            return MakeError(where + ": two authoring fonts named \"" + Excerpt(dev->fontAssets[i].name) + "\"");
        }
    }
    for (size_t i = 0; i < dev->fontMats.size(); ++i) {
        if (!devLangMatOrder.emplace(dev->fontMats[i].name, static_cast<int32_t>(i)).second) {
            // The font orders were complete by now but are dropped too, so both order maps are
            // empty after a failure here.
            devLangFontOrder.clear();
            devLangMatOrder.clear();
            return MakeError(where + ": two authoring materials named \"" + Excerpt(dev->fontMats[i].name) + "\"");
        }
    }
    return Status::Ok();
}

// The pointer refers to an element of `language`, so it is valid only while that list is
// unchanged. An unknown title gives nullptr.
const TMPFontData* LocalizationTMPFontData::GetLanguage(std::string_view lang) const {
    auto it = langDict.find(lang);
    return it == langDict.end() ? nullptr : &language[it->second];
}

// Gives -1 for a name the authoring language does not have, and for every name before Init has
// succeeded; check it before using it as an index.
int32_t LocalizationTMPFontData::GetDevFontOrder(std::string_view fontName) const {
    auto it = devLangFontOrder.find(fontName);
    return it == devLangFontOrder.end() ? -1 : it->second;
}

int32_t LocalizationTMPFontData::GetDevMatOrder(std::string_view matName) const {
    auto it = devLangMatOrder.find(matName);
    return it == devLangMatOrder.end() ? -1 : it->second;
}

} // namespace nomlet
