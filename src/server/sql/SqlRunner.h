#pragma once
// Runs the store's work on its connections. Reads borrow a connection from a pool. Writes go to
// committer threads that group them: every write waiting when a committer becomes free joins one
// transaction, each inside a savepoint of its own (a failing write rolls back alone), and the
// transaction's one durable commit (one fsync) acknowledges them all. Nothing returns before its
// commit; a failed commit fails every write of the group. With grouping off, each write is a
// transaction of its own (for comparison).

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "server/sql/SqlConnection.h"

namespace nomlet::server {

struct SqlRunnerOptions {
    size_t readers = 4;     // pooled connections for reads
    size_t committers = 1;  // write connections, each a thread (1 for SQLite: it has one writer)
    size_t maxGroup = 256;  // writes per transaction at most
    bool groupCommit = true;
};

class SqlRunner {
public:
    using Job = std::function<Status(ISqlConnection&)>;
    using Factory = std::function<Result<std::unique_ptr<ISqlConnection>>()>;

    // Opens the write connections and one read connection and runs `prepare` (the schema
    // migrations) on one of them before any other work; the other read connections are opened
    // when the reads first need them side by side (a start opens the database twice, not once
    // per pooled connection).
    static Result<std::unique_ptr<SqlRunner>> Start(const Factory& open, const SqlRunnerOptions& options,
                                                    const Job& prepare);
    ~SqlRunner();
    SqlRunner(const SqlRunner&) = delete;
    SqlRunner& operator=(const SqlRunner&) = delete;

    // Runs a read on a pooled connection (no transaction of its own).
    Status Read(const Job& job);
    // Runs a write inside a transaction and returns once it is durable (or failed).
    Status Write(Job job);
    // Writes committed and transactions used since the start (benchmarks, admin).
    size_t WritesCommitted() const;
    size_t Transactions() const;
    // Writes waiting for a committer.
    size_t Queued() const;

private:
    struct Pending {
        Job job;
        std::promise<Status> done;
    };

    SqlRunner() = default;
    void Commit(ISqlConnection& connection);
    void RunGroup(ISqlConnection& connection, std::vector<Pending>& group);
    Status Begin(ISqlConnection& connection) const;

    SqlRunnerOptions options_;
    SqlDialect dialect_ = SqlDialect::Sqlite;

    std::mutex readMutex_;
    std::condition_variable readFree_;
    std::vector<std::unique_ptr<ISqlConnection>> idleReaders_;
    size_t openReaders_ = 0; // idle or in use, and those being opened
    Factory open_;

    mutable std::mutex writeMutex_;
    std::condition_variable writeQueued_;
    std::deque<Pending> queue_;
    bool stopping_ = false;
    size_t writes_ = 0;
    size_t transactions_ = 0;
    std::vector<std::unique_ptr<ISqlConnection>> writers_;
    std::vector<std::thread> threads_;
};

} // namespace nomlet::server
