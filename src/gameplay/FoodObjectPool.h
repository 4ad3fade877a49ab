#pragma once
// The clicker controller's pool of food objects: instances of the food template under the table,
// shown when handed out and hidden when released (framework/GameObjectPool).

#include "framework/GameObjectPool.h"

namespace nomlet {

class FoodObjectPool : public GameObjectPool {
public:
    explicit FoodObjectPool(Factory factory) : GameObjectPool("food pool", std::move(factory)) {}
};

} // namespace nomlet
