/*
 * Gathers the SelectAction components of its subtree and subscribes each to the entity whose id it
 * names, once, on the first OnEnable. Later changes go from SelectorEntity::Select straight to the
 * actions through those listeners. OnValidate repairs the entities and then rebuilds the
 * subscriptions; ids are settled first because actions are matched by id.
 */
#include "framework/Selector.h"

#include <algorithm>
#include <set>

#include "engine/GameObject.h"
#include "engine/Format.h"

namespace nomlet {

SelectorEntity* Selector::Get(std::string_view name) {
    for (auto& entity : selectors) {
        if (entity.Name == name) return &entity;
    }
    return nullptr;
}

SelectorEntity* Selector::GetById(int id) {
    for (auto& entity : selectors) {
        if (entity.id == id) return &entity;
    }
    return nullptr;
}

void Selector::CollectSelectActions(GameObject& node, std::vector<Handle<SelectAction>>& out) const {
    // The starting node carries this selector itself, so it is exempt; otherwise the walk would
    // end at once.
    if (&node != &gameObject() && node.GetComponent<Selector>()) return;
    for (const auto& c : node.Components()) {
        if (auto* action = ComponentCast<SelectAction>(c.get())) out.emplace_back(action);
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) CollectSelectActions(*node.Child(i), out);
}

// Adds to whatever is already subscribed, so a second call without Unsubscribe would drive each
// action twice per Select.
void Selector::SetupActionListeners() {
    for (auto& handle : actions) {
        SelectAction* action = handle.Get();
        if (!action) continue;
        SelectorEntity* entity = GetById(action->selectorId);
        if (!entity) continue;
        // The action may be destroyed before the selector; its listener then does nothing.
        entity->AddListener(action, [handle](const std::string& value) {
            if (SelectAction* a = handle.Get()) a->Select(value);
        });
    }
}

void Selector::OnEnable() {
    if (setUp_) return;
    // Set before subscribing, which calls the actions at once: one of them may switch nodes and
    // bring control back here. It stays set when the selector is disabled, so enabling it again
    // subscribes nothing.
    setUp_ = true;
    actions.clear();
    CollectSelectActions(gameObject(), actions);
    SetupActionListeners();
}

void Selector::Unsubscribe() {
    for (auto& entity : selectors) entity.ClearListeners();
}

void Selector::OnDestroy() { Unsubscribe(); }

void Selector::ValidateIds() {
    std::set<int> seen;
    for (auto& entity : selectors) {
        if (entity.id == -1) continue;
        // The first holder keeps the id: 0, 1, 0 becomes 0, 1, -1.
        if (!seen.insert(entity.id).second) entity.id = -1;
    }
}

void Selector::ValidateNames() {
    std::set<std::string> kept;
    for (auto& entity : selectors) {
        if (entity.Name.empty() || kept.contains(entity.Name)) {
            // Only names of earlier entities are avoided: an empty name followed by "c1" turns
            // into "c1", and the second, now a duplicate, becomes "c2".
            for (int n = 1;; ++n) {
                std::string candidate = Format("c{0}", n);
                if (!kept.contains(candidate)) {
                    entity.Name = std::move(candidate);
                    break;
                }
            }
        }
        kept.insert(entity.Name);
    }
}

void Selector::ValidateListeners() {
    actions.clear();
    Unsubscribe();
    CollectSelectActions(gameObject(), actions);
    SetupActionListeners();
    // Keeps a later first OnEnable from subscribing everything a second time.
    setUp_ = true;
}

void Selector::OnValidate() {
    ValidateIds();
    ValidateNames();
    ValidateListeners();
}

} // namespace nomlet
