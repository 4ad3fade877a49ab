#pragma once
// One localized text (file "tblocalizationdata", keyed by KEY). ZH is the Simplified Chinese text,
// which may hold placeholders such as {0} that callers fill.

#include <cstdint>
#include <string>
#include <string_view>

#include "config/ConfigRecord.h"

namespace nomlet {

class LocalizationData final : public ConfigRecord {
public:
    static constexpr int32_t __ID__ = 395803139;
    static constexpr std::string_view kTableName = "tblocalizationdata";
    static constexpr std::string_view kKeyField = "KEY";

    std::string KEY;
    std::string ZH;

    int32_t GetTypeId() const override { return __ID__; }
    const std::string& Key() const { return KEY; }
    std::string ToString() const;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("KEY", self.KEY);
        visit("ZH", self.ZH);
    }
};

} // namespace nomlet
