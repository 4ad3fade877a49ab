/*
 * Opens a SqlStore over one database file by giving it a factory that makes SQLite connections.
 */
#include "server/sqlite/SqliteStore.h"

#include "server/sqlite/SqliteConnection.h"

namespace nomlet::server {

Result<std::unique_ptr<SqlStore>> SqliteStore::Open(const std::filesystem::path& file, SqlRunnerOptions options) {
    // options is a copy, so whatever count the caller set is replaced here.
    options.committers = 1;
    return SqlStore::Open(
        [file]() -> Result<std::unique_ptr<ISqlConnection>> {
            Result<std::unique_ptr<SqliteConnection>> opened = SqliteConnection::Open(file);
            if (!opened) return opened.error();
            return std::unique_ptr<ISqlConnection>(std::move(opened).value());
        },
        options);
}

} // namespace nomlet::server
