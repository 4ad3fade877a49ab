#pragma once
// Where the game keeps what it writes: $XDG_DATA_HOME/nomlet (default ~/.local/share/nomlet),
// replaced by --data-dir. Saves live under its "Doc", preferences in one file beside it.

#include <filesystem>
#include <optional>

#include "engine/Result.h"

namespace nomlet {

class DataPaths {
public:
    explicit DataPaths(std::filesystem::path root) : root_(std::move(root)) {}

    // The folder from --data-dir when given, else from the environment.
    static std::filesystem::path DefaultRoot();
    static DataPaths Resolve(const std::optional<std::filesystem::path>& dataDirOverride);

    const std::filesystem::path& Root() const { return root_; }
    std::filesystem::path Doc() const { return root_ / "Doc"; }
    std::filesystem::path PreferencesFile() const { return root_ / "prefs.json"; }

    // Creates the root and Doc folders where missing, owner-only; never changes the mode of a
    // folder that exists.
    Status Ensure() const;

private:
    std::filesystem::path root_;
};

} // namespace nomlet
