/*
 * Checks that opening the Postgres store fails with a "not built yet" message, and that this
 * message leaves out the connection's password.
 */
#include <gtest/gtest.h>

#include "server/postgres/PostgresStore.h"

namespace nomlet::server {
namespace {

TEST(PostgresStoreTest, RefusesToOpenUntilItIsWrittenWithoutEchoingTheConnection) {
    Result<std::unique_ptr<IStore>> store = PostgresStore::Open("host=127.0.0.1 password=hunter2");
    ASSERT_FALSE(store);
    EXPECT_NE(store.message().find("not built yet"), std::string::npos);
    EXPECT_EQ(store.message().find("hunter2"), std::string::npos);
}

} // namespace
} // namespace nomlet::server
