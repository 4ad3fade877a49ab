#pragma once
// A template of a node tree, read from a JSON prefab file (docs/PREFABS.md) or taken from live
// objects, and instantiated into GameObjects. A Prefab is plain data: instantiating it any number
// of times builds independent copies. Parse checks the tree's shape; Instantiate checks the
// component types and their properties, and on any fault builds nothing that stays (the partial
// copy is destroyed) and returns an error naming the prefab, the node and the property.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Result.h"
#include "engine/Vector.h"

namespace nomlet {

struct PrefabComponent {
    std::string type;
    nlohmann::json properties; // the component's JSON object, "type" included
};

struct PrefabNode {
    std::string name;
    bool active = true;
    Vector3 position;
    Vector3 scale{1, 1, 1};
    float rotation = 0;
    std::vector<PrefabComponent> components;
    std::vector<PrefabNode> children;
};

class Prefab {
public:
    static constexpr size_t kMaxDepth = 64;

    Prefab() : root_(std::make_shared<const PrefabNode>()) {}
    Prefab(PrefabNode root, std::string source)
        : root_(std::make_shared<const PrefabNode>(std::move(root))), source_(std::move(source)) {}
    // A node tree parsed before (shared, not copied) under the name `source`.
    Prefab(std::shared_ptr<const PrefabNode> root, std::string source) : root_(std::move(root)), source_(std::move(source)) {}

    // `source` names the prefab in messages (its path).
    static Result<Prefab> Parse(std::string_view text, std::string source);
    // The prefab in `text`, read in one pass straight into the node tree, when `text` is a prefab
    // that Parse would accept (bar a few rare forms); nullopt otherwise, without saying why (Parse
    // says it). The quick path of Parse, for callers that also take other JSON.
    static std::optional<Prefab> TryParse(std::string_view text, std::string source);
    static Result<Prefab> FromJson(const nlohmann::json& document, std::string source);
    static Result<Prefab> LoadFile(const std::filesystem::path& file);
    // Takes a copy of a live subtree: its nodes and registered components with their properties.
    // A component whose type is not registered cannot be copied and makes this an error.
    static Result<Prefab> Capture(const GameObject& root);

    // Builds a copy under `parent` (a root of the running engine's scene when null). Components
    // get Awake as they are added, before their properties are read; OnEnable comes once the whole
    // copy is built, when the root is active in its hierarchy.
    Result<GameObject*> Instantiate(GameObject* parent = nullptr) const;

    nlohmann::json ToJson() const;

    const PrefabNode& Root() const { return *root_; }
    const std::shared_ptr<const PrefabNode>& SharedRoot() const { return root_; }
    const std::string& Name() const { return root_->name; }
    const std::string& Source() const { return source_; }

private:
    std::shared_ptr<const PrefabNode> root_; // never null
    std::string source_;
};

using PrefabPtr = std::shared_ptr<const Prefab>;

// Deep copy of a live object under `parent`, as Capture followed by Instantiate.
Result<GameObject*> Instantiate(const GameObject& original, GameObject* parent);

} // namespace nomlet
