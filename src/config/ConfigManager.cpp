/*
 * Keeps the table source and the current Tables root in one process-wide state. SetLoader must
 * come before LoadAll, which passes Load to Tables::Load and installs the result only on success.
 * Readers then borrow the root through tables() or share it through SharedTables().
 */
#include "config/ConfigManager.h"

#include <cstdlib>

#include "engine/AtomicFile.h"
#include "engine/Log.h"

namespace nomlet {

namespace {
struct ConfigState {
    TableLoader loader;
    std::shared_ptr<const Tables> tables;
};

// Built on first use, so it does not depend on the initialization order of other statics.
ConfigState& State() {
    static ConfigState state;
    return state;
}
} // namespace

void ConfigManager::SetLoader(TableLoader loader) { State().loader = std::move(loader); }

Result<std::string> ConfigManager::Load(const std::string& name) {
    const TableLoader& loader = State().loader;
    if (!loader) return MakeError("no table source is configured");
    Result<std::string> bytes = loader(name);
    if (!bytes) {
        // A missing file gets the plain message; other errors add their reason.
        if (bytes.error().code == kFileMissing) {
            Log::Error("Failed to load config file: Gen/CfgData/{0}", name);
        } else {
            Log::Error("Failed to load config file: Gen/CfgData/{0} ({1})", name, bytes.message());
        }
    }
    return bytes;
}

Status ConfigManager::LoadAll() {
    Result<std::shared_ptr<const Tables>> loaded = Tables::Load(&ConfigManager::Load);
    if (!loaded) {
        // The previous root, if any, stays in place: a damaged file never leaves half a config.
        Log::Error("configuration not loaded: {0}", loaded.message());
        return loaded.status();
    }
    // The old root is freed here unless a SharedTables() holder still keeps it alive.
    State().tables = std::move(loaded).value();
    return Status::Ok();
}

bool ConfigManager::IsLoaded() { return State().tables != nullptr; }

const Tables& ConfigManager::tables() {
    if (!State().tables) {
        // A programming error in every build: nothing may read the tables before they are loaded.
        Log::Write(LogLevel::Error, "ConfigManager::tables() before the configuration was loaded");
        std::abort();
    }
    return *State().tables;
}

std::shared_ptr<const Tables> ConfigManager::SharedTables() { return State().tables; }

void ConfigManager::SetTables(std::shared_ptr<const Tables> tables) { State().tables = std::move(tables); }

void ConfigManager::Reset() {
    State().tables.reset();
    // Without a loader, Load fails until SetLoader is called again.
    State().loader = nullptr;
}

} // namespace nomlet
