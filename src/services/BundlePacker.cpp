/*
 * Packs folders of source files into bundle files plus one manifest bundle. The planning functions
 * fill a Plan, which maps bundle and entry names to source files without reading their contents;
 * the checks then run on the finished plan. Build reads the sources and makes all the output in
 * memory, and Pack compares that with the output folder, writes what differs and removes bundles
 * that have dropped out. Plan is a sorted map, so the output order does not depend on how the file
 * system lists files.
 */
#include "services/BundlePacker.h"

#include <algorithm>
#include <map>
#include <set>

#include "config/ByteBuf.h"
#include "config/EquipSlots.h"
#include "config/TbEquip.h"
#include "engine/AtomicFile.h"
#include "engine/BoundedJson.h"
#include "services/BundleFile.h"
#include "services/BundleManifest.h"
#include "services/CfgDataLoader.h"
#include "engine/Excerpt.h"

namespace nomlet {

namespace {

namespace fs = std::filesystem;

struct PlannedEntry {
    fs::path file;
    AssetKind kind;
};
// bundle name -> entry name -> source file
using Plan = std::map<std::string, std::map<std::string, PlannedEntry>>;

bool IsHidden(const fs::path& path) {
    const std::string name = path.filename().string();
    return !name.empty() && name.front() == '.';
}

// Changes A to Z only and leaves other bytes alone, so the result does not vary with the locale.
std::string ToLowerAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Bundle names use '/' on every platform, which is what generic_string gives.
std::string Slashed(const fs::path& relative) { return relative.generic_string(); }

// The entry name is the file name without its last extension, in its original case. So "axe.png"
// and "axe.json" in one bundle clash, and emplace keeps the first, which lets the message name
// both files.
Status AddEntry(Plan& plan, const std::string& bundle, const fs::path& file) {
    const std::string entryName = file.stem().string();
    if (!BundleFile::IsValidEntryName(entryName)) return MakeError(file.string() + ": not a usable asset name");
    auto& entries = plan[bundle];
    auto [it, added] = entries.emplace(entryName, PlannedEntry{file, KindFromExtension(file.extension().string())});
    if (!added) {
        return MakeError("bundle " + bundle + ": two assets named \"" + Excerpt(entryName) + "\": " + it->second.file.string() +
                         " and " + file.string());
    }
    return Status::Ok();
}

// Works in three passes: collect the files, find the folders that are not leaves, then name the
// bundles. The naming needs the full list, since one file deep down changes how the files above it
// are bundled. An empty dataDir plans nothing.
Status PlanDataTree(const BundlePacker::Options& options, Plan& plan) {
    if (options.dataDir.empty()) return Status::Ok();
    std::error_code ec;
    if (!fs::is_directory(options.dataDir, ec)) return MakeError("data folder " + options.dataDir.string() + " does not exist");
    const std::set<std::string> excluded(options.exclude.begin(), options.exclude.end());

    // First every file that is packed, relative to the data folder.
    std::vector<fs::path> files;
    fs::recursive_directory_iterator it(options.dataDir, ec), end;
    if (ec) return MakeError("cannot list " + options.dataDir.string() + ": " + ec.message());
    for (; it != end; it.increment(ec)) {
        if (ec) return MakeError("cannot list " + options.dataDir.string() + ": " + ec.message());
        const fs::path& path = it->path();
        const fs::path relative = path.lexically_relative(options.dataDir);
        const bool topLevel = it.depth() == 0;
        if (it->is_directory(ec)) {
            // Must be called before the iterator moves on, as it only cancels the descent into the
            // current folder. Exclusion applies to top-level folders alone and compares names with
            // their case.
            if (IsHidden(path) || (topLevel && excluded.count(relative.string()))) it.disable_recursion_pending();
            continue;
        }
        // A file directly in the data folder has no parent folder to take a bundle name from, so
        // it is not packed.
        if (IsHidden(path) || topLevel || !it->is_regular_file(ec)) continue;
        if (ToLowerAscii(path.extension().string()) == ".md") continue;
        files.push_back(relative);
    }
    // Directory listing order is unspecified; sorting makes a clash name its two files in the same
    // order on each run.
    std::sort(files.begin(), files.end());

    // A folder with packed files below its subfolders is not a leaf.
    std::set<fs::path> inner;
    for (const fs::path& file : files) {
        // Starts at the grandparent, because a file makes the folders above its own into inner
        // ones, not its own. "ui/icons/a.png" marks "ui" but not "ui/icons"; "sprite/a.png" marks
        // nothing.
        for (fs::path folder = file.parent_path().parent_path(); !folder.empty(); folder = folder.parent_path()) {
            inner.insert(folder);
        }
    }
    for (const fs::path& file : files) {
        // A leaf folder is one bundle; a file beside subfolders is a bundle of its own, so that no
        // bundle file ever has to be a folder as well.
        const fs::path folder = file.parent_path();
        // With "ui/icons/a.png" and "ui/b.png" present, ui is inner, so the bundles are "ui/icons"
        // and "ui/b". Without the icons folder, b.png would go into a bundle called "ui".
        const fs::path named = inner.count(folder) ? folder / file.stem() : folder;
        // Folders that differ only in case share one bundle after this, and their files must then
        // have distinct entry names.
        const std::string bundle = ToLowerAscii(Slashed(named));
        if (!IsSafeBundleName(bundle)) {
            return MakeError(Slashed(named) + ": a name that cannot be a bundle name "
                             "(letters, digits, '_', '-' and '.' only)");
        }
        if (Status added = AddEntry(plan, bundle, options.dataDir / file); !added) return added;
    }
    return Status::Ok();
}

// Bundle files live at "<out>/<name>": a name that is a folder of another name cannot be a file.
Status CheckNoNesting(const Plan& plan) {
    for (const auto& [bundle, entries] : plan) {
        // Tries each shorter name that ends before a slash: for "a/b/c" these are "a" and "a/b".
        // Such a pair arises when "ui/icons.png" lies beside "ui/icons/x/a.png", giving bundles
        // "ui/icons" and "ui/icons/x".
        for (size_t slash = bundle.find('/'); slash != std::string::npos; slash = bundle.find('/', slash + 1)) {
            const std::string outer = bundle.substr(0, slash);
            if (plan.count(outer)) {
                return MakeError("bundle " + outer + " would have to be a folder of bundle " + bundle +
                                 " (rename the file or the folder)");
            }
        }
    }
    return Status::Ok();
}

// Each extra folder is read without its subfolders, and .md files are packed here too. A name with
// capitals is refused rather than lowered. If the data tree already planned a bundle of this name,
// the files join it and the clash rule of AddEntry covers both sources.
Status PlanExtraBundles(const BundlePacker::Options& options, Plan& plan) {
    for (const auto& extra : options.extraBundles) {
        if (!IsSafeBundleName(extra.name) || extra.name != ToLowerAscii(extra.name)) {
            return MakeError("\"" + Excerpt(extra.name) + "\" cannot be a bundle name (lower case, '/'-separated)");
        }
        std::error_code ec;
        if (!fs::is_directory(extra.folder, ec)) {
            return MakeError("bundle " + extra.name + ": folder " + extra.folder.string() + " does not exist");
        }
        plan[extra.name]; // an empty folder still makes an (empty) bundle
        for (const auto& item : fs::directory_iterator(extra.folder, ec)) {
            if (IsHidden(item.path()) || !item.is_regular_file(ec)) continue;
            if (Status added = AddEntry(plan, extra.name, item.path()); !added) return added;
        }
        if (ec) return MakeError("cannot list " + extra.folder.string() + ": " + ec.message());
    }
    return Status::Ok();
}

// The bundle names listed by the manifest an earlier run left in `outDir`; none when there is no
// readable manifest of ours there.
std::vector<std::string> PreviouslyPacked(const fs::path& outDir) {
    const fs::path file = outDir / std::string(BundleManifest::kBundleName);
    Result<std::string> bytes = ReadWholeFile(file);
    if (!bytes) return {};
    Result<BundleFile::Index> index = BundleFile::ReadIndex(*bytes, file.string());
    if (!index) return {};
    for (const BundleFile::Entry& entry : index->entries) {
        if (entry.name != BundleManifest::kAssetName) continue;
        // Entry offsets count from the data section, so dataStart is added. ReadIndex has already
        // checked both against the file size, and the view stays valid because bytes outlives the
        // parse.
        const std::string_view json = std::string_view(*bytes).substr(index->dataStart + entry.offset, entry.size);
        Result<BundleManifest> manifest = BundleManifest::Parse(json);
        if (manifest) return manifest->GetAllAssetBundles();
    }
    return {};
}

// A prefab the game would refuse to parse (too deep, too large, not JSON) fails the pack.
Status CheckPrefabText(const PlannedEntry& planned, std::string_view bytes) {
    if (planned.kind != AssetKind::Prefab) return Status::Ok();
    // The parsed document is dropped; only success or the error, which carries the source path, is
    // kept.
    return ParseBoundedJson(bytes, planned.file.string()).status();
}

// Whether the bundles hold the asset at `path`, found as the game finds it: the last bundle name
// (in sorted order) that the lower-cased path starts with, then the entry after the last "/".
bool PlanHolds(const Plan& plan, std::string_view path) {
    const std::string lowered = ToLowerAscii(std::string(path));
    const Plan::value_type* found = nullptr;
    for (const auto& bundle : plan) {
        if (lowered.starts_with(bundle.first)) found = &bundle;
    }
    if (!found) return false;
    const size_t slash = path.rfind('/');
    // Taken from path, not from lowered, because entry names keep their case.
    const std::string name(slash == std::string_view::npos ? path : path.substr(slash + 1));
    return found->second.count(name) != 0;
}

// Every asset the equipment table names must be in the bundles, or the game shows an empty
// place (and logs an error) the first time a player owns the item. Checked only when the
// compiled equipment table is packed.
Status CheckTableAssets(const Plan& plan) {
    auto tables = plan.find(std::string(kCfgDataBundle));
    if (tables == plan.end()) return Status::Ok();
    auto file = tables->second.find(std::string(Equip::kTableName));
    if (file == tables->second.end()) return Status::Ok();
    Result<std::string> bytes = ReadWholeFile(file->second.file);
    if (!bytes) return MakeError("bundle " + tables->first + ": " + bytes.message());
    ByteBuf buf(std::move(bytes).value());
    TbEquip equips;
    if (Status read = equips.Deserialize(buf); !read) return MakeError("bundle " + tables->first + ": " + read.message());

    std::vector<std::string> missing;
    for (const Equip& item : equips.DataList()) {
        // Every item needs an icon and a sprite; only items of the prefab slot need a prefab as
        // well. Folder and icon are joined with no separator added.
        std::vector<std::string> paths = {std::string(kEquipIconFolder) + item.Icon, std::string(kEquipSpriteFolder) + item.Icon};
        if (item.Type == kEquipPrefabSlot) paths.push_back(std::string(kEquipPrefabFolder) + item.Icon);
        for (const std::string& path : paths) {
            if (!PlanHolds(plan, path)) missing.push_back("item " + std::to_string(item.Id) + " names " + Excerpt(path));
        }
    }
    if (missing.empty()) return Status::Ok();
    std::string list;
    // All gaps are gathered before failing, but the message shows at most ten: 13 missing assets
    // give ten entries and "and 3 more".
    for (size_t i = 0; i < missing.size() && i < 10; ++i) list += (i ? "; " : "") + missing[i];
    if (missing.size() > 10) list += "; and " + std::to_string(missing.size() - 10) + " more";
    return MakeError(std::string(Equip::kTableName) + ": no bundle holds what the table names: " + list);
}

} // namespace

// Returns (bundle name, file bytes) pairs and writes nothing to disk. Both planning steps must
// precede the checks, since an extra bundle can cause nesting or supply an asset the table names.
Result<std::vector<std::pair<std::string, std::string>>> BundlePacker::Build(const Options& options) {
    Plan plan;
    if (Status planned = PlanDataTree(options, plan); !planned) return planned.error();
    if (Status planned = PlanExtraBundles(options, plan); !planned) return planned.error();
    if (Status nested = CheckNoNesting(plan); !nested) return nested.error();
    if (Status named = CheckTableAssets(plan); !named) return named.error();
    if (plan.count(std::string(BundleManifest::kBundleName))) {
        return MakeError("a bundle may not be called " + std::string(BundleManifest::kBundleName));
    }

    std::vector<std::pair<std::string, std::string>> files;
    std::vector<BundleManifest::Bundle> listed;
    // The map yields bundles sorted by name, and the manifest takes over this order, which the
    // rule of shorter names before longer ones rests on.
    for (const auto& [bundle, entries] : plan) {
        std::vector<BundleFile::Source> sources;
        for (const auto& [entryName, planned] : entries) {
            Result<std::string> bytes = ReadWholeFile(planned.file);
            if (!bytes) return MakeError("bundle " + bundle + ": " + bytes.message());
            if (Status prefab = CheckPrefabText(planned, *bytes); !prefab) return MakeError("bundle " + bundle + ": " + prefab.message());
            sources.push_back({entryName, planned.kind, std::move(bytes).value()});
        }
        Result<std::string> file = BundleFile::Write(std::move(sources));
        if (!file) return MakeError("bundle " + bundle + ": " + file.message());
        files.emplace_back(bundle, std::move(file).value());
        // Packed bundles are listed with no dependencies, so Make has only the names to check
        // here.
        listed.push_back({bundle, {}});
    }
    Result<BundleManifest> manifest = BundleManifest::Make(std::move(listed));
    if (!manifest) return manifest.error();
    Result<std::string> manifestFile =
        BundleFile::Write({{std::string(BundleManifest::kAssetName), AssetKind::Manifest, manifest->ToJson()}});
    if (!manifestFile) return manifestFile.error();
    // The manifest goes last and does not list itself. As Pack writes in this order, a bundle that
    // fails to write leaves the earlier manifest in place.
    files.emplace_back(std::string(BundleManifest::kBundleName), std::move(manifestFile).value());
    return files;
}

// Build finishes before the output folder is touched, so bad source data changes nothing there.
Result<BundlePacker::Report> BundlePacker::Pack(const Options& options, const fs::path& outDir) {
    Result<std::vector<std::pair<std::string, std::string>>> files = Build(options);
    if (!files) return files.error();
    // Has to be read before the loop below, which may replace the manifest with the new one and
    // lose the old names.
    const std::vector<std::string> previous = PreviouslyPacked(outDir);

    Report report;
    std::set<fs::path> produced;
    for (const auto& [bundle, bytes] : *files) {
        const fs::path target = outDir / fs::path(bundle);
        // Normalised here and in the lookup below, so that two spellings of one path compare equal
        // and a fresh bundle is not taken for a stale one.
        produced.insert(target.lexically_normal());
        BundleReport line{bundle, 0, bytes.size(), false};
        if (Result<BundleFile::Index> index = BundleFile::ReadIndex(bytes, bundle)) line.entries = index->entries.size();
        Result<std::string> existing = ReadWholeFile(target);
        // A file with the same bytes is left alone and keeps its modification time; a missing or
        // unreadable one is written.
        if (!existing || *existing != bytes) {
            std::error_code ec;
            fs::create_directories(target.parent_path(), ec);
            if (ec) return MakeError("cannot create " + target.parent_path().string() + ": " + ec.message());
            if (Status written = WriteFileAtomically(target, bytes, FileMode::Shared); !written) return written.error();
            line.written = true;
        }
        report.bundles.push_back(std::move(line));
    }

    // Bundles of an earlier run that are gone from the data. Only files that our previous
    // manifest lists and that are bundles are touched, so a wrong output folder loses nothing.
    std::vector<fs::path> stale;
    for (const std::string& name : previous) {
        // The names come from a file on disk and are about to form paths for deletion, so one such
        // as "../x" must not lead out of outDir.
        if (!IsSafeBundleName(name)) continue;
        const fs::path path = outDir / fs::path(name);
        if (produced.count(path.lexically_normal())) continue;
        Result<std::string> bytes = ReadWholeFile(path);
        // substr shortens its result for a file under four bytes, so such a file simply does not
        // match and is kept.
        if (bytes && std::string_view(*bytes).substr(0, BundleFile::kMagic.size()) == BundleFile::kMagic) {
            stale.push_back(path);
        }
    }
    std::sort(stale.begin(), stale.end());
    for (const fs::path& path : stale) {
        std::error_code ec;
        // remove returns true only when it deleted something, so a file already gone or one that
        // could not be deleted does not appear in the report.
        if (fs::remove(path, ec)) report.removed.push_back(path);
    }
    return report;
}

} // namespace nomlet
