/*
 * Turns a list of bundles into a checked manifest, reads and writes it as JSON, and answers
 * dependency queries on it. Parse only checks the shape of the JSON and hands the list to Make, so
 * the rules on names and dependencies sit in one place. Make fills three members that share one
 * numbering: position i in names_ and dependencies_ is the value index_ holds for that name. The
 * queries rely on that and on every listed dependency being found.
 */
#include "services/BundleManifest.h"
#include "engine/BoundedJson.h"
#include "engine/Excerpt.h"

#include <nlohmann/json.hpp>

namespace nomlet {

bool IsSafeBundleName(std::string_view name) {
    if (name.empty() || name.size() > 512) return false;
    size_t start = 0;
    // The test is <= so that a trailing slash is caught: for "a/" the second round starts at 2,
    // the size, and finds an empty part. For "ab" start becomes 3 and the loop ends.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") return false;
        for (char ch : part) {
            const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                            ch == '_' || ch == '-' || ch == '.';
            if (!ok) return false;
        }
        start = end + 1;
    }
    return true;
}

Result<BundleManifest> BundleManifest::Make(std::vector<Bundle> bundles) {
    BundleManifest manifest;
    for (size_t i = 0; i < bundles.size(); ++i) {
        const std::string& name = bundles[i].name;
        if (!IsSafeBundleName(name)) return MakeError("manifest: bundle " + std::to_string(i + 1) + ": invalid name \"" + Excerpt(name) + "\"");
        if (!manifest.index_.emplace(name, i).second) return MakeError("manifest: bundle \"" + Excerpt(name) + "\" listed twice");
        manifest.names_.push_back(name);
    }
    // A second pass, because a bundle may depend on one listed after it; index_ must hold every
    // name before the first lookup.
    for (Bundle& bundle : bundles) {
        for (const std::string& dependency : bundle.dependencies) {
            if (!manifest.Contains(dependency)) {
                return MakeError("manifest: bundle \"" + Excerpt(bundle.name) + "\" depends on \"" + dependency +
                                 "\", which the manifest does not list");
            }
        }
        manifest.dependencies_.push_back(std::move(bundle.dependencies));
    }
    return manifest;
}

Result<BundleManifest> BundleManifest::Parse(std::string_view json) {
    try {
        Result<nlohmann::json> parsed = ParseBoundedJson(json, "manifest");
        if (!parsed) return parsed.error();
        const nlohmann::json& doc = *parsed;
        // The order of these tests matters: doc is const, and operator[] on a const object needs
        // the key to exist, so contains comes first.
        if (!doc.is_object() || !doc.contains("bundles") || !doc["bundles"].is_array()) {
            return MakeError("manifest: expected an object with a \"bundles\" array");
        }
        // The version may be left out; when present it must equal 1.
        if (doc.contains("version") && doc["version"] != 1) return MakeError("manifest: unsupported version");
        std::vector<Bundle> bundles;
        for (const auto& item : doc["bundles"]) {
            if (!item.is_object() || !item.contains("name") || !item["name"].is_string()) {
                return MakeError("manifest: bundle " + std::to_string(bundles.size() + 1) + " has no name");
            }
            Bundle bundle;
            bundle.name = item["name"].get<std::string>();
            if (item.contains("dependencies")) {
                if (!item["dependencies"].is_array()) return MakeError("manifest: \"" + Excerpt(bundle.name) + "\": dependencies is not a list");
                for (const auto& dependency : item["dependencies"]) {
                    if (!dependency.is_string()) return MakeError("manifest: \"" + Excerpt(bundle.name) + "\": a dependency is not a name");
                    bundle.dependencies.push_back(dependency.get<std::string>());
                }
            }
            bundles.push_back(std::move(bundle));
        }
        return Make(std::move(bundles));
    } catch (const nlohmann::json::exception& e) {
        return MakeError(std::string("manifest: ") + e.what());
    }
}

// The ordered JSON type keeps keys as inserted, so "name" stays ahead of "dependencies" and equal
// manifests give equal text.
std::string BundleManifest::ToJson() const {
    nlohmann::ordered_json bundles = nlohmann::ordered_json::array();
    for (size_t i = 0; i < names_.size(); ++i) {
        nlohmann::ordered_json item;
        item["name"] = names_[i];
        item["dependencies"] = dependencies_[i];
        bundles.push_back(std::move(item));
    }
    nlohmann::ordered_json doc;
    doc["version"] = 1;
    doc["bundles"] = std::move(bundles);
    return doc.dump(2) + "\n";
}

// Walks the graph with a stack of positions; reached stops a bundle from being followed again and
// again, so cycles end. With a -> b and b -> a, asking for a reaches b, then a itself, which the
// final loop leaves out. An unknown name gives an empty list.
std::vector<std::string> BundleManifest::GetAllDependencies(std::string_view name) const {
    auto start = index_.find(name);
    if (start == index_.end()) return {};
    std::vector<bool> reached(names_.size(), false);
    std::vector<size_t> stack{start->second};
    while (!stack.empty()) {
        const size_t at = stack.back();
        stack.pop_back();
        for (const std::string& dependency : dependencies_[at]) {
            // The result of find is used unchecked because Make refuses a dependency that is not
            // listed.
            const size_t next = index_.find(dependency)->second;
            if (!reached[next]) {
                reached[next] = true;
                stack.push_back(next);
            }
        }
    }
    std::vector<std::string> result;
    for (size_t i = 0; i < names_.size(); ++i) {
        if (reached[i] && i != start->second) result.push_back(names_[i]);
    }
    return result;
}

} // namespace nomlet
