#pragma once
// One named state of a selector ("mode", "quality") with its current value and the listeners that
// follow it. Select sets the value and calls every listener with it, in subscription order, even
// when the value did not change. Listeners are identified by an owner pointer for removal.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nomlet {

class SelectorEntity {
public:
    using Listener = std::function<void(const std::string& value)>;

    int id = -1;                     // what actions refer to; -1 when unassigned
    std::string Name;                // what code refers to
    std::string Value;               // the current state
    std::vector<std::string> Values; // the states offered when the layout is edited

    // Its prefab form inside a selector's "selectors" list.
    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("id", self.id);
        visit("Name", self.Name);
        visit("Value", self.Value);
        visit("Values", self.Values);
    }

    void Select(const std::string& value);
    // Calls the listener once with the current value, then subscribes it.
    void AddListener(const void* owner, Listener listener);
    // Removes the owner's last subscription; nothing when it has none.
    void RemoveListener(const void* owner);
    void ClearListeners() { OnChange.clear(); }
    size_t ListenerCount() const { return OnChange.size(); }

private:
    struct Entry {
        const void* owner;
        std::shared_ptr<Listener> listener;
    };
    std::vector<Entry> OnChange;
};

} // namespace nomlet
