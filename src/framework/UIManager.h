#pragma once
// The one owner of all windows. It keeps one controller per window class (made on first request
// through the pooled-object manager), stacks windows in nine layers (EWinSortingGroup) whose root
// canvases fix the drawing order, keeps a queue per layer so that windows of one layer open one
// after the other (at most one queued window starts opening per frame, and only in a layer with no
// open window), and owns the touch blocker that swallows all input while a window loads or a
// transition runs. It also owns the event system that routes pointer input to the UI.
//
// Layouts come from an ILayoutSource (the asset manager in the game; a folder of prefab files by
// default). A scene singleton; Initialize() once, before any window opens. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/ui/EventSystem.h"
#include "engine/ui/LayoutSource.h"
#include "framework/BaseMonoManager.h"
#include "framework/BaseUI.h"
#include "framework/CoreObjectManager.h"

namespace nomlet {

class UIManager : public BaseMonoManager<UIManager> {
public:
    using EWinSortingGroup = nomlet::EWinSortingGroup;
    using WindowList = std::vector<Handle<BaseUI<>>>;

    UIManager();
    ~UIManager() override;

    // Where layouts come from; set before Initialize (the default reads the folder "data").
    void SetLayoutSource(std::shared_ptr<ILayoutSource> source) { layoutSource_ = std::move(source); }
    const std::shared_ptr<ILayoutSource>& LayoutSource();

    // The controller of window class T, made on first request (no layout is loaded here).
    template <typename T>
    T* Get() {
        static_assert(std::is_base_of_v<BaseUI<>, T>, "windows derive from BaseUI");
        static const bool registered = (RegisterWindow<T>(), true);
        (void)registered;
        // Screens ask for their controllers every frame: the recent answers are looked up by the
        // class's type_info address first, before the map compares type names.
        RecentWindow& recent = recent_[(reinterpret_cast<uintptr_t>(&typeid(T)) >> 4) % recent_.size()];
        if (recent.type == &typeid(T)) {
            if (BaseUI<>* window = recent.window.Get()) return static_cast<T*>(window);
        }
        auto it = UIList.find(typeid(T));
        T* window = nullptr;
        if (it != UIList.end() && it->second) {
            window = static_cast<T*>(it->second.Get());
        } else {
            window = CoreObjectManager::Instance().Request<T>();
            UIList[typeid(T)] = Handle<BaseUI<>>(window);
        }
        recent = {&typeid(T), Handle<BaseUI<>>(window)};
        return window;
    }
    // Queues the window in its layer (at the head when `front`); it opens in a later frame. An
    // open or already queued window is returned unchanged.
    template <typename T>
    T* Open(bool front = false) {
        T* window = Get<T>();
        Enqueue(window, front);
        return window;
    }
    // Starts opening the window at once, past the queue.
    template <typename T>
    T* Pop() {
        T* window = Get<T>();
        StartOpening(window);
        return window;
    }
    // Closes the window, or takes the first queued window of exactly class T out of its queue.
    template <typename T>
    void Close() {
        CloseByType(Get<T>(), typeid(T));
    }
    template <typename T>
    void DestroyUI() {
        DestroyUI(Get<T>());
    }
    // Destroys the window's layout and controller; OnClose does not run and queues are untouched.
    void DestroyUI(BaseUI<>* window);
    // Destroys every open window of a layer.
    void DestroyUIGroup(EWinSortingGroup group);
    // Empties every queue and closes the open windows of PopUp, Normal, SubMenu and MainMenu.
    void CloseAll();

    // Raises (true) or lowers (false) the block count; the blocker is up while it is above 0.
    void BlockTouch(bool blocked);
    int BlockCount() const { return blockCount; }
    bool Blocked() const { return blockCount > 0; }

    // The layer's root node, or nullptr for Count (or before Initialize).
    GameObject* GetRoot(EWinSortingGroup group) const;
    GameObject* Root() const { return root.Get(); }
    // The UI root's camera node ("UICamera"): the UI is drawn in reference pixels by its canvases,
    // so the node carries no component of its own; kept for whatever needs the UI's camera.
    GameObject* UICamera() const { return uiCamera_.Get(); }
    GameObject* TouchBlocker() const { return m_touchBlocker.Get(); }

    // Bookkeeping of openings and closings.
    void AddOpen(BaseUI<>* window);
    void RemoveOpen(BaseUI<>* window);

    // The open windows of a layer, in opening order, and its queue.
    WindowList OpenWindows(EWinSortingGroup group) const;
    // The same list read in place, without a copy: some entries may be gone (check Get()), and
    // no window may open or close while the caller walks it.
    const WindowList& OpenWindowsInPlace(EWinSortingGroup group) const {
        return LayerIndex(group) < OpenList.size() ? OpenList[LayerIndex(group)] : NoWindows();
    }
    WindowList QueuedWindows(EWinSortingGroup group) const;
    bool IsQueued(const BaseUI<>* window) const;

    EventSystem& Events();

    // Window classes by name, so that scripts can open and close windows ("ShopUICtrl").
    struct WindowType {
        std::string name;
        std::function<BaseUI<>*(UIManager&)> get;
        std::function<void(UIManager&)> open;
        std::function<void(UIManager&)> close;
    };
    template <typename T>
    static void RegisterWindow() {
        WindowType type;
        type.name = ShortTypeName<T>();
        type.get = [](UIManager& m) -> BaseUI<>* { return m.Get<T>(); };
        type.open = [](UIManager& m) { m.Open<T>(false); };
        type.close = [](UIManager& m) { m.Close<T>(); };
        AddWindowType(typeid(T), std::move(type));
    }
    static const WindowType* FindWindowType(std::string_view name);
    static std::vector<std::string> WindowTypeNames();
    // The registered name of a controller (its class name).
    static std::string NameOf(const BaseUI<>& window);

protected:
    void OnInitialize() override;
    void _OnDestroy() override;
    // The queue step.
    void Update() override;

private:
    friend class BaseUI<void>;

    void Enqueue(BaseUI<>* window, bool front);
    void StartOpening(BaseUI<>* window);
    void CloseByType(BaseUI<>* window, std::type_index type);
    void BuildRoot();
    static WindowList Alive(const WindowList& list);
    static void AddWindowType(std::type_index type, WindowType entry);

    // By layer; windows are queued only once the layers are built (layersReady_).
    static size_t LayerIndex(EWinSortingGroup group) { return static_cast<size_t>(group); }
    static const WindowList& NoWindows();
    std::array<WindowList, kWinSortingGroupCount> OpenList;
    std::array<WindowList, kWinSortingGroupCount> toOpenList;
    // A bit per layer whose queue may hold windows: set by Enqueue, cleared by Update once it
    // finds that queue empty (the other changes only take windows out).
    uint32_t queuedLayers_ = 0;
    std::array<Handle<GameObject>, kWinSortingGroupCount> sortingRoot;
    bool layersReady_ = false;
    std::map<std::type_index, Handle<BaseUI<>>> UIList;
    struct RecentWindow {
        const std::type_info* type = nullptr;
        Handle<BaseUI<>> window;
    };
    std::array<RecentWindow, 64> recent_; // Get's lookups in front of UIList; emptied with it
    Handle<GameObject> root;
    Handle<GameObject> uiCamera_;
    Handle<GameObject> m_touchBlocker;
    int blockCount = 0;

    std::shared_ptr<ILayoutSource> layoutSource_;
    std::unique_ptr<EventSystem> events_;
};

} // namespace nomlet
