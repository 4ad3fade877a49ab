/*
 * Turns prefab text, a JSON document or a live object tree into a tree of PrefabNode, and turns
 * such a tree back into JSON or into GameObjects. Text goes to a one-pass reader first; when that
 * refuses it, the text is parsed into a JSON document and walked again, which yields a precise
 * error. Building runs in a fixed order: component types are resolved, the tree is created
 * inactive with its components queued, the queued components load their properties, and the root
 * gets its active flag last. Resolved types and property indexes stay in a cache on the prefab's
 * components, so later copies from the same tree skip that work.
 */
#include "engine/Prefab.h"

#include <cmath>
#include <cxxabi.h>

#include "engine/AtomicFile.h"
#include "engine/ComponentRegistry.h"
#include "engine/Engine.h"
#include "engine/PrefabProperties.h"
#include "engine/BoundedJson.h"
#include "engine/Excerpt.h"
#include "engine/JsonReader.h"

namespace nomlet {

namespace {

// Start of the messages about one node: source "a.json" and path "Robot/Arm" give "a.json: node
// 'Robot/Arm'".
std::string NodeWhere(const std::string& source, const std::string& path) {
    return source + ": node '" + path + "'";
}

// Accepts two or three finite numbers. With two, z comes from defaultZ: a scale of [2, 3] read
// with defaultZ 1 becomes (2, 3, 1), where 0 would flatten the node. `out` is written only on
// success.
bool ReadVector(const nlohmann::json& value, Vector3& out, float defaultZ) {
    if (!value.is_array() || value.size() < 2 || value.size() > 3) return false;
    float v[3] = {0, 0, defaultZ};
    for (size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number() || !std::isfinite(value[i].get<double>())) return false;
        v[i] = value[i].get<float>();
    }
    out = {v[0], v[1], v[2]};
    return true;
}

// Fills `out` from one JSON object and recurses into its children. Members that are absent keep
// the defaults of PrefabNode. On an error `out` may be half filled, so callers drop it.
Status ParseNode(const nlohmann::json& json, const std::string& source, const std::string& parentPath, size_t depth,
                 PrefabNode& out) {
    // Stands in for the path until the name is known: a bad child of "Robot" is reported as
    // "Robot/?".
    const std::string here = parentPath.empty() ? "(root)" : parentPath + "/?";
    // The root has depth 0, so a node at depth 64 is the deepest accepted. The test comes before
    // any recursion and so bounds the stack used here.
    if (depth > Prefab::kMaxDepth) return MakeError(source + ": nodes nested deeper than 64 levels under '" + parentPath + "'");
    if (!json.is_object()) return MakeError(NodeWhere(source, here) + ": a node must be a JSON object");
    auto name = json.find("name");
    if (name == json.end() || !name->is_string() || name->get_ref<const std::string&>().empty()) {
        return MakeError(NodeWhere(source, here) + ": \"name\" must be a non-empty string");
    }
    out.name = name->get<std::string>();
    // Paths join names with '/', so a name holding one could not be told from two levels of the
    // tree.
    if (out.name.find('/') != std::string::npos) {
        return MakeError(NodeWhere(source, out.name) + ": a node name cannot contain '/'");
    }
    const std::string path = parentPath.empty() ? out.name : parentPath + "/" + out.name;
    const std::string where = NodeWhere(source, path);

    for (const auto& [key, value] : json.items()) {
        if (key == "name") continue;
        if (key == "active") {
            if (!value.is_boolean()) return MakeError(where + ": \"active\" must be true or false");
            out.active = value.get<bool>();
        } else if (key == "position") {
            if (!ReadVector(value, out.position, 0)) return MakeError(where + ": \"position\" must be [x, y] or [x, y, z]");
        } else if (key == "scale") {
            if (!ReadVector(value, out.scale, 1)) return MakeError(where + ": \"scale\" must be [x, y] or [x, y, z]");
        } else if (key == "rotation") {
            if (!value.is_number() || !std::isfinite(value.get<double>())) {
                return MakeError(where + ": \"rotation\" must be a number of degrees");
            }
            out.rotation = value.get<float>();
        } else if (key == "components") {
            if (!value.is_array()) return MakeError(where + ": \"components\" must be a list");
            for (size_t i = 0; i < value.size(); ++i) {
                const auto& c = value[i];
                // The lookup is made only on an object; the next test checks is_object first, so
                // the end iterator of another kind of value is never compared.
                auto type = c.is_object() ? c.find("type") : c.end();
                if (!c.is_object() || type == c.end() || !type->is_string()) {
                    return MakeError(where + ": component " + std::to_string(i) + " needs a \"type\" string");
                }
                // The whole object is kept, "type" included, because ToJson writes it back as it
                // stands. The type and the properties are not checked until Instantiate; the empty
                // last member is the cache filled there.
                out.components.push_back({type->get<std::string>(), c, {}});
            }
        } else if (key == "children") {
            if (!value.is_array()) return MakeError(where + ": \"children\" must be a list");
            out.children.reserve(value.size());
            for (const auto& child : value) {
                PrefabNode node;
                if (Status s = ParseNode(child, source, path, depth + 1, node); !s) return s;
                out.children.push_back(std::move(node));
            }
        } else {
            // Refusing unknown members turns a misspelling such as "postion" into an error instead
            // of a silently ignored value.
            return MakeError(where + ": unknown member \"" + Excerpt(key) + "\"");
        }
    }
    return Status::Ok();
}

// The quick reader of a node, straight from the text: it takes what ParseNode takes and builds the
// same node, and refuses everything else (ParseNode then says what is wrong), repeated members
// included. `jsonDepth` counts the JSON containers open around the node.
bool ReadNode(JsonReader& in, size_t depth, int jsonDepth, PrefabNode& out) {
    enum Member : unsigned { kName = 1, kActive = 2, kPosition = 4, kScale = 8, kRotation = 16, kComponents = 32, kChildren = 64 };
    // `depth` counts nodes and `jsonDepth` counts containers, and both are limited. Each level of
    // children opens an object and a list, so a grandchild has depth 2 but jsonDepth 4.
    if (depth > Prefab::kMaxDepth || jsonDepth + 1 > JsonLimits{}.maxDepth || !in.Consume('{')) return false;
    unsigned seen = 0;
    // Tells whether a member is new and marks it. After "name" and "scale" `seen` is 1 | 8 = 9; a
    // second "scale" finds 9 & 8 set and the node is refused.
    auto first = [&seen](Member m) {
        if (seen & m) return false;
        seen |= m;
        return true;
    };
    std::string key;
    nlohmann::json value;
    // An empty object skips the loop and is refused at the end for its missing name.
    if (in.Peek() != '}') {
        do {
            if (!in.String(key) || !in.Consume(':')) return false;
            if (key == "name") {
                if (!first(kName) || !in.String(out.name) || out.name.empty() || out.name.find('/') != std::string::npos) {
                    return false;
                }
            } else if (key == "active") {
                if (!first(kActive) || !in.Value(value, jsonDepth + 1) || !value.is_boolean()) return false;
                out.active = value.get<bool>();
            } else if (key == "position") {
                if (!first(kPosition) || !in.Value(value, jsonDepth + 1) || !ReadVector(value, out.position, 0)) return false;
            } else if (key == "scale") {
                if (!first(kScale) || !in.Value(value, jsonDepth + 1) || !ReadVector(value, out.scale, 1)) return false;
            } else if (key == "rotation") {
                if (!first(kRotation) || !in.Value(value, jsonDepth + 1) || !value.is_number() ||
                    !std::isfinite(value.get<double>())) {
                    return false;
                }
                out.rotation = value.get<float>();
            } else if (key == "components") {
                if (!first(kComponents) || jsonDepth + 2 > JsonLimits{}.maxDepth || !in.Consume('[')) return false;
                if (!in.Consume(']')) {
                    do {
                        // The value is read directly into the new element, which saves a copy. A
                        // refusal can leave it half filled; TryParse then discards the whole tree.
                        PrefabComponent& c = out.components.emplace_back();
                        if (!in.Value(c.properties, jsonDepth + 2) || !c.properties.is_object()) return false;
                        auto type = c.properties.find("type");
                        if (type == c.properties.end() || !type->is_string()) return false;
                        c.type = type->get<std::string>();
                    } while (in.Consume(','));
                    if (!in.Consume(']')) return false;
                }
            } else if (key == "children") {
                if (!first(kChildren) || jsonDepth + 2 > JsonLimits{}.maxDepth || !in.Consume('[')) return false;
                if (!in.Consume(']')) {
                    do {
                        // The reference to the new child stays valid during the call, since the
                        // recursion appends only to the child's own lists.
                        if (!ReadNode(in, depth + 1, jsonDepth + 2, out.children.emplace_back())) return false;
                    } while (in.Consume(','));
                    if (!in.Consume(']')) return false;
                }
            } else {
                return false;
            }
        } while (in.Consume(','));
    }
    // The name is the one member that must be present.
    return in.Consume('}') && (seen & kName);
}

// A node's path for messages: its parents' names from the copy's root down, made only for a fault.
struct PathLink {
    // Refers to the name inside the prefab node, so walking the tree copies no strings. Links live
    // on the stack of ResolveTypes and must not outlive the call that made them.
    const std::string& name;
    const PathLink* up;
};

// Recurses to the top link first, so "Gun" below "Arm" below "Robot" gives "Robot/Arm/Gun".
std::string PathOf(const PathLink& link) {
    return link.up ? PathOf(*link.up) + "/" + link.name : link.name;
}

// Finds every component's registered type, once per prefab component (the cache keeps it).
Status ResolveTypes(const PrefabNode& node, const std::string& source, const PathLink* up) {
    const PathLink here{node.name, up};
    for (const auto& c : node.components) {
        // A tree that failed before keeps the types it did find, and a later attempt looks up only
        // the rest.
        if (c.cache.type) continue;
        c.cache.type = ComponentRegistry::Find(c.type);
        if (!c.cache.type) {
            return MakeError(NodeWhere(source, PathOf(here)) + ": unknown component type \"" + Excerpt(c.type) + "\"");
        }
    }
    for (const auto& child : node.children) {
        if (Status s = ResolveTypes(child, source, &here); !s) return s;
    }
    return Status::Ok();
}

// A component that has been added but not loaded. Loading waits until the whole tree exists,
// because a property may name a node that is created later.
struct Pending {
    Component* component;
    const PrefabComponent* data;
    GameObject* node;
};

// Size of the queue Build will fill, known in advance so that it is allocated once: a root with 2
// components and children with 1 and 3 gives 6.
size_t CountComponents(const PrefabNode& node) {
    size_t n = node.components.size();
    for (const auto& child : node.children) n += CountComponents(child);
    return n;
}

// Creates the nodes and components below `object` and queues the components, a node's own before
// those of its children. ResolveTypes must have succeeded first, as the cached type is used
// without a check. The root's active flag is left to Instantiate.
void Build(const PrefabNode& node, GameObject& object, std::vector<Pending>& pending) {
    object.transform().localPosition = node.position;
    object.transform().localScale = node.scale;
    object.transform().localRotation = node.rotation;
    // The totals include what the object already holds: 1 component present and 3 in the node
    // reserve room for 4.
    object.Reserve(object.Components().size() + node.components.size(), object.ChildCount() + node.children.size());
    // The prefab's children of this node do not exist yet when its components are added, so an
    // Awake cannot find them.
    for (const auto& c : node.components) pending.push_back({c.cache.type->add(object), &c, &object});
    for (const auto& child : node.children) {
        GameObject* created = object.scene().CreateObject(child.name, &object);
        // The copy is built under an inactive root, so this raises no enable or disable calls.
        created->SetActive(child.active);
        Build(child, *created, pending);
    }
}

// `node`'s path from `root` (the copy's root, named as the prefab's), as the prefab names it.
std::string PathBelow(const GameObject& root, const GameObject& node) {
    // The parent test ends the walk for a node that is not under `root`; its path then starts at
    // its topmost ancestor.
    if (&node == &root || !node.parent()) return node.name();
    return PathBelow(root, *node.parent()) + "/" + node.name();
}

// Leaves out members that equal the defaults of PrefabNode, since parsing puts those back: an
// active, unmoved, unscaled, unrotated node without components or children becomes just {"name":
// "Box"}.
nlohmann::json NodeToJson(const PrefabNode& node) {
    nlohmann::json json;
    json["name"] = node.name;
    if (!node.active) json["active"] = false;
    // All three numbers are written, so z never depends on the reader's default.
    if (!(node.position == Vector3{})) json["position"] = {node.position.x, node.position.y, node.position.z};
    if (!(node.scale == Vector3{1, 1, 1})) json["scale"] = {node.scale.x, node.scale.y, node.scale.z};
    if (node.rotation != 0) json["rotation"] = node.rotation;
    if (!node.components.empty()) {
        nlohmann::json list = nlohmann::json::array();
        // `properties` already holds "type", so it is the complete component entry.
        for (const auto& c : node.components) list.push_back(c.properties);
        json["components"] = std::move(list);
    }
    if (!node.children.empty()) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& child : node.children) list.push_back(NodeToJson(child));
        json["children"] = std::move(list);
    }
    return json;
}

// Readable class name for messages: "N6nomlet6PrefabE" becomes "nomlet::Prefab". A name that
// cannot be decoded is returned unchanged.
std::string Demangle(const char* name) {
    int status = 0;
    char* text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    // The text is copied before the free below. __cxa_demangle allocates its result with malloc,
    // so it is released with free, which also accepts null.
    std::string result = status == 0 && text ? text : name;
    std::free(text);
    return result;
}

// Copies `object` and what lies below it into `out`. `root` stays the same through the recursion
// because node references are written as paths from it. One unregistered component makes the whole
// capture fail.
Status CaptureNode(const GameObject& root, const GameObject& object, PrefabNode& out) {
    out.name = object.name();
    out.active = object.activeSelf();
    out.position = object.transform().localPosition;
    out.scale = object.transform().localScale;
    out.rotation = object.transform().localRotation;
    for (const auto& component : object.Components()) {
        const Component& c = *component;
        // typeid on the reference gives the component's actual class, not Component.
        const ComponentType* type = ComponentRegistry::Find(std::type_index(typeid(c)));
        if (!type) {
            return MakeError("cannot copy '" + object.Path() + "': its component " + Demangle(typeid(c).name()) +
                             " is not registered with ComponentRegistry");
        }
        nlohmann::json properties = nlohmann::json::object();
        // Set even when the type has no save function, so a captured component has the same form
        // as one read from a file.
        properties["type"] = type->name;
        if (type->save) {
            PropertyWriter writer(root, properties);
            type->save(c, writer);
        }
        out.components.push_back({type->name, std::move(properties), {}});
    }
    for (size_t i = 0; i < object.ChildCount(); ++i) {
        const GameObject* child = object.Child(i);
        // A destroyed object can still be listed among its parent's children; copying it would
        // bring it back.
        if (child->IsDestroyed()) continue;
        PrefabNode node;
        if (Status s = CaptureNode(root, *child, node); !s) return s;
        out.children.push_back(std::move(node));
    }
    return Status::Ok();
}

} // namespace

std::optional<Prefab> Prefab::TryParse(std::string_view text, std::string source) {
    // The size limit is tested before any reading, and text left over after the root node is
    // refused below.
    if (text.size() > JsonLimits{}.maxBytes) return std::nullopt;
    JsonReader in(text, JsonLimits{}.maxDepth);
    PrefabNode root;
    if (!ReadNode(in, 0, 0, root) || !in.AtEnd()) return std::nullopt;
    return Prefab(std::move(root), std::move(source));
}

Result<Prefab> Prefab::Parse(std::string_view text, std::string source) {
    // `source` is copied here because the slower path still needs it. A refusal is not yet an
    // error: text the quick reader does not take can still be accepted by FromJson.
    if (std::optional<Prefab> quick = TryParse(text, source)) return std::move(*quick);
    Result<nlohmann::json> document = ParseBoundedJson(text, source);
    if (!document) return document.error();
    return FromJson(*document, std::move(source));
}

Result<Prefab> Prefab::FromJson(const nlohmann::json& document, std::string source) {
    PrefabNode root;
    // The empty parent path marks the root, so paths in messages begin with its name.
    if (Status s = ParseNode(document, source, "", 0, root); !s) return s.error();
    return Prefab(std::move(root), std::move(source));
}

Result<Prefab> Prefab::LoadFile(const std::filesystem::path& file) {
    auto bytes = ReadWholeFile(file);
    if (!bytes) return bytes.error();
    // The file path becomes the source that later messages name, those of Instantiate included.
    return Parse(*bytes, file.string());
}

Result<Prefab> Prefab::Capture(const GameObject& root) {
    PrefabNode node;
    // The object is passed twice: once as the base for reference paths, once as the first node to
    // copy.
    if (Status s = CaptureNode(root, root, node); !s) return s.error();
    return Prefab(std::move(node), root.Path());
}

Result<GameObject*> Prefab::Instantiate(GameObject* parent) const {
    // Types come first, so an unknown one is reported before any object has been created.
    if (Status s = ResolveTypes(*root_, source_, nullptr); !s) return s.error();
    Scene& scene = parent ? parent->scene() : Engine::Current().GetScene();
    GameObject* root = scene.CreateObject(root_->name, parent);
    // Built inactive so that no component is enabled before every property is in place.
    root->SetActive(false);
    std::vector<Pending> pending;
    pending.reserve(CountComponents(*root_));
    Build(*root_, *root, pending);
    // Small enough for the reader's std::function to keep without an allocation of its own.
    struct Copy {
        const Prefab* prefab;
        const GameObject* root;
    } const copy{this, root};
    for (const auto& p : pending) {
        PrefabComponentCache& cache = p.data->cache;
        // A separate flag is needed because an empty slot list is a valid result, for a component
        // without properties or with too many. Testing the list itself would index those again for
        // each copy.
        if (!cache.indexed) {
            // The slots point into this JSON, so it must stay unchanged as long as the cache is
            // used.
            cache.slots = PropertySlots(p.data->properties);
            cache.indexed = true;
        }
        PropertyReader reader(p.data->properties, cache.slots, *root, *p.node,
                              [&copy, &p] {
                                  return NodeWhere(copy.prefab->source_, PathBelow(*copy.root, *p.node)) + ": " +
                                         p.data->cache.type->name;
                              });
        const ComponentType& type = *cache.type;
        // A type without a load function reads nothing, so Finish rejects whatever properties it
        // was given as unknown.
        Status loaded = type.load ? type.load(*p.component, reader) : Status::Ok();
        // Finish also reports faults that the reader recorded while load itself returned Ok.
        if (loaded) loaded = reader.Finish();
        if (!loaded) {
            // Destroying the root takes the whole copy with it. The root has not been made active
            // yet, so this happens before the copy's components would be enabled.
            GameObject::Destroy(root);
            return loaded.error();
        }
    }
    // A prefab whose root is inactive gives a copy that stays inactive until someone activates it.
    root->SetActive(root_->active);
    return root;
}

nlohmann::json Prefab::ToJson() const { return NodeToJson(*root_); }

// The prefab is temporary, so types and property slots are worked out again on each call; for many
// copies, keep one Capture and instantiate that. References saved as node paths point into the new
// copy, and those to nodes outside `original` become null.
Result<GameObject*> Instantiate(const GameObject& original, GameObject* parent) {
    auto prefab = Prefab::Capture(original);
    if (!prefab) return prefab.error();
    return prefab->Instantiate(parent);
}

} // namespace nomlet
