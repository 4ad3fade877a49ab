// korvix-load: the load generator of bench/korvixd.sh. Each connection is a thread with one
// kept-alive HTTP connection that sends, back to back until the time is up, either a signed
// storage read, a signed bulk update of 8 documents (each connection its own account), or a plain
// GET of a path (a static file of another server, for comparison). It prints requests per second,
// errors and latency percentiles. --sqlite-baseline FILE instead measures SQLite's own durable
// single-row transactions per second (synchronous=FULL) on the disk of FILE.

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <CLI/CLI.hpp>
#include <httplib.h>

#include "protocol/KorvixHeaders.h"
#include "protocol/LoginRes.h"
#include "protocol/MessageJson.h"
#include "protocol/RequestSignature.h"

namespace {

using Clock = std::chrono::steady_clock;

// Filled once by main before the threads start, then shared with them by const reference, so
// nothing may change it while they run. The `path` field matters only in static mode.
struct Options {
    std::vector<int> ports{8080};
    int connections = 100;
    double seconds = 10;
    std::string mode = "read"; // read, bulk, static
    std::string path = "/";
    std::string appId, keyId, keySecret;
};

// Wall-clock time since the epoch, which goes into the signatures; latencies and the run's end use
// the steady `Clock` instead, which clock adjustments do not move.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Builds a JSON array with one document per key. `round` is written into each document, so the
// bodies of successive rounds differ even though the rest is constant.
std::string BulkBody(int round) {
    static const char* kKeys[] = {"Achievement", "Attribute", "Chest", "Game", "Offline", "Player", "SignIn", "Version"};
    std::string body = "[";
    for (const char* key : kKeys) {
        // The body starts as "[", of size 1, so the first document gets no comma and each later
        // one does.
        if (body.size() > 1) body += ",";
        // About the size of a save document: a few hundred bytes of escaped JSON.
        body += R"({"content_key":")" + std::string(key) + R"(","content_value":"{\"account\":\"bench\",\"round\":)" +
                std::to_string(round) + R"(,\"Gold\":123456789,\"pad\":\")" + std::string(300, 'x') + R"(\"}"})";
    }
    return body + "]";
}

// Results of one connection. Only its own thread writes them and main reads them after the join,
// so they need no lock.
struct Worker {
    std::vector<int64_t> latenciesUs;
    int64_t errors = 0;
};

// Requests of one connection in one millisecond differ by their round (in the body or the
// query), so the server's replay guard tells them apart, as it does the game's.
httplib::Headers Signed(const Options& options, const std::string& body, const std::string& token) {
    // The signature covers `body`, so callers must send exactly the bytes they pass here; the GET
    // requests pass an empty string. The login has no token yet and leaves that header out.
    httplib::Headers headers{{std::string(nomlet::protocol::kSignatureHeader),
                              nomlet::protocol::Sign(options.appId, options.keyId, options.keySecret, body, NowMs())}};
    if (!token.empty()) headers.emplace(std::string(nomlet::protocol::kSessionTokenHeader), token);
    return headers;
}

// One connection's life: log in and store a first set of documents untimed (except in static
// mode), wait for the common `start`, then send requests one at a time until `end`.
void Run(const Options& options, int index, Clock::time_point start, Clock::time_point end, Worker& out) {
    httplib::Client client("127.0.0.1", options.ports[static_cast<size_t>(index) % options.ports.size()]);
    client.set_keep_alive(true);
    client.set_tcp_nodelay(true);
    client.set_connection_timeout(10, 0);
    client.set_read_timeout(30, 0);
    std::string token;
    if (options.mode != "static") {
        const std::string login = R"({"device":{"id":"bench-)" + std::to_string(index) + R"("}})";
        httplib::Result answer = client.Post("/kx/user/login", Signed(options, login, ""), login, "application/octet-stream");
        if (!answer || answer->status != 200) {
            // A failed login ends this connection with one error and no latencies; the others
            // carry on.
            ++out.errors;
            return;
        }
        token = nomlet::protocol::ReadMessage<nomlet::protocol::LoginRes>(answer->body)->SessionToken();
        // Stores round 0 of the documents before the timing, so that the reads of Game have
        // something to find; the timed rounds count from 1.
        const std::string docs = BulkBody(0);
        client.Post("/kx/user/me/text_storage/bulk", Signed(options, docs, token), docs, "application/octet-stream");
    }
    // Returns at once if the login took longer than the lead time, in which case this connection
    // simply joins late.
    std::this_thread::sleep_until(start);
    out.latenciesUs.reserve(100000);
    // The time is checked only before a request, so one sent just before `end` is still finished
    // and counted.
    for (int round = 1; Clock::now() < end; ++round) {
        const auto sent = Clock::now();
        const std::string path = "/kx/user/me/storage/Game?r=" + std::to_string(round);
        const std::string body = options.mode == "bulk" ? BulkBody(round) : std::string();
        httplib::Result answer = options.mode == "static" ? client.Get(options.path.c_str())
                                 : options.mode == "read"
                                     ? client.Get(path.c_str(), Signed(options, "", token))
                                     : client.Put("/kx/user/me/text_storage/bulk", Signed(options, body, token), body,
                                                  "application/octet-stream");
        // `sent` was taken before the body was built and signed, so the latency includes that
        // client-side work too.
        const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - sent).count();
        if (!answer || answer->status != 200) {
            ++out.errors;
            // No answer at all means the connection failed; the short pause keeps a dead server
            // from turning this into a busy loop. An HTTP error status is retried without a pause.
            if (!answer) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        out.latenciesUs.push_back(took);
    }
}

int SqliteBaseline(const std::string& file, double seconds) {
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK) return std::fprintf(stderr, "cannot open %s\n", file.c_str()), 1;
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; CREATE TABLE IF NOT EXISTS t (k INTEGER PRIMARY KEY, v TEXT);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* statement = nullptr;
    // The first execution inserts row 1 and later ones overwrite it, so the table stays at one row
    // however long the run.
    sqlite3_prepare_v2(db, "INSERT INTO t (k, v) VALUES (1, ?) ON CONFLICT (k) DO UPDATE SET v = excluded.v", -1, &statement, nullptr);
    const std::string value(400, 'x');
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    int64_t commits = 0;
    const auto start = Clock::now();
    while (Clock::now() < end) {
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        // SQLITE_STATIC makes SQLite use the string without copying it, so `value` must stay alive
        // and unchanged while bound.
        sqlite3_bind_text(statement, 1, value.c_str(), static_cast<int>(value.size()), SQLITE_STATIC);
        sqlite3_step(statement);
        // A stepped statement must be reset before it can be bound again in the next pass.
        sqlite3_reset(statement);
        if (sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) ++commits;
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("sqlite synchronous=FULL single-row transactions: %.0f per second\n", commits / elapsed);
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    std::string baseline;
    CLI::App app{"korvix-load: load for korvixd"};
    app.add_option("--ports", options.ports, "server ports (connections are spread over them)");
    app.add_option("--connections", options.connections);
    app.add_option("--seconds", options.seconds);
    app.add_option("--mode", options.mode, "read, bulk or static")->check(CLI::IsMember({"read", "bulk", "static"}));
    app.add_option("--path", options.path, "the path of --mode static");
    app.add_option("--app-id", options.appId);
    app.add_option("--key-id", options.keyId);
    app.add_option("--key-secret", options.keySecret);
    app.add_option("--sqlite-baseline", baseline, "measure SQLite's durable transactions in this file instead");
    CLI11_PARSE(app, argc, argv);
    if (!baseline.empty()) return SqliteBaseline(baseline, options.seconds);

    // Sized once, up front: the threads hold references to the elements, which growing the vector
    // would invalidate.
    std::vector<Worker> workers(static_cast<size_t>(options.connections));
    std::vector<std::thread> threads;
    // Every connection logs in first; the measured time starts after that.
    const auto begin = Clock::now() + std::chrono::milliseconds(500 + options.connections * 5);
    // The default 100 connections put `begin` 500 + 100 * 5 = 1000 ms ahead; the measured span is
    // counted from there, not from now.
    const auto end = begin + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.seconds));
    for (int i = 0; i < options.connections; ++i) {
        threads.emplace_back(Run, std::cref(options), i, begin, end, std::ref(workers[static_cast<size_t>(i)]));
    }
    for (std::thread& thread : threads) thread.join();
    std::vector<int64_t> all;
    int64_t errors = 0;
    for (const Worker& worker : workers) {
        all.insert(all.end(), worker.latenciesUs.begin(), worker.latenciesUs.end());
        errors += worker.errors;
    }
    std::sort(all.begin(), all.end());
    // Takes the sorted sample at index p * size, rounded down, and turns microseconds into
    // milliseconds: with 250 samples p99 is index 247. The minimum keeps the index inside the
    // vector, and no samples give 0.
    const auto percentile = [&](double p) { return all.empty() ? 0.0 : all[std::min(all.size() - 1, static_cast<size_t>(p * all.size()))] / 1000.0; };
    std::printf("%-6s connections=%d requests=%zu errors=%lld  %.0f req/s  p50 %.2f ms  p99 %.2f ms\n", options.mode.c_str(),
                options.connections, all.size(), static_cast<long long>(errors), all.size() / options.seconds, percentile(0.5),
                percentile(0.99));
    // Any failed login or request makes the exit status 2, so a calling script can notice it.
    return errors == 0 ? 0 : 2;
}
