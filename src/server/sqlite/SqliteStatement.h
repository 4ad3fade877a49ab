#pragma once
// A prepared SQLite statement that finalises itself, with values bound by position: outside
// input only ever reaches SQL as a bound value, never as text of the statement.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Result.h"

struct sqlite3;
struct sqlite3_stmt;

namespace nomlet::server {

class SqliteStatement {
public:
    enum class Step { Row, Done };

    static Result<SqliteStatement> Prepare(sqlite3* db, std::string_view sql);
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Bind in order, from the first parameter; each returns *this for chaining.
    SqliteStatement& Bind(std::string_view text);
    SqliteStatement& Bind(int64_t value);

    // The next row or the end; an error names the statement's first words and SQLite's reason.
    Result<Step> Next();
    // Runs a statement that returns no rows to its end.
    Status Run();

    std::string Text(int column) const;
    int64_t Int(int column) const;

private:
    SqliteStatement(sqlite3* db, sqlite3_stmt* statement) : db_(db), statement_(statement) {}
    std::string What() const;

    sqlite3* db_ = nullptr;
    sqlite3_stmt* statement_ = nullptr;
    int nextParameter_ = 1;
    int bindError_ = 0; // the first failed bind, reported by Next
};

} // namespace nomlet::server
