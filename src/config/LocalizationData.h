#pragma once
// One localized text (file "tblocalizationdata", keyed by KEY). ZH is the Simplified Chinese text,
// which may hold placeholders such as {0} that callers fill.
//
// KEY and ZH view text owned by the table that holds the record (it copies the text it is given),
// so a record read from a table, or a copy of it, is valid as long as that table (its Tables
// root); keep a std::string of a text to hold it longer. Texts are the bulk of the tables, and one
// block per table loads them without an allocation per text.

#include <cstdint>
#include <string>
#include <string_view>

#include "config/ConfigRecord.h"

namespace nomlet {

class LocalizationData final : public ConfigRecord {
public:
    static constexpr int32_t __ID__ = 395803139;
    static constexpr std::string_view kTableName = "tblocalizationdata";
    static constexpr std::string_view kKeyField = "KEY";

    std::string_view KEY;
    std::string_view ZH;

    int32_t GetTypeId() const override { return __ID__; }
    std::string_view Key() const { return KEY; }
    std::string ToString() const;

    template <typename Self, typename Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit("KEY", self.KEY);
        visit("ZH", self.ZH);
    }
};

} // namespace nomlet
