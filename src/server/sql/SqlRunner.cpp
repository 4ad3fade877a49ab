/*
 * Carries out jobs on database connections: reads on the caller's thread with a borrowed
 * connection, writes on committer threads. A writer queues its job with a promise and blocks until
 * RunGroup answers it, after the commit or a failure. Reads and writes have a mutex each, and
 * neither is held while a job runs. Start has to finish the options, the schema and the
 * connections before the committer threads begin, since those use them without a lock.
 */
#include "server/sql/SqlRunner.h"

#include "engine/Log.h"

namespace nomlet::server {

Result<std::unique_ptr<SqlRunner>> SqlRunner::Start(const Factory& open, const SqlRunnerOptions& options, const Job& prepare) {
    std::unique_ptr<SqlRunner> runner(new SqlRunner());
    runner->options_ = options;
    if (runner->options_.readers == 0) runner->options_.readers = 1;
    // Without a committer Write would block for good, and a group of 0 would take nothing from the
    // queue.
    if (runner->options_.committers == 0) runner->options_.committers = 1;
    if (runner->options_.maxGroup == 0) runner->options_.maxGroup = 1;
    for (size_t i = 0; i < runner->options_.committers; ++i) {
        Result<std::unique_ptr<ISqlConnection>> connection = open();
        if (!connection) return connection.error();
        runner->dialect_ = (*connection)->Dialect();
        // The schema is ready before the second connection opens, so the later ones meet finished
        // tables.
        if (i == 0 && prepare) {
            if (Status prepared = prepare(**connection); !prepared) return prepared.error();
        }
        runner->writers_.push_back(std::move(connection).value());
    }
    // One reader at once, so that a database that cannot be read fails the start.
    Result<std::unique_ptr<ISqlConnection>> reader = open();
    if (!reader) return reader.error();
    runner->idleReaders_.push_back(std::move(reader).value());
    runner->openReaders_ = 1;
    runner->open_ = open;
    for (auto& writer : runner->writers_) {
        runner->threads_.emplace_back([r = runner.get(), c = writer.get()] { r->Commit(*c); });
    }
    return runner;
}

SqlRunner::~SqlRunner() {
    {
        std::lock_guard lock(writeMutex_);
        // Set under the lock, or a committer between its check and its wait could miss the
        // wake-up.
        stopping_ = true;
    }
    writeQueued_.notify_all();
    // The committers empty the queue before they end, so writes accepted earlier still get their
    // answer.
    for (std::thread& thread : threads_) thread.join();
}

Status SqlRunner::Read(const Job& job) {
    std::unique_ptr<ISqlConnection> connection;
    bool openOne = false;
    {
        std::unique_lock lock(readMutex_);
        readFree_.wait(lock, [&] { return !idleReaders_.empty() || openReaders_ < options_.readers; });
        if (!idleReaders_.empty()) {
            connection = std::move(idleReaders_.back());
            idleReaders_.pop_back();
        } else {
            // Counted before it is open, which holds the place: with 4 allowed and 3 open, two
            // callers cannot both open a fourth. The opening itself runs outside the lock.
            ++openReaders_;
            openOne = true;
        }
    }
    if (openOne) {
        Result<std::unique_ptr<ISqlConnection>> opened = open_();
        if (!opened) {
            {
                std::lock_guard lock(readMutex_);
                // Gives the place back, so that a waiting reader may try to open one.
                --openReaders_;
            }
            readFree_.notify_one();
            return opened.error();
        }
        connection = std::move(opened).value();
    }
    Status done = job(*connection);
    {
        std::lock_guard lock(readMutex_);
        idleReaders_.push_back(std::move(connection));
    }
    readFree_.notify_one();
    return done;
}

Status SqlRunner::Write(Job job) {
    std::future<Status> done;
    {
        std::lock_guard lock(writeMutex_);
        if (stopping_) return MakeError("store: shutting down");
        Pending& pending = queue_.emplace_back(Pending{std::move(job), {}});
        // The future is taken under the lock, because a committer may move the entry out as soon
        // as it is released.
        done = pending.done.get_future();
    }
    writeQueued_.notify_one();
    // Waiting here is what lets a job capture the caller's locals by reference.
    return done.get();
}

Status SqlRunner::Begin(ISqlConnection& connection) const {
    // SQLite takes its write lock at once, so a group never fails half-way for a lock.
    return connection.Exec(dialect_ == SqlDialect::Sqlite ? "BEGIN IMMEDIATE;" : "BEGIN;");
}

void SqlRunner::Commit(ISqlConnection& connection) {
    for (;;) {
        std::vector<Pending> group;
        {
            std::unique_lock lock(writeMutex_);
            writeQueued_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return; // stopping, and nothing left to write
            // With 300 writes queued and a limit of 256, this group takes 256 and leaves 44.
            const size_t take = options_.groupCommit ? std::min(options_.maxGroup, queue_.size()) : 1;
            for (size_t i = 0; i < take; ++i) {
                group.push_back(std::move(queue_.front()));
                queue_.pop_front();
            }
        }
        RunGroup(connection, group);
    }
}

void SqlRunner::RunGroup(ISqlConnection& connection, std::vector<Pending>& group) {
    // Each promise is answered once: every path that calls this returns before the answers at the
    // end.
    const auto failAll = [&](const Error& error) {
        for (Pending& pending : group) pending.done.set_value(Status(error));
    };
    if (Status begun = Begin(connection); !begun) return failAll(begun.error());
    std::vector<Status> outcomes;
    outcomes.reserve(group.size());
    for (Pending& pending : group) {
        if (Status saved = connection.Exec("SAVEPOINT job;"); !saved) {
            (void)connection.Exec("ROLLBACK;");
            return failAll(saved.error());
        }
        // PostgreSQL refuses statements after an error until a rollback; going back to the
        // savepoint lets the next job run.
        Status outcome = pending.job(connection);
        // The savepoint goes either way; a failed job takes back only its own changes.
        const Status closed =
            outcome ? connection.Exec("RELEASE SAVEPOINT job;") : connection.Exec("ROLLBACK TO SAVEPOINT job; RELEASE SAVEPOINT job;");
        if (!closed) {
            (void)connection.Exec("ROLLBACK;");
            return failAll(closed.error());
        }
        outcomes.push_back(std::move(outcome));
    }
    if (Status committed = connection.Exec("COMMIT;"); !committed) {
        Log::Error("korvixd: a commit of {0} writes failed: {1}", group.size(), committed.message());
        (void)connection.Exec("ROLLBACK;");
        return failAll(committed.error());
    }
    {
        std::lock_guard lock(writeMutex_);
        // Counted before the answers go out, so a caller whose Write has returned finds it
        // included.
        writes_ += group.size();
        ++transactions_;
    }
    for (size_t i = 0; i < group.size(); ++i) group[i].done.set_value(std::move(outcomes[i]));
}

size_t SqlRunner::WritesCommitted() const {
    std::lock_guard lock(writeMutex_);
    return writes_;
}

size_t SqlRunner::Queued() const {
    std::lock_guard lock(writeMutex_);
    return queue_.size();
}

size_t SqlRunner::Transactions() const {
    std::lock_guard lock(writeMutex_);
    return transactions_;
}

} // namespace nomlet::server
