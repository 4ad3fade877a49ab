/*
 * Runs SqlRunner over SQLite files to check how writes are grouped into transactions and when
 * readers are opened. Each test passes in a factory that the runner calls for its connections,
 * which lets the pool test count and refuse them. A pair of flags steers the timing: `holding`
 * reports that a callback occupies its connection, and `release` lets it finish. Counters are
 * compared after the waits and joins that settle them.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "server/sql/SqlRunner.h"
#include "server/sqlite/SqliteConnection.h"
#include "support/TempDir.h"

namespace nomlet::server {
namespace {

// Writes that queue while a commit runs share the next transaction; each keeps its own outcome.
class SqlRunnerTest : public ::testing::TestWithParam<bool> {
protected:
    // The test parameter switches group commit on or off. The callback given to SqlRunner::Start
    // creates the table, and a failed start returns null, so the caller has to check the pointer.
    std::unique_ptr<SqlRunner> Start() {
        SqlRunnerOptions options;
        options.groupCommit = GetParam();
        auto open = [this]() -> Result<std::unique_ptr<ISqlConnection>> {
            Result<std::unique_ptr<SqliteConnection>> opened = SqliteConnection::Open(dir / "runner.db");
            if (!opened) return opened.error();
            return std::unique_ptr<ISqlConnection>(std::move(opened).value());
        };
        Result<std::unique_ptr<SqlRunner>> runner =
            SqlRunner::Start(open, options, [](ISqlConnection& db) { return db.Exec("CREATE TABLE t (k BIGINT PRIMARY KEY);"); });
        EXPECT_TRUE(runner) << runner.message();
        return runner ? std::move(runner).value() : nullptr;
    }
    nomlet::test::TempDir dir;
};

TEST_P(SqlRunnerTest, WritesWaitingDuringACommitShareTheNext) {
    std::unique_ptr<SqlRunner> runner = Start();
    ASSERT_TRUE(runner);
    std::atomic<bool> holding{false}, release{false};
    // This write occupies the writer until `release` is set, so the ten writes that follow have to
    // queue behind it.
    std::thread first([&] {
        EXPECT_TRUE(runner->Write([&](ISqlConnection& db) {
            holding = true;
            while (!release) std::this_thread::yield();
            return db.Query("INSERT INTO t (k) VALUES (0)", {}).status();
        }));
    });
    while (!holding) std::this_thread::yield();
    std::vector<std::thread> others;
    std::atomic<int> refused{0};
    for (int64_t k = 1; k <= 10; ++k) {
        // `k` is captured by value because the loop changes it while the threads run.
        others.emplace_back([&, k] {
            // Key 5 twice: the second of them fails alone, inside the same group.
            const int64_t key = k == 10 ? 5 : k;
            if (!runner->Write([key](ISqlConnection& db) { return db.Query("INSERT INTO t (k) VALUES (?)", {key}).status(); })) ++refused;
        });
    }
    while (runner->Queued() < 10) std::this_thread::yield();
    // Released only once all ten are queued; any sooner, and a late one could fall into a third
    // transaction and break the count below.
    release = true;
    first.join();
    for (auto& thread : others) thread.join();
    EXPECT_EQ(refused.load(), 1);
    EXPECT_EQ(runner->WritesCommitted(), 11u); // a failed write is answered with its commit too
    // Grouped, the held write is one transaction and the ten waiting ones share a second.
    // Otherwise each of the 11 writes has its own.
    EXPECT_EQ(runner->Transactions(), GetParam() ? 2u : 11u);
    Status counted = runner->Read([](ISqlConnection& db) -> Status {
        Result<SqlRows> rows = db.Query("SELECT COUNT(*) FROM t", {});
        if (!rows) return rows.status();
        // Eleven inserts with one duplicate leave keys 0 to 9, ten rows. The failed insert has not
        // undone the others in its group, and it does not matter which of the two 5s came first.
        return rows->Int(0, 0) == 10 ? Status::Ok() : Status(MakeError("rows: " + rows->Text(0, 0)));
    });
    EXPECT_TRUE(counted) << counted.message();
}

INSTANTIATE_TEST_SUITE_P(Grouping, SqlRunnerTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Grouped" : "OneByOne"; });

// A start opens the writer and one reader; another reader is opened only when reads run side by
// side, never beyond the pool's size, and one that cannot be opened fails only its read.
TEST(SqlRunnerPoolTest, ReadersAreOpenedWhenReadsRunSideBySide) {
    nomlet::test::TempDir dir;
    std::atomic<int> opens{0};
    std::atomic<bool> refuse{false};
    auto open = [&]() -> Result<std::unique_ptr<ISqlConnection>> {
        // Refusing comes before the count, so `opens` does not include refused attempts.
        if (refuse) return MakeError("no more connections");
        ++opens;
        Result<std::unique_ptr<SqliteConnection>> opened = SqliteConnection::Open(dir / "pool.db");
        if (!opened) return opened.error();
        return std::unique_ptr<ISqlConnection>(std::move(opened).value());
    };
    SqlRunnerOptions options;
    options.readers = 2;
    Result<std::unique_ptr<SqlRunner>> started = SqlRunner::Start(open, options, nullptr);
    ASSERT_TRUE(started) << started.message();
    SqlRunner& runner = **started;
    EXPECT_EQ(opens.load(), 2);
    auto quick = [](ISqlConnection& db) { return db.Query("SELECT 1", {}).status(); };
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(runner.Read(quick));
    EXPECT_EQ(opens.load(), 2) << "one read at a time reuses the first reader";

    refuse = true;
    std::atomic<bool> holding{false}, release{false};
    std::thread first([&] {
        EXPECT_TRUE(runner.Read([&](ISqlConnection& db) {
            holding = true;
            while (!release) std::this_thread::yield();
            return db.Query("SELECT 1", {}).status();
        }));
    });
    while (!holding) std::this_thread::yield();
    // The one open reader is held by the other thread, so this read needs a new connection, and
    // the factory's error reaches its caller.
    Status refused = runner.Read(quick);
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.message().find("no more connections"), std::string::npos);
    refuse = false;
    EXPECT_TRUE(runner.Read(quick)); // the second reader, now that it opens
    // The writer and two readers. The earlier refusal did not use up the second place in the pool.
    EXPECT_EQ(opens.load(), 3);
    // Must come before the join, or the held read would spin forever.
    release = true;
    first.join();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(runner.Read(quick));
    EXPECT_EQ(opens.load(), 3) << "never more than the pool's readers";
}

} // namespace
} // namespace nomlet::server
