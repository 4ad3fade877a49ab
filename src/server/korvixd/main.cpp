// korvixd: the game's backend. "korvixd" serves; "korvixd admin ..." changes what it serves (gift
// cards, system messages, playing-time status, accounts, signing keys, the platform key) directly in the store.

#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <thread>

#include <CLI/CLI.hpp>

#include "engine/AtomicFile.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "server/Crypto.h"
#include "server/KorvixServer.h"
#include "server/ServerConfig.h"
#include "server/postgres/PostgresStore.h"
#include "server/sqlite/SqliteStore.h"

using namespace nomlet;
using namespace nomlet::server;

namespace {

// The server that OnSignal stops. A signal handler takes no context, hence the global; it is set
// only while Serve has a bound server and is null otherwise.
server::KorvixServer* gServer = nullptr;

void OnSignal(int) {
    if (gServer) gServer->Stop();
}

// Opens the store that config.kind names. For sqlite the data folder is made first, so a first run
// works on an empty disk; a folder that already exists is no error. The postgres branch returns
// before that and leaves the disk alone.
Result<std::unique_ptr<SqlStore>> OpenStore(const StoreConfig& config) {
    if (config.kind == "postgres") return PostgresStore::Open(config.postgresConnection, config.runner);
    std::error_code error;
    std::filesystem::create_directories(config.sqliteFile.parent_path(), error);
    if (error) return MakeError("korvixd: cannot create the data folder " + config.sqliteFile.parent_path().string() + ": " + error.message());
    return SqliteStore::Open(config.sqliteFile, config.runner);
}

// Returns the exit code 1, so that callers can print and leave in one statement: return Fail(...).
int Fail(const std::string& message) {
    std::fprintf(stderr, "korvixd: %s\n", message.c_str());
    return 1;
}

// Wall-clock Unix milliseconds, the same scale as the --effective-ms and --expires-ms options; a
// steady clock could not be compared with those.
int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Runs the server until it is stopped and returns the process's exit code. Everything that can
// fail is done before the watcher thread starts: returning while a std::thread is still joinable
// would end the process through std::terminate. `config` is a copy of its own, which the watcher
// refers to until it is joined.
int Serve(KorvixConfig config) {
    if (Status platform = LoadPlatformKey(config); !platform) return Fail(platform.message());
    // Copied after LoadPlatformKey, which writes into config.server; the other way round the
    // options would carry no platform key.
    ServerOptions options = config.server;
    Result<std::vector<protocol::SigningKey>> keys = ReadSigningKeys(config.keysFile);
    if (!keys) return Fail(keys.message() + " (create one with: korvixd admin rotate-key --app-id ID)");
    options.keys = std::move(keys).value();
    Result<std::unique_ptr<SqlStore>> store = OpenStore(config.store);
    if (!store) return Fail(store.message());
    // Declared after the store it refers to, so it is destroyed before the store.
    KorvixServer server(**store, options);
    // Binding apart from Run lets a port already in use end the start with a message and exit code
    // 1.
    if (Status bound = server.Bind(); !bound) return Fail(bound.message());
    // Set before the handlers are installed, so a handler that runs finds the server.
    gServer = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    // A rotation (korvixd admin rotate-key) rewrites the keys file; every process over it picks
    // the new keys up within seconds, without a restart.
    std::atomic<bool> serving{true};
    // Captures by reference the config, the server and the flag, so it must be joined before Serve
    // returns.
    std::thread watcher([&] {
        std::error_code error;
        auto seen = std::filesystem::last_write_time(config.keysFile, error);
        while (serving) {
            // Twenty naps of 100 ms make a look at the file about every two seconds, while a
            // shutdown waits for one nap and not for the whole interval.
            for (int i = 0; i < 20 && serving; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const auto now = std::filesystem::last_write_time(config.keysFile, error);
            // A file that cannot be looked at right now leaves the current keys in use, and the
            // next round tries again.
            if (error || now == seen) continue;
            // Remembered before the file is read, so a broken file is warned about once per change
            // and not every two seconds.
            seen = now;
            Result<std::vector<protocol::SigningKey>> reloaded = ReadSigningKeys(config.keysFile);
            // SetKeys is called only with a list that was read whole; a file that fails to parse
            // leaves the server's keys as they were.
            Status set = reloaded ? server.SetKeys(std::move(reloaded).value()) : Status(reloaded.error());
            if (set) Log::Info("korvixd: signing keys reloaded");
            else Log::Warning("korvixd: the signing keys were not reloaded: {0}", set.message());
        }
    });
    // The port comes from the server, as a configured port of 0 means that the system picked one.
    Log::Info("korvixd: listening on {0}:{1} ({2} store, {3} signing keys)", options.host, server.Port(), config.store.kind,
              options.keys.size());
    server.Run();
    // The flag must fall before the join, or the watcher would loop forever and join would never
    // return.
    serving = false;
    watcher.join();
    gServer = nullptr;
    Log::Info("korvixd: stopped");
    return 0;
}

} // namespace

// Parses the command line, then either serves or carries out one admin command. The variables
// bound to options are filled by reference during the parse, so they are declared before it and
// read only after it. Commands that touch only key files finish before the store is opened.
int main(int argc, char** argv) {
    CLI::App app{"korvixd: the game's backend"};
    std::string settingsFile = "settings/korvixd.json";
    app.add_option("--settings", settingsFile, "the server's settings file");

    CLI::App* admin = app.add_subcommand("admin", "change what korvixd serves");
    // Exactly one admin command per run; the chain of parsed() checks below relies on it.
    admin->require_subcommand(1);
    GiftCard card;
    int64_t cardExpires = 0;
    CLI::App* gift = admin->add_subcommand("gift-card", "create a gift card");
    gift->add_option("--code", card.code, "the code players type")->required();
    gift->add_option("--quota", card.quota, "claims in all (one per account)")->default_val(1);
    gift->add_option("--expires-ms", cardExpires, "Unix milliseconds after which it is refused (0: never)");
    gift->add_option("--description", card.description);
    gift->add_option("--detail", card.detail);

    SystemMessage message;
    CLI::App* messageCommand = admin->add_subcommand("message", "create a system message");
    messageCommand->add_option("--id", message.strategyId, "the id the game marks read")->required();
    messageCommand->add_option("--subject", message.subject)->required();
    messageCommand->add_option("--body", message.body)->required();
    messageCommand->add_option("--to", message.recipientScope, "one account's uid, or all")->default_val("all");
    messageCommand->add_option("--attachment", message.attachmentPath);
    messageCommand->add_option("--effective-ms", message.effectiveMs, "from when (Unix ms; default now)");
    messageCommand->add_option("--expires-ms", message.expiresMs, "until when (Unix ms; 0: never)");

    // Shared by play-status and deactivate, which cannot both be given in one run.
    std::string uid;
    PlayStatus play;
    CLI::App* playCommand = admin->add_subcommand("play-status", "set an account's playing-time status");
    playCommand->add_option("--uid", uid)->required();
    playCommand->add_option("--restrict", play.restrictType, "0 none, 1 limited to --remain, 2 refused")->required();
    playCommand->add_option("--remain", play.remainTime, "seconds of play left today");
    playCommand->add_option("--level", play.level);
    playCommand->add_flag("--verified", play.idVerified);
    playCommand->add_option("--description", play.description);

    std::string after;
    int32_t limit = 100;
    CLI::App* accounts = admin->add_subcommand("accounts", "list accounts");
    accounts->add_option("--after", after, "list from after this uid");
    accounts->add_option("--limit", limit)->default_val(100);

    CLI::App* deactivate = admin->add_subcommand("deactivate", "delete an account with everything of it");
    deactivate->add_option("--uid", uid)->required();

    std::string appId, retire;
    CLI::App* rotate = admin->add_subcommand("rotate-key", "add a fresh signing key to the keys file (or retire one)");
    rotate->add_option("--app-id", appId, "the app the new key signs for");
    rotate->add_option("--retire", retire, "remove this key id instead");

    admin->add_subcommand("platform-key", "make the platform key file (owner-only) when there is none");

    // On --help or a usage error this macro returns from main, so nothing below runs with
    // half-filled options.
    CLI11_PARSE(app, argc, argv);

    Result<Settings> settings = Settings::Load(settingsFile);
    if (!settings) return Fail(settings.message());
    Log::SetEnabled(!settings->Has("log.enabled") || settings->GetBool("log.enabled").value());
    Result<KorvixConfig> config = ReadKorvixConfig(*settings);
    if (!config) return Fail(config.message());
    if (!admin->parsed()) return Serve(*config);

    // Handled before OpenStore, as is rotate-key, so keys can be made while there is no database
    // yet.
    if (admin->got_subcommand("platform-key")) {
        Result<bool> made = protocol::CreatePlatformKeyFile(config->platformKeyFile);
        if (!made) return Fail(made.message());
        // False means the file was already there. That is still success, so a setup script can
        // repeat the command.
        std::printf(*made ? "made the platform key file %s\n" : "the platform key file %s exists; left as it is\n",
                    config->platformKeyFile.string().c_str());
        return 0;
    }

    if (rotate->parsed()) {
        std::vector<protocol::SigningKey> keys;
        // A missing file is the normal first run and starts an empty list. A file that exists but
        // cannot be read stops the command, since writing would replace its keys with the new one
        // alone.
        if (std::filesystem::exists(config->keysFile)) {
            Result<std::vector<protocol::SigningKey>> read = ReadSigningKeys(config->keysFile);
            if (!read) return Fail(read.message());
            keys = std::move(read).value();
        }
        // With --retire no key is added and --app-id is ignored.
        if (!retire.empty()) {
            const auto before = keys.size();
            std::erase_if(keys, [&](const protocol::SigningKey& key) { return key.keyId == retire; });
            if (keys.size() == before) return Fail("no signing key has the id " + retire);
            // ReadSigningKeys refuses an empty list, so korvixd could not start again. To replace
            // the only key A, add B first, then retire A.
            if (keys.empty()) return Fail("the last signing key cannot be retired");
        } else {
            if (appId.empty()) return Fail("rotate-key needs --app-id");
            Result<std::string> keyId = RandomHex(8);
            Result<std::string> secret = RandomHex(16);
            if (!keyId || !secret) return Fail("no random bytes for a key");
            keys.push_back({appId, *keyId, *secret});
            std::printf("added signing key %s (its secret is in %s)\n", keyId->c_str(), config->keysFile.string().c_str());
        }
        std::error_code error;
        std::filesystem::create_directories(config->keysFile.parent_path(), error);
        // The whole file is rewritten. Replacing it atomically matters because a running korvixd
        // may read it at any moment, and owner-only because it holds the secrets in the clear.
        if (Status written = WriteFileAtomically(config->keysFile, WriteSigningKeys(keys), FileMode::OwnerOnly); !written) {
            return Fail(written.message());
        }
        return 0;
    }

    Result<std::unique_ptr<SqlStore>> store = OpenStore(config->store);
    if (!store) return Fail(store.message());
    // Each branch that changes the store leaves its outcome here for the one check at the end; the
    // listing reports its own failure and leaves this Ok.
    Status done = Status::Ok();
    if (gift->parsed()) {
        card.expiresMs = cardExpires;
        done = (*store)->CreateGiftCard(card, NowMs());
    } else if (messageCommand->parsed()) {
        // 0 stands for "now", so an explicit --effective-ms 0 gives the current time as well.
        if (message.effectiveMs == 0) message.effectiveMs = NowMs();
        Result<std::string> id = RandomHex(8);
        if (!id) return Fail(id.message());
        // Random for each message, and separate from strategyId, which is what --id sets.
        message.messageId = *id;
        done = (*store)->CreateSystemMessage(message);
    } else if (playCommand->parsed()) {
        done = (*store)->SetPlayStatus(uid, play);
    } else if (deactivate->parsed()) {
        done = (*store)->DeleteAccount(uid);
    } else if (accounts->parsed()) {
        Result<std::vector<AccountSummary>> listed = (*store)->ListAccounts(after, limit);
        if (!listed) return Fail(listed.message());
        for (const AccountSummary& account : *listed) {
            std::string links;
            // Platforms joined by commas, as in "a,b"; an account without links prints an empty
            // value.
            for (const SocialLink& link : account.links) links += (links.empty() ? "" : ",") + link.platform;
            std::printf("%s created_ms=%lld entries=%d links=%s\n", account.uid.c_str(), static_cast<long long>(account.createdMs),
                        account.entries, links.c_str());
        }
    }
    if (!done) return Fail(done.message());
    return 0;
}
