#pragma once
// Owner of the game's configuration: the current Tables root and where table files come from.
// LoadAll builds a complete new root and only then replaces the current one; a failed load logs
// and returns the error and keeps the previous root. Main thread only, like everything that reads
// the tables.
//
// Lifetime: tables() is valid until the next successful LoadAll, SetTables or Reset. Code that
// keeps a record across those (a food in hand, say) holds SharedTables() or copies the record
// (a localized text as a std::string: a LocalizationData views its table's text).

#include <memory>
#include <string>

#include "config/TableLoader.h"
#include "config/Tables.h"
#include "engine/Result.h"

namespace nomlet {

class ConfigManager {
public:
    // The folder (or archive) the files are read from; before any call LoadAll fails.
    static void SetLoader(TableLoader loader);

    // Loads every table through Load(name) and installs the new root.
    static Status LoadAll();

    // The loader given to Tables: fetches the file `name` from the configured source. A missing
    // file logs "Failed to load config file: Gen/CfgData/<name>" and fails.
    static Result<std::string> Load(const std::string& name);

    static bool IsLoaded();
    // The current root; asking before a successful load is a programming error (logged, and the
    // process stops).
    static const Tables& tables();
    static std::shared_ptr<const Tables> SharedTables();

    // Installs a root built elsewhere (tests, tools); Reset drops the root and the loader.
    static void SetTables(std::shared_ptr<const Tables> tables);
    static void Reset();
};

} // namespace nomlet
