#pragma once
// korvixd inside the game's process, for a game with no backend address configured: on loopback
// (a free port), its SQLite store in the data folder's "korvixd/", its signing key in
// "korvixd/keys.json" (owner-only, made at the first run). The server's own settings are the
// game settings' "server.*" (as korvixd reads them), with the address, port and threads of an
// embedded server; platform identities are checked with the stand-in platform's key file.
// Serves on a thread of its own from Start to Stop, on the game's clock (FollowClock).

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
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

    // The file of the key platform identities are signed with (made when missing, as the
    // stand-in platform makes it); asked at each Start.
    void SetPlatformKeyFile(std::function<std::filesystem::path()> file) { platformKeyFile_ = std::move(file); }

    Result<KorvixSettings> Start(const Settings& settings, const DataPaths& paths, KorvixSettings client) override;
    void Stop() override;
    void FollowClock(int64_t deviceUtcMs) override;
    bool Running() const { return server_ != nullptr; }
    int Port() const;

private:
    std::unique_ptr<server::SqlStore> store_;
    std::unique_ptr<server::KorvixServer> server_;
    std::thread serving_;
    std::atomic<bool> served_{true}; // the serving thread has left Run (or never ran)
    std::function<std::filesystem::path()> platformKeyFile_;
    std::atomic<int64_t> offsetMs_{0}; // the game's clock minus the system's; read by the server's threads
};

} // namespace nomlet
