#pragma once
// The scale-out store of korvixd: PostgreSQL through libpqxx, for more than one server machine.
// Not written yet: this skeleton fixes its place and its interface, and Open refuses with a clear
// message so that a server configured for it fails at start-up instead of running without a
// store. The SQLite store (sqlite/) is the reference for its behaviour, and the store tests will
// run against both once it exists.

#include <memory>
#include <string_view>

#include "server/IStore.h"

namespace nomlet::server {

class PostgresStore {
public:
    // `connection` is a libpq connection string (a setting; never logged).
    static Result<std::unique_ptr<IStore>> Open(std::string_view connection);
};

} // namespace nomlet::server
