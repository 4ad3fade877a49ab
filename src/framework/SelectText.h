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
    };
    std::vector<Entry> Values;
    Handle<nomlet::Text> Text;

    void OnValueChanged(const std::string& value) override;

    static void SetLocalizer(Localizer localizer);
    static std::string Localize(const std::string& key);

    Status Load(PropertyReader& in);
    void Save(PropertyWriter& out) const;
};

} // namespace nomlet
