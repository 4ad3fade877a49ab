#include "platform/EmbeddedBackend.h"

#include <chrono>
#include <filesystem>

#include "engine/AtomicFile.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "protocol/PlatformIdentity.h"
#include "server/Crypto.h"
#include "server/KorvixServer.h"
#include "server/ServerConfig.h"
#include "server/sqlite/SqliteStore.h"

namespace nomlet {

namespace fs = std::filesystem;

namespace {
constexpr size_t kEmbeddedThreads = 8; // one game's requests

// The key the game signs with, made at the first run and kept for the next.
Result<std::vector<protocol::SigningKey>> KeysOf(const fs::path& file) {
    std::error_code error;
    if (!fs::exists(file, error)) {
        Result<std::string> keyId = server::RandomHex(8);
        Result<std::string> secret = server::RandomHex(16);
        if (!keyId || !secret) return MakeError("no random bytes for a signing key");
        const std::vector<protocol::SigningKey> made{{EmbeddedBackend::kAppId, *keyId, *secret}};
        if (Status written = WriteFileAtomically(file, server::WriteSigningKeys(made), FileMode::OwnerOnly); !written) {
            return MakeError("the signing key could not be stored: " + written.message());
        }
    }
    return server::ReadSigningKeys(file);
}
int64_t SystemNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}
} // namespace

void EmbeddedBackend::FollowClock(int64_t deviceUtcMs) { offsetMs_.store(deviceUtcMs - SystemNowMs()); }

EmbeddedBackend::EmbeddedBackend() = default;
EmbeddedBackend::~EmbeddedBackend() { Stop(); }

int EmbeddedBackend::Port() const { return server_ ? server_->Port() : 0; }

Result<KorvixSettings> EmbeddedBackend::Start(const Settings& settings, const DataPaths& paths, KorvixSettings client) {
    if (server_) return MakeError("korvixd already runs in the game");
    const fs::path folder = paths.Root() / kFolder;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return MakeError("cannot create " + folder.string() + ": " + error.message());
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);

    Result<server::KorvixConfig> config = server::ReadKorvixConfig(settings);
    if (!config) return MakeError("server settings: " + config.message());
    if (platformKeyFile_) {
        config->platformKeyFile = platformKeyFile_();
        if (Result<bool> made = protocol::CreatePlatformKeyFile(config->platformKeyFile); !made) return made.error();
    }
    if (Status platform = server::LoadPlatformKey(*config); !platform) return platform.error();
    Result<std::vector<protocol::SigningKey>> keys = KeysOf(folder / "keys.json");
    if (!keys) return keys.error();
    server::ServerOptions options = config->server;
    options.host = "127.0.0.1";
    options.port = 0;
    options.threads = kEmbeddedThreads;
    // Stopping waits for kept-alive connections to go quiet: the game's own are short.
    options.keepAliveSeconds = 2;
    options.keys = *keys;

    Result<std::unique_ptr<server::SqlStore>> store = server::SqliteStore::Open(folder / "korvixd.sqlite", config->store.runner);
    if (!store) return store.error();
    store_ = std::move(store).value();
    server_ = std::make_unique<server::KorvixServer>(*store_, options, nullptr, [this] { return SystemNowMs() + offsetMs_.load(); });
    if (Status bound = server_->Bind(); !bound) {
        server_.reset();
        store_.reset();
        return bound.error();
    }
    served_ = false;
    serving_ = std::thread([this, server = server_.get()] {
        server->Run();
        served_ = true;
    });

    const protocol::SigningKey& key = keys->front();
    client.Domain = "http://127.0.0.1:" + std::to_string(server_->Port());
    client.AppID = key.appId;
    client.KeyID = key.keyId;
    client.KeySecret = key.keySecret;
    return client;
}

void EmbeddedBackend::Stop() {
    if (!server_) return;
    // A stop that comes before the serving thread listens is missed: asked until it ends.
    while (!served_) {
        server_->Stop();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (serving_.joinable()) serving_.join();
    server_.reset();
    store_.reset();
}

} // namespace nomlet
