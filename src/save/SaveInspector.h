#pragma once
// Reading and writing a data directory's save files from outside the game, for support and
// tests: the state of every file, a document's text, export of every document to one JSON file
// and import back, and a check for damaged files. Backs the nomlet-save tool; never run it on a
// folder the game is writing at the same moment.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"
#include "save/SaveStore.h"

namespace nomlet {

struct SaveFileInfo {
    std::string key;
    bool exists = false;
    uintmax_t size = 0;                                    // bytes on disk
    std::optional<std::filesystem::file_time_type> modified;
    std::optional<std::string> account;                    // the owner account, when stamped
    std::optional<int32_t> generation;                     // the save generation (Version only)
    bool damaged = false;
    std::string problem;                                   // why it is damaged
};

class SaveInspector {
public:
    explicit SaveInspector(SaveStore store) : store_(std::move(store)) {}

    // Whether `key` names one of the eight documents.
    static bool IsDocKey(std::string_view key);
    // Parses `text` as the document `key` would; the error says what is wrong with it.
    static Status ValidateDocText(std::string_view key, std::string_view text);

    // One row per document key, in registration order.
    std::vector<SaveFileInfo> List() const;
    // The decrypted text of one document, indented.
    Result<std::string> Show(std::string_view key) const;
    // Every document present as one JSON object {"Version": {...}, ...}; fails if any is damaged.
    Result<std::string> Export() const;
    // Reads an export (a document's value may also be its JSON text as a string), checks every
    // document first, and only when all are valid writes each file atomically. Returns the keys
    // written.
    Result<std::vector<std::string>> Import(std::string_view exportText) const;
    // The damaged documents (empty when all are sound or missing).
    std::vector<SaveFileInfo> Check() const;
    // Files moved aside by the game after it found them damaged.
    std::vector<std::filesystem::path> SetAsideFiles() const { return store_.DamagedFiles(); }

    static std::string FormatList(const std::vector<SaveFileInfo>& rows);

private:
    SaveFileInfo Inspect(std::string_view key) const;

    SaveStore store_;
};

} // namespace nomlet
