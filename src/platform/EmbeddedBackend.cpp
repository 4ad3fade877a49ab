/*
 * Runs the korvixd server from a shared library inside this process and returns client settings
 * that point at it. Start opens the library, sends the game's settings as JSON text through a C
 * call and reads the port and keys from the JSON reply. Start, FollowClock and Stop share one
 * process-wide library, fetched through LoadModule, while the server pointer, port and clock
 * offset belong to the object. The offset can be set before Start, which sends it along, or
 * changed while the server runs.
 */
#include "platform/EmbeddedBackend.h"

#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/BoundedJson.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "platform/EmbeddedKorvixdApi.h"

namespace nomlet {

namespace fs = std::filesystem;

namespace {

struct Module {
    NomletKorvixdStart start = nullptr;
    NomletKorvixdFollowClock followClock = nullptr;
    NomletKorvixdStop stop = nullptr;
};

// Where the module may be: beside the running program (an installed game, and the build's own
// programs), then where the build puts it (the test programs run from elsewhere).
std::vector<fs::path> ModuleCandidates() {
    std::vector<fs::path> candidates;
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    // If the link cannot be read, this place is left out and the search goes on with the build's
    // folder, when one is compiled in.
    if (!error) candidates.push_back(self.parent_path() / EmbeddedBackend::kModuleName);
#ifdef NOMLET_KORVIXD_MODULE_DIR
    candidates.push_back(fs::path(NOMLET_KORVIXD_MODULE_DIR) / EmbeddedBackend::kModuleName);
#endif
    return candidates;
}

// Loaded once and kept: unloading a library whose threads may have run is never worth the risk.
Result<Module> LoadModule() {
    // The static keeps a failure as well as a success: a module missing at the first call stays
    // missing for the life of the process, even if the file turns up later.
    static const Result<Module> loaded = []() -> Result<Module> {
        std::string tried;
        for (const fs::path& candidate : ModuleCandidates()) {
            std::error_code error;
            // Only an absent file moves the search on. One that exists but cannot be loaded ends
            // it with an error, so a broken module beside the game is not hidden by another in the
            // build's folder.
            if (!fs::exists(candidate, error)) {
                tried += (tried.empty() ? "" : ", ") + candidate.string();
                continue;
            }
            // RTLD_NOW makes an unresolved symbol fail here instead of at some later call, and
            // RTLD_LOCAL keeps the module's symbols from being used to resolve those of libraries
            // loaded afterwards.
            void* handle = ::dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                const char* why = ::dlerror();
                return MakeError("the korvixd module " + candidate.string() + " could not be loaded: " + (why ? why : "?"));
            }
            Module module;
            module.start = reinterpret_cast<NomletKorvixdStart>(::dlsym(handle, NOMLET_KORVIXD_START));
            module.followClock = reinterpret_cast<NomletKorvixdFollowClock>(::dlsym(handle, NOMLET_KORVIXD_FOLLOW_CLOCK));
            module.stop = reinterpret_cast<NomletKorvixdStop>(::dlsym(handle, NOMLET_KORVIXD_STOP));
            if (!module.start || !module.followClock || !module.stop) {
                return MakeError("the korvixd module " + candidate.string() + " lacks its entry points");
            }
            return module;
        }
        return MakeError(std::string("the korvixd module ") + EmbeddedBackend::kModuleName + " is missing (looked for " + tried + ")");
    }();
    return loaded;
}

void WriteLog(int level, const char* line, size_t size) {
    // The line comes with its size and need not end in a null character. Levels other than 0 and 1
    // are written as errors.
    Log::Write(level == 0 ? LogLevel::Info : level == 1 ? LogLevel::Warning : LogLevel::Error, std::string_view(line, size));
}

int64_t SystemNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

} // namespace

void EmbeddedBackend::FollowClock(int64_t deviceUtcMs) {
    // With the device clock at 10000 ms and the system clock at 4000 ms the offset is 6000. It is
    // kept even when no server runs, so that the next Start can put it in its request.
    offsetMs_ = deviceUtcMs - SystemNowMs();
    if (server_) {
        if (Result<Module> module = LoadModule()) module->followClock(server_, offsetMs_);
    }
}

EmbeddedBackend::EmbeddedBackend() = default;
EmbeddedBackend::~EmbeddedBackend() { Stop(); }

Result<KorvixSettings> EmbeddedBackend::Start(const Settings& settings, const DataPaths& paths, KorvixSettings client) {
    // A second start would overwrite server_, and the first server could then no longer be
    // stopped.
    if (server_) return MakeError("korvixd already runs in the game");
    const fs::path folder = paths.Root() / kFolder;
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) return MakeError("cannot create " + folder.string() + ": " + error.message());
    // create_directories leaves the mode of an existing folder alone, so the mode is set at each
    // start and not just when the folder is made.
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);

    Result<Module> module = LoadModule();
    if (!module) return module.error();
    nlohmann::json request = {{"settings", settings.FileValues()}, {"folder", folder.string()}, {"offsetMs", offsetMs_}};
    if (platformKeyFile_) request["platformKeyFile"] = platformKeyFile_().string();
    const std::string text = request.dump();

    // Lives on this stack frame, so the module may use envContext and replyContext only until
    // start returns. The log function has no context and stays usable afterwards.
    struct Call {
        const Settings* settings;
        std::string reply;
    } call{&settings, {}};
    NomletKorvixdHost host{};
    host.log = WriteLog;
    host.logInfo = Log::Enabled() ? 1 : 0;
    host.envContext = &call;
    // Captures nothing, as only such a lambda converts to a C function pointer; the context
    // argument brings the Call back. The value dies when the lambda returns, so `answer` must copy
    // the text.
    host.env = [](void* context, const char* name, void (*answer)(void*, const char*, size_t), void* slot) {
        const Settings::EnvLookup& env = static_cast<Call*>(context)->settings->Environment();
        if (!env) return;
        if (std::optional<std::string> value = env(name)) answer(slot, value->data(), value->size());
    };
    host.replyContext = &call;
    host.reply = [](void* context, const char* json, size_t size) { static_cast<Call*>(context)->reply.assign(json, size); };
    void* server = module->start(text.data(), text.size(), &host);

    // Read before the server pointer is checked, since the reply also carries the error text of a
    // failed start. A server whose reply cannot be read is stopped, because nobody would know its
    // port.
    Result<nlohmann::json> reply = ParseBoundedJson(call.reply, "the korvixd module's reply");
    if (!reply) {
        if (server) module->stop(server);
        return reply.error();
    }
    if (!server) return MakeError(reply->value("error", std::string("korvixd did not start")));
    // Set only after every check has passed, so a failed Start leaves Running() false and can be
    // tried again.
    server_ = server;
    port_ = reply->value("port", 0);
    client.Domain = "http://127.0.0.1:" + std::to_string(port_);
    client.AppID = reply->value("appId", std::string());
    client.KeyID = reply->value("keyId", std::string());
    client.KeySecret = reply->value("keySecret", std::string());
    return client;
}

void EmbeddedBackend::Stop() {
    // Makes a repeated Stop harmless, such as the destructor's after an explicit one.
    if (!server_) return;
    if (Result<Module> module = LoadModule()) module->stop(server_);
    server_ = nullptr;
    port_ = 0;
}

} // namespace nomlet
