// korvixd inside the game's process, as the module libnomlet-korvixd.so (platform/EmbeddedKorvixdApi.h):
// on loopback (a free port), its SQLite store and signing key in the folder it is given, served on
// a thread of its own from start to stop, on the game's clock.

#include <atomic>
#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "engine/BoundedJson.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "platform/EmbeddedKorvixdApi.h"
#include "protocol/PlatformIdentity.h"
#include "server/Crypto.h"
#include "server/KorvixServer.h"
#include "server/ServerConfig.h"
#include "server/ServingThread.h"
#include "server/sqlite/SqliteStore.h"

namespace nomlet {

namespace fs = std::filesystem;

namespace {

constexpr size_t kEmbeddedThreads = 8; // one game's requests
// Written into the key file at the first run; changing it here leaves an existing file's id as it
// is.
constexpr const char* kAppId = "NOMLETEMBEDDED01";

// The key the game signs with, made at the first run and kept for the next.
Result<std::vector<protocol::SigningKey>> KeysOf(const fs::path& file) {
    std::error_code error;
    if (!fs::exists(file, error)) {
        Result<std::string> keyId = server::RandomHex(8);
        Result<std::string> secret = server::RandomHex(16);
        if (!keyId || !secret) return MakeError("no random bytes for a signing key");
        const std::vector<protocol::SigningKey> made{{kAppId, *keyId, *secret}};
        // The file holds the signing secret in readable form, hence the owner-only mode.
        if (Status written = WriteFileAtomically(file, server::WriteSigningKeys(made), FileMode::OwnerOnly); !written) {
            return MakeError("the signing key could not be stored: " + written.message());
        }
    }
    // A key just made is read back from the file as well, so the first run and later ones take the
    // same path.
    return server::ReadSigningKeys(file);
}

int64_t SystemNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Destroyed in reverse order: serving stops first, then the server, then its store.
struct Served {
    std::atomic<int64_t> offsetMs{0}; // the game's clock minus the system's; read by the server's threads
    std::unique_ptr<server::SqlStore> store;
    std::unique_ptr<server::KorvixServer> server;
    std::unique_ptr<server::ServingThread> serving;
};

// The module's log lines go to the game's log.
void ForwardLog(const NomletKorvixdHost& host) {
    Log::SetEnabled(host.logInfo != 0);
    auto write = host.log;
    // The sink outlives this call, so it captures a copy of the function pointer and not the
    // caller's host struct. The length goes along because a string_view need not end in a zero
    // byte.
    Log::SetSink([write](LogLevel level, std::string_view line) {
        write(level == LogLevel::Info ? 0 : level == LogLevel::Warning ? 1 : 2, line.data(), line.size());
    });
}

// Wraps the host's C lookup as a Settings lookup. The host hands the text to a callback, which
// must be a plain function pointer and so cannot capture; the result slot travels as a void
// pointer instead. If the callback is not called, the variable counts as unset.
Settings::EnvLookup EnvOf(const NomletKorvixdHost& host) {
    if (!host.env) return {};
    return [env = host.env, context = host.envContext](const std::string& name) -> std::optional<std::string> {
        std::optional<std::string> value;
        env(context, name.c_str(),
            [](void* slot, const char* text, size_t size) { static_cast<std::optional<std::string>*>(slot)->emplace(text, size); },
            &value);
        return value;
    };
}

// Brings the server up and fills the reply only after the port is bound. A failure on the way
// returns an error, and the unique_ptr tears down whatever was built. Missing or mistyped request
// fields throw out of here and are caught in nomlet_korvixd_start.
Result<std::unique_ptr<Served>> Start(const nlohmann::json& request, const NomletKorvixdHost& host, nlohmann::json& reply) {
    const fs::path folder = request.at("folder").get<std::string>();
    const Settings settings(request.at("settings"), EnvOf(host));
    Result<server::KorvixConfig> config = server::ReadKorvixConfig(settings);
    if (!config) return MakeError("server settings: " + config.message());
    if (request.contains("platformKeyFile")) {
        // A path in the request wins over the one from the settings, and must be in place before
        // LoadPlatformKey reads the config.
        config->platformKeyFile = request["platformKeyFile"].get<std::string>();
        if (Result<bool> made = protocol::CreatePlatformKeyFile(config->platformKeyFile); !made) return made.error();
    }
    if (Status platform = server::LoadPlatformKey(*config); !platform) return platform.error();
    Result<std::vector<protocol::SigningKey>> keys = KeysOf(folder / "keys.json");
    if (!keys) return keys.error();
    server::ServerOptions options = config->server;
    // These assignments come after the copy of config->server, so they override whatever the
    // settings say. Port 0 lets the system pick a free port.
    options.host = "127.0.0.1";
    options.port = 0;
    options.threads = kEmbeddedThreads;
    // Stopping waits for kept-alive connections to go quiet: the game's own are short.
    options.keepAliveSeconds = 2;
    options.keys = *keys;

    auto served = std::make_unique<Served>();
    // Set before the server exists, so its first look at the clock already sees the game's time.
    served->offsetMs = request.value("offsetMs", int64_t{0});
    Result<std::unique_ptr<server::SqlStore>> store = server::SqliteStore::Open(folder / "korvixd.sqlite", config->store.runner);
    if (!store) return store.error();
    served->store = std::move(store).value();
    // The clock lambda keeps this raw pointer. It stays valid when the unique_ptr is moved or
    // released, because the Served object itself does not move.
    Served* self = served.get();
    served->server = std::make_unique<server::KorvixServer>(*served->store, options, nullptr,
                                                            [self] { return SystemNowMs() + self->offsetMs.load(); });
    // Has to precede both the serving thread and the Port() call below, which reports the port
    // actually chosen.
    if (Status bound = served->server->Bind(); !bound) return bound.error();
    served->serving = std::make_unique<server::ServingThread>(*served->server);
    // The game signs with the first key in the file, while the server is given the whole list.
    const protocol::SigningKey& key = keys->front();
    reply = {{"port", served->server->Port()}, {"appId", key.appId}, {"keyId", key.keyId}, {"keySecret", key.keySecret}};
    return served;
}

void Reply(const NomletKorvixdHost& host, const nlohmann::json& reply) {
    const std::string text = reply.dump();
    // The text is a local string, so the host must copy it before its callback returns.
    host.reply(host.replyContext, text.data(), text.size());
}

} // namespace

} // namespace nomlet

// Returns a handle the caller owns and must give to nomlet_korvixd_stop, or null after an error
// reply. Exceptions are turned into replies here because they must not cross the C boundary.
extern "C" __attribute__((visibility("default"))) void* nomlet_korvixd_start(const char* request, size_t size, const NomletKorvixdHost* host) {
    using namespace nomlet;
    try {
        ForwardLog(*host);
        Result<nlohmann::json> parsed = ParseBoundedJson(std::string_view(request, size), "the game's request");
        if (!parsed) {
            Reply(*host, {{"error", parsed.message()}});
            return nullptr;
        }
        nlohmann::json reply;
        Result<std::unique_ptr<Served>> started = Start(*parsed, *host, reply);
        if (!started) {
            Reply(*host, {{"error", started.message()}});
            return nullptr;
        }
        // Sent while the unique_ptr still owns the server, so an exception here stops it again
        // instead of leaking it.
        Reply(*host, reply);
        return std::move(started).value().release();
    } catch (const std::exception& e) {
        Reply(*host, {{"error", std::string("korvixd did not start: ") + e.what()}});
        return nullptr;
    }
}

// May be called while requests are served, since the offset is atomic. With a system time of
// 1,000,000 ms, an offset of -60,000 makes the server read 940,000.
extern "C" __attribute__((visibility("default"))) void nomlet_korvixd_follow_clock(void* server, int64_t offsetMs) {
    static_cast<nomlet::Served*>(server)->offsetMs.store(offsetMs);
}

// The handle is dead afterwards, for nomlet_korvixd_follow_clock too; null does nothing.
extern "C" __attribute__((visibility("default"))) void nomlet_korvixd_stop(void* server) { delete static_cast<nomlet::Served*>(server); }
