#pragma once
// A real korvixd on loopback for the game's tests: a KorvixServer over a SQLite store in a test
// folder, serving on a thread of its own. Stop and Start again keep the store and the port (a
// backend that goes away and comes back). Tests that use it link the server layer.

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "protocol/RequestSignature.h"
#include "server/KorvixServer.h"
#include "server/ServingThread.h"
#include "server/sqlite/SqliteStore.h"

namespace nomlet::test {

class LoopbackKorvix {
public:
    static inline const protocol::SigningKey kKey{"NOMLETTESTAPP001", "0123456789abcdef", "00112233445566778899aabbccddeeff"};

    explicit LoopbackKorvix(std::filesystem::path folder, std::string platformKey = {})
        : folder_(std::move(folder)), platformKey_(std::move(platformKey)) {}
    ~LoopbackKorvix() { Stop(); }
    LoopbackKorvix(const LoopbackKorvix&) = delete;
    LoopbackKorvix& operator=(const LoopbackKorvix&) = delete;

    Status Start() {
        if (server_) return Status::Ok();
        if (!store_) {
            std::filesystem::create_directories(folder_);
            auto store = server::SqliteStore::Open(folder_ / "korvixd.sqlite");
            if (!store) return store.error();
            store_ = std::move(store).value();
        }
        server::ServerOptions options;
        options.port = port_;
        options.keys = {kKey};
        options.threads = 8;
        // Stop waits for kept-alive connections to go quiet.
        options.keepAliveSeconds = 1;
        options.platformKey = platformKey_;
        server_ = std::make_unique<server::KorvixServer>(*store_, options);
        if (Status bound = server_->Bind(); !bound) {
            server_.reset();
            return bound;
        }
        port_ = server_->Port();
        serving_ = std::make_unique<server::ServingThread>(*server_);
        return Status::Ok();
    }
    void Stop() {
        serving_.reset();
        server_.reset();
    }

    int Port() const { return port_; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    server::SqlStore& Store() { return *store_; }
    // The game's settings that point it at this server.
    std::vector<std::pair<std::string, std::string>> GameSettings() const {
        return {{"backend.baseUrl", Url()}, {"backend.appId", kKey.appId}, {"backend.keyId", kKey.keyId}, {"backend.keySecret", kKey.keySecret}};
    }

private:
    std::filesystem::path folder_;
    std::string platformKey_;
    std::unique_ptr<server::SqlStore> store_;
    std::unique_ptr<server::KorvixServer> server_;
    std::unique_ptr<server::ServingThread> serving_;
    int port_ = 0;
};

} // namespace nomlet::test
