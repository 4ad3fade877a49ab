#include "framework/SelectorEntity.h"

namespace nomlet {

void SelectorEntity::Select(const std::string& value) {
    Value = value;
    // Listeners may hide or show nodes whose actions subscribe or leave; the call list is fixed first.
    const auto snapshot = OnChange;
    const std::string current = Value;
    for (const auto& entry : snapshot) (*entry.listener)(current);
}

void SelectorEntity::AddListener(const void* owner, Listener listener) {
    listener(Value);
    OnChange.push_back({owner, std::make_shared<Listener>(std::move(listener))});
}

void SelectorEntity::RemoveListener(const void* owner) {
    for (size_t i = OnChange.size(); i-- > 0;) {
        if (OnChange[i].owner == owner) {
            OnChange.erase(OnChange.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

} // namespace nomlet
