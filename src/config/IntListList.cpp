/*
 * Builds and compares lists of int lists held in one vector: count_ end offsets, then every
 * element back to back. The constructor from spans checks its offsets, because operator[] uses
 * them unchecked to cut out a list.
 */
#include "config/IntListList.h"

#include <algorithm>

namespace nomlet {

bool operator==(const IntListList::List& a, const IntListList::List& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
}

IntListList::IntListList(std::initializer_list<std::initializer_list<int32_t>> lists) {
    size_t total = 0;
    for (const auto& list : lists) total += list.size();
    count_ = lists.size();
    data_.reserve(count_ + total);
    size_t end = 0;
    // The ends are running totals: {{1,2},{},{3}} stores 2,2,3 and then 1,2,3.
    for (const auto& list : lists) data_.push_back(static_cast<int32_t>(end += list.size()));
    for (const auto& list : lists) data_.insert(data_.end(), list.begin(), list.end());
}

IntListList::IntListList(const std::vector<std::vector<int32_t>>& lists) {
    for (const auto& list : lists) push_back(list);
}

IntListList::IntListList(std::span<const uint32_t> ends, std::span<const int32_t> values) {
    uint32_t previous = 0;
    for (uint32_t end : ends) {
        // Equal neighbours pass, as they mark an empty inner list.
        if (end < previous) throw std::invalid_argument("IntListList: the list ends go backwards");
        previous = end;
    }
    // With no ends, previous stays 0, so only an empty values span is accepted.
    if (previous != values.size() || values.size() > INT32_MAX) {
        throw std::invalid_argument("IntListList: the list ends do not match the values");
    }
    count_ = ends.size();
    data_.reserve(count_ + values.size());
    data_.insert(data_.end(), ends.begin(), ends.end());
    data_.insert(data_.end(), values.begin(), values.end());
}

void IntListList::push_back(std::span<const int32_t> list) {
    // Taken before the insert, while size minus count_ is still the element count. Earlier ends
    // are relative to the first element, so shifting the elements leaves them right: 2|1,2 plus
    // {3} becomes 2,3|1,2,3.
    const int32_t end = static_cast<int32_t>(data_.size() - count_ + list.size());
    data_.insert(data_.begin() + static_cast<std::ptrdiff_t>(count_), end);
    ++count_;
    data_.insert(data_.end(), list.begin(), list.end());
}

std::vector<std::vector<int32_t>> IntListList::ToVectors() const {
    std::vector<std::vector<int32_t>> lists;
    lists.reserve(count_);
    for (List list : *this) lists.push_back(list.ToVector());
    return lists;
}

} // namespace nomlet
