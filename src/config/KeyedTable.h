#pragma once
// A configuration table keyed by its records' key (an int Id, or the text KEY of the localization
// table): the records in file order (DataList) and a map from key to record (DataMap). Built once
// by the loader and read-only afterwards; records live as long as the table (and the Tables root
// that owns it). Not copyable, so pointers into DataList stay valid.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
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

template <typename T>
class KeyedTable {
public:
    using Record = T;
    // Int keys, or text keys held as views of the records' own key text (valid as long as the
    // table); look-ups take an int or a string_view.
    using KeyType = std::conditional_t<std::is_same_v<std::remove_cvref_t<decltype(std::declval<const T&>().Key())>, std::string>,
                                       std::string_view, std::remove_cvref_t<decltype(std::declval<const T&>().Key())>>;
    using KeyArg = KeyType;
    using Map = std::unordered_map<KeyType, const T*, detail::TableKeyHash, std::equal_to<>>;

    KeyedTable() = default;
    KeyedTable(const KeyedTable&) = delete;
    KeyedTable& operator=(const KeyedTable&) = delete;
    KeyedTable(KeyedTable&&) noexcept = default;
    KeyedTable& operator=(KeyedTable&&) noexcept = default;

    // Replaces the content with these rows in this order. A key seen twice is an error
    // ("tbage: row 7: duplicate Id 12", rows counted from 1) and leaves the table empty.
    Status Assign(std::vector<T> rows) {
        list_ = std::move(rows);
        map_.clear();
        map_.reserve(list_.size());
        for (size_t i = 0; i < list_.size(); ++i) {
            const T& row = list_[i];
            if (!map_.emplace(KeyType(row.Key()), &row).second) {
                const std::string key = detail::KeyText(KeyType(row.Key()));
                list_.clear();
                map_.clear();
                return MakeError(std::string(T::kTableName) + ": row " + std::to_string(i + 1) + ": duplicate " +
                                 std::string(T::kKeyField) + " " + key);
            }
        }
        return Status::Ok();
    }

    // Reads a table file: the row count, then every row. A short or damaged file fails with a
    // message naming the table, the row and the field; the table is then left empty.
    Status Deserialize(ByteBuf& buf) {
        list_.clear();
        map_.clear();
        const std::string name(T::kTableName);
        const int32_t count = buf.ReadSize();
        if (buf.Failed()) return MakeError(name + ": row count: " + buf.ErrorMessage());
        if (count < 0) return MakeError(name + ": negative row count " + std::to_string(count));
        std::vector<T> rows;
        // Every row takes at least one byte, so the bytes left bound a sane count.
        rows.reserve(static_cast<size_t>(std::min(count, buf.Size())));
        for (int32_t i = 0; i < count; ++i) {
            std::string_view field;
            record::Read(buf, rows.emplace_back(), &field);
            if (buf.Damaged()) {
                return MakeError(name + ": row " + std::to_string(i + 1) + " of " + std::to_string(count) +
                                 ": field " + std::string(field) + ": " + buf.ErrorMessage());
            }
        }
        if (buf.Size() != 0) {
            return MakeError(name + ": " + std::to_string(buf.Size()) + " bytes after the last of " +
                             std::to_string(count) + " rows");
        }
        return Assign(std::move(rows));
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
        auto it = map_.find(key);
        if (it != map_.end()) return *it->second;
        detail::MissingTableKey(T::kTableName, T::kKeyField, detail::KeyText(key));
        static const T kEmpty{};
        return kEmpty;
    }
    const T& operator[](KeyArg key) const { return Get(key); }
    // The row of `key`, or nullptr when there is none.
    const T* GetOrDefault(KeyArg key) const {
        auto it = map_.find(key);
        return it == map_.end() ? nullptr : it->second;
    }

    const Map& DataMap() const { return map_; }
    const std::vector<T>& DataList() const { return list_; }

private:
    std::vector<T> list_;
    Map map_;
};

} // namespace nomlet
