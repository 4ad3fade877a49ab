#pragma once
// The icon lists of the game scene: age icons by age Type and food icons found by sprite name.
// This holds the data part, sprites by name; the scene layer that loads "Prefab/CommonConfig"
// fills it and turns the names into sprites.

#include <string>
#include <vector>

#include "config/Food.h"

namespace nomlet {

class CommonConfig {
public:
    std::vector<std::string> AgeIconList;   // entry Type - 1 is the icon of an age of that Type
    std::vector<std::string> FoodIconList;  // sprites whose names begin with a food's Id

    // Entry id - 1 of AgeIconList (the caller passes an age Type); nullptr when out of range.
    const std::string* GetAgeIcon(int id) const;
    // The first sprite of FoodIconList, in list order, whose name begins with the decimal text of
    // food.Id ("10_x" also begins with "1", so the order decides); nullptr when none does.
    const std::string* GetFoodIcon(const Food& food) const;
};

} // namespace nomlet
