#pragma once
// One database connection as the store sees it: statements with bound values (outside input
// never becomes text of a statement) and their rows as text. SQLite (sqlite/) and PostgreSQL
// (postgres/) each implement it; the store's SQL is written once, with "?" placeholders, in the
// subset both understand.

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/Result.h"

namespace nomlet::server {

enum class SqlDialect { Sqlite, Postgres };

// The error codes of a failed statement that the store acts on.
enum class SqlFailure : int {
    Conflict = 1,  // a unique key or foreign key refused the row
    Transient = 2, // busy, deadlock or serialization: the same work may succeed when repeated
};

using SqlValue = std::variant<std::string_view, int64_t, double>;

struct SqlRows {
    std::vector<std::vector<std::string>> rows; // NULL reads as ""
    int64_t changes = 0;                        // rows written by an INSERT, UPDATE or DELETE

    bool empty() const { return rows.empty(); }
    const std::string& Text(size_t row, size_t column) const { return rows[row][column]; }
    int64_t Int(size_t row, size_t column) const;
    double Double(size_t row, size_t column) const;
};

class ISqlConnection {
public:
    virtual ~ISqlConnection() = default;
    virtual SqlDialect Dialect() const = 0;
    // One statement with its values bound in order.
    virtual Result<SqlRows> Query(std::string_view sql, std::initializer_list<SqlValue> values) = 0;
    // Statements without values, separated by semicolons (schema, transaction control).
    virtual Status Exec(std::string_view script) = 0;

protected:
    ISqlConnection() = default;
    ISqlConnection(const ISqlConnection&) = default;
    ISqlConnection& operator=(const ISqlConnection&) = default;
};

} // namespace nomlet::server
