#pragma once
// A map of 32-bit integers to 32-bit integers kept as one sorted array (the owned item counts and
// challenge levels of the documents): what the save pass serializes on the main thread is then a
// few adjacent cache lines read in order, not a tree of nodes each fetched before the next is
// known. The operations the documents use, with std::map's meaning; any insertion or erasure
// invalidates iterators and references.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

namespace nomlet {

class IntMap {
public:
    using value_type = std::pair<int32_t, int32_t>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    IntMap() = default;
    IntMap(std::initializer_list<value_type> items) : IntMap(std::vector<value_type>(items)) {}
    // From pairs in any order; of pairs with one key, the last counts.
    explicit IntMap(std::vector<value_type> items) : items_(std::move(items)) {
        std::stable_sort(items_.begin(), items_.end(),
                         [](const value_type& a, const value_type& b) { return a.first < b.first; });
        // Keeps the last of each run of equal keys.
        auto out = items_.begin();
        for (auto it = items_.begin(); it != items_.end(); ++it) {
            if (std::next(it) != items_.end() && std::next(it)->first == it->first) continue;
            *out++ = *it;
        }
        items_.erase(out, items_.end());
    }

    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    void clear() { items_.clear(); }

    iterator find(int32_t key) {
        auto it = LowerBound(key);
        return it != items_.end() && it->first == key ? it : items_.end();
    }
    const_iterator find(int32_t key) const { return const_cast<IntMap&>(*this).find(key); }
    size_t count(int32_t key) const { return find(key) != end() ? 1 : 0; }
    int32_t& at(int32_t key) {
        auto it = find(key);
        if (it == end()) throw std::out_of_range("IntMap::at: no such key");
        return it->second;
    }
    const int32_t& at(int32_t key) const { return const_cast<IntMap&>(*this).at(key); }
    int32_t& operator[](int32_t key) {
        auto it = LowerBound(key);
        if (it == items_.end() || it->first != key) it = items_.insert(it, value_type{key, 0});
        return it->second;
    }
    iterator erase(const_iterator it) { return items_.erase(it); }
    size_t erase(int32_t key) {
        auto it = find(key);
        if (it == end()) return 0;
        items_.erase(it);
        return 1;
    }

    friend bool operator==(const IntMap& a, const IntMap& b) { return a.items_ == b.items_; }

private:
    iterator LowerBound(int32_t key) {
        return std::lower_bound(items_.begin(), items_.end(), key,
                                [](const value_type& item, int32_t k) { return item.first < k; });
    }

    std::vector<value_type> items_; // ascending keys, each once
};

} // namespace nomlet
