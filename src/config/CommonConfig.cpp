#include "config/CommonConfig.h"

namespace nomlet {

const std::string* CommonConfig::GetAgeIcon(int id) const {
    if (id < 1 || static_cast<size_t>(id) > AgeIconList.size()) return nullptr;
    return &AgeIconList[static_cast<size_t>(id) - 1];
}

const std::string* CommonConfig::GetFoodIcon(const Food& food) const {
    // Icons are named "<id>_<what>" (optionally under a folder): match the id as a whole, so that
    // food 1 never picks "10_cake".
    const std::string prefix = std::to_string(food.Id) + "_";
    for (const std::string& name : FoodIconList) {
        const size_t slash = name.rfind('/');
        const std::string_view stem = slash == std::string::npos ? std::string_view(name) : std::string_view(name).substr(slash + 1);
        if (stem.starts_with(prefix)) return &name;
    }
    return nullptr;
}

} // namespace nomlet
