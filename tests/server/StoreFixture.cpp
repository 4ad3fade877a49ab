/*
 * Hands a test a database of its own, of the kind it asks for. For SQLite that is a file in the
 * caller's folder; for PostgreSQL, OpenFreshStore asks FreshPostgresDatabase, which creates a new
 * database in one cluster shared by the whole process. A cluster that cannot start keeps its
 * reason, and later callers get the same reason back. The skip reason tells the outcomes apart:
 * text means PostgreSQL cannot be used here, while a null store with an empty reason is a real
 * failure.
 */
#include "server/StoreFixture.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "server/postgres/PostgresConnection.h"
#include "server/postgres/PostgresStore.h"
#include "server/sqlite/SqliteStore.h"

namespace nomlet::server::test {

// Binding to port 0 lets the system choose a free port, and getsockname reads back which one it
// chose. Returns 0 when either step fails.
int FreeLoopbackPort() {
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(sock, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    // The port has to be released before the server that is to use it can bind to it.
    close(sock);
    return port;
}

namespace {

// The private cluster: started on first use, stopped at exit.
class Cluster {
public:
    // A local static is constructed once even when threads race for it. A failed start is not
    // tried again, since the constructor returns normally with failure_ set.
    static Cluster& Get() {
        static Cluster cluster;
        return cluster;
    }
    // Empty means the cluster is running.
    const std::string& Failure() const { return failure_; }
    // No password is needed because initdb is run with -A trust.
    std::string Connection(const std::string& database) const {
        return "host=127.0.0.1 port=" + std::to_string(port_) + " user=korvix dbname=" + database;
    }

private:
    // Works in steps: find the programs, prepare the folder, run initdb, start the server. A step
    // that fails sets failure_ and returns, which leaves started_ false so that the destructor
    // stops nothing.
    Cluster() {
        const char* binEnv = std::getenv("NOMLET_PG_BIN");
        const std::filesystem::path bin = binEnv ? binEnv : "/usr/lib/postgresql/15/bin";
        if (!std::filesystem::exists(bin / "initdb")) {
            failure_ = "no PostgreSQL server programs in " + bin.string() + " (set NOMLET_PG_BIN)";
            return;
        }
        // Mode 0711: when the server runs as nobody, that user must be able to pass through this
        // folder to reach data_.
        std::filesystem::permissions(dir_.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                                      std::filesystem::perms::others_exec);
        data_ = dir_ / "pg";
        std::filesystem::create_directories(data_);
        // PostgreSQL refuses to run as root: the cluster belongs to an unprivileged user then.
        std::string as;
        if (geteuid() == 0) {
            if (std::system(("chown nobody " + data_.string()).c_str()) != 0) {
                failure_ = "cannot give the cluster's folder to the user nobody";
                return;
            }
            as = "runuser -u nobody -- ";
        }
        port_ = FreeLoopbackPort();
        const std::string log = (data_ / "server.log").string();
        // The log goes beside data_, not into it, because initdb refuses a folder that is not
        // empty.
        const std::string init = as + (bin / "initdb").string() + " -D " + data_.string() +
                                 " -A trust -U korvix --no-sync -E UTF8 --locale=C > " + (dir_ / "initdb.log").string() + " 2>&1";
        if (std::system(init.c_str()) != 0) {
            failure_ = "initdb failed (see " + (dir_ / "initdb.log").string() + ")";
            return;
        }
        pgCtl_ = as + (bin / "pg_ctl").string() + " -D " + data_.string();
        // -w waits until the server is ready, so the first connection does not race its start. -k
        // puts the Unix socket into data_, which the server's user owns.
        const std::string start = pgCtl_ + " -w -l " + log + " -o \"-p " + std::to_string(port_) + " -k " + data_.string() +
                                  " -c listen_addresses=127.0.0.1 -c fsync=on -c max_connections=300\" start > /dev/null 2>&1";
        if (std::system(start.c_str()) != 0) {
            failure_ = "the private PostgreSQL cluster did not start";
            return;
        }
        started_ = true;
    }
    // The body runs before the members are destroyed, so the server has stopped by the time dir_
    // goes.
    ~Cluster() {
        if (started_) (void)std::system((pgCtl_ + " -m fast -w stop > /dev/null 2>&1").c_str());
    }

    nomlet::test::TempDir dir_;
    std::filesystem::path data_;
    std::string pgCtl_;
    std::string failure_;
    int port_ = 0;
    bool started_ = false;
};

} // namespace

std::string StoreName(StoreKind kind) { return kind == StoreKind::Sqlite ? "Sqlite" : "Postgres"; }

std::string FreshPostgresDatabase(std::string* skipReason) {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    Cluster& cluster = Cluster::Get();
    if (!cluster.Failure().empty()) {
        *skipReason = cluster.Failure();
        return {};
    }
    static std::atomic<int> next{0};
    // The process id and a counter keep names apart: process 4242 makes t4242_0, then t4242_1. The
    // dropped-connection test finds these databases by the leading t.
    const std::string name = "t" + std::to_string(getpid()) + "_" + std::to_string(next++);
    // CREATE DATABASE has to be sent from a database that already exists, and initdb makes
    // "postgres".
    Result<std::unique_ptr<PostgresConnection>> admin = PostgresConnection::Open(cluster.Connection("postgres"));
    if (!admin) {
        *skipReason = admin.message();
        return {};
    }
    if (Status made = (*admin)->Exec("CREATE DATABASE " + name + ";"); !made) {
        *skipReason = made.message();
        return {};
    }
    return cluster.Connection(name);
}

std::unique_ptr<SqlStore> OpenFreshStore(StoreKind kind, const nomlet::test::TempDir& dir, std::string* skipReason,
                                         SqlRunnerOptions options) {
    // A placeholder only: both branches below either assign a store or return.
    Result<std::unique_ptr<SqlStore>> store = MakeError("no store");
    if (kind == StoreKind::Sqlite) {
        store = SqliteStore::Open(dir / "korvixd.db", options);
    } else {
        const std::string connection = FreshPostgresDatabase(skipReason);
        // *skipReason has been filled in by FreshPostgresDatabase.
        if (connection.empty()) return nullptr;
        store = PostgresStore::Open(connection, options);
    }
    if (!store) {
        *skipReason = "";
        // With the reason cleared above, the caller cannot mistake a store that failed to open for
        // a test to be skipped.
        ADD_FAILURE() << store.message();
        return nullptr;
    }
    return std::move(store).value();
}

} // namespace nomlet::server::test

// libpqxx 6.4 does not free the libpq result of a statement whose connection the server dropped
// (it throws broken_connection before taking the result over); the dropped-connection test does
// exactly that, so the leak checker of the sanitized build is told about that library's leak.
extern "C" const char* __lsan_default_suppressions() { return "leak:libpqxx-6.4.so\n"; }
