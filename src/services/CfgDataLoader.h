#pragma once
// The configuration tables out of the bundle "gen/cfgdata", where the build packs the compiled
// table files (entries "tbage", "tbfood", ...).
//
//   ConfigManager::SetLoader(CfgDataTableLoader());      // any time; loads synchronously
//   Status loaded = co_await LoadConfigFromBundle();     // in a task: one read, then unloaded

#include <string_view>

#include "config/TableLoader.h"
#include "engine/Result.h"
#include "engine/Task.h"
#include "services/AssetBundle.h"

namespace nomlet {

inline constexpr std::string_view kCfgDataBundle = "gen/cfgdata";

// Serves the table entries of one bundle. A table the bundle lacks fails with kFileMissing, so
// ConfigManager logs "Failed to load config file: Gen/CfgData/<name>".
TableLoader BundleTableLoader(BundlePtr bundle);

// A loader over "gen/cfgdata": it uses the bundle when AssetManager has it loaded and otherwise
// reads the bundle file (through AssetManager's bundle source) for each table it is asked for,
// keeping nothing afterwards. A missing or damaged bundle fails every table with its reason.
TableLoader CfgDataTableLoader();

// Builds the tables from one read of "gen/cfgdata" (the loaded bundle when AssetManager has it),
// then leaves CfgDataTableLoader as the loader for later loads: the start-up's synchronous load,
// which would otherwise read and index the bundle file once per table. The tables stay as they
// were when anything fails.
Status LoadConfigNow();

// Loads "gen/cfgdata" through AssetManager, builds the tables from it with ConfigManager::LoadAll,
// then unloads the bundle and leaves CfgDataTableLoader as the loader for later loads. The tables
// stay as they were when anything fails.
Task<Status> LoadConfigFromBundle();

} // namespace nomlet
