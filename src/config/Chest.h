#pragma once
// One level of one chest kind (file "tbchest", keyed by Id): the weighted prizes a chest of kind
// Type at level Lv draws from.

#include <cstdint>
#include <string>
#include <string_view>
#include "config/ConfigRecord.h"
#include "config/IntListList.h"

namespace nomlet {

class Chest final : public ConfigRecord {
public:
    static constexpr int32_t __ID__ = 65074913;
    static constexpr std::string_view kTableName = "tbchest";
    static constexpr std::string_view kKeyField = "Id";

    int32_t Id = 0;
    int32_t Type = 0;   // chest kind; the chest screen's row k shows Type k + 1
    int32_t Lv = 0;     // the chest level this row serves
    // Prizes as [equipment id, weight]; the last prize is the special one.
    IntListList Weight;

    int32_t GetTypeId() const override { return __ID__; }
    int32_t Key() const { return Id; }
    std::string ToString() const;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("Id", self.Id);
        visit("Type", self.Type);
        visit("Lv", self.Lv);
        visit("Weight", self.Weight);
    }
};

} // namespace nomlet
