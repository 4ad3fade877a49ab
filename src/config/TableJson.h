#pragma once
// The JSON form of the tables, for people and tools: one object whose members are table file
// names, each an array of records with their fields by name, in file order ("tbglobalsetting"
// holds an array of its one record). tbdump prints it; TablesFromJson reads it back.

#include <memory>
#include <string_view>

#include <nlohmann/json.hpp>

#include "config/Tables.h"
#include "engine/Result.h"

namespace nomlet {

class TableJson {
public:
    // The rows of one table, as an array of objects whose members keep the field order.
    static nlohmann::ordered_json TableToJson(const Tables& tables, std::string_view tableName);

    // Builds a root from the JSON form; every table must be present. A missing field or a value
    // of the wrong kind fails with "<table>: row <n>: field <name>: <reason>".
    static Result<std::shared_ptr<const Tables>> TablesFromJson(const nlohmann::json& json);
    static Result<std::shared_ptr<const Tables>> TablesFromJsonText(std::string_view text);
};

} // namespace nomlet
