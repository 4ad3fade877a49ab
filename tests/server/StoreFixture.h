#pragma once
// The stores the server tests run against: SQLite in a temporary folder, and PostgreSQL in a
// private cluster this test program starts itself (initdb into a temporary folder, a free
// loopback port, stopped when the program ends). Each test gets a fresh database.

#include <memory>
#include <string>

#include "server/sql/SqlStore.h"
#include "support/TempDir.h"

namespace nomlet::server::test {

enum class StoreKind { Sqlite, Postgres };

std::string StoreName(StoreKind kind);

// Opens a fresh store of `kind`; for PostgreSQL, *skipReason is set (and nullptr returned) when no
// cluster can run on this machine.
std::unique_ptr<SqlStore> OpenFreshStore(StoreKind kind, const nomlet::test::TempDir& dir, std::string* skipReason,
                                         SqlRunnerOptions options = {});

// A loopback port that was free a moment ago.
int FreeLoopbackPort();

// A libpq connection string of a fresh database in the private cluster, or empty with *skipReason.
std::string FreshPostgresDatabase(std::string* skipReason);

} // namespace nomlet::server::test
