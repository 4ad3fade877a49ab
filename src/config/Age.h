#pragma once
// One age of the character (file "tbage", keyed by Id). An age multiplies every attribute; its
// Type picks the age icon, the screens' "age" look and the music "BGM{Type}".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigRecord.h"

namespace nomlet {

class Age final : public ConfigRecord {
public:
    static constexpr int32_t __ID__ = 65759;
    static constexpr std::string_view kTableName = "tbage";
    static constexpr std::string_view kKeyField = "Id";

    int32_t Id = 0;                 // age number, from 1
    int32_t Type = 0;               // age stage, from 1
    int32_t Lv = 0;                 // kept for the designers; the game does not read it
    std::string Name;               // localization key of the age's name
    std::vector<float> Attribute;   // multiplier of attribute type t at index t - 1 (8 entries)

    int32_t GetTypeId() const override { return __ID__; }
    int32_t Key() const { return Id; }
    // "{ Id:1,Type:1,Lv:1,Name:a,Attribute:[1,2.5],}"
    std::string ToString() const;

    // Every field in file order, for the readers, writers and text forms.
    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("Id", self.Id);
        visit("Type", self.Type);
        visit("Lv", self.Lv);
        visit("Name", self.Name);
        visit("Attribute", self.Attribute);
    }
};

} // namespace nomlet
