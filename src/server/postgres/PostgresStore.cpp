/*
 * Builds the common SqlStore on PostgreSQL by giving it a factory that opens one connection per
 * call.
 */
#include "server/postgres/PostgresStore.h"

#include "server/postgres/PostgresConnection.h"

namespace nomlet::server {

Result<std::unique_ptr<SqlStore>> PostgresStore::Open(const std::string& connection, SqlRunnerOptions options) {
    // The factory owns a copy of the string, because the runner opens further readers after this
    // call has returned.
    return SqlStore::Open(
        [connection]() -> Result<std::unique_ptr<ISqlConnection>> {
            Result<std::unique_ptr<PostgresConnection>> opened = PostgresConnection::Open(connection);
            if (!opened) return opened.error();
            return std::unique_ptr<ISqlConnection>(std::move(opened).value());
        },
        options);
}

} // namespace nomlet::server
