// nomlet-pack: packs the designers' data folder into the game's asset bundles (one file per
// bundle plus the manifest bundle "AssetBundles"), or lists what a bundle file holds. The layout
// of a bundle file is described in docs/ASSETS.md.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/AtomicFile.h"
#include "services/BundleFile.h"
#include "services/BundlePacker.h"
#include "engine/Excerpt.h"

namespace {

// Messages go to stderr, which keeps them out of a listing on stdout. The result is the exit code,
// so callers can write return Fail(...).
int Fail(const std::string& message) {
    std::fprintf(stderr, "nomlet-pack: %s\n", message.c_str());
    return 1;
}

int List(const std::string& file) {
    nomlet::Result<std::string> bytes = nomlet::ReadWholeFile(file);
    if (!bytes) return Fail(bytes.message());
    // The index is read from the bytes already in memory; the file name is passed along with them.
    nomlet::Result<nomlet::BundleFile::Index> index = nomlet::BundleFile::ReadIndex(*bytes, file);
    if (!index) return Fail(index.message());
    for (const auto& entry : index->entries) {
        // Kinds are padded to 8 columns on the right and sizes to 10 on the left, so names line
        // up. The temporary string gives printf a terminated text and lives until the call ends.
        std::printf("%-8s %10llu  %s\n", std::string(nomlet::KindName(entry.kind)).c_str(),
                    static_cast<unsigned long long>(entry.size), entry.name.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app{"Packs the data folder into the game's asset bundles."};
    std::string dataDir;
    std::string outDir;
    std::vector<std::string> exclude;
    std::vector<std::string> extra;
    std::string listFile;
    bool quiet = false;
    app.add_option("--data", dataDir, "the designers' data folder");
    app.add_option("--out", outDir, "the AssetBundles folder that receives the bundle files");
    app.add_option("--exclude", exclude, "a top-level folder of the data folder that is not packed (repeatable)");
    app.add_option("--bundle", extra, "NAME=FOLDER: a bundle of every file directly in FOLDER (repeatable)");
    app.add_option("--list", listFile, "list the entries of one bundle file and stop");
    app.add_flag("--quiet", quiet, "print nothing on success");
    // The macro returns from main by itself on a parse error or --help, so the code below sees
    // only parsed options.
    CLI11_PARSE(app, argc, argv);

    // Listing comes before the checks for --out and --data because it needs neither. For the same
    // reason those two are checked by hand and not marked as required in the parser.
    if (!listFile.empty()) return List(listFile);
    if (outDir.empty()) return Fail("--out is required (see --help)");
    if (dataDir.empty()) return Fail("--data is required: the data folder to pack (see --help)");

    // A name that is no folder of the data would exclude nothing and pack what it was meant to keep out.
    for (const std::string& name : exclude) {
        std::error_code ec;
        // The slash test refuses nested names such as "art/old", since only top-level folders can
        // be excluded. With the error code, is_directory returns false on a failure instead of
        // throwing, and the name is refused.
        if (name.find('/') != std::string::npos || !std::filesystem::is_directory(std::filesystem::path(dataDir) / name, ec)) {
            return Fail("--exclude \"" + nomlet::Excerpt(name) + "\": no such folder at the top of " + dataDir);
        }
    }

    nomlet::BundlePacker::Options options;
    options.dataDir = dataDir;
    options.exclude = exclude;
    for (const std::string& item : extra) {
        // Only the first equals sign splits, so "maps=art/a=b" names bundle "maps" and folder
        // "art/a=b". Both "=art" and "maps=" are refused, as either half would be empty.
        const size_t equals = item.find('=');
        if (equals == std::string::npos || equals == 0 || equals + 1 == item.size()) {
            return Fail("--bundle expects NAME=FOLDER, got \"" + nomlet::Excerpt(item) + "\"");
        }
        options.extraBundles.push_back({item.substr(0, equals), item.substr(equals + 1)});
    }

    nomlet::Result<nomlet::BundlePacker::Report> report = nomlet::BundlePacker::Pack(options, outDir);
    if (!report) return Fail(report.message());
    if (!quiet) {
        size_t written = 0;
        // Bundles the packer did not write still count in the total: five in the report with two
        // written print as 5 bundles, 2 rewritten.
        for (const auto& bundle : report->bundles) written += bundle.written ? 1 : 0;
        std::printf("nomlet-pack: %zu bundles in %s (%zu rewritten, %zu removed)\n", report->bundles.size(),
                    outDir.c_str(), written, report->removed.size());
    }
    return 0;
}
