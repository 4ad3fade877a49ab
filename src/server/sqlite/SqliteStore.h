#pragma once
// korvixd's default store: one SQLite database file in the server's data folder. SQLite has one
// writer at a time, so writes take one committer connection; reads use a pool of their own.

#include <filesystem>
#include <memory>

#include "server/sql/SqlStore.h"

namespace nomlet::server {

class SqliteStore {
public:
    // Opens (creating when missing) the database and brings its schema up to date.
    static Result<std::unique_ptr<SqlStore>> Open(const std::filesystem::path& file, SqlRunnerOptions options = {});
};

} // namespace nomlet::server
