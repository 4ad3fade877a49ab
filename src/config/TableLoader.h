#pragma once
// Where table files come from: a function from a table's file name ("tbage") to the file's bytes.
// The game's start-up chooses the source (a folder of table files now, the "gen/cfgdata" asset
// bundle later); the tables themselves never know which one they read.

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "engine/Result.h"

namespace nomlet {

using TableLoader = std::function<Result<std::string>(const std::string& name)>;

// Reads "<dir>/<name>"; a missing file fails with code kFileMissing (engine/AtomicFile.h). Names
// that are not plain file names are refused.
TableLoader DirectoryTableLoader(std::filesystem::path dir);

// Serves copies of files held in memory (tests, benchmarks, tools).
TableLoader MemoryTableLoader(std::map<std::string, std::string, std::less<>> files);

} // namespace nomlet
