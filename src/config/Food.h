#pragma once
// One food (file "tbfood", keyed by Id). Ordinary foods are numbered by level from 1; the gold
// food is Id 999 with Type 1.

#include <cstdint>
#include <string>
#include <string_view>

#include "config/ConfigRecord.h"

namespace nomlet {

class Food final : public ConfigRecord {
public:
    static constexpr int32_t __ID__ = 2195582;
    static constexpr std::string_view kTableName = "tbfood";
    static constexpr std::string_view kKeyField = "Id";
    static constexpr int32_t kGoldFoodId = 999;

    int32_t Id = 0;
    int32_t Type = 0;       // 1: the gold food; anything else: ordinary food
    int32_t Lv = 0;         // shown in the food list
    std::string Name;       // shown as written (not a localization key)
    int32_t Vertival = 0;   // 1: held upright, else flat
    std::string Icon;       // kept for the designers; icons are found by sprite name
    double Hp = 0;          // kept for the designers; the game does not read it
    double Gold = 0;        // the amount of one piece, and its gold value

    int32_t GetTypeId() const override { return __ID__; }
    int32_t Key() const { return Id; }
    std::string ToString() const;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("Id", self.Id);
        visit("Type", self.Type);
        visit("Lv", self.Lv);
        visit("Name", self.Name);
        visit("Vertival", self.Vertival);
        visit("Icon", self.Icon);
        visit("Hp", self.Hp);
        visit("Gold", self.Gold);
    }
};

} // namespace nomlet
