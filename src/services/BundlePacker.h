#pragma once
// Builds the asset bundles from the designers' data folder; the engine of the nomlet-pack tool.
//
// Bundles follow the folders of the data folder, lower-cased. A leaf folder (one without packed
// subfolders) is one bundle: data/Prefab/UI/Chest/ChestInfoItem.json is the asset
// "ChestInfoItem" of the bundle "prefab/ui/chest", which the path "Prefab/UI/Chest/ChestInfoItem"
// finds. A file that lies beside subfolders is a bundle of its own, named by its path without the
// extension (data/Prefab/SceneRoot.json is the bundle "prefab/sceneroot"), so that no bundle file
// has to be a folder too. Skipped: hidden files and folders, Markdown files, files directly in
// the data folder and the top-level folders named in `exclude` (table sources, built-in
// resources). Extra bundles take every file directly in a folder of their own (the compiled
// tables go into "gen/cfgdata"). The manifest bundle "AssetBundles" lists every bundle, sorted by
// name, so that a shorter name comes before the longer names it starts.
//
// The output depends on file names and contents only: the same input gives the same bytes on
// every run and machine. A file that would not change is not rewritten; bundle files that the
// manifest of an earlier run in the output folder lists and this run does not produce are
// removed, and nothing else is.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Result.h"

namespace nomlet {

class BundlePacker {
public:
    struct ExtraBundle {
        std::string name;             // e.g. "gen/cfgdata"
        std::filesystem::path folder; // every file directly in it
    };
    struct Options {
        std::filesystem::path dataDir;        // may be empty: extra bundles only
        std::vector<std::string> exclude;     // top-level folder names of dataDir
        std::vector<ExtraBundle> extraBundles;
    };
    struct BundleReport {
        std::string name;
        size_t entries = 0;
        uint64_t bytes = 0;
        bool written = false; // false when the file already held these bytes
    };
    struct Report {
        std::vector<BundleReport> bundles; // sorted by name; the manifest bundle last
        std::vector<std::filesystem::path> removed;
    };

    // Reads the inputs and writes every bundle into `outDir` (the "AssetBundles" folder). Any bad
    // input (two assets of one name in a bundle, a folder that cannot be a bundle name, a file that
    // cannot be read) fails before anything is written.
    static Result<Report> Pack(const Options& options, const std::filesystem::path& outDir);

    // The bundle files Pack would write, by bundle name, without writing them (tests, checks).
    static Result<std::vector<std::pair<std::string, std::string>>> Build(const Options& options);
};

} // namespace nomlet
