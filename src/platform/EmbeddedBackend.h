#pragma once
// korvixd inside the game's process, for a game with no backend address configured: on loopback
// (a free port), its SQLite store in the data folder's "korvixd/", its signing key in
// "korvixd/keys.json" (owner-only, made at the first run). The server's own settings are the
// game settings' "server.*" (as korvixd reads them), with the address, port and threads of an
// embedded server. Serves on a thread of its own from Start to Stop.

#include <memory>
#include <thread>

#include "online/IBackendHost.h"

namespace nomlet {

namespace server {
class KorvixServer;
class SqlStore;
} // namespace server

class EmbeddedBackend final : public IBackendHost {
public:
    static constexpr const char* kFolder = "korvixd";
    static constexpr const char* kAppId = "NOMLETEMBEDDED01";

    EmbeddedBackend();
    ~EmbeddedBackend() override;

    Result<KorvixSettings> Start(const Settings& settings, const DataPaths& paths, KorvixSettings client) override;
    void Stop() override;
    bool Running() const { return server_ != nullptr; }
    int Port() const;

private:
    std::unique_ptr<server::SqlStore> store_;
    std::unique_ptr<server::KorvixServer> server_;
    std::thread serving_;
};

} // namespace nomlet
