#pragma once
// How a component reads its properties from a prefab and writes them back. A component's entry in
// a prefab is a JSON object: "type" plus one member per property. PropertyReader hands out typed
// values and remembers the first fault; Finish() also rejects members nobody asked for, so a typo
// in a layout is an error instead of a silently ignored setting.
//
// References to other nodes or components are paths from the prefab's root node ("Bar/Fill"), "."
// for the root itself, null for none; a referenced component is the first one of the asked type on
// that node.
//
// Value forms: numbers, booleans and strings as JSON; a 2D or 3D vector as [x, y] / [x, y, z]; a
// colour as [r, g, b, a] (0 to 1, alpha optional) or "#RRGGBB" / "#RRGGBBAA".

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Result.h"
#include "engine/Vector.h"

namespace nomlet {

// Parses "#RRGGBB", "#RRGGBBAA" or a colour name of the text mark-up ("red", "white", ...).
std::optional<Color> ParseColor(std::string_view text);

// One member of a component's properties object ("type" left out), in the object's order: a
// prefab lists them once and every copy made from it reads them by a short scan instead of a
// search of the JSON object. Points into that object, so it lives no longer than it.
struct PropertySlot {
    std::string_view key;
    const nlohmann::json* value;
};
// The slots of `properties` (an object), or empty when it has none or more than a reader marks.
std::vector<PropertySlot> PropertySlots(const nlohmann::json& properties);

class PropertyReader {
public:
    // `root` resolves references; `node` is the object the component sits on; `where` prefixes
    // every message ("Prefab/UI/MainUI: node 'MainUI/EatBtn': Button").
    PropertyReader(const nlohmann::json& properties, GameObject& root, GameObject& node, std::string where);
    // The same with the prefix made on demand (instantiation reads thousands of properties and
    // reports a fault in few of them).
    PropertyReader(const nlohmann::json& properties, GameObject& root, GameObject& node, std::function<std::string()> describe);
    // The same reading `slots` (PropertySlots of `properties`, when not empty) instead of
    // searching the object.
    PropertyReader(const nlohmann::json& properties, std::span<const PropertySlot> slots, GameObject& root, GameObject& node,
                   std::function<std::string()> describe);

    static constexpr size_t kMaxSlots = 64; // members a reader marks in its bit set

    bool Has(std::string_view key) const;
    GameObject& Node() const { return node_; }
    GameObject& Root() const { return root_; }

    // Each Read leaves `out` as it was when the key is absent.
    void Read(std::string_view key, bool& out);
    void Read(std::string_view key, int& out);
    void Read(std::string_view key, float& out);
    void Read(std::string_view key, double& out);
    void Read(std::string_view key, std::string& out);
    void Read(std::string_view key, Vector2& out);
    void Read(std::string_view key, Vector3& out);
    void Read(std::string_view key, Color& out);
    void Read(std::string_view key, std::vector<std::string>& out);
    void Read(std::string_view key, std::vector<float>& out);
    void Read(std::string_view key, std::vector<Color>& out);
    void Read(std::string_view key, std::vector<Vector2>& out); // [[x, y], ...]

    // An enumeration written as one of the given names.
    template <typename E>
    void ReadEnum(std::string_view key, E& out, std::initializer_list<std::pair<std::string_view, E>> names) {
        ReadEnum(key, out, std::span<const std::pair<std::string_view, E>>(names.begin(), names.size()));
    }
    template <typename E>
    void ReadEnum(std::string_view key, E& out, std::span<const std::pair<std::string_view, E>> names) {
        const nlohmann::json* value = Take(key);
        if (!value) return;
        if (value->is_string()) {
            const auto& text = value->get_ref<const std::string&>();
            for (const auto& [name, e] : names) {
                if (name == text) {
                    out = e;
                    return;
                }
            }
        }
        std::string allowed;
        for (const auto& [name, e] : names) allowed += (allowed.empty() ? "" : ", ") + std::string(name);
        Fail(key, "expected one of " + allowed);
    }

    void ReadNode(std::string_view key, Handle<GameObject>& out);
    void ReadNodes(std::string_view key, std::vector<Handle<GameObject>>& out);

    template <typename T>
    void ReadRef(std::string_view key, Handle<T>& out) {
        const nlohmann::json* value = Take(key);
        if (!value) return;
        GameObject* node = nullptr;
        if (!ResolveNode(key, *value, node)) return;
        out = ComponentOn<T>(key, node);
    }
    template <typename T>
    void ReadRefs(std::string_view key, std::vector<Handle<T>>& out) {
        const nlohmann::json* value = Take(key);
        if (!value) return;
        if (!value->is_array()) return Fail(key, "expected a list of paths");
        std::vector<Handle<T>> refs;
        for (const auto& item : *value) {
            GameObject* node = nullptr;
            if (!ResolveNode(key, item, node)) return;
            refs.push_back(ComponentOn<T>(key, node));
        }
        out = std::move(refs);
    }

    // The raw value of a structured property (marked as read), or nullptr when absent.
    const nlohmann::json* Take(std::string_view key);
    // A nested reader for entry `index` of the list property `listKey` (same root, node and
    // context; its messages say "listKey[index]"). It lives inside the read of that property, and
    // `listKey` no shorter.
    PropertyReader Nested(const nlohmann::json& object, std::string_view listKey, size_t index) const;

    void Fail(std::string_view key, std::string_view why);
    // A fault of a nested reader, whose message already says where.
    void Fail(Error nested);
    bool Failed() const { return error_.has_value(); }
    // The first fault, or an unknown member.
    Status Finish();

    // Resolves a path the way references are resolved (exposed for nested structures).
    bool ResolveNode(std::string_view key, const nlohmann::json& value, GameObject*& out);

private:
    template <typename T>
    Handle<T> ComponentOn(std::string_view key, GameObject* node) {
        if (!node) return {};
        T* component = node->GetComponent<T>();
        if (!component) Fail(key, "node '" + node->name() + "' has no component of the referenced type");
        return Handle<T>(component);
    }

    const std::string& Where() const;

    const PropertySlot* FindSlot(std::string_view key) const;

    const nlohmann::json& properties_;
    std::span<const PropertySlot> slots_; // empty: search properties_
    uint64_t slotsTaken_ = 0;             // bit i: slots_[i] was read
    GameObject& root_;
    GameObject& node_;
    std::function<std::string()> describe_; // builds the message prefix, only when one is needed
    // A nested reader's place, its prefix made from them only for a message.
    const PropertyReader* parent_ = nullptr;
    std::string_view listKey_;
    size_t listIndex_ = 0;
    mutable std::optional<std::string> where_;
    std::vector<const std::string*> taken_; // keys of properties_ that were read (without slots)
    std::optional<Error> error_;
};

class PropertyWriter {
public:
    // `root` is the object whose subtree is being written; references outside it are written as
    // null.
    PropertyWriter(const GameObject& root, nlohmann::json& out) : root_(root), out_(out) {}

    void Write(std::string_view key, bool value) { out_[std::string(key)] = value; }
    void Write(std::string_view key, int value) { out_[std::string(key)] = value; }
    void Write(std::string_view key, float value) { out_[std::string(key)] = value; }
    void Write(std::string_view key, double value) { out_[std::string(key)] = value; }
    void Write(std::string_view key, const std::string& value) { out_[std::string(key)] = value; }
    void Write(std::string_view key, const char* value) { out_[std::string(key)] = std::string(value); }
    void Write(std::string_view key, Vector2 value);
    void Write(std::string_view key, Vector3 value);
    void Write(std::string_view key, Color value);
    void Write(std::string_view key, const std::vector<std::string>& value) { out_[std::string(key)] = value; }
    void Write(std::string_view key, const std::vector<float>& value) { out_[std::string(key)] = value; }
    void Write(std::string_view key, const std::vector<Color>& value);
    void Write(std::string_view key, const std::vector<Vector2>& value);
    void WriteRaw(std::string_view key, nlohmann::json value) { out_[std::string(key)] = std::move(value); }

    template <typename E>
    void WriteEnum(std::string_view key, E value, std::initializer_list<std::pair<std::string_view, E>> names) {
        WriteEnum(key, value, std::span<const std::pair<std::string_view, E>>(names.begin(), names.size()));
    }
    template <typename E>
    void WriteEnum(std::string_view key, E value, std::span<const std::pair<std::string_view, E>> names) {
        for (const auto& [name, e] : names) {
            if (e == value) {
                out_[std::string(key)] = std::string(name);
                return;
            }
        }
    }

    // The path of `object` from the root, "." for the root, null when it is outside.
    nlohmann::json PathOf(const GameObject* object) const;
    void WriteNode(std::string_view key, const Handle<GameObject>& node) { out_[std::string(key)] = PathOf(node.Get()); }
    void WriteNodes(std::string_view key, const std::vector<Handle<GameObject>>& nodes);
    template <typename T>
    void WriteRef(std::string_view key, const Handle<T>& ref) {
        out_[std::string(key)] = PathOf(ref ? &ref->gameObject() : nullptr);
    }
    template <typename T>
    void WriteRefs(std::string_view key, const std::vector<Handle<T>>& refs) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& ref : refs) list.push_back(PathOf(ref ? &ref->gameObject() : nullptr));
        out_[std::string(key)] = std::move(list);
    }

    PropertyWriter Nested(nlohmann::json& object) const { return PropertyWriter(root_, object); }

private:
    const GameObject& root_;
    nlohmann::json& out_;
};

} // namespace nomlet
