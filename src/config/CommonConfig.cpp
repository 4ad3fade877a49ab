#include "config/CommonConfig.h"

namespace nomlet {

const std::string* CommonConfig::GetAgeIcon(int id) const {
    if (id < 1 || static_cast<size_t>(id) > AgeIconList.size()) return nullptr;
    return &AgeIconList[static_cast<size_t>(id) - 1];
}

const std::string* CommonConfig::GetFoodIcon(const Food& food) const {
    const std::string prefix = std::to_string(food.Id);
    for (const std::string& name : FoodIconList) {
        if (name.starts_with(prefix)) return &name;
    }
    return nullptr;
}

} // namespace nomlet
