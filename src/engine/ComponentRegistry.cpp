/*
 * Keeps one process-wide table of component types that can be looked up by name or by C++ type.
 * The name map owns the entries and the type map only points into them, so both lookups give the
 * same object. Nothing is ever erased, so a pointer from Find stays valid while the table lives.
 */
#include "engine/ComponentRegistry.h"

#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>

namespace nomlet {

namespace {

struct Registry {
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> byName;
    std::unordered_map<std::type_index, const ComponentType*> byType;
};

void Add(Registry& registry, ComponentType type) {
    auto it = registry.byName.find(type.name);
    if (it != registry.byName.end()) {
        assert(it->second->type == type.type && "another component type is already registered under this name");
        return;
    }
    auto entry = std::make_unique<ComponentType>(std::move(type));
    // A type registered under two names keeps its first entry here, since emplace ignores an
    // existing key: after "A" and then "B" for one type, both names are found, but NameOf gives
    // "A".
    registry.byType.emplace(entry->type, entry.get());
    registry.byName.emplace(entry->name, std::move(entry));
}

Registry& Instance() {
    static Registry registry;
    return registry;
}

} // namespace

void ComponentRegistry::Register(ComponentType type) {
    assert(type.add && "a component type needs a way to add it");
    Add(Instance(), std::move(type));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    auto& registry = Instance();
    auto it = registry.byName.find(name);
    return it == registry.byName.end() ? nullptr : it->second.get();
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    auto& registry = Instance();
    auto it = registry.byType.find(type);
    return it == registry.byType.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : Instance().byName) names.push_back(name);
    return names;
}

} // namespace nomlet
