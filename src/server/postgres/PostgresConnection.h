#pragma once
// A connection to korvixd's PostgreSQL database through libpqxx. The store's "?" placeholders
// become $1, $2, ...; values travel as parameters, never as text of a statement. Used by one
// thread at a time (the store's pool hands it out). The connection string is a setting and is
// never logged: errors name the server's reason, not the string.

#include <memory>
#include <string>
#include <string_view>

#include "server/sql/SqlConnection.h"

namespace nomlet::server {

class PostgresConnection final : public ISqlConnection {
public:
    static Result<std::unique_ptr<PostgresConnection>> Open(const std::string& connection);
    ~PostgresConnection() override;
    PostgresConnection(const PostgresConnection&) = delete;
    PostgresConnection& operator=(const PostgresConnection&) = delete;

    SqlDialect Dialect() const override { return SqlDialect::Postgres; }
    Result<SqlRows> Query(std::string_view sql, std::initializer_list<SqlValue> values) override;
    Status Exec(std::string_view script) override;

    // "?" placeholders as PostgreSQL's numbered ones (the store's SQL holds no "?" in literals).
    static std::string NumberPlaceholders(std::string_view sql);

private:
    struct Link; // the libpqxx connection
    explicit PostgresConnection(std::unique_ptr<Link> link);
    void Reconnect();

    std::unique_ptr<Link> link_;
};

} // namespace nomlet::server
