#pragma once
// A list of int lists (chest prizes [equipment id, weight], the settings' [target, diamonds]
// levels) in one allocation: the end of each inner list, then every element back to back. A
// vector of vectors cost one allocation per inner list, which dominated loading the tables.
// Read like a vector of vectors: size(), [i], at(i), back(), iteration; an inner list is a view
// (List) that stays valid as long as its IntListList is neither changed nor destroyed.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <vector>

namespace nomlet {

class IntListList {
public:
    // One inner list, read-only.
    class List {
    public:
        using value_type = int32_t;
        using iterator = const int32_t*;
        using const_iterator = const int32_t*;
        List() = default;
        List(const int32_t* data, size_t size) : data_(data), size_(size) {}
        size_t size() const { return size_; }
        bool empty() const { return size_ == 0; }
        const int32_t* data() const { return data_; }
        const int32_t* begin() const { return data_; }
        const int32_t* end() const { return data_ + size_; }
        int32_t operator[](size_t i) const { return data_[i]; }
        int32_t at(size_t i) const {
            if (i >= size_) throw std::out_of_range("IntListList::List::at");
            return data_[i];
        }
        int32_t front() const { return data_[0]; }
        int32_t back() const { return data_[size_ - 1]; }
        std::vector<int32_t> ToVector() const { return {begin(), end()}; }
        operator std::span<const int32_t>() const { return {data_, size_}; }

        friend bool operator==(const List& a, const List& b);
        friend bool operator==(const List& a, const std::vector<int32_t>& b) { return a == List(b.data(), b.size()); }

    private:
        const int32_t* data_ = nullptr;
        size_t size_ = 0;
    };

    class Iterator {
    public:
        using value_type = List;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(const IntListList* owner, size_t index) : owner_(owner), index_(index) {}
        List operator*() const { return (*owner_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++index_;
            return before;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        const IntListList* owner_ = nullptr;
        size_t index_ = 0;
    };

    using value_type = List;
    using iterator = Iterator;
    using const_iterator = Iterator;

    IntListList() = default;
    IntListList(std::initializer_list<std::initializer_list<int32_t>> lists);
    explicit IntListList(const std::vector<std::vector<int32_t>>& lists);
    // From the end offset of each inner list into `values` (non-decreasing, the last one
    // values.size()) and the elements of all lists back to back; anything else throws
    // std::invalid_argument.
    IntListList(std::span<const uint32_t> ends, std::span<const int32_t> values);

    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    List operator[](size_t i) const {
        const size_t begin = i == 0 ? 0 : static_cast<uint32_t>(data_[i - 1]);
        const size_t end = static_cast<uint32_t>(data_[i]);
        return List(data_.data() + count_ + begin, end - begin);
    }
    List at(size_t i) const {
        if (i >= count_) throw std::out_of_range("IntListList::at");
        return (*this)[i];
    }
    List front() const { return (*this)[0]; }
    List back() const { return (*this)[count_ - 1]; }
    Iterator begin() const { return Iterator(this, 0); }
    Iterator end() const { return Iterator(this, count_); }

    // Appends one inner list (builders: sources, JSON, tests).
    void push_back(std::span<const int32_t> list);
    void clear() {
        data_.clear();
        count_ = 0;
    }
    std::vector<std::vector<int32_t>> ToVectors() const;

    friend bool operator==(const IntListList& a, const IntListList& b) {
        return a.count_ == b.count_ && a.data_ == b.data_;
    }

private:
    // data_[0, count_): the end of each inner list, counted in elements; then the elements.
    std::vector<int32_t> data_;
    size_t count_ = 0;
};

} // namespace nomlet
