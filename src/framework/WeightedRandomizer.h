#pragma once
// A draw among candidates by integer weight, with an optional extra weight that stands for drawing
// nothing. The weights map is referenced, not copied: it must outlive the randomizer. The walk
// follows the map's iteration order, so the same seed gives the same draw.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <limits>
#include <map>

#include "framework/RandomUtils.h"

namespace nomlet {

template <typename T, typename Map = std::map<T, int>>
class WeightedRandomizer {
public:
    explicit WeightedRandomizer(const Map& weights) : _weights(&weights) {}

    static WeightedRandomizer From(const Map& weights) { return WeightedRandomizer(weights); }

    // A key drawn by weight, or T{} when the draw falls on noResultWeight (or nothing can be drawn).
    T TakeOne() const {
        int64_t sum = 0;
        for (const auto& [key, weight] : *_weights) sum += weight;
        const int64_t total = sum + noResultWeight;
        assert(total <= std::numeric_limits<int>::max() && "WeightedRandomizer: weights add up beyond an int");
        const int c = RandomUtils::RandomRange(0, static_cast<int>(std::min<int64_t>(total, std::numeric_limits<int>::max())));
        if (c >= sum) return T{};
        int64_t running = 0;
        const T* last = nullptr;
        for (const auto& [key, weight] : *_weights) {
            running += weight;
            if (c < running) return key;
            last = &key;
        }
        return last ? *last : T{};
    }

    int noResultWeight = 0;

private:
    const Map* _weights;
};

} // namespace nomlet
