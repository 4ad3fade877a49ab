#pragma once
// One feature of the main screen that opens with progress (file "tbmodule", keyed by Id): the
// module opens once the unlocked food level reaches Condition.

#include <cstdint>
#include <string>
#include <string_view>

#include "config/ConfigRecord.h"

namespace nomlet {

class Module final : public ConfigRecord {
public:
    static constexpr int32_t __ID__ = -1984916852;
    static constexpr std::string_view kTableName = "tbmodule";
    static constexpr std::string_view kKeyField = "Id";

    int32_t Id = 0;
    int32_t Condition = 0;  // unlocked food level that opens the module

    int32_t GetTypeId() const override { return __ID__; }
    int32_t Key() const { return Id; }
    std::string ToString() const;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("Id", self.Id);
        visit("Condition", self.Condition);
    }
};

} // namespace nomlet
