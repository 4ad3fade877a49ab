#pragma once
// One equipment item (file "tbequip", keyed by Id = EquipId(Type, Lv), config/EquipSlots.h).

#include <cstdint>
#include <string>
#include <string_view>

#include "config/ConfigRecord.h"

namespace nomlet {

class Equip final : public ConfigRecord {
public:
    static constexpr int32_t __ID__ = 67205136;
    static constexpr std::string_view kTableName = "tbequip";
    static constexpr std::string_view kKeyField = "Id";

    int32_t Id = 0;
    int32_t Lv = 0;         // level 1 to 20: quality colour, unlock threshold, skin level
    int32_t Type = 0;       // slot 1 to 8; slot n boosts attribute n
    std::string Icon;       // asset name below "Sprite/EquipIcon/", "Sprite/EquipSprite/", "Prefab/Equip/"
    double Attribute = 0;   // multiplier of the attribute with the slot's number

    int32_t GetTypeId() const override { return __ID__; }
    int32_t Key() const { return Id; }
    std::string ToString() const;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("Id", self.Id);
        visit("Lv", self.Lv);
        visit("Type", self.Type);
        visit("Icon", self.Icon);
        visit("Attribute", self.Attribute);
    }
};

} // namespace nomlet
