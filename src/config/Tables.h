#pragma once
// The root of all configuration data: one instance of each table of config/TableList.h. Built in
// one go by Load from a loader; a root is complete or not made at all. Read-only once built and
// shared through ConfigManager; records stay valid for as long as their root lives.

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "config/TableList.h"
#include "config/TableLoader.h"
#include "engine/Result.h"

namespace nomlet {

namespace detail {
// "tb" followed by the record's name in lower case: how a table file is named after its record.
constexpr bool IsTableFileName(std::string_view file, std::string_view record) {
    if (file.size() != record.size() + 2 || file.substr(0, 2) != "tb") return false;
    for (size_t i = 0; i < record.size(); ++i) {
        const char c = record[i];
        if (file[i + 2] != (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c)) return false;
    }
    return true;
}
} // namespace detail

#define NOMLET_CHECK_TABLE_NAME(R)                              \
    static_assert(detail::IsTableFileName(R::kTableName, #R), \
                  #R "::kTableName must be \"tb\" and the record's name in lower case");
NOMLET_CONFIG_TABLES(NOMLET_CHECK_TABLE_NAME)
#undef NOMLET_CHECK_TABLE_NAME

// A table of exactly one row (the global settings), whose record has no key.
template <typename R>
concept SingleRowRecord = !requires(const R& record) { record.Key(); };

class Tables {
public:
    // The table files, in the order they are loaded.
#define NOMLET_TABLE_FILE_NAME(R) R::kTableName,
    static constexpr std::array kFileNames{NOMLET_CONFIG_TABLES(NOMLET_TABLE_FILE_NAME)};
#undef NOMLET_TABLE_FILE_NAME

    Tables() = default;
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;
    Tables(Tables&&) noexcept = default;
    Tables& operator=(Tables&&) noexcept = default;

    // Builds every table from the loader's files, in kFileNames order. The first failure (a
    // missing file, a short read, a duplicate key, a global-settings file without exactly one
    // row) ends the load with a message that starts with the file's name; nothing is returned.
    static Result<std::shared_ptr<const Tables>> Load(const TableLoader& loader);

    // Reads one table file into the matching table of this root.
    Status LoadTable(std::string_view name, std::string bytes);

    // The table files of this root, by file name, in the canonical encoding (tools, tests).
    std::map<std::string, std::string, std::less<>> EncodeAll() const;

    // One member per table, named after its type: TbGlobalSetting, TbAge, ...
#define NOMLET_TABLE_MEMBER(R) ::nomlet::Tb##R Tb##R;
    NOMLET_CONFIG_TABLES(NOMLET_TABLE_MEMBER)
#undef NOMLET_TABLE_MEMBER

    // The table that holds records of type R (tools and generic code).
    template <typename R>
    auto& TableFor() {
        return TableOf(std::type_identity<R>{});
    }
    template <typename R>
    const auto& TableFor() const {
        return const_cast<Tables*>(this)->TableFor<R>();
    }

private:
#define NOMLET_TABLE_OF(R) \
    ::nomlet::Tb##R& TableOf(std::type_identity<R>) { return Tb##R; }
    NOMLET_CONFIG_TABLES(NOMLET_TABLE_OF)
#undef NOMLET_TABLE_OF
};

// Calls f.template operator()<R>() for each record type, in the tables' load order.
template <typename F>
void ForEachRecordType(F&& f) {
#define NOMLET_VISIT_RECORD_TYPE(R) f.template operator()<R>();
    NOMLET_CONFIG_TABLES(NOMLET_VISIT_RECORD_TYPE)
#undef NOMLET_VISIT_RECORD_TYPE
}

} // namespace nomlet
