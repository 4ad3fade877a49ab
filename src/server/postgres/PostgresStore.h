#pragma once
// The scale-out store of korvixd: PostgreSQL through libpqxx, for many stateless korvixd
// processes over one database. Each process groups its writes into shared transactions on a few
// committer connections; PostgreSQL keeps concurrent claims and upserts of different processes
// apart with its row locks and unique keys.

#include <memory>
#include <string>

#include "server/sql/SqlStore.h"

namespace nomlet::server {

class PostgresStore {
public:
    // `connection` is a libpq connection string (a setting; never logged or echoed in an error).
    static Result<std::unique_ptr<SqlStore>> Open(const std::string& connection, SqlRunnerOptions options = {});
};

} // namespace nomlet::server
