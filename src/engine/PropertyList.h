#pragma once
// One list of a component's prefab properties drives both reading them from a prefab and writing
// them back when a live object is copied, so that the two cannot drift apart. A component lists
// its properties once, in a static template run with each of the visitors below:
//
//     template <typename Self, typename Visit>
//     static void Properties(Self& self, Visit& visit) {
//         Graphic::Properties(self, visit);                  // the base class's list first
//         visit("alpha", self.alpha);                        // a value, a Handle, a list of them
//         visit("entries", self.entries);                    // structs with lists of their own
//         visit.RefOrOwn("image", self.image);               // by default the node's own component
//         visit.Enum("alignment", self.alignment, kAlignmentNames);
//         visit.Accessor("fillAmount", self, &Image::fillAmount, &Image::SetFillAmount);
//         visit.Shorthand("stretch", self, &RectTransform::SetStretched); // read, never written
//         visit.Require("fontSize", self.fontSize > 0, "must be greater than 0");
//     }
//
// Self is T when reading and const T when writing. ComponentRegistry::Register<T> finds the list;
// a component whose properties load assets and can fail keeps a Load/Save pair instead (never
// both). A property left out of the prefab keeps its value; a setter runs only for a property that
// is there; a Require rule is checked when the list has been read. Accessors and shorthands may
// name private members: the list belongs to the class. A value type with
// `static Result<T> FromJson(const nlohmann::json&)` and `nlohmann::json ToJson() const` (a curve)
// is a property too.

#include <concepts>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Handle.h"
#include "engine/PrefabProperties.h"
#include "engine/Result.h"

namespace nomlet {

template <typename E>
using EnumNames = std::span<const std::pair<std::string_view, E>>;

namespace property_list {

template <typename T>
struct IsHandle : std::false_type {};
template <typename T>
struct IsHandle<Handle<T>> : std::true_type {};
template <typename T>
struct IsHandleList : std::false_type {};
template <typename T>
struct IsHandleList<std::vector<Handle<T>>> : std::true_type {};

// A struct with a property list of its own, kept in a list property as JSON objects.
template <typename T>
struct IsEntryList : std::false_type {};
template <typename T>
struct IsEntryList<std::vector<T>> : std::bool_constant<requires(T& entry, int& visit) { T::Properties(entry, visit); }> {};

template <typename T>
concept JsonConvertible = requires(const T& value, const nlohmann::json& json) {
    { T::FromJson(json) } -> std::same_as<Result<T>>;
    { value.ToJson() } -> std::same_as<nlohmann::json>;
};

// The value type a setter takes.
template <typename Setter>
struct SetterValue;
template <typename C, typename V>
struct SetterValue<void (C::*)(V)> {
    using type = std::remove_cvref_t<V>;
};

} // namespace property_list

// Reads the listed properties from a prefab component.
class PropertyLoad {
public:
    explicit PropertyLoad(PropertyReader& in) : in_(in) {}

    template <typename T>
    void operator()(std::string_view key, T& field) {
        if constexpr (std::is_same_v<T, Handle<GameObject>>) {
            in_.ReadNode(key, field);
        } else if constexpr (std::is_same_v<T, std::vector<Handle<GameObject>>>) {
            in_.ReadNodes(key, field);
        } else if constexpr (property_list::IsHandle<T>::value) {
            in_.ReadRef(key, field);
        } else if constexpr (property_list::IsHandleList<T>::value) {
            in_.ReadRefs(key, field);
        } else if constexpr (property_list::IsEntryList<T>::value) {
            ReadEntries(key, field);
        } else if constexpr (property_list::JsonConvertible<T>) {
            if (const nlohmann::json* value = in_.Take(key)) {
                auto parsed = T::FromJson(*value);
                if (!parsed) return in_.Fail(key, parsed.message());
                field = std::move(parsed).value();
            }
        } else {
            in_.Read(key, field);
        }
    }
    template <typename T>
    void RefOrOwn(std::string_view key, Handle<T>& field) {
        if (in_.Has(key)) in_.ReadRef(key, field);
        else field = Handle<T>(in_.Node().GetComponent<T>());
    }
    template <typename E>
    void Enum(std::string_view key, E& field, std::type_identity_t<EnumNames<E>> names) {
        in_.ReadEnum(key, field, names);
    }
    template <typename Self, typename Getter, typename Setter>
    void Accessor(std::string_view key, Self& self, Getter get, Setter set) {
        if (!in_.Has(key)) return;
        std::remove_cvref_t<decltype((self.*get)())> value = (self.*get)();
        (*this)(key, value);
        if (!in_.Failed()) (self.*set)(std::move(value));
    }
    template <typename Self, typename Setter>
    void Shorthand(std::string_view key, Self& self, Setter set) {
        if (!in_.Has(key)) return;
        typename property_list::SetterValue<Setter>::type value{};
        (*this)(key, value);
        if (!in_.Failed()) (self.*set)(std::move(value));
    }

    // A rule the values read so far must keep.
    void Require(std::string_view key, bool kept, std::string_view why) {
        if (!kept && !in_.Failed()) in_.Fail(key, why);
    }

private:
    template <typename Entry>
    void ReadEntries(std::string_view key, std::vector<Entry>& field) {
        const nlohmann::json* list = in_.Take(key);
        if (!list) return;
        if (!list->is_array()) return in_.Fail(key, "expected a list of entries");
        std::vector<Entry> entries(list->size());
        for (size_t i = 0; i < list->size(); ++i) {
            PropertyReader reader = in_.Nested((*list)[i], key, i);
            PropertyLoad visit(reader);
            Entry::Properties(entries[i], visit);
            if (Status s = reader.Finish(); !s) return in_.Fail(s.error());
        }
        field = std::move(entries);
    }

    PropertyReader& in_;
};

// Writes the listed properties of a live component.
class PropertySave {
public:
    explicit PropertySave(PropertyWriter& out) : out_(out) {}

    template <typename T>
    void operator()(std::string_view key, const T& field) {
        if constexpr (std::is_same_v<T, Handle<GameObject>>) {
            out_.WriteNode(key, field);
        } else if constexpr (std::is_same_v<T, std::vector<Handle<GameObject>>>) {
            out_.WriteNodes(key, field);
        } else if constexpr (property_list::IsHandle<T>::value) {
            out_.WriteRef(key, field);
        } else if constexpr (property_list::IsHandleList<T>::value) {
            out_.WriteRefs(key, field);
        } else if constexpr (property_list::IsEntryList<T>::value) {
            nlohmann::json list = nlohmann::json::array();
            for (const auto& entry : field) {
                nlohmann::json object = nlohmann::json::object();
                PropertyWriter writer = out_.Nested(object);
                PropertySave visit(writer);
                std::remove_cvref_t<decltype(entry)>::Properties(entry, visit);
                list.push_back(std::move(object));
            }
            out_.WriteRaw(key, std::move(list));
        } else if constexpr (property_list::JsonConvertible<T>) {
            out_.WriteRaw(key, field.ToJson());
        } else {
            out_.Write(key, field);
        }
    }
    template <typename T>
    void RefOrOwn(std::string_view key, const Handle<T>& field) {
        out_.WriteRef(key, field);
    }
    template <typename E>
    void Enum(std::string_view key, const E& field, std::type_identity_t<EnumNames<E>> names) {
        out_.WriteEnum(key, field, names);
    }
    template <typename Self, typename Getter, typename Setter>
    void Accessor(std::string_view key, const Self& self, Getter get, Setter) {
        (*this)(key, (self.*get)());
    }
    template <typename Self, typename Setter>
    void Shorthand(std::string_view, const Self&, Setter) {}
    void Require(std::string_view, bool, std::string_view) {}

private:
    PropertyWriter& out_;
};

struct PropertyName {
    std::string name;
    bool shorthand = false; // read from prefabs, never written
};

// Collects the names in the list (tools and the round-trip tests).
class PropertyNames {
public:
    template <typename T>
    void operator()(std::string_view key, const T&) {
        names_.push_back({std::string(key), false});
    }
    template <typename E>
    void Enum(std::string_view key, const E&, std::type_identity_t<EnumNames<E>>) {
        names_.push_back({std::string(key), false});
    }
    template <typename T>
    void RefOrOwn(std::string_view key, const Handle<T>&) {
        names_.push_back({std::string(key), false});
    }
    template <typename Self, typename Getter, typename Setter>
    void Accessor(std::string_view key, const Self&, Getter, Setter) {
        names_.push_back({std::string(key), false});
    }
    template <typename Self, typename Setter>
    void Shorthand(std::string_view key, const Self&, Setter) {
        names_.push_back({std::string(key), true});
    }
    void Require(std::string_view, bool, std::string_view) {}

    std::vector<PropertyName> Take() { return std::move(names_); }

private:
    std::vector<PropertyName> names_;
};

template <typename T>
concept HasPropertyList = requires(T& mutableSelf, const T& constSelf, PropertyLoad& load, PropertySave& save) {
    T::Properties(mutableSelf, load);
    T::Properties(constSelf, save);
};

} // namespace nomlet
