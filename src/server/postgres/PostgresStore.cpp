#include "server/postgres/PostgresStore.h"

namespace nomlet::server {

Result<std::unique_ptr<IStore>> PostgresStore::Open(std::string_view connection) {
    (void)connection;
    return MakeError("store: the PostgreSQL store is not built yet; use the SQLite store");
}

} // namespace nomlet::server
