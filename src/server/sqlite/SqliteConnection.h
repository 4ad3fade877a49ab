#pragma once
// A connection to korvixd's SQLite database file: WAL, synchronous=FULL (a commit is on the disk
// when it returns), foreign keys on, and a cache of prepared statements. Used by one thread at a
// time (the store's pool hands it out).

#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "server/sql/SqlConnection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace nomlet::server {

class SqliteConnection final : public ISqlConnection {
public:
    static Result<std::unique_ptr<SqliteConnection>> Open(const std::filesystem::path& file);
    ~SqliteConnection() override;
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    SqlDialect Dialect() const override { return SqlDialect::Sqlite; }
    Result<SqlRows> Query(std::string_view sql, std::initializer_list<SqlValue> values) override;
    Status Exec(std::string_view script) override;

private:
    explicit SqliteConnection(sqlite3* db) : db_(db) {}
    Error Failure(std::string_view sql, int rc) const;

    sqlite3* db_;
    std::unordered_map<std::string, sqlite3_stmt*> statements_;
};

} // namespace nomlet::server
