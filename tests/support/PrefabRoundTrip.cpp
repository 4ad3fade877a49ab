/*
 * Checks that a prefab survives being built and captured again, and lists what was lost as
 * readable faults. RoundTripFaults builds the prefab, captures the live object and has CompareNode
 * walk the prefab, the capture and the live object side by side, with SameValue allowing for
 * values written in another form. It then builds the capture and captures once more, which must
 * give the same JSON. StripUnregistered is a separate helper that removes listed component types
 * from prefab JSON when the registry does not know them.
 */
#include "support/PrefabRoundTrip.h"

#include <algorithm>
#include <cmath>

#include "engine/ComponentRegistry.h"
#include "engine/GameObject.h"
#include "engine/PrefabProperties.h"

namespace nomlet::test {

namespace {

bool NumbersMatch(const nlohmann::json& a, const nlohmann::json& b) {
    const double x = a.get<double>(), y = b.get<double>();
    // Properties are floats: a written value is the read one rounded to float.
    return std::abs(x - y) <= 1e-5 * std::max(1.0, std::abs(x));
}

bool IsNumberList(const nlohmann::json& value, size_t size) {
    return value.is_array() && value.size() == size &&
           std::all_of(value.begin(), value.end(), [](const nlohmann::json& v) { return v.is_number(); });
}

// Whether `written` is the canonical form of `given`: "#RRGGBB" or a colour name for [r, g, b, a],
// [r, g, b] for an opaque colour, [x, y] for [x, y, 0], "" for a null reference, floats rounded.
bool SameValue(const nlohmann::json& given, const nlohmann::json& written) {
    // Goes before the plain comparison at the end, which would reject values that differ only by
    // rounding.
    if (given.is_number() && written.is_number()) return NumbersMatch(given, written);
    // A string written as four numbers can only match as a colour; one that does not parse is a
    // mismatch.
    if (given.is_string() && IsNumberList(written, 4)) {
        auto colour = ParseColor(given.get<std::string>());
        return colour && SameValue(nlohmann::json::array({colour->r, colour->g, colour->b, colour->a}), written);
    }
    if (given == "" && written.is_null()) return true;
    if (given.is_array() && written.is_array()) {
        // [1, 0.5, 0] matches [1, 0.5, 0, 1] but not [1, 0.5, 0, 0.9]. The recursive call compares
        // three numbers with three and so ends in the loop below.
        if (IsNumberList(given, 3) && IsNumberList(written, 4)) {
            return SameValue(given, nlohmann::json::array({written[0], written[1], written[2]})) && written[3] == 1;
        }
        if (IsNumberList(given, 2) && IsNumberList(written, 3)) {
            return SameValue(given, nlohmann::json::array({written[0], written[1]})) && written[2] == 0;
        }
        if (given.size() != written.size()) return false;
        for (size_t i = 0; i < given.size(); ++i) {
            if (!SameValue(given[i], written[i])) return false;
        }
        return true;
    }
    // Works one way: {"a": 1} matches a written {"a": 1, "b": 0}, but a key missing from the
    // written side is a mismatch.
    if (given.is_object() && written.is_object()) {
        // Nested entries may write defaults the prefab left out.
        for (const auto& [key, value] : given.items()) {
            auto it = written.find(key);
            if (it == written.end() || !SameValue(value, *it)) return false;
        }
        return true;
    }
    return given == written;
}

std::string Shorten(const nlohmann::json& value) {
    std::string text = value.dump();
    // 117 bytes and the three dots make 120, so a shortened text is never longer than one left
    // whole.
    return text.size() > 120 ? text.substr(0, 117) + "..." : text;
}

// Adds the faults of this node and of those below it to the list. The live object must be the one
// built from the given node, since its components and children are reached by the same indices.
void CompareNode(const PrefabNode& given, const PrefabNode& written, const GameObject& live, const std::string& path,
                 std::vector<std::string>& faults) {
    if (given.components.size() != written.components.size() || given.children.size() != written.children.size()) {
        faults.push_back(path + ": the copy has other components or children than the prefab");
        // The loops below use the given node's counts to index the written one, so they must not
        // run when the counts differ.
        return;
    }
    for (size_t i = 0; i < given.components.size(); ++i) {
        const PrefabComponent& in = given.components[i];
        const PrefabComponent& out = written.components[i];
        const std::string where = path + ": " + in.type;
        if (in.type != out.type) {
            faults.push_back(where + ": copied as " + out.type);
            // With another type the properties have nothing in common, and each would be reported
            // as a fault of its own.
            continue;
        }
        std::set<std::string> shorthands;
        const ComponentType* type = ComponentRegistry::Find(in.type);
        if (type && type->names) {
            // The names are asked of the live component, so the object must hold its components in
            // the prefab's order.
            for (const PropertyName& name : type->names(*live.Components()[i])) {
                if (name.shorthand) shorthands.insert(name.name);
            }
        }
        for (const auto& [key, value] : in.properties.items()) {
            // The type was compared above. A shorthand may be read from a prefab without being
            // written back under that name.
            if (key == "type" || shorthands.contains(key)) continue;
            auto it = out.properties.find(key);
            if (it == out.properties.end()) {
                faults.push_back(where + ": property '" + key + "' is read but not written");
            } else if (!SameValue(value, *it)) {
                faults.push_back(where + ": property '" + key + "' is " + Shorten(value) + " in the prefab but written as " +
                                 Shorten(*it));
            }
        }
    }
    for (size_t i = 0; i < given.children.size(); ++i) {
        // The path grows with each level, as in "Menu/Panel/Icon", so a fault shows where it is.
        CompareNode(given.children[i], written.children[i], *live.Child(i), path + "/" + given.children[i].name, faults);
    }
}

} // namespace

std::vector<std::string> RoundTripFaults(const Prefab& prefab) {
    std::vector<std::string> faults;
    // Built below an inactive holder: no component is enabled, so nothing starts work or changes
    // its state after reading it.
    GameObject* holder = GameObject::Create("[RoundTrip]");
    holder->SetActive(false);
    auto built = prefab.Instantiate(holder);
    if (!built) {
        // Each later step needs the result of the one before, so the chain stops at the first
        // failure and reports that one.
        faults.push_back("does not build: " + built.message());
    } else if (auto copy = Prefab::Capture(**built); !copy) {
        faults.push_back("cannot be copied: " + copy.message());
    } else {
        CompareNode(prefab.Root(), copy->Root(), **built, prefab.Name(), faults);
        // The first capture is already in canonical form, so the second must equal it exactly,
        // with no tolerance as in SameValue.
        if (auto rebuilt = copy->Instantiate(holder); !rebuilt) {
            faults.push_back("its copy does not build again: " + rebuilt.message());
        } else if (auto again = Prefab::Capture(**rebuilt); !again) {
            faults.push_back("its copy cannot be copied: " + again.message());
        } else if (again->ToJson() != copy->ToJson()) {
            // The patch holds only the operations that turn one JSON into the other, which keeps
            // the message short.
            const nlohmann::json patch = nlohmann::json::diff(copy->ToJson(), again->ToJson());
            faults.push_back("the copy of its copy differs: " + Shorten(patch));
        }
    }
    // Reached on every path; both instances were built below the holder.
    GameObject::Destroy(holder);
    return faults;
}

const std::set<std::string>& ScreenAndDataTypes() {
    // Built on the first call and shared afterwards, so the returned reference stays valid.
    static const std::set<std::string> types = {
        "MainUI", "AttributeUI", "AttributeTypeItem", "AgeUI", "AgeUIEquipItem", "AgeUpgradeUI", "AgeUpgradeAttributeItem",
        "FoodUI", "FoodTypeItem", "UnlockUI", "EquipUI", "EquipTypeItem", "EquipItem", "GetItemUI", "ChestUI", "ChestListItem",
        "ChestInfoItem", "SignInUI", "SignInItem", "AchieveUI", "AchieveItem", "OfflineUI", "GoldResultUI", "ChallengeResultUI", "AdvertUI", "TapLoginUI", "LauncherUI",
        "TipsUI", "ShopUI", "ShopListItem", "SettingUI", "RankUI", "RankItem", "ConsoleUI", "TestView", "GalleryUI", "GalleryListItem",
        // The labels' localization (the services layer).
        "LocalizationBehaviour", "LocalizationRawImage", "LocalizationTMPFont", "LocalizationTMPUGUIFont",
        // The buttons' click sounds (the services layer).
        "UIButtonSound", "EffectSound",
        // The game's icon lists, read by the game rules as data.
        "CommonConfig",
        // The red badges on the menu toggles (the gameplay layer).
        "RedPointBehaviour"};
    return types;
}

// Edits the node in place and returns how many components were dropped from it and from its
// descendants.
int StripUnregistered(nlohmann::json& node, const std::set<std::string>& types) {
    int dropped = 0;
    if (auto it = node.find("components"); it != node.end() && it->is_array()) {
        auto& list = *it;
        // Goes from the back, because erasing moves the later entries down. Three entries are
        // visited as 2, 1, 0, and an empty list ends at the first test.
        for (size_t i = list.size(); i-- > 0;) {
            // value() throws on anything but an object, so that is tested first.
            const std::string type = list[i].is_object() ? list[i].value("type", "") : "";
            // Both conditions are needed: a listed type that is registered stays, and so does an
            // unknown type that is not listed.
            if (types.contains(type) && !ComponentRegistry::Find(type)) {
                list.erase(i);
                ++dropped;
            }
        }
    }
    if (auto it = node.find("children"); it != node.end() && it->is_array()) {
        for (auto& child : *it) dropped += StripUnregistered(child, types);
    }
    return dropped;
}

} // namespace nomlet::test
