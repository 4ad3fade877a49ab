#pragma once
// korvixd's settings: where it listens, which keys it accepts, its limits and its store. Read from
// the server's settings file (settings/korvixd.json by default) with environment overrides
// ("server.port" from NOMLET_SERVER_PORT); the signing keys come from a keys file of their own
// that only the server's user may read. No value of a secret is ever logged.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Result.h"
#include "protocol/PlatformIdentity.h"
#include "protocol/RequestSignature.h"
#include "server/IStore.h"
#include "server/RateLimiter.h"
#include "server/sql/SqlRunner.h"

namespace nomlet {
class Settings;
}

namespace nomlet::server {

struct ServerOptions {
    std::string host = "127.0.0.1";
    int port = 8080; // 0: any free port (tests)
    std::vector<protocol::SigningKey> keys;
    protocol::SignatureWindow window;
    int64_t sessionLifetimeMs = int64_t{30} * 24 * 3600 * 1000;
    size_t maxBodyBytes = size_t{1} << 20;
    int readTimeoutSeconds = 10;
    int writeTimeoutSeconds = 10;
    int keepAliveSeconds = 75;
    size_t keepAliveRequests = 100000;
    // Each open connection holds a thread while it is kept alive, so the pool is sized for the
    // connections the server should carry at once.
    size_t threads = 1100;
    int listenBacklog = 4096;
    RateLimit perAccount{50, 100};
    RateLimit perAddress{2000, 4000};
    size_t replayCapacity = 2000000;
    // Where replay keys are kept: in this process (one korvixd), or in the store, shared by every
    // korvixd over one database.
    bool replayInStore = false;
    // The playing-time status of an account the store has none for, and of a verified minor.
    PlayStatus defaultPlay;
    int32_t minorRemainSeconds = 3600;
    // The key TapTap identities are signed with (a secret, read from KorvixConfig::platformKeyFile):
    // a device login that is such an identity is accepted only when its digest, age and once-only
    // nonce check out, and then names the account of its union id. Empty: every such login is
    // refused; plain device ids (guests) are not affected.
    std::string platformKey;
    protocol::IdentityWindow identityWindow;
};

struct StoreConfig {
    std::string kind = "sqlite"; // or "postgres"
    std::filesystem::path sqliteFile;
    std::string postgresConnection; // secret: it may hold a password
    SqlRunnerOptions runner;
};

struct KorvixConfig {
    ServerOptions server;
    StoreConfig store;
    std::filesystem::path keysFile;
    std::filesystem::path platformKeyFile; // {"platformKey": ...}, owner-only; may be missing
};

// Reads every server.* setting; missing ones keep the defaults above. The keys are read from
// keysFile by the caller (ReadSigningKeys).
Result<KorvixConfig> ReadKorvixConfig(const Settings& settings);

// The keys file: a JSON array of {"appId", "keyId", "keySecret"}; its errors never quote a secret.
Result<std::vector<protocol::SigningKey>> ReadSigningKeys(const std::filesystem::path& file);
std::string WriteSigningKeys(const std::vector<protocol::SigningKey>& keys);

// Fills options.platformKey from config.platformKeyFile; a missing file leaves it empty (platform
// logins refused, with a warning); a file that cannot be read is an error.
Status LoadPlatformKey(KorvixConfig& config);

} // namespace nomlet::server
