#pragma once
// Changes the text of its node: every entry whose Key equals the value, in order, shows the
// localized string of its Value. The localization layer installs the look-up at start-up; until
// then the key itself is shown.

#include <functional>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/ui/Text.h"
#include "framework/SelectAction.h"

namespace nomlet {

class SelectText : public SelectAction {
public:
    using Localizer = std::function<std::string(const std::string& key)>;

    struct Entry {
        std::string Key;
        std::string Value; // a localization key

        template <typename Self, typename Visit>
        static void Properties(Self& self, Visit& visit) {
            visit("Key", self.Key);
            visit("Value", self.Value);
        }
    };
    std::vector<Entry> Values;
    Handle<nomlet::Text> Text;

    void OnValueChanged(const std::string& value) override;

    static void SetLocalizer(Localizer localizer);
    static std::string Localize(const std::string& key);

    // Text defaults to the label on the action's own node.
    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        SelectAction::Properties(self, visit);
        visit("Values", self.Values);
        visit.RefOrOwn("Text", self.Text);
    }
};

} // namespace nomlet
