/*
 * Plays the rows' entrance in two stages driven by Update. PlayItemAnim gives each row a timer;
 * when that fires, the row joins m_activeAnimItem with its own running time, and from then on the
 * update function is called for it each frame. When every active row reports that it is finished,
 * the list is emptied and the finish callback runs.
 */
#include "framework/GUIInfiniteScrollViewItemAnim.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "framework/LoopListBehaviour.h"

namespace nomlet {

LoopListBehaviour* GUIInfiniteScrollViewItemAnim::List() {
    if (!m_scrollView) {
        m_scrollView = gameObject().GetComponent<LoopListBehaviour>();
        if (m_scrollView) m_scrollView->ItemAnim = this;
    }
    return m_scrollView.Get();
}

void GUIInfiniteScrollViewItemAnim::OnEnable() { List(); }

void GUIInfiniteScrollViewItemAnim::InitWithDefaultItemAnim() {
    // The result means "finished". Without a curve, or with one that has no keys, a row is
    // finished at once, so the end is still reached.
    m_itemAnimUpdate = [this](LoopListItem& item, float t) {
        if (ItemAnimCurves.empty()) return true;
        const AnimationCurve& curve = ItemAnimCurves.front().curve;
        item.gameObject().transform().localPosition.x = curve.Evaluate(t);
        return curve.keys().empty() || t >= curve.LastTime();
    };
}

// Reuses a timer that is switched off before growing the list.
void GUIInfiniteScrollViewItemAnim::AddTimer(float delay, std::function<void()> action) {
    for (WindowTimer& timer : m_timers) {
        if (!timer.Switch) return timer.Init(delay, std::move(action));
    }
    m_timers.emplace_back().Init(delay, std::move(action));
}

void GUIInfiniteScrollViewItemAnim::ClearTimers() {
    for (WindowTimer& timer : m_timers) timer.Reset();
    m_timers.clear();
}

void GUIInfiniteScrollViewItemAnim::PlayItemAnim(float interval, std::function<void()> onFinish) {
    LoopListBehaviour* list = List();
    if (!list) {
        Log::Error("GUIInfiniteScrollViewItemAnim on {0}: no LoopListBehaviour on its node", gameObject().Path());
        return;
    }
    if (!m_itemAnimUpdate) InitWithDefaultItemAnim();
    const std::vector<LoopListItem*> items = list->Items();
    for (size_t k = 0; k < items.size(); ++k) {
        Handle<LoopListItem> item = items[k];
        // With an interval of 0.1, rows 0, 1 and 2 get delays of 0, 0.1 and 0.2 seconds. The
        // action holds a handle, so a row that is gone by then is skipped.
        AddTimer(static_cast<float>(k) * interval, [this, item] {
            if (item) m_activeAnimItem.emplace_back(item, 0.0f);
        });
        // Every row starts at the entrance's first value, not where it stood.
        m_itemAnimUpdate(*items[k], 0);
    }
    m_onAnimFinish = std::move(onFinish);
}

void GUIInfiniteScrollViewItemAnim::Update() {
    const float step = Engine::Current().Frame().DeltaTime();
    // By index: an action may add a timer (and so grow the list).
    for (size_t i = 0; i < m_timers.size(); ++i) {
        WindowTimer& timer = m_timers[i];
        if (!timer.Switch) continue;
        // Tested before the step is added: the frame that carries Timer past DelayTime leaves the
        // firing to the next Update.
        if (timer.Timer >= timer.DelayTime) m_timers[i].Tick();
        else timer.Timer += step;
    }
    if (m_activeAnimItem.empty() || !m_itemAnimUpdate) return;
    bool allFinished = true;
    for (auto& [item, time] : m_activeAnimItem) {
        time += step;
        // A row that no longer exists counts as finished and cannot hold up the end. Finished rows
        // are still updated until the slowest one is done.
        if (item && !m_itemAnimUpdate(*item, time)) allFinished = false;
    }
    if (!allFinished) return;
    m_activeAnimItem.clear();
    // The callback is moved out and the state cleared first, so it may call PlayItemAnim again
    // without its new callback being wiped.
    std::function<void()> finish = std::move(m_onAnimFinish);
    m_onAnimFinish = nullptr;
    if (finish) finish();
}

} // namespace nomlet
