#pragma once
// The staggered entrance of a LoopListBehaviour's rows, on the list's node: PlayItemAnim starts
// the k-th row in use k x interval seconds after the first, and each row follows the update (by
// default: its local horizontal position follows the first curve of ItemAnimCurves until the
// curve's last key). onFinish comes once every started row has finished; rows whose delay has not
// run out yet do not count. Advances on game time.

#include <functional>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/PropertyList.h"
#include "engine/ui/AnimationCurve.h"
#include "framework/LoopListItem.h"
#include "framework/WindowTimer.h"

namespace nomlet {

class LoopListBehaviour;

class GUIInfiniteScrollViewItemAnim : public Component {
public:
    using ItemAnimUpdate = std::function<bool(LoopListItem& item, float time)>;
    struct ItemAnimCurve {
        AnimationCurve curve;

        template <typename Self, typename Visit>
        static void Properties(Self& self, Visit& visit) {
            visit("curve", self.curve);
        }
    };

    std::vector<ItemAnimCurve> ItemAnimCurves; // the first is the default entrance

    virtual void InitWithDefaultItemAnim();
    void Init(ItemAnimUpdate itemAnimUpdate) { m_itemAnimUpdate = std::move(itemAnimUpdate); }
    void PlayItemAnim(float interval, std::function<void()> onFinish);
    bool Playing() const { return !m_activeAnimItem.empty(); }

    template <typename Self, typename Visit>
    static void Properties(Self& self, Visit& visit) {
        visit("ItemAnimCurves", self.ItemAnimCurves);
    }

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override { ClearTimers(); }
    void OnDestroy() override { ClearTimers(); }

private:
    // Finds the list on this node and registers as its entrance animation, once.
    LoopListBehaviour* List();
    void AddTimer(float delay, std::function<void()> action);
    void ClearTimers();

    Handle<LoopListBehaviour> m_scrollView;
    std::function<void()> m_onAnimFinish;
    std::vector<WindowTimer> m_timers;
    std::vector<std::pair<Handle<LoopListItem>, float>> m_activeAnimItem;
    ItemAnimUpdate m_itemAnimUpdate;
};

} // namespace nomlet
