/*
 * Keeps one count per notice name and pushes it to the listeners of that name. A refresh of gold
 * or equipment, or the timer, leads to RefreshAll, which runs each registered checker, stores its
 * result and dispatches it. Listeners may come before Init: they first hear 0 and get the real
 * count when Init ends with a full recount. The checkers read the save documents and the
 * configuration tables directly, so those must be ready by then.
 */
#include "gameplay/RedPointManager.h"

#include <cassert>

#include "config/ConfigManager.h"
#include "config/EquipSlots.h"
#include "engine/Log.h"
#include "framework/EventName.h"
#include "framework/GlobalEvent.h"
#include "gameplay/Tools.h"
#include "save/AttributeDoc.h"
#include "save/GameDoc.h"

namespace nomlet {

void RedPointManager::Init() {
    // Both names are checked before anything is registered, so where asserts are compiled out a
    // second Init returns with the checkers and bus subscriptions unchanged.
    for (std::string_view name : {RedPointName::Attribute, RedPointName::Equip}) {
        for (const auto& [registered, checker] : checkers) {
            assert(registered != name && "RedPointManager::Init called twice");
            if (registered == name) {
                Log::Error("red points: \"{0}\" is already registered; Init runs once", name);
                return;
            }
        }
    }
    checkers.emplace_back(std::string(RedPointName::Attribute), [this] { return CheckAttribute(); });
    checkers.emplace_back(std::string(RedPointName::Equip), [this] { return CheckEquip(); });
    Subscribe(true);
    RefreshAll();
}

void RedPointManager::Subscribe(bool subscribe) {
    auto& bus = GlobalEvent::Dispatcher();
    // Handlers are matched by equality, so the one built here on removal equals the one registered
    // earlier.
    const auto handler = MakeHandler<&RedPointManager::OnRefresh>(this);
    bus.RegisterEvent(EventName::RefreshGold, handler, subscribe);
    bus.RegisterEvent(EventName::RefreshEquip, handler, subscribe);
}

void RedPointManager::RefreshAll() {
    // Listeners run inside the walk; walking a copy of the names keeps it independent of them.
    std::vector<std::string> names;
    for (const auto& entry : checkers) names.push_back(entry.first);
    for (const auto& name : names) RefreshCount(name);
}

void RedPointManager::RefreshCount(std::string_view name) {
    const Checker* checker = nullptr;
    for (const auto& [registered, check] : checkers) {
        if (registered == name) checker = &check;
    }
    assert(checker && "RedPointManager::RefreshCount of a name without a count");
    if (!checker) {
        Log::Error("red points: no count for \"{0}\"", name);
        return;
    }
    const int count = (*checker)();
    // Stored before the dispatch, so a listener that calls GetCount reads the new value.
    counts[std::string(name)] = count;
    listeners.Dispatch(std::string(name), count);
}

int RedPointManager::GetCount(std::string_view name) const {
    auto it = counts.find(name);
    return it == counts.end() ? 0 : it->second;
}

int RedPointManager::CheckAttribute() const {
    const auto& formula = ConfigManager::tables().TbGlobalSetting.Data().attributeUpgradeCostFormular;
    const double gold = GameDoc::Doc().Gold();
    const AttributeDoc& attributes = AttributeDoc::Doc();
    int affordable = 0;
    // Every attribute with levels to buy: all but the gold multiplier.
    for (int type = 1; type < kGoldMultiplierAttribute; ++type) {
        // Each price is compared with the whole gold, not with what would remain after another
        // purchase: with 100 gold, two attributes at 60 count as 2.
        const double price = Tools::FromFomular(static_cast<float>(attributes.GetAttributeLevel(type - 1)), formula);
        if (price <= gold) ++affordable;
    }
    return affordable;
}

int RedPointManager::CheckEquip() const {
    const AttributeDoc& attributes = AttributeDoc::Doc();
    return attributes.CanMergeEquipCount() + attributes.BetterEquipCount();
}

void RedPointManager::AddListener(std::string_view name, const EventHandler<int>& listener) {
    if (_isDestroyed()) return;
    RedPointManager& manager = Instance();
    manager.listeners.RegisterEvent(std::string(name), listener, true);
    // Without this call a new listener would hear nothing until the next recount.
    listener(manager.GetCount(name));
}

void RedPointManager::RemoveListener(std::string_view name, const EventHandler<int>& listener) {
    if (_isDestroyed()) return;
    RedPointManager& manager = Instance();
    if (!manager.listeners.HasEntry(std::string(name))) return;
    manager.listeners.RegisterEvent(std::string(name), listener, false);
}

size_t RedPointManager::ListenerCount(std::string_view name) const { return listeners.HandlerCount(std::string(name)); }

bool RedPointManager::HasListenerEntry(std::string_view name) const { return listeners.HasEntry(std::string(name)); }

// Gold earned by eating lands without RefreshGold: the recount every 10 s lets the badges catch up
// with it while the player only eats.
void RedPointManager::Update() {
    // The timer stands first in the condition so that it advances on each frame, even before Init
    // has registered anything.
    if (checkPer10s.Update(IntervalRunner::kForever) && !checkers.empty()) RefreshAll();
}

// Takes the handlers off the bus, which would otherwise keep calling a destroyed manager.
void RedPointManager::_OnDestroy() { Subscribe(false); }

} // namespace nomlet
