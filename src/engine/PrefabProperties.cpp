/*
 * Moves component properties between JSON and typed variables. A PropertyReader serves one JSON
 * object: its read calls take a key, mark it as used, check the value and store it, while the
 * first fault is kept instead of stopping the caller. Finish has to come last, since it returns
 * that fault or else rejects the keys that were not taken. Keys are found through a prepared list
 * of slots, with a bit mask for the used ones, or in the JSON object itself, with a list of key
 * addresses. PropertyWriter produces the forms the reader accepts, with node references as paths
 * from a common root.
 */
#include "engine/PrefabProperties.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

namespace nomlet {

namespace {

struct NamedColor {
    // Must be lower case, because ParseColor lowers its input and then compares exactly.
    std::string_view name;
    // Red, green, blue and alpha, each from 0 to 1.
    Color color;
};

// The colour names the text mark-up accepts.
constexpr std::array<NamedColor, 21> kNamedColors{{
    {"aqua", {0, 1, 1, 1}},
    {"black", {0, 0, 0, 1}},
    {"blue", {0, 0, 1, 1}},
    {"brown", {0.647f, 0.165f, 0.165f, 1}},
    {"cyan", {0, 1, 1, 1}},
    {"darkblue", {0, 0, 0.627f, 1}},
    {"fuchsia", {1, 0, 1, 1}},
    {"green", {0, 0.502f, 0, 1}},
    {"grey", {0.502f, 0.502f, 0.502f, 1}},
    {"gray", {0.502f, 0.502f, 0.502f, 1}},
    {"lightblue", {0.678f, 0.847f, 0.902f, 1}},
    {"lime", {0, 1, 0, 1}},
    {"magenta", {1, 0, 1, 1}},
    {"maroon", {0.502f, 0, 0, 1}},
    {"navy", {0, 0, 0.502f, 1}},
    {"olive", {0.502f, 0.502f, 0, 1}},
    {"orange", {1, 0.647f, 0, 1}},
    {"purple", {0.502f, 0, 0.502f, 1}},
    {"red", {1, 0, 0, 1}},
    {"white", {1, 1, 1, 1}},
    {"yellow", {1, 1, 0, 1}},
}};

// Value of one hexadecimal digit in either case, so 'b' gives 1 + 10 = 11. Any other character
// gives -1, which callers must test before combining digits.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Copies a list of minCount to maxCount finite numbers; `out` needs room for maxCount. Entries
// beyond the list's length are not touched, so a caller can preset defaults there. A failure may
// leave earlier entries overwritten, which is why callers pass a scratch array.
bool ReadFloats(const nlohmann::json& value, float* out, size_t minCount, size_t maxCount) {
    if (!value.is_array() || value.size() < minCount || value.size() > maxCount) return false;
    for (size_t i = 0; i < value.size(); ++i) {
        if (!value[i].is_number()) return false;
        const double v = value[i].get<double>();
        if (!std::isfinite(v)) return false;
        out[i] = static_cast<float>(v);
    }
    return true;
}

// Takes a colour as text or as three or four numbers. The numbers are used as given, without
// scaling or clamping, and `out` changes only on success.
bool ReadColorValue(const nlohmann::json& value, Color& out) {
    if (value.is_string()) {
        auto parsed = ParseColor(value.get_ref<const std::string&>());
        if (!parsed) return false;
        out = *parsed;
        return true;
    }
    // The preset alpha of 1 survives a list of three numbers, making the colour opaque.
    float c[4] = {1, 1, 1, 1};
    if (!ReadFloats(value, c, 3, 4)) return false;
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// "a.json" and "size" give "a.json: property 'size'"; with no place to name, the leading ": " is
// left out.
std::string JoinKey(std::string_view where, std::string_view key) {
    std::string text(where);
    if (!text.empty()) text += ": ";
    text += "property '";
    text += key;
    text += "'";
    return text;
}

} // namespace

// Reads "#RRGGBB", "#RRGGBBAA" or a colour name in any case. "#FF8000" gives 255/255 = 1, 128/255
// = about 0.502, 0 and the preset alpha 1. Other text gives nullopt.
std::optional<Color> ParseColor(std::string_view text) {
    if (!text.empty() && text.front() == '#') {
        text.remove_prefix(1);
        // Counted after the '#' has been removed; the short three-digit form is not accepted.
        if (text.size() != 6 && text.size() != 8) return std::nullopt;
        float channels[4] = {1, 1, 1, 1};
        // Two digits make one channel, so six digits fill three and leave alpha at its preset.
        for (size_t i = 0; i < text.size() / 2; ++i) {
            const int hi = HexDigit(text[2 * i]);
            const int lo = HexDigit(text[2 * i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return Color{channels[0], channels[1], channels[2], channels[3]};
    }
    std::string lower;
    // The cast to unsigned char is required, as tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const auto& named : kNamedColors) {
        if (named.name == lower) return named.color;
    }
    return std::nullopt;
}

// Lists the properties once so that repeated loads need not search the JSON object. The slots hold
// pointers into `properties`, which must outlive them and stay unchanged.
std::vector<PropertySlot> PropertySlots(const nlohmann::json& properties) {
    std::vector<PropertySlot> slots;
    if (!properties.is_object()) return slots;
    for (auto it = properties.begin(); it != properties.end(); ++it) {
        // "type" names the component and is not one of its properties; as a slot it would go
        // unread and Finish would report it.
        if (it.key() == "type") continue;
        slots.push_back({it.key(), &*it});
    }
    // An empty list sends the reader to the JSON object itself, so a component with too many
    // properties still loads. The used slots are tracked in a 64-bit mask, so kMaxSlots must not
    // exceed 64.
    if (slots.size() > PropertyReader::kMaxSlots) slots.clear();
    return slots;
}

PropertyReader::PropertyReader(const nlohmann::json& properties, GameObject& root, GameObject& node, std::string where)
    : properties_(properties), root_(root), node_(node), where_(std::move(where)) {}

// `describe` is called at most once, when a message first needs the place, so a caller can pass
// something costly to compute.
PropertyReader::PropertyReader(const nlohmann::json& properties, GameObject& root, GameObject& node,
                               std::function<std::string()> describe)
    : properties_(properties), root_(root), node_(node), describe_(std::move(describe)) {}

// `slots` must have been made from the same `properties`. A list too long for the mask is replaced
// by an empty one, which selects the lookup in the JSON object.
PropertyReader::PropertyReader(const nlohmann::json& properties, std::span<const PropertySlot> slots, GameObject& root,
                               GameObject& node, std::function<std::string()> describe)
    : properties_(properties), slots_(slots.size() <= kMaxSlots ? slots : std::span<const PropertySlot>()), root_(root),
      node_(node), describe_(std::move(describe)) {}

// Returns a pointer into slots_ itself; Take relies on that to work out the slot's index.
const PropertySlot* PropertyReader::FindSlot(std::string_view key) const {
    for (const PropertySlot& slot : slots_) {
        if (slot.key == key) return &slot;
    }
    return nullptr;
}

// Builds the place text on first use and keeps it. A nested reader puts its list position after
// its parent's place, as in "a.json: node 'Menu': List: items[2]".
const std::string& PropertyReader::Where() const {
    if (!where_) {
        if (parent_) where_ = parent_->Where() + ": " + std::string(listKey_) + "[" + std::to_string(listIndex_) + "]";
        else where_ = describe_ ? describe_() : std::string();
    }
    return *where_;
}

// Does not mark the key as used: a property that is only tested here is still reported by Finish
// as unknown.
bool PropertyReader::Has(std::string_view key) const {
    if (!slots_.empty()) return FindSlot(key) != nullptr;
    return properties_.is_object() && properties_.contains(key);
}

// Finds a value and marks its key as used, or returns null when the key is absent. The mark is
// made before the value is checked, so a wrong value counts as taken too.
const nlohmann::json* PropertyReader::Take(std::string_view key) {
    if (!slots_.empty()) {
        const PropertySlot* slot = FindSlot(key);
        if (!slot) return nullptr;
        // The distance from the first slot is the bit number: slot 3 sets bit 3, which adds 8 to
        // the mask.
        slotsTaken_ |= uint64_t{1} << (slot - slots_.data());
        return slot->value;
    }
    if (!properties_.is_object()) return nullptr;
    auto it = properties_.find(key);
    if (it == properties_.end()) return nullptr;
    // Keeps the address of the key stored in the JSON object instead of a copy. Finish compares
    // these addresses, so the object must not change in between.
    taken_.push_back(&it.key());
    return &*it;
}

void PropertyReader::Fail(std::string_view key, std::string_view why) {
    // Only the first fault is kept, and no text is built for later ones.
    if (error_) return;
    error_ = MakeError(JoinKey(Where(), key) + ": " + std::string(why));
}

// The nested error already names its place, so it is stored without adding a key or prefix.
void PropertyReader::Fail(Error nested) {
    if (!error_) error_ = std::move(nested);
}

// A missing key or a wrong value leaves `out` as it was, so a component's own default stands. The
// other overloads keep the same rule.
void PropertyReader::Read(std::string_view key, bool& out) {
    const nlohmann::json* value = Take(key);
    if (!value) return;
    if (!value->is_boolean()) return Fail(key, "expected true or false");
    out = value->get<bool>();
}

void PropertyReader::Read(std::string_view key, int& out) {
    const nlohmann::json* value = Take(key);
    if (!value) return;
    // A number written with a fraction is refused even when it is whole: 3 is accepted, 3.0 is
    // not.
    if (!value->is_number_integer()) return Fail(key, "expected a whole number");
    // Read into a wider type first, so that 3000000000 is refused instead of being wrapped by the
    // cast.
    const auto v = value->get<long long>();
    if (v < INT32_MIN || v > INT32_MAX) return Fail(key, "out of the 32-bit range");
    out = static_cast<int>(v);
}

void PropertyReader::Read(std::string_view key, float& out) {
    const nlohmann::json* value = Take(key);
    if (!value) return;
    // Whole numbers pass as well, so 2 reads as 2.0.
    if (!value->is_number() || !std::isfinite(value->get<double>())) return Fail(key, "expected a number");
    out = value->get<float>();
}

void PropertyReader::Read(std::string_view key, double& out) {
    const nlohmann::json* value = Take(key);
    if (!value) return;
    if (!value->is_number() || !std::isfinite(value->get<double>())) return Fail(key, "expected a number");
    out = value->get<double>();
}

void PropertyReader::Read(std::string_view key, std::string& out) {
    const nlohmann::json* value = Take(key);
    if (!value) return;
    // An explicit null empties the string, unlike a missing key, which keeps the old text.
    if (value->is_null()) {
        out.clear();
        return;
    }
    if (!value->is_string()) return Fail(key, "expected a string");
    out = value->get<std::string>();
}

void PropertyReader::Read(std::string_view key, Vector2& out) {
    const nlohmann::json* value = Take(key);
    if (!value) return;
    // Needs no initial values, as exactly two numbers are required before it is used.
    float v[2];
    if (!ReadFloats(*value, v, 2, 2)) return Fail(key, "expected [x, y]");
    out = {v[0], v[1]};
}

void PropertyReader::Read(std::string_view key, Vector3& out) {
    const nlohmann::json* value = Take(key);
    if (!value) return;
    // Two numbers are accepted as well. z is then 0, not the value `out` had before.
    float v[3] = {0, 0, 0};
    if (!ReadFloats(*value, v, 2, 3)) return Fail(key, "expected [x, y, z]");
    out = {v[0], v[1], v[2]};
}

void PropertyReader::Read(std::string_view key, Color& out) {
    const nlohmann::json* value = Take(key);
    if (!value) return;
    if (!ReadColorValue(*value, out)) Fail(key, "expected [r, g, b, a] or \"#RRGGBB[AA]\"");
}

void PropertyReader::Read(std::string_view key, std::vector<std::string>& out) {
    const nlohmann::json* value = Take(key);
    if (!value) return;
    if (!value->is_array()) return Fail(key, "expected a list of strings");
    // Gathered separately so that a bad item halfway leaves the old list whole. An empty JSON list
    // is valid and replaces the old one with nothing.
    std::vector<std::string> items;
    for (const auto& item : *value) {
        if (!item.is_string()) return Fail(key, "expected a list of strings");
        items.push_back(item.get<std::string>());
    }
    out = std::move(items);
}

void PropertyReader::Read(std::string_view key, std::vector<float>& out) {
    const nlohmann::json* value = Take(key);
    if (!value) return;
    if (!value->is_array()) return Fail(key, "expected a list of numbers");
    std::vector<float> items;
    for (const auto& item : *value) {
        if (!item.is_number() || !std::isfinite(item.get<double>())) return Fail(key, "expected a list of numbers");
        items.push_back(item.get<float>());
    }
    out = std::move(items);
}

void PropertyReader::Read(std::string_view key, std::vector<Color>& out) {
    const nlohmann::json* value = Take(key);
    if (!value) return;
    if (!value->is_array()) return Fail(key, "expected a list of colours");
    std::vector<Color> items;
    for (const auto& item : *value) {
        Color c;
        // Each item may use either form, so ["red", [0, 1, 0]] gives two colours.
        if (!ReadColorValue(item, c)) return Fail(key, "expected a list of colours");
        items.push_back(c);
    }
    out = std::move(items);
}

void PropertyReader::Read(std::string_view key, std::vector<Vector2>& out) {
    const nlohmann::json* value = Take(key);
    if (!value) return;
    if (!value->is_array()) return Fail(key, "expected a list of [x, y]");
    std::vector<Vector2> items;
    for (const auto& item : *value) {
        float v[2];
        if (!ReadFloats(item, v, 2, 2)) return Fail(key, "expected a list of [x, y]");
        items.push_back({v[0], v[1]});
    }
    out = std::move(items);
}

// Turns a path into a node of the tree under root_. False means that a fault has been recorded;
// true with a null `out` means that no node was asked for, by null or an empty string.
bool PropertyReader::ResolveNode(std::string_view key, const nlohmann::json& value, GameObject*& out) {
    out = nullptr;
    if (value.is_null()) return true;
    if (!value.is_string()) {
        Fail(key, "expected a node path or null");
        return false;
    }
    const auto& path = value.get_ref<const std::string&>();
    if (path.empty()) return true;
    // PropertyWriter writes "." for the root, whose own name is not part of any path.
    if (path == ".") {
        out = &root_;
        return true;
    }
    // Paths start at the root of the copy, not at the node that holds the component. The whole
    // tree must therefore exist before properties are read.
    out = root_.Find(path);
    if (!out) {
        Fail(key, "no node at path '" + path + "'");
        return false;
    }
    return true;
}

void PropertyReader::ReadNode(std::string_view key, Handle<GameObject>& out) {
    const nlohmann::json* value = Take(key);
    if (!value) return;
    GameObject* node = nullptr;
    // A null reference resolves successfully and replaces the handle with an empty one; only a
    // fault leaves the old handle.
    if (ResolveNode(key, *value, node)) out = Handle<GameObject>(node);
}

void PropertyReader::ReadNodes(std::string_view key, std::vector<Handle<GameObject>>& out) {
    const nlohmann::json* value = Take(key);
    if (!value) return;
    if (!value->is_array()) return Fail(key, "expected a list of node paths");
    std::vector<Handle<GameObject>> nodes;
    for (const auto& item : *value) {
        GameObject* node = nullptr;
        // ResolveNode has already recorded the fault. The list is dropped as a whole, so `out`
        // keeps its old nodes.
        if (!ResolveNode(key, item, node)) return;
        // Null entries are kept, so positions in the result match those in the JSON list.
        nodes.emplace_back(node);
    }
    out = std::move(nodes);
}

// Makes a reader for one object in a list property. It records faults and used keys on its own, so
// it needs its own Finish, and its error reaches this reader only through Fail.
PropertyReader PropertyReader::Nested(const nlohmann::json& object, std::string_view listKey, size_t index) const {
    // The empty function selects the constructor without slots. No description is needed, because
    // Where asks the parent.
    PropertyReader nested(object, root_, node_, std::function<std::string()>());
    // The nested reader points back at this one, which must stay alive and in place while it is
    // used.
    nested.parent_ = this;
    nested.listKey_ = listKey;
    nested.listIndex_ = index;
    return nested;
}

Status PropertyReader::Finish() {
    // A recorded fault goes before the search for unknown keys, which the caller may not have
    // finished reading.
    if (error_) return *error_;
    if (!slots_.empty()) {
        for (size_t i = 0; i < slots_.size(); ++i) {
            // With three slots and a mask of 5 (binary 101), i = 1 gives 5 >> 1 = 2 and 2 & 1 = 0,
            // so the second property was never taken.
            if (!(slotsTaken_ >> i & 1)) return MakeError(Where() + ": unknown property '" + std::string(slots_[i].key) + "'");
        }
        return Status::Ok();
    }
    // Null counts as having no properties; a list, number or string in place of the object is an
    // error.
    if (!properties_.is_null() && !properties_.is_object()) return MakeError(Where() + ": expected an object of properties");
    if (properties_.is_object()) {
        for (auto it = properties_.begin(); it != properties_.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            // Comparing addresses is enough, because Take stored the address of this same key.
            if (std::find(taken_.begin(), taken_.end(), &key) == taken_.end()) {
                return MakeError(Where() + ": unknown property '" + key + "'");
            }
        }
    }
    return Status::Ok();
}

// Writes the list form that Read takes back. Writing a key again replaces its earlier value.
void PropertyWriter::Write(std::string_view key, Vector2 value) {
    out_[std::string(key)] = nlohmann::json::array({value.x, value.y});
}

void PropertyWriter::Write(std::string_view key, Vector3 value) {
    out_[std::string(key)] = nlohmann::json::array({value.x, value.y, value.z});
}

// Always writes four numbers, so alpha does not depend on the reader's default. A colour first
// given by name or in '#' form comes out as numbers too.
void PropertyWriter::Write(std::string_view key, Color value) {
    out_[std::string(key)] = nlohmann::json::array({value.r, value.g, value.b, value.a});
}

void PropertyWriter::Write(std::string_view key, const std::vector<Color>& value) {
    // Starts as an array, not as null, so an empty vector is written as [] and can be read back.
    nlohmann::json list = nlohmann::json::array();
    for (const Color& c : value) list.push_back(nlohmann::json::array({c.r, c.g, c.b, c.a}));
    out_[std::string(key)] = std::move(list);
}

void PropertyWriter::Write(std::string_view key, const std::vector<Vector2>& value) {
    nlohmann::json list = nlohmann::json::array();
    for (const Vector2& p : value) list.push_back(nlohmann::json::array({p.x, p.y}));
    out_[std::string(key)] = std::move(list);
}

// Gives the form ResolveNode understands: null for no object, "." for the root, otherwise the
// names below the root. For "Hand" under "Arm" under the root "Robot", the path grows from "Hand"
// to "Arm/Hand" and is returned on reaching the root.
nlohmann::json PropertyWriter::PathOf(const GameObject* object) const {
    if (!object) return nullptr;
    if (object == &root_) return ".";
    std::string path;
    for (const GameObject* node = object; node; node = node->parent()) {
        // Tested before the name is added, which keeps the root's own name out of the path.
        if (node == &root_) return path;
        path = path.empty() ? node->name() : node->name() + "/" + path;
    }
    return nullptr; // outside the written subtree
}

void PropertyWriter::WriteNodes(std::string_view key, const std::vector<Handle<GameObject>>& nodes) {
    nlohmann::json list = nlohmann::json::array();
    // A node without a path is written as null rather than skipped, so the others keep their
    // positions.
    for (const auto& node : nodes) list.push_back(PathOf(node.Get()));
    out_[std::string(key)] = std::move(list);
}

} // namespace nomlet
