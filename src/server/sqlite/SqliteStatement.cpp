/*
 * Runs one prepared statement in a single pass: Prepare compiles it, Bind fills the parameters in
 * order, Next steps through the rows, and Text and Int read the current one. A failed Bind does
 * not break the chain; its code waits in bindError_ until Next, and so also Run, returns it.
 * Nothing here resets the statement or takes nextParameter_ back to 1, so a new set of values
 * needs a new Prepare.
 */
#include "server/sqlite/SqliteStatement.h"

#include <sqlite3.h>

#include <utility>

namespace nomlet::server {

Result<SqliteStatement> SqliteStatement::Prepare(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &statement, nullptr) != SQLITE_OK) {
        std::string why = sqlite3_errmsg(db);
        sqlite3_finalize(statement);
        return MakeError("sqlite: cannot prepare \"" + std::string(sql.substr(0, 40)) + "\": " + why);
    }
    return SqliteStatement(db, statement);
}

// The source is left with a null statement, which its destructor finalizes as a no-op, so the
// handle has one owner.
SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_), statement_(std::exchange(other.statement_, nullptr)), nextParameter_(other.nextParameter_),
      bindError_(other.bindError_) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    if (this != &other) {
        sqlite3_finalize(statement_);
        db_ = other.db_;
        statement_ = std::exchange(other.statement_, nullptr);
        nextParameter_ = other.nextParameter_;
        bindError_ = other.bindError_;
    }
    return *this;
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

SqliteStatement& SqliteStatement::Bind(std::string_view text) {
    const int rc = sqlite3_bind_text64(statement_, nextParameter_++, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK && bindError_ == 0) bindError_ = rc;
    return *this;
}

SqliteStatement& SqliteStatement::Bind(int64_t value) {
    const int rc = sqlite3_bind_int64(statement_, nextParameter_++, value);
    if (rc != SQLITE_OK && bindError_ == 0) bindError_ = rc;
    return *this;
}

std::string SqliteStatement::What() const {
    const char* sql = sqlite3_sql(statement_);
    return "sqlite: \"" + std::string(sql ? std::string_view(sql).substr(0, 40) : std::string_view()) + "\"";
}

Result<SqliteStatement::Step> SqliteStatement::Next() {
    // Returns before stepping, so a statement does not run with a value missing. The text comes
    // from the stored code, because the connection's message may by now belong to a later call.
    if (bindError_ != 0) return MakeError(What() + ": cannot bind a value: " + sqlite3_errstr(bindError_));
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return Step::Row;
    if (rc == SQLITE_DONE) return Step::Done;
    return MakeError(What() + ": " + sqlite3_errmsg(db_), rc);
}

Status SqliteStatement::Run() {
    for (;;) {
        Result<Step> step = Next();
        if (!step) return step.status();
        if (*step == Step::Done) return Status::Ok();
    }
}

std::string SqliteStatement::Text(int column) const {
    // The text is fetched before its length, because the fetch may convert the value and change
    // its byte count. NULL comes out as an empty string.
    const unsigned char* text = sqlite3_column_text(statement_, column);
    const int bytes = sqlite3_column_bytes(statement_, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes)) : std::string();
}

int64_t SqliteStatement::Int(int column) const { return sqlite3_column_int64(statement_, column); }

} // namespace nomlet::server
