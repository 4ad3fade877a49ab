#pragma once
// The list of every bundle and what each depends on, kept in the manifest bundle "AssetBundles"
// as the JSON entry "AssetBundleManifest":
//   {"version": 1, "bundles": [{"name": "prefab/ui", "dependencies": ["sprite"]}, ...]}
// The packer writes the bundles sorted by name, so a shorter name comes before every longer name
// it is a prefix of. Read once by AssetManager::Init and kept.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"

namespace nomlet {

class BundleManifest {
public:
    static constexpr std::string_view kBundleName = "AssetBundles";
    static constexpr std::string_view kAssetName = "AssetBundleManifest";

    struct Bundle {
        std::string name;
        std::vector<std::string> dependencies;
    };

    BundleManifest() = default;
    // Fails on a repeated or unsafe name, or a dependency on a bundle the list lacks.
    static Result<BundleManifest> Make(std::vector<Bundle> bundles);
    static Result<BundleManifest> Parse(std::string_view json);
    std::string ToJson() const; // deterministic: the bundles in list order, two-space indent

    // All bundle names in manifest order.
    const std::vector<std::string>& GetAllAssetBundles() const { return names_; }
    // Every bundle `name` depends on, directly or not, in manifest order, without `name` itself.
    std::vector<std::string> GetAllDependencies(std::string_view name) const;
    bool Contains(std::string_view name) const { return index_.count(name) != 0; }

private:
    std::vector<std::string> names_;
    std::vector<std::vector<std::string>> dependencies_; // parallel to names_
    std::map<std::string, size_t, std::less<>> index_;
};

// A name that can safely become a file path below the bundle folder: '/'-separated parts of
// letters, digits, '_', '-' and '.', none of them empty, "." or "..".
bool IsSafeBundleName(std::string_view name);

} // namespace nomlet
