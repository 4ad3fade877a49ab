#pragma once
// The component types that prefab files may name, by type name ("Image", "UIProgressBar",
// "MainUI"). Each entry knows how to add a default-constructed component to an object, how to
// read its properties from a prefab and how to write them back (used when a live object is
// copied). Every library registers its own types at start-up (RegisterUIComponents for the UI
// toolkit, RegisterFrameworkComponents, ...); registering again changes nothing. Main thread only.

#include <cassert>
#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/PrefabProperties.h"
#include "engine/PropertyList.h"
#include "engine/Result.h"

namespace nomlet {

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<Component*(GameObject&)> add;
    // Either may be empty: a type without `load` accepts no properties, one without `save` writes
    // none.
    std::function<Status(Component&, PropertyReader&)> load;
    std::function<void(const Component&, PropertyWriter&)> save;
    // The names in the type's property list; empty for a type with its own Load/Save pair.
    std::function<std::vector<PropertyName>(const Component&)> names;
};

template <typename T>
concept LoadsPrefabProperties = requires(T& component, PropertyReader& reader) {
    { component.Load(reader) } -> std::same_as<Status>;
};
template <typename T>
concept SavesPrefabProperties = requires(const T& component, PropertyWriter& writer) {
    { component.Save(writer) } -> std::same_as<void>;
};

class ComponentRegistry {
public:
    // Registering the same name again for the same type does nothing; for another type it is a
    // programming error.
    static void Register(ComponentType type);

    // Registers T under `name`, reading and writing its properties through its property list
    // (`T::Properties`, engine/PropertyList.h) or through `Status T::Load(PropertyReader&)` and
    // `void T::Save(PropertyWriter&) const` when T has them.
    template <typename T>
    static void Register(std::string name) {
        Register(Describe<T>(std::move(name)));
    }

    // The entry Register<T> would add.
    template <typename T>
    static ComponentType Describe(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "only components go into prefabs");
        ComponentType entry;
        entry.name = std::move(name);
        entry.type = typeid(T);
        entry.add = [](GameObject& object) -> Component* { return object.AddComponent<T>(); };
        static_assert(!(HasPropertyList<T> && (LoadsPrefabProperties<T> || SavesPrefabProperties<T>)),
                      "a component lists its properties once: a Properties list or a Load/Save pair");
        if constexpr (HasPropertyList<T>) {
            entry.load = [](Component& c, PropertyReader& reader) {
                PropertyLoad visit(reader);
                T::Properties(static_cast<T&>(c), visit);
                return Status::Ok();
            };
            entry.save = [](const Component& c, PropertyWriter& writer) {
                PropertySave visit(writer);
                T::Properties(static_cast<const T&>(c), visit);
            };
            entry.names = [](const Component& c) {
                PropertyNames visit;
                T::Properties(static_cast<const T&>(c), visit);
                return visit.Take();
            };
        }
        if constexpr (LoadsPrefabProperties<T>) {
            entry.load = [](Component& c, PropertyReader& reader) { return static_cast<T&>(c).Load(reader); };
        }
        if constexpr (SavesPrefabProperties<T>) {
            entry.save = [](const Component& c, PropertyWriter& writer) { static_cast<const T&>(c).Save(writer); };
        }
        return entry;
    }

    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);

    // The registered name of T; T must be registered.
    template <typename T>
    static const std::string& NameOf() {
        const ComponentType* entry = Find(std::type_index(typeid(T)));
        assert(entry && "component type is not registered with ComponentRegistry");
        return entry->name;
    }

    static std::vector<std::string> Names();
};

} // namespace nomlet
