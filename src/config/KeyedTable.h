#pragma once
// A configuration table keyed by its records' key (an int Id, or the text KEY of the localization
// table): the records in file order (DataList) and an index from key to record (DataMap). Built once
// by the loader and read-only afterwards; records live as long as the table (and the Tables root
// that owns it). Not copyable, so pointers into DataList stay valid. Text fields held as
// string_view (the localization texts) view one block of text the table owns.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <stdexcept>
#include <utility>
#include <vector>

#include "config/ByteBuf.h"
#include "config/RecordCodec.h"
#include "engine/Result.h"

namespace nomlet {

namespace detail {
// Hash of int keys, or of text keys that can be looked up with a string_view.
struct TableKeyHash {
    using is_transparent = void;
    size_t operator()(int32_t key) const { return std::hash<int32_t>{}(key); }
    size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
};
// Logs the missing key as an error: a row the game requires is missing.
void MissingTableKey(std::string_view table, std::string_view keyField, std::string_view key);
std::string KeyText(int32_t key);
inline std::string KeyText(std::string_view key) { return std::string(key); }
} // namespace detail

// The key index of a table: open addressing over the rows' positions, in one allocation (a
// node-based map cost one allocation per row, which dominated loading the tables). Keys are views
// of, or copies of, the rows' own keys; the index refers to rows by position, so it stays valid
// when the table is moved.
template <typename T, typename KeyType>
class KeyIndex {
public:
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    // The row of `key` in `rows`, or nullptr.
    const T* Find(const std::vector<T>& rows, KeyType key) const {
        if (slots_.empty()) return nullptr;
        for (size_t i = Home(key);; i = (i + 1) & mask()) {
            const uint32_t slot = slots_[i];
            if (slot == 0) return nullptr;
            const T& row = rows[slot - 1];
            if (KeyType(row.Key()) == key) return &row;
        }
    }

    // Indexes every row; false (and an empty index) at the first key seen twice, whose row
    // position is then in *duplicate.
    bool Build(const std::vector<T>& rows, size_t* duplicate) {
        Clear();
        if (rows.empty()) return true;
        size_t capacity = 8;
        while (capacity < rows.size() * 2) capacity *= 2;
        slots_.assign(capacity, 0);
        for (size_t r = 0; r < rows.size(); ++r) {
            const KeyType key(rows[r].Key());
            size_t i = Home(key);
            for (; slots_[i] != 0; i = (i + 1) & mask()) {
                if (KeyType(rows[slots_[i] - 1].Key()) == key) {
                    *duplicate = r;
                    Clear();
                    return false;
                }
            }
            slots_[i] = static_cast<uint32_t>(r + 1);
            ++count_;
        }
        return true;
    }

    void Clear() {
        slots_.clear();
        count_ = 0;
    }

private:
    size_t mask() const { return slots_.size() - 1; }
    // Mixed, so that runs of ids (slot x 100 + level) spread over the slots.
    size_t Home(KeyType key) const {
        const uint64_t h = static_cast<uint64_t>(detail::TableKeyHash{}(key)) * 0x9E3779B97F4A7C15ull;
        return static_cast<size_t>(h >> 32) & mask();
    }

    std::vector<uint32_t> slots_; // row position + 1; 0 is an empty slot
    size_t count_ = 0;
};

// What DataMap() gives: the number of keys and a look-up by key.
template <typename T, typename KeyType>
class KeyView {
public:
    KeyView(const std::vector<T>& rows, const KeyIndex<T, KeyType>& index) : rows_(rows), index_(index) {}
    size_t size() const { return index_.size(); }
    bool empty() const { return index_.empty(); }
    // The row of `key`; a missing key throws std::out_of_range, as a map's at() does.
    const T* at(KeyType key) const {
        const T* row = index_.Find(rows_, key);
        if (!row) throw std::out_of_range("no row with this key");
        return row;
    }

private:
    const std::vector<T>& rows_;
    const KeyIndex<T, KeyType>& index_;
};

template <typename T>
class KeyedTable {
public:
    using Record = T;
    // Int keys, or text keys held as views of the records' own key text (valid as long as the
    // table); look-ups take an int or a string_view.
    using KeyType = std::conditional_t<std::is_same_v<std::remove_cvref_t<decltype(std::declval<const T&>().Key())>, std::string>,
                                       std::string_view, std::remove_cvref_t<decltype(std::declval<const T&>().Key())>>;
    using KeyArg = KeyType;
    using Map = KeyView<T, KeyType>;

    KeyedTable() = default;
    KeyedTable(const KeyedTable&) = delete;
    KeyedTable& operator=(const KeyedTable&) = delete;
    KeyedTable(KeyedTable&&) noexcept = default;
    KeyedTable& operator=(KeyedTable&&) noexcept = default;

    // Replaces the content with these rows in this order. A key seen twice is an error
    // ("tbage: row 7: duplicate Id 12", rows counted from 1) and leaves the table empty. The text
    // that string_view fields view is copied into the table, so it need only outlive the call.
    Status Assign(std::vector<T> rows) {
        list_ = std::move(rows);
        OwnTexts();
        return BuildIndex();
    }

    // Reads a table file: the row count, then every row. A short or damaged file fails with a
    // message naming the table, the row and the field; the table is then left empty.
    Status Deserialize(ByteBuf& buf) {
        list_.clear();
        map_.Clear();
        text_.reset();
        const std::string_view name = T::kTableName;
        const int32_t count = buf.ReadSize();
        if (buf.Failed()) return MakeError(std::string(name) + ": row count: " + buf.ErrorMessage());
        if (count < 0) return MakeError(std::string(name) + ": negative row count " + std::to_string(count));
        std::vector<T> rows;
        // Every row takes at least one byte, so the bytes left bound a sane count.
        rows.reserve(static_cast<size_t>(std::min(count, buf.Size())));
        for (int32_t i = 0; i < count; ++i) {
            std::string_view field;
            record::Read(buf, rows.emplace_back(), &field);
            if (buf.Damaged()) {
                return MakeError(std::string(name) + ": row " + std::to_string(i + 1) + " of " + std::to_string(count) +
                                 ": field " + std::string(field) + ": " + buf.ErrorMessage());
            }
        }
        if (buf.Size() != 0) {
            return MakeError(std::string(name) + ": " + std::to_string(buf.Size()) + " bytes after the last of " +
                             std::to_string(count) + " rows");
        }
        list_ = std::move(rows);
        OwnTexts(buf.Bytes());
        return BuildIndex();
    }

    // Writes the table file: the row count, then every row in DataList order.
    void Serialize(ByteBuf& buf) const {
        buf.WriteSize(static_cast<int32_t>(list_.size()));
        for (const T& row : list_) record::Write(buf, row);
    }

    // The row of `key`. A missing key means incomplete data (the build's checks and the save
    // repair at start keep it from happening): it is logged as an error and the caller gets one
    // shared empty record (a default-made T), so the operation fails rather than the process.
    // Callers that expect missing keys use GetOrDefault.
    const T& Get(KeyArg key) const {
        if (const T* row = map_.Find(list_, key)) return *row;
        detail::MissingTableKey(T::kTableName, T::kKeyField, detail::KeyText(key));
        static const T kEmpty{};
        return kEmpty;
    }
    const T& operator[](KeyArg key) const { return Get(key); }
    // The row of `key`, or nullptr when there is none.
    const T* GetOrDefault(KeyArg key) const { return map_.Find(list_, key); }

    Map DataMap() const { return Map(list_, map_); }
    const std::vector<T>& DataList() const { return list_; }

private:
    // Indexes list_; at a key seen twice the table is left empty.
    Status BuildIndex() {
        size_t duplicate = 0;
        if (!map_.Build(list_, &duplicate)) {
            const std::string key = detail::KeyText(KeyType(list_[duplicate].Key()));
            list_.clear();
            text_.reset();
            return MakeError(std::string(T::kTableName) + ": row " + std::to_string(duplicate + 1) + ": duplicate " +
                             std::string(T::kKeyField) + " " + key);
        }
        return Status::Ok();
    }

    // Calls onText(field) for every string_view field of every row.
    template <typename OnText>
    void EachText(OnText&& onText) {
        for (T& row : list_) {
            T::Fields(row, [&](std::string_view, auto& field) {
                if constexpr (std::is_same_v<std::remove_cvref_t<decltype(field)>, std::string_view>) onText(field);
            });
        }
    }

    // Rows just read from `file`, whose texts view it: one copy of the file becomes the block.
    void OwnTexts(const std::string& file) {
        bool views = false;
        EachText([&](std::string_view&) { views = true; });
        if (!views) return;
        auto block = std::make_unique_for_overwrite<char[]>(file.size());
        if (!file.empty()) std::memcpy(block.get(), file.data(), file.size());
        EachText([&](std::string_view& text) {
            if (text.empty()) {
                text = {};
                return;
            }
            assert(text.data() >= file.data() && text.data() + text.size() <= file.data() + file.size());
            text = std::string_view(block.get() + (text.data() - file.data()), text.size());
        });
        text_ = std::move(block);
    }

    // Copies the text of every string_view field into one block of this table and points the
    // fields at it; the old block goes only afterwards, as the rows may view it.
    void OwnTexts() {
        size_t total = 0;
        bool views = false;
        EachText([&](std::string_view& text) {
            views = true;
            total += text.size();
        });
        if (!views) return;
        auto block = std::make_unique_for_overwrite<char[]>(total);
        char* at = block.get();
        EachText([&](std::string_view& text) {
            if (text.empty()) {
                text = {};
                return;
            }
            std::memcpy(at, text.data(), text.size());
            text = std::string_view(at, text.size());
            at += text.size();
        });
        text_ = std::move(block);
    }

    std::vector<T> list_;
    KeyIndex<T, KeyType> map_;
    std::unique_ptr<char[]> text_; // what the rows' string_view fields view
};

} // namespace nomlet
