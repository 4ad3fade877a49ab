#pragma once
// The root of all configuration data: one instance of each of the seven tables. Built in one go
// by Load from a loader; a root is complete or not made at all. Read-only once built and shared
// through ConfigManager; records stay valid for as long as their root lives.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "config/TableLoader.h"
#include "config/TbAge.h"
#include "config/TbChest.h"
#include "config/TbEquip.h"
#include "config/TbFood.h"
#include "config/TbGlobalSetting.h"
#include "config/TbLocalizationData.h"
#include "config/TbModule.h"
#include "engine/Result.h"

namespace nomlet {

class Tables {
public:
    // The table files, in the order they are loaded.
    static constexpr std::array<std::string_view, 7> kFileNames = {
        "tbglobalsetting", "tbage", "tbchest", "tbequip", "tbfood", "tblocalizationdata", "tbmodule"};

    Tables() = default;
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;
    Tables(Tables&&) noexcept = default;
    Tables& operator=(Tables&&) noexcept = default;

    // Builds every table from the loader's files, in kFileNames order. The first failure (a
    // missing file, a short read, a duplicate key, a global-settings file without exactly one
    // row) ends the load with a message that starts with the file's name; nothing is returned.
    static Result<std::shared_ptr<const Tables>> Load(const TableLoader& loader);

    // Reads one table file into the matching table of this root.
    Status LoadTable(std::string_view name, std::string bytes);

    // The table files of this root, by file name, in the canonical encoding (tools, tests).
    std::map<std::string, std::string, std::less<>> EncodeAll() const;

    ::nomlet::TbGlobalSetting TbGlobalSetting;
    ::nomlet::TbAge TbAge;
    ::nomlet::TbChest TbChest;
    ::nomlet::TbEquip TbEquip;
    ::nomlet::TbFood TbFood;
    ::nomlet::TbLocalizationData TbLocalizationData;
    ::nomlet::TbModule TbModule;

    // The table that holds records of type R (tools and generic code).
    template <typename R>
    auto& TableFor() {
        if constexpr (std::is_same_v<R, GlobalSetting>) return TbGlobalSetting;
        else if constexpr (std::is_same_v<R, Age>) return TbAge;
        else if constexpr (std::is_same_v<R, Chest>) return TbChest;
        else if constexpr (std::is_same_v<R, Equip>) return TbEquip;
        else if constexpr (std::is_same_v<R, Food>) return TbFood;
        else if constexpr (std::is_same_v<R, LocalizationData>) return TbLocalizationData;
        else return TbModule;
    }
    template <typename R>
    const auto& TableFor() const {
        return const_cast<Tables*>(this)->TableFor<R>();
    }
};

// Calls f.template operator()<R>() for each record type, in the tables' load order.
template <typename F>
void ForEachRecordType(F&& f) {
    f.template operator()<GlobalSetting>();
    f.template operator()<Age>();
    f.template operator()<Chest>();
    f.template operator()<Equip>();
    f.template operator()<Food>();
    f.template operator()<LocalizationData>();
    f.template operator()<Module>();
}

} // namespace nomlet
