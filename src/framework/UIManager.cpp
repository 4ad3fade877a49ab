/*
 * Keeps the window layers and moves windows through them. BuildRoot makes one canvas root per
 * layer. Enqueue puts a window in its layer's queue and marks the layer's bit; Update starts
 * opening the head of a queue once that layer has no open window, at most one per call. AddOpen
 * records an open window and stacks its canvas above the others, and RemoveOpen takes it out
 * again. The lists hold handles, so entries whose window has died test as empty and are pruned.
 * The layers must be built before anything can be queued.
 */
#include "framework/UIManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "engine/SortingRenderer.h"
#include "engine/ui/TouchBlocker.h"
#include "framework/FrameworkComponents.h"

namespace nomlet {

namespace {

// The registry of window classes: byType holds the entries and byName leads from a name to the key
// in byType. Each name needs its type present, because FindWindowType uses at(). The transparent
// comparison allows lookup by string_view without making a string.
struct WindowTypes {
    std::map<std::type_index, UIManager::WindowType> byType;
    std::map<std::string, std::type_index, std::less<>> byName;
};

// Built on first call, so types can be registered during static initialisation in whatever order
// the source files are initialised.
WindowTypes& Types() {
    static WindowTypes types;
    return types;
}

bool Contains(const UIManager::WindowList& list, const BaseUI<>* window) {
    return std::any_of(list.begin(), list.end(), [window](const Handle<BaseUI<>>& h) { return h.Get() == window; });
}

// Returns whether an entry was removed, which RemoveOpen uses to decide if it must look in the
// queue as well.
bool RemoveFirst(UIManager::WindowList& list, const BaseUI<>* window) {
    auto it = std::find_if(list.begin(), list.end(), [window](const Handle<BaseUI<>>& h) { return h.Get() == window; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}

void Prune(UIManager::WindowList& list) {
    std::erase_if(list, [](const Handle<BaseUI<>>& h) { return !h; });
}

// The template the layer roots are cloned from when the UIRoot resource cannot be read.
GameObject* BuildDefaultRoot() {
    GameObject* root = GameObject::Create("UIRoot");
    GameObject::Create("UICamera", root);
    GameObject* layer = GameObject::Create("Template", root);
    layer->AddComponent<RectTransform>()->Stretch();
    layer->AddComponent<Canvas>();
    layer->AddComponent<GraphicRaycaster>();
    return root;
}

} // namespace

UIManager::UIManager() {
    // Layouts name the framework's components; make sure they can be found.
    RegisterFrameworkComponents();
}

UIManager::~UIManager() = default;

const std::shared_ptr<ILayoutSource>& UIManager::LayoutSource() {
    if (!layoutSource_) layoutSource_ = std::make_shared<DirectoryLayoutSource>("data");
    return layoutSource_;
}

// Made on first use, and made anew if asked for after _OnDestroy has reset it.
EventSystem& UIManager::Events() {
    if (!events_) events_ = std::make_unique<EventSystem>(Engine::Current().GetScene(), &Engine::Current().Input());
    return *events_;
}

void UIManager::OnInitialize() {
    BuildRoot();
    Events();
}

// Builds the root, the camera, one layer per sorting group and the touch blocker, replacing an
// earlier root. A UIRoot resource that cannot be loaded, instantiated or used is logged and
// replaced by the default root, so the steps below can count on a "Template" child.
void UIManager::BuildRoot() {
    if (GameObject* old = root.Get()) GameObject::Destroy(old);
    GameObject* made = nullptr;
    auto prefab = LayoutSource()->LoadBuiltin("UIRoot");
    if (prefab) {
        auto instance = (*prefab)->Instantiate();
        if (instance) {
            made = *instance;
            made->SetName((*prefab)->Name());
        } else {
            Log::Error("ui: UIRoot: {0}", instance.message());
        }
    } else {
        Log::Error("ui: UIRoot: {0}", prefab.message());
    }
    if (made && !made->Find("Template")) {
        Log::Error("ui: UIRoot has no child \"Template\"");
        GameObject::Destroy(made);
        made = nullptr;
    }
    if (!made) made = BuildDefaultRoot();
    made->DontDestroyOnLoad();
    root = Handle<GameObject>(made);
    if (GameObject* camera = made->Find("UICamera")) {
        uiCamera_ = Handle<GameObject>(camera);
    } else {
        uiCamera_ = Handle<GameObject>(GameObject::Create("UICamera", made));
    }

    GameObject* layerTemplate = made->Find("Template");
    for (int k = 0; k < kWinSortingGroupCount; ++k) {
        const auto group = static_cast<EWinSortingGroup>(k);
        // A failed copy still yields a plain object, since each group needs its entry in
        // sortingRoot; the canvas and raycaster it lacks are added below.
        auto clone = Instantiate(*layerTemplate, made);
        GameObject* layer = nullptr;
        if (clone) {
            layer = *clone;
        } else {
            Log::Error("ui: cannot copy the layer template: {0}", clone.message());
            layer = GameObject::Create("Layer", made);
        }
        Canvas* canvas = layer->GetComponent<Canvas>();
        if (!canvas) canvas = layer->AddComponent<Canvas>();
        if (!layer->GetComponent<GraphicRaycaster>()) layer->AddComponent<GraphicRaycaster>();
        // Neighbouring layers lie 100 apart: layer 0 gets order 0 and layer 3 gets 300.
        canvas->sortingOrder = k * 100;
        layer->SetName(std::string(ToString(group)));
        sortingRoot[LayerIndex(group)] = Handle<GameObject>(layer);
        OpenList[LayerIndex(group)] = {};
        toOpenList[LayerIndex(group)] = {};
    }
    // Set only after the lists have been reset, as Enqueue refuses windows until then.
    layersReady_ = true;
    // Out of the hierarchy at once, so that nothing finds it before the end of the frame.
    layerTemplate->SetParent(nullptr);
    layerTemplate->SetActive(false);
    GameObject::Destroy(layerTemplate);

    // The blocker fills a layer of its own and starts inactive, matching a block count of zero.
    GameObject* blocker = GameObject::Create("Blocker", GetRoot(EWinSortingGroup::BlockRaycast));
    blocker->AddComponent<RectTransform>()->Stretch();
    blocker->AddComponent<nomlet::TouchBlocker>();
    blocker->SetActive(false);
    m_touchBlocker = Handle<GameObject>(blocker);
    blockCount = 0;
}

// Gives null for a group outside the array, and for a layer whose root has not been built or is
// gone.
GameObject* UIManager::GetRoot(EWinSortingGroup group) const {
    if (LayerIndex(group) >= sortingRoot.size()) return nullptr;
    return sortingRoot[LayerIndex(group)].Get();
}

// Copies the live handles into a new list, which lets callers close or destroy windows while they
// walk it.
UIManager::WindowList UIManager::Alive(const WindowList& list) {
    WindowList alive;
    for (const auto& h : list) {
        if (h) alive.push_back(h);
    }
    return alive;
}

UIManager::WindowList UIManager::OpenWindows(EWinSortingGroup group) const {
    if (LayerIndex(group) >= OpenList.size()) return {};
    return Alive(OpenList[LayerIndex(group)]);
}

const UIManager::WindowList& UIManager::NoWindows() {
    static const WindowList none;
    return none;
}

UIManager::WindowList UIManager::QueuedWindows(EWinSortingGroup group) const {
    if (LayerIndex(group) >= toOpenList.size()) return {};
    return Alive(toOpenList[LayerIndex(group)]);
}

bool UIManager::IsQueued(const BaseUI<>* window) const {
    for (const auto& queue : toOpenList) {
        if (Contains(queue, window)) return true;
    }
    return false;
}

// Queues a window in its layer. One that is already open or queued stays where it is, so front
// does not move a queued window forward. Before the layers exist the request is logged and
// dropped.
void UIManager::Enqueue(BaseUI<>* window, bool front) {
    if (!layersReady_ || LayerIndex(window->SortingGroup()) >= toOpenList.size()) {
        Log::Error("ui: {0} queued before the window manager was initialised", NameOf(*window));
        return;
    }
    WindowList& queue = toOpenList[LayerIndex(window->SortingGroup())];
    if (window->IsOpen() || Contains(queue, window)) return;
    Handle<BaseUI<>> handle(window);
    if (front) queue.insert(queue.begin(), handle);
    else queue.push_back(handle);
    // The bit tells Update which queues to look at. Update pauses itself when no bit is set, so it
    // has to be resumed here.
    queuedLayers_ |= 1u << LayerIndex(window->SortingGroup());
    ResumeUpdate();
}

void UIManager::StartOpening(BaseUI<>* window) { StartTask(window->OpenAsync()); }

// Starts at most one window per call, looking from the lowest layer up. With A open and B and C
// queued in the same layer, B waits until A has left the open list, and C waits for B in turn.
void UIManager::Update() {
    // Most frames queue nothing: out of the frame until a window is queued.
    if (queuedLayers_ == 0) {
        PauseUpdate();
        return;
    }
    for (int k = 0; k < kWinSortingGroupCount; ++k) {
        const uint32_t bit = 1u << k;
        if (!(queuedLayers_ & bit)) continue;
        const auto group = static_cast<EWinSortingGroup>(k);
        WindowList& open = OpenList[LayerIndex(group)];
        WindowList& queue = toOpenList[LayerIndex(group)];
        // The open list is pruned only when the queue decides something (AddOpen prunes it too,
        // so dead entries cannot pile up).
        if (!queue.empty()) Prune(queue);
        // A drained queue gives up its bit on a later call than the one that took its last window;
        // once no bit is left, the next call pauses.
        if (queue.empty()) {
            queuedLayers_ &= ~bit;
            continue;
        }
        Prune(open);
        // The layer keeps its bit and its queue for a later frame, while higher layers still get
        // their turn in this one.
        if (!open.empty()) continue;
        BaseUI<>* head = queue.front().Get();
        if (head->IsOpen()) return;
        // Taken out before the opening starts, so IsQueued is already false for code that the
        // opening runs.
        queue.erase(queue.begin());
        StartOpening(head);
        return;
    }
}

// Closes the window if it is open; otherwise removes the first queued window of exactly this
// class, from the lowest layer that has one. A derived class does not match, as the dynamic types
// are compared. Returning right after the erase also keeps the loop from using an invalidated
// iterator.
void UIManager::CloseByType(BaseUI<>* window, std::type_index type) {
    if (window->IsOpen()) {
        window->Close();
        return;
    }
    for (int k = 0; k < kWinSortingGroupCount; ++k) {
        WindowList& queue = toOpenList[static_cast<size_t>(k)];
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            BaseUI<>* queued = it->Get();
            if (queued && std::type_index(typeid(*queued)) == type) {
                queue.erase(it);
                return;
            }
        }
    }
}

// Appends the window to its layer's open list and puts its canvas one above the highest order
// found there. With a group order of 200 and open canvases at 201 and 203, a new canvas at 0 gets
// 204.
void UIManager::AddOpen(BaseUI<>* window) {
    WindowList& list = OpenList[LayerIndex(window->SortingGroup())];
    Prune(list);
    list.emplace_back(window);
    int order = window->GetSortingGroupOrder();
    for (const auto& h : list) {
        if (BaseUI<>* w = h.Get(); w && w->canvas()) order = std::max(order, w->canvas()->sortingOrder);
    }
    Canvas* canvas = window->canvas();
    if (!canvas) return;
    canvas->sortingOrder = order + 1;
    // The window's sorting renderers take the canvas's order too, so they move up together with
    // it.
    if (window->OverrideChildrenSorting && window->root()) {
        for (SortingRenderer* r : window->SortingRenderers()) r->sortingOrder = canvas->sortingOrder;
    }
}

// The queue is searched only when the window was not in the open list.
void UIManager::RemoveOpen(BaseUI<>* window) {
    const auto group = window->SortingGroup();
    if (RemoveFirst(OpenList[LayerIndex(group)], window)) return;
    RemoveFirst(toOpenList[LayerIndex(group)], window);
}

// The manager's own records go first, then the window's root, then the controller. An entry in a
// queue is not removed here; once its handle is dead, Update prunes it.
void UIManager::DestroyUI(BaseUI<>* window) {
    if (!window) return;
    RemoveFirst(OpenList[LayerIndex(window->SortingGroup())], window);
    std::erase_if(UIList, [window](const auto& entry) { return entry.second.Get() == window; });
    recent_ = {};
    window->DestroyRoot();
    CoreObjectManager::Instance().Destroy(window);
}

void UIManager::DestroyUIGroup(EWinSortingGroup group) {
    // A copy, because DestroyUI erases from OpenList while the loop runs.
    const WindowList copy = Alive(OpenList[LayerIndex(group)]);
    for (const auto& h : copy) {
        if (BaseUI<>* w = h.Get()) DestroyUI(w);
    }
}

// Empties the queues first, so that closing a window does not let the next one open. Only the four
// groups named below are closed, from PopUp down; windows in other layers stay open, although
// their queues are emptied too.
void UIManager::CloseAll() {
    for (auto& queue : toOpenList) queue.clear();
    for (EWinSortingGroup group : {EWinSortingGroup::PopUp, EWinSortingGroup::Normal, EWinSortingGroup::SubMenu, EWinSortingGroup::MainMenu}) {
        const WindowList copy = Alive(OpenList[LayerIndex(group)]);
        for (const auto& h : copy) {
            // Closing one window may have destroyed another in the copy, so each handle is
            // resolved just before use.
            if (BaseUI<>* w = h.Get()) w->Close();
        }
    }
}

// Blocks are counted so that they can nest: after two calls with true, touches pass again only
// after two calls with false.
void UIManager::BlockTouch(bool blocked) {
    blockCount += blocked ? 1 : -1;
    if (GameObject* blocker = m_touchBlocker.Get()) blocker->SetActive(blockCount > 0);
}

// Destroys the controllers and the root, then empties the records that pointed at them. Clearing
// layersReady_ makes Enqueue refuse windows until BuildRoot has run again.
void UIManager::_OnDestroy() {
    for (auto& [type, handle] : UIList) {
        if (BaseUI<>* w = handle.Get()) CoreObjectManager::Instance().Destroy(w);
    }
    UIList.clear();
    recent_ = {};
    if (GameObject* r = root.Get()) GameObject::Destroy(r);
    root = {};
    sortingRoot = {};
    OpenList = {};
    toOpenList = {};
    layersReady_ = false;
    events_.reset();
}

// The first registration of a type wins, and repeating it changes nothing.
void UIManager::AddWindowType(std::type_index type, WindowType entry) {
    auto& types = Types();
    if (types.byType.contains(type)) return;
    // Has to come before the next statement, which moves entry and its name away.
    types.byName.emplace(entry.name, type);
    types.byType.emplace(type, std::move(entry));
}

// Gives null for an unknown name. The pointer leads into a std::map, whose elements stay in place
// when others are added, so later registrations do not invalidate it.
const UIManager::WindowType* UIManager::FindWindowType(std::string_view name) {
    auto& types = Types();
    auto it = types.byName.find(name);
    if (it == types.byName.end()) return nullptr;
    return &types.byType.at(it->second);
}

// The names come out sorted, because the map keeps its keys in order.
std::vector<std::string> UIManager::WindowTypeNames() {
    std::vector<std::string> names;
    for (const auto& [name, type] : Types().byName) names.push_back(name);
    return names;
}

std::string UIManager::NameOf(const BaseUI<>& window) { return ShortTypeName(typeid(window)); }

} // namespace nomlet
