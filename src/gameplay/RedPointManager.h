#pragma once
// The red badges of the menu buttons: one count per notice name ("Attribute": attributes whose
// next level the gold at hand pays for; "Equip": items ready to merge plus slots wearing less than
// their best), recomputed at Init and whenever gold or equipment is announced as changed, and
// pushed to the badges listening under that name; every 10 s it recounts as well, for the gold that
// eating credits without an announcement. A scene singleton; the clicker controller calls Init once
// at the end of its own set-up.
//
// Listener lists follow the event bus's rules: duplicates stand twice, removal takes the last
// equal handler, a list left empty stays. Main thread only.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/BaseMonoManager.h"
#include "framework/EventHandler.h"
#include "framework/EventListener.h"
#include "framework/IntervalRunner.h"
#include "framework/ParamedEventDispatcher.h"

namespace nomlet {

namespace RedPointName {
inline constexpr std::string_view Attribute = "Attribute";
inline constexpr std::string_view Equip = "Equip";
} // namespace RedPointName

class RedPointManager : public BaseMonoManager<RedPointManager>, public EventListener {
public:
    using Checker = std::function<int()>;

    // Registers the two counts, subscribes to RefreshGold and RefreshEquip, and counts once.
    // Calling it a second time is a programming error.
    void Init();
    // Recounts every name, in registration order.
    void RefreshAll();
    // Recounts `name` and tells its listeners; a name without a count is a programming error.
    void RefreshCount(std::string_view name);
    // The last count of `name`; 0 for a name never counted.
    int GetCount(std::string_view name) const;

    int CheckAttribute() const;
    int CheckEquip() const;

    // Listens to `name` and hears the current count at once. Nothing happens, and no manager is
    // made, when the manager does not exist.
    static void AddListener(std::string_view name, const EventHandler<int>& listener);
    static void RemoveListener(std::string_view name, const EventHandler<int>& listener);

    // For tests and tools: how many listeners stand under `name`, and whether it has an entry.
    size_t ListenerCount(std::string_view name) const;
    bool HasListenerEntry(std::string_view name) const;

protected:
    void Update() override;
    void _OnDestroy() override;

private:
    void Subscribe(bool subscribe);
    void OnRefresh() { RefreshAll(); }

    IntervalRunner checkPer10s{10, 0, false}; // advanced every frame; each firing recounts every name
    std::vector<std::pair<std::string, Checker>> checkers; // registration order
    ParamedEventDispatcher<std::string, int> listeners;
    std::map<std::string, int, std::less<>> counts;
};

} // namespace nomlet
