/*
 * Runs SQL on one PostgreSQL connection through libpqxx and turns its exceptions into Result and
 * Status values. Query and Exec first let Reconnect replace a closed link, then run their text and
 * hand failures to Failure, whose code tells callers whether it was a conflict or something that
 * may pass.
 */
#include "server/postgres/PostgresConnection.h"

#include <pqxx/pqxx>

#include <charconv>
#include <vector>

namespace nomlet::server {

namespace {

// Sorts by SQLSTATE. Class 23 is a broken constraint, so a unique violation, 23505, becomes
// Conflict. A serialization failure (40001), a deadlock (40P01) and an unavailable lock (55P03)
// are Transient; the rest keep code 0. Only the first 48 bytes of the statement are quoted.
Error Failure(std::string_view sql, const std::exception& e) {
    int code = 0;
    if (const auto* failed = dynamic_cast<const pqxx::sql_error*>(&e)) {
        const std::string state = failed->sqlstate();
        if (state.rfind("23", 0) == 0) code = static_cast<int>(SqlFailure::Conflict);
        if (state == "40001" || state == "40P01" || state == "55P03") code = static_cast<int>(SqlFailure::Transient);
    }
    std::string why = e.what();
    while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
    return MakeError("postgres: \"" + std::string(sql.substr(0, 48)) + "\": " + why, code);
}

} // namespace

// Connects in its constructor, which throws on failure, so it must be made inside a try block.
struct PostgresConnection::Link {
    explicit Link(const std::string& text) : text(text), connection(text) {}
    std::string text; // to connect again after the server dropped the connection
    pqxx::connection connection;
};

PostgresConnection::PostgresConnection(std::unique_ptr<Link> link) : link_(std::move(link)) {}

// Defined here because destroying the unique_ptr needs the complete Link.
PostgresConnection::~PostgresConnection() = default;

Result<std::unique_ptr<PostgresConnection>> PostgresConnection::Open(const std::string& connection) {
    try {
        auto opened = std::make_unique<Link>(connection);
        std::unique_ptr<PostgresConnection> out(new PostgresConnection(std::move(opened)));
        // Answers stay quiet: notices would go to stderr without a request line to tie them to.
        if (Status set = out->Exec("SET client_min_messages = warning;"); !set) return set.error();
        return out;
    } catch (const std::exception& e) {
        // libpq's reason can quote parts of the connection string only for syntax errors; say less.
        const std::string why = e.what();
        if (why.find("password") != std::string::npos || why.find('=') != std::string::npos) {
            return MakeError("store: cannot connect to PostgreSQL (check server.postgres.connection)");
        }
        return MakeError("store: cannot connect to PostgreSQL: " + why.substr(0, why.find('\n')));
    }
}

// "a = ? AND b = ?" becomes "a = $1 AND b = $2". Question marks inside quoted literals are
// numbered too, so the SQL must not contain any.
std::string PostgresConnection::NumberPlaceholders(std::string_view sql) {
    std::string out;
    out.reserve(sql.size() + 16);
    int next = 1;
    for (char c : sql) {
        if (c == '?') {
            out += '$';
            out += std::to_string(next++);
        } else {
            out += c;
        }
    }
    return out;
}

// All values travel as text and the server converts them to the types the statement expects.
Result<SqlRows> PostgresConnection::Query(std::string_view sql, std::initializer_list<SqlValue> values) {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const SqlValue& value : values) {
        if (const auto* text = std::get_if<std::string_view>(&value)) {
            texts.emplace_back(*text);
        } else if (const auto* number = std::get_if<int64_t>(&value)) {
            texts.push_back(std::to_string(*number));
        } else {
            char buffer[32];
            // The shortest text that reads back as the same double, such as 0.1; it has no
            // terminating NUL, hence the end pointer.
            const auto end = std::to_chars(buffer, buffer + sizeof buffer, std::get<double>(value)).ptr;
            texts.emplace_back(buffer, end);
        }
    }
    try {
        Reconnect();
        // Adds no BEGIN or COMMIT of its own.
        pqxx::nontransaction work(link_->connection);
        const pqxx::result result =
            work.exec_params(NumberPlaceholders(sql), pqxx::prepare::make_dynamic_params(texts));
        SqlRows out;
        out.changes = static_cast<int64_t>(result.affected_rows());
        out.rows.reserve(result.size());
        for (const pqxx::row& row : result) {
            std::vector<std::string>& cells = out.rows.emplace_back();
            cells.reserve(row.size());
            // NULL becomes an empty string, so callers cannot tell the two apart.
            for (const pqxx::field& field : row) cells.emplace_back(field.is_null() ? "" : field.c_str());
        }
        return out;
    } catch (const pqxx::broken_connection&) {
        // Caught ahead of std::exception, its base, which would lose the Transient code.
        return MakeError("postgres: the connection to the database was lost", static_cast<int>(SqlFailure::Transient));
    } catch (const std::exception& e) {
        return Failure(sql, e);
    }
}

void PostgresConnection::Reconnect() {
    // A dropped connection (a database restart, a failover) is opened again on its next use; the
    // work that was on it failed with it and said so.
    if (!link_->connection.is_open()) link_ = std::make_unique<Link>(link_->text);
}

// For scripts without parameters; rows they return are dropped.
Status PostgresConnection::Exec(std::string_view script) {
    try {
        Reconnect();
        pqxx::nontransaction work(link_->connection);
        work.exec(std::string(script));
        return Status::Ok();
    } catch (const std::exception& e) {
        return Failure(script, e);
    }
}

} // namespace nomlet::server
