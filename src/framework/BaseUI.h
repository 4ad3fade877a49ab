#pragma once
// A window: a controller object paired with a layout (a prefab below "Prefab/UI/") whose root
// carries the window's view. UIManager owns the controllers (through the pooled-object manager)
// and opens, closes and destroys them. The layout is loaded on the first opening and kept, hidden,
// after the window closes, so the next opening is immediate; event subscriptions follow the
// layout (OnRegister(true) when it is built, OnRegister(false) when it is destroyed), not the
// visibility.
//
// BaseUI<> is the base of every controller; BaseUI<T> is the controller of a window whose root
// carries the view component T: its layout path defaults to "Prefab/UI/" + T's class name, and
// `view` is bound (widgets included) before OnInitRoot runs.
//
// Controllers are reached by pointer while they exist; anything that keeps one across frames
// keeps a Handle (a controller has a Lifetime).

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Handle.h"
#include "engine/Prefab.h"
#include "engine/Result.h"
#include "engine/Task.h"
#include "engine/ui/Canvas.h"
#include "framework/CoreObject.h"
#include "framework/EWinSortingGroup.h"
#include "framework/EventListener.h"
#include "framework/TypeName.h"
#include "framework/UIView.h"

namespace nomlet {

class SortingRenderer;

template <typename TView = void>
class BaseUI;

template <>
class BaseUI<void> : public CoreObject, public EventListener {
public:
    BaseUI() = default;
    ~BaseUI() override;

    virtual EWinSortingGroup SortingGroup() const = 0;
    // The layout path below "Prefab/UI/".
    virtual std::string Prefab() const = 0;
    // Once, right after the layout was built: bind handlers here.
    virtual void OnInitRoot() = 0;
    virtual void OnOpen() {}
    virtual void OnClose() {}
    // Subscribes (true) or unsubscribes (false) the window's events.
    virtual void OnRegister(bool subscribe) { (void)subscribe; }

    // While true (always, unless a window opts out), every sorting renderer below the root takes
    // the canvas order each time the window opens.
    bool OverrideChildrenSorting = true;

    GameObject* root() const { return root_.Get(); }
    // Every sorting renderer below the root, found again only when the root's shape changed.
    const std::vector<SortingRenderer*>& SortingRenderers();
    Canvas* canvas() const { return canvas_.Get(); }
    std::string LayoutPath() const { return "Prefab/UI/" + Prefab(); }
    // The root exists and is active.
    bool IsOpen() const;

    // Opens the window: the blocker is up while it runs, the layout is loaded on the first
    // opening, then the root is shown above its layer's windows and OnOpen runs. A failure leaves
    // the window closed and in no list, and is logged.
    Task<void> OpenAsync();
    // Hides the root, drops the window from its layer's list (or queue), then OnClose.
    void Close();
    // OnRegister(false), then the layout is destroyed.
    void DestroyRoot();
    int GetSortingGroupOrder() const { return static_cast<int>(SortingGroup()) * 10; }

    // The layout loading steps of an opening, exposed for the manager and tests: load the layout
    // asset, then build it under `parent`.
    static Task<Status> LoadUIAsync(Handle<BaseUI<>> window, Handle<GameObject> parent);
    Status InitUI(GameObject* parent, const class Prefab& layout);

    const Lifetime& GetLifetime() const { return lifetime_; }

protected:
    // Binds the view found on the new root; BaseUI<T> looks for T. Called before OnInitRoot.
    virtual Status BindView(GameObject& root);

private:
    static Task<void> OpenAsyncImpl(Handle<BaseUI<>> window);

    Handle<GameObject> root_;
    Handle<Canvas> canvas_;
    bool opening_ = false; // an OpenAsync is under way
    struct {
        const GameObject* root = nullptr;
        uint64_t version = 0;
        std::vector<SortingRenderer*> list;
    } renderers_; // SortingRenderers
    Lifetime lifetime_;
};

template <typename TView>
class BaseUI : public BaseUI<void> {
public:
    Handle<TView> view;

    std::string Prefab() const override { return ShortTypeName<TView>(); }

protected:
    Status BindView(GameObject& root) override {
        TView* found = root.GetComponent<TView>();
        if (!found) {
            return MakeError(LayoutPath() + ": the root has no " + ShortTypeName<TView>() + " component");
        }
        if constexpr (std::is_base_of_v<UIView, TView>) {
            if (Status s = found->Bind(LayoutPath()); !s) return s;
        }
        view = Handle<TView>(found);
        return Status::Ok();
    }
};

} // namespace nomlet
