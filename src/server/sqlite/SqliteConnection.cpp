/*
 * Opens and configures a SQLite connection, then runs SQL on it in two ways: Query runs one
 * statement with bound values and gathers its rows as text, while Exec runs a script and returns
 * no rows. Query keeps what it prepares in statements_, keyed by the SQL text, until the
 * destructor finalizes it. Both turn SQLite's errors into conflict, transient or other through
 * Failure.
 */
#include "server/sqlite/SqliteConnection.h"

#include <sqlite3.h>

namespace nomlet::server {

Result<std::unique_ptr<SqliteConnection>> SqliteConnection::Open(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        // A failed open can still leave a handle to close, and the message has to be copied out of
        // it first.
        sqlite3_close(db);
        return MakeError("store " + file.string() + ": cannot open: " + why);
    }
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection(db));
    sqlite3_busy_timeout(db, 10000);
    if (Status set = connection->Exec("PRAGMA journal_mode = WAL; PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;");
        !set) {
        return MakeError("store " + file.string() + ": " + set.message());
    }
    return connection;
}

SqliteConnection::~SqliteConnection() {
    // Statements go before the connection, because sqlite3_close refuses to close while any are
    // left.
    for (auto& [sql, statement] : statements_) sqlite3_finalize(statement);
    sqlite3_close(db_);
}

Error SqliteConnection::Failure(std::string_view sql, int rc) const {
    // The low byte is the primary code, so extended codes sort the same way: 2067 (a unique
    // constraint) & 0xff is 19, SQLITE_CONSTRAINT.
    const int primary = rc & 0xff;
    int code = 0;
    if (primary == SQLITE_CONSTRAINT) code = static_cast<int>(SqlFailure::Conflict);
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) code = static_cast<int>(SqlFailure::Transient);
    return MakeError("sqlite: \"" + std::string(sql.substr(0, 48)) + "\": " + sqlite3_errmsg(db_), code);
}

Result<SqlRows> SqliteConnection::Query(std::string_view sql, std::initializer_list<SqlValue> values) {
    // The reference points into the map, so preparing fills the cache entry directly. Each new SQL
    // text adds an entry that stays, so varying values belong in bindings.
    sqlite3_stmt*& statement = statements_[std::string(sql)];
    if (!statement) {
        const int rc = sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &statement,
                                          nullptr);
        if (rc != SQLITE_OK) {
            Error failed = Failure(sql, rc);
            sqlite3_finalize(statement);
            statements_.erase(std::string(sql));
            return failed;
        }
    }
    sqlite3_reset(statement);
    // A reset keeps the old bindings; without this, an unbound parameter would reuse an earlier
    // call's value instead of being NULL.
    sqlite3_clear_bindings(statement);
    int index = 1;
    for (const SqlValue& value : values) {
        int rc = SQLITE_OK;
        if (const auto* text = std::get_if<std::string_view>(&value)) {
            rc = sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        } else if (const auto* number = std::get_if<int64_t>(&value)) {
            rc = sqlite3_bind_int64(statement, index, *number);
        } else {
            rc = sqlite3_bind_double(statement, index, std::get<double>(value));
        }
        if (rc != SQLITE_OK) return Failure(sql, rc);
        ++index;
    }
    SqlRows out;
    const int columns = sqlite3_column_count(statement);
    for (;;) {
        const int rc = sqlite3_step(statement);
        if (rc == SQLITE_DONE) break;
        if (rc != SQLITE_ROW) {
            Error failed = Failure(sql, rc);
            sqlite3_reset(statement);
            return failed;
        }
        std::vector<std::string>& row = out.rows.emplace_back();
        row.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            const unsigned char* text = sqlite3_column_text(statement, c);
            const int bytes = sqlite3_column_bytes(statement, c);
            row.emplace_back(text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes)) : std::string());
        }
    }
    // SQLite leaves this count alone on a SELECT, so it means something only after an insert,
    // update or delete.
    out.changes = sqlite3_changes(db_);
    sqlite3_reset(statement);
    return out;
}

Status SqliteConnection::Exec(std::string_view script) {
    char* error = nullptr;
    // sqlite3_exec needs a terminated string, which a view does not promise.
    const std::string text(script);
    const int rc = sqlite3_exec(db_, text.c_str(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        Error failed = Failure(script, rc);
        failed.message = "sqlite: " + std::string(error ? error : sqlite3_errmsg(db_));
        sqlite3_free(error);
        return failed;
    }
    return Status::Ok();
}

} // namespace nomlet::server
