/*
 * Turns a settings object into the configuration korvixd runs with, and reads and writes the two
 * kinds of key material kept outside it. ReadKorvixConfig goes first, since it fixes the paths of
 * the keys file and the platform key file; ReadSigningKeys and LoadPlatformKey then work from
 * those paths. Each reader checks ranges and allowed words as it goes and returns the first error
 * it meets, so a caller gets either a whole configuration or a message. WriteSigningKeys produces
 * the text that ReadSigningKeys accepts.
 */
#include "server/ServerConfig.h"

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "engine/BoundedJson.h"
#include "engine/Log.h"
#include "engine/Settings.h"

namespace nomlet::server {

namespace {

// A whole-number setting within [low, high], or `fallback` when absent.
Result<int64_t> Number(const Settings& settings, std::string_view key, int64_t fallback, int64_t low, int64_t high) {
    // The fallback goes back before the range check, so a default outside [low, high] would pass
    // unnoticed; keep defaults and ranges in step.
    if (!settings.Has(key)) return fallback;
    Result<int64_t> value = settings.GetInt(key);
    if (!value) return value.error();
    if (*value < low || *value > high) {
        return MakeError("setting " + std::string(key) + " must be from " + std::to_string(low) + " to " + std::to_string(high));
    }
    return *value;
}

// A string setting, or `fallback` when absent. A setting that is present but cannot be read as a
// string is an error and does not fall back.
Result<std::string> Text(const Settings& settings, std::string_view key, std::string fallback) {
    if (!settings.Has(key)) return fallback;
    return settings.GetString(key);
}

// Reads the pair `prefix`.perSecond and `prefix`.burst, each falling back by itself: with only
// "server.rate.account.burst" set to 200, the default {50, 100} becomes {50, 200}. Both are whole
// numbers, so a fraction in a default would be cut off here. The rate may be 0, the burst must be
// at least 1.
Result<RateLimit> Limit(const Settings& settings, std::string_view prefix, RateLimit fallback) {
    const std::string base(prefix);
    Result<int64_t> rate = Number(settings, base + ".perSecond", static_cast<int64_t>(fallback.perSecond), 0, 1000000);
    if (!rate) return rate.error();
    Result<int64_t> burst = Number(settings, base + ".burst", static_cast<int64_t>(fallback.burst), 1, 10000000);
    if (!burst) return burst.error();
    return RateLimit{static_cast<double>(*rate), static_cast<double>(*burst)};
}

} // namespace

// One bad entry refuses the whole file, so a caller never gets a partial key list. Errors name the
// file, the entry's index or the key id, and leave the secret out.
Result<std::vector<protocol::SigningKey>> ReadSigningKeys(const std::filesystem::path& file) {
    Result<std::string> text = ReadWholeFile(file, 1 << 20);
    if (!text) return MakeError("signing keys: " + text.message());
    Result<nlohmann::json> parsed = ParseBoundedJson(*text, "signing keys " + file.string(), JsonLimits{1 << 20, 4});
    if (!parsed) return parsed.error();
    if (!parsed->is_array()) return MakeError("signing keys " + file.string() + ": expected a JSON array");
    std::vector<protocol::SigningKey> keys;
    for (size_t i = 0; i < parsed->size(); ++i) {
        const nlohmann::json& entry = (*parsed)[i];
        // A missing name, a value that is not a string and an entry that is not an object come
        // back as an empty string, so the one check for empty fields below covers them all.
        const auto text = [&](const char* name) -> std::string {
            auto found = entry.is_object() ? entry.find(name) : entry.end();
            return entry.is_object() && found != entry.end() && found->is_string() ? found->get<std::string>() : std::string();
        };
        protocol::SigningKey key{text("appId"), text("keyId"), text("keySecret")};
        if (key.appId.empty() || key.keyId.empty() || key.keySecret.empty()) {
            return MakeError("signing keys " + file.string() + ": entry " + std::to_string(i) + " needs appId, keyId and keySecret");
        }
        // Key ids must be unique across the whole file, even between different appIds. The scan is
        // quadratic, which is fine for the short lists a file of at most 1 MiB is meant to hold.
        for (const protocol::SigningKey& other : keys) {
            if (other.keyId == key.keyId) return MakeError("signing keys " + file.string() + ": key id " + key.keyId + " comes twice");
        }
        keys.push_back(std::move(key));
    }
    // An empty array is refused too, which is why the admin command will not retire the last key.
    if (keys.empty()) return MakeError("signing keys " + file.string() + ": no key");
    return keys;
}

// The ordered JSON type keeps appId, keyId, keySecret in this order in the output. The text holds
// the secrets in the clear, so whoever stores it must restrict who can read the file.
std::string WriteSigningKeys(const std::vector<protocol::SigningKey>& keys) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (const protocol::SigningKey& key : keys) out.push_back({{"appId", key.appId}, {"keyId", key.keyId}, {"keySecret", key.keySecret}});
    return out.dump(2) + "\n";
}

// Starts from the defaults in the structs and overwrites what the settings name. The signing keys
// and the platform key stay empty here, as only their file paths are set.
Result<KorvixConfig> ReadKorvixConfig(const Settings& settings) {
    KorvixConfig config;
    ServerOptions& server = config.server;
    Result<std::string> host = Text(settings, "server.host", server.host);
    if (!host) return host.error();
    server.host = *host;
    Result<int64_t> port = Number(settings, "server.port", server.port, 0, 65535);
    if (!port) return port.error();
    server.port = static_cast<int>(*port);
    // Without this setting the default window stays as it is.
    if (settings.Has(protocol::SignatureWindow::kSetting)) {
        Result<protocol::SignatureWindow> window = protocol::SignatureWindow::FromSettings(settings);
        if (!window) return window.error();
        server.window = *window;
    }
    // One row for each whole-number setting: its name, the variable holding the default and later
    // the result, and the inclusive range. The variables are int64_t copies because the options
    // have different types; a new setting needs its copy, its row and its line writing it back.
    struct Field {
        const char* key;
        int64_t* out;
        int64_t low, high;
    };
    // Converted to the unit of the setting, so the default of 30 days in milliseconds becomes 30
    // and serves as the fallback in the loop.
    int64_t sessionDays = server.sessionLifetimeMs / (24 * 3600 * 1000);
    int64_t maxBody = static_cast<int64_t>(server.maxBodyBytes);
    int64_t readTimeout = server.readTimeoutSeconds, writeTimeout = server.writeTimeoutSeconds;
    int64_t keepAlive = server.keepAliveSeconds, keepAliveRequests = static_cast<int64_t>(server.keepAliveRequests);
    int64_t threads = static_cast<int64_t>(server.threads), backlog = server.listenBacklog;
    int64_t replay = static_cast<int64_t>(server.replayCapacity), minorSeconds = server.minorRemainSeconds;
    int64_t identityAge = server.identityWindow.maxAgeMs / 1000;
    int64_t readers = static_cast<int64_t>(config.store.runner.readers);
    int64_t committers = static_cast<int64_t>(config.store.runner.committers);
    int64_t maxGroup = static_cast<int64_t>(config.store.runner.maxGroup);
    for (const Field& field : {
             Field{"server.sessionDays", &sessionDays, 1, 3650},
             Field{"server.maxBodyBytes", &maxBody, 1024, 64 << 20},
             Field{"server.readTimeoutSeconds", &readTimeout, 1, 3600},
             Field{"server.writeTimeoutSeconds", &writeTimeout, 1, 3600},
             Field{"server.keepAliveSeconds", &keepAlive, 1, 3600},
             Field{"server.keepAliveRequests", &keepAliveRequests, 1, 100000000},
             Field{"server.threads", &threads, 1, 100000},
             Field{"server.listenBacklog", &backlog, 1, 65535},
             Field{"server.replayCapacity", &replay, 1000, 100000000},
             Field{"server.minorRemainSeconds", &minorSeconds, 0, 86400},
             Field{"server.platformIdentityMaxAgeSeconds", &identityAge, 10, 86400},
             Field{"server.store.readers", &readers, 1, 1024},
             Field{"server.store.committers", &committers, 1, 256},
             Field{"server.store.maxGroup", &maxGroup, 1, 100000},
         }) {
        // The variable is both fallback and target, so an absent setting writes its own default
        // back.
        Result<int64_t> value = Number(settings, field.key, *field.out, field.low, field.high);
        if (!value) return value.error();
        *field.out = *value;
    }
    // Back from days to milliseconds in 64 bits: the upper limit of 3650 days gives 315360000000,
    // too much for a 32-bit int. The narrowing casts below rely on the ranges checked in the loop.
    server.sessionLifetimeMs = sessionDays * 24 * 3600 * 1000;
    server.maxBodyBytes = static_cast<size_t>(maxBody);
    server.readTimeoutSeconds = static_cast<int>(readTimeout);
    server.writeTimeoutSeconds = static_cast<int>(writeTimeout);
    server.keepAliveSeconds = static_cast<int>(keepAlive);
    server.keepAliveRequests = static_cast<size_t>(keepAliveRequests);
    server.threads = static_cast<size_t>(threads);
    server.listenBacklog = static_cast<int>(backlog);
    server.replayCapacity = static_cast<size_t>(replay);
    server.minorRemainSeconds = static_cast<int32_t>(minorSeconds);
    server.identityWindow.maxAgeMs = identityAge * 1000;
    config.store.runner.readers = static_cast<size_t>(readers);
    config.store.runner.committers = static_cast<size_t>(committers);
    config.store.runner.maxGroup = static_cast<size_t>(maxGroup);
    if (settings.Has("server.store.groupCommit")) {
        Result<bool> group = settings.GetBool("server.store.groupCommit");
        if (!group) return group.error();
        config.store.runner.groupCommit = *group;
    }
    Result<std::string> guard = Text(settings, "server.replayGuard", "memory");
    if (!guard) return guard.error();
    // Other words are refused, so a misspelt "store" cannot quietly leave each process with its
    // own replay memory.
    if (*guard != "memory" && *guard != "store") return MakeError("setting server.replayGuard must be memory or store");
    server.replayInStore = *guard == "store";
    Result<RateLimit> perAccount = Limit(settings, "server.rate.account", server.perAccount);
    if (!perAccount) return perAccount.error();
    server.perAccount = *perAccount;
    Result<RateLimit> perAddress = Limit(settings, "server.rate.address", server.perAddress);
    if (!perAddress) return perAddress.error();
    server.perAddress = *perAddress;

    Result<std::string> dataDir = Text(settings, "server.dataDir", "korvixd-data");
    if (!dataDir) return dataDir.error();
    Result<std::string> kind = Text(settings, "server.store.kind", "sqlite");
    if (!kind) return kind.error();
    if (*kind != "sqlite" && *kind != "postgres") return MakeError("setting server.store.kind must be sqlite or postgres");
    config.store.kind = *kind;
    // Set for either kind, though OpenStore looks at it only for sqlite.
    config.store.sqliteFile = std::filesystem::path(*dataDir) / "korvixd.db";
    // Read only for postgres, so a sqlite setup needs no connection secret.
    if (*kind == "postgres") {
        Result<std::string> connection = settings.GetString("server.postgres.connectionSecret");
        if (!connection) return connection.error();
        config.store.postgresConnection = *connection;
    }
    // The default follows server.dataDir: with "/srv/k" it is "/srv/k/signing-keys.json". An
    // explicit path is taken as given and not placed under the data folder.
    Result<std::string> keysFile = Text(settings, "server.keysFile", (std::filesystem::path(*dataDir) / "signing-keys.json").string());
    if (!keysFile) return keysFile.error();
    config.keysFile = *keysFile;
    Result<std::string> platformKeyFile =
        Text(settings, "server.platformKeyFile", (std::filesystem::path(*dataDir) / "platform-key.json").string());
    if (!platformKeyFile) return platformKeyFile.error();
    config.platformKeyFile = *platformKeyFile;
    return config;
}

// Needs platformKeyFile, so it runs after ReadKorvixConfig, and before anyone copies
// config.server, or the copy lacks the key.
Status LoadPlatformKey(KorvixConfig& config) {
    Result<std::string> key = protocol::ReadPlatformKey(config.platformKeyFile);
    // Only a missing file is tolerated. Other failures go back to the caller, so a damaged key
    // file stops the start instead of quietly turning platform logins off.
    if (!key && key.error().code == kFileMissing) {
        Log::Warning("korvixd: no platform key at {0}: TapTap logins are refused (create it with: korvixd admin platform-key)",
                     config.platformKeyFile.string());
        config.server.platformKey.clear();
        return Status::Ok();
    }
    if (!key) return key.error();
    config.server.platformKey = std::move(key).value();
    return Status::Ok();
}

} // namespace nomlet::server
