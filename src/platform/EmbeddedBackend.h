#pragma once
// korvixd inside the game's process, for a game with no backend address configured: on loopback
// (a free port), its SQLite store in the data folder's "korvixd/", its signing key in
// "korvixd/keys.json" (owner-only, made at the first run). The server's own settings are the
// game settings' "server.*" (as korvixd reads them), with the address, port and threads of an
// embedded server; platform identities are checked with the stand-in platform's key file.
// Serves on a thread of its own from Start to Stop, on the game's clock (FollowClock).
//
// The server is the module libnomlet-korvixd.so (platform/korvixd/, behind the C interface of
// platform/EmbeddedKorvixdApi.h), loaded by the first Start and kept loaded: a game that never
// starts it maps neither the module nor the HTTP server, SQLite and TLS libraries it needs. It is
// looked for beside the executable, then in the build's folder of programs.

#include <cstdint>
#include <filesystem>
#include <functional>

#include "online/IBackendHost.h"

namespace nomlet {

class EmbeddedBackend final : public IBackendHost {
public:
    static constexpr const char* kFolder = "korvixd";
    static constexpr const char* kModuleName = "libnomlet-korvixd.so";

    EmbeddedBackend();
    ~EmbeddedBackend() override;

    // The file of the key platform identities are signed with (made when missing, as the
    // stand-in platform makes it); asked at each Start.
    void SetPlatformKeyFile(std::function<std::filesystem::path()> file) { platformKeyFile_ = std::move(file); }

    Result<KorvixSettings> Start(const Settings& settings, const DataPaths& paths, KorvixSettings client) override;
    void Stop() override;
    void FollowClock(int64_t deviceUtcMs) override;
    bool Running() const { return server_ != nullptr; }
    int Port() const { return port_; }

private:
    void* server_ = nullptr; // the module's server while it runs
    int port_ = 0;
    std::function<std::filesystem::path()> platformKeyFile_;
    int64_t offsetMs_ = 0; // the game's clock minus the system's
};

} // namespace nomlet
