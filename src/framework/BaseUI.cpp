#include "framework/BaseUI.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/SortingRenderer.h"
#include "engine/ui/GraphicRaycaster.h"
#include "framework/UIManager.h"

namespace nomlet {

namespace {

// Lowers the block count when an opening ends, however it ends (a failure, or the task being
// cancelled with its owner).
struct TouchRelease {
    Handle<UIManager> manager;
    ~TouchRelease() {
        if (UIManager* m = manager.Get()) m->BlockTouch(false);
    }
};

struct OpeningMark {
    Handle<BaseUI<>> window;
    bool* flag;
    ~OpeningMark() {
        if (window) *flag = false;
    }
};

} // namespace

BaseUI<void>::~BaseUI() {
    // A controller freed without DestroyRoot (the pooled-object manager cleared or torn down) must
    // not leave a layout whose handlers point at it.
    if (GameObject* r = root_.Get()) GameObject::Destroy(r);
}

bool BaseUI<void>::IsOpen() const {
    const GameObject* r = root_.Get();
    return r && !r->IsDestroyed() && r->activeSelf();
}

Task<void> BaseUI<void>::OpenAsync() { return OpenAsyncImpl(Handle<BaseUI<>>(this)); }

Task<void> BaseUI<void>::OpenAsyncImpl(Handle<BaseUI<>> self) {
    BaseUI<>* window = self.Get();
    // An opening already under way is not started twice: a second one would build a second
    // layout and subscribe the window's events twice.
    if (!window || window->IsOpen() || window->opening_) co_return;
    UIManager& manager = UIManager::Instance();
    manager.BlockTouch(true);
    TouchRelease release{Handle<UIManager>(&manager)};
    window->opening_ = true;
    OpeningMark mark{self, &window->opening_};

    if (!window->root_) {
        const std::string name = UIManager::NameOf(*window);
        // Named first: GCC 12 destroys owning temporaries of a co_await expression twice.
        Task<Status> loading = LoadUIAsync(self, Handle<GameObject>(manager.GetRoot(window->SortingGroup())));
        Status loaded = co_await std::move(loading);
        window = self.Get();
        if (!window) co_return; // destroyed while its layout loaded
        if (!loaded) {
            Log::Error("ui: cannot open {0}: {1}", name, loaded.message());
            co_return;
        }
    }
    GameObject* root = window->root_.Get();
    if (!root) co_return;
    root->SetActive(true);
    root->SetSiblingIndex(root->parent() ? root->parent()->ChildCount() : 0);
    window->OnOpen();
    // A window may destroy itself in OnOpen (it had nothing to show); it then ends here, in no list.
    window = self.Get();
    if (window && window->root_ && !window->root_->IsDestroyed()) {
        if (UIManager* m = release.manager.Get()) m->AddOpen(window);
    }
}

Task<Status> BaseUI<void>::LoadUIAsync(Handle<BaseUI<>> self, Handle<GameObject> parent) {
    BaseUI<>* window = self.Get();
    if (!window) co_return MakeError("the window no longer exists");
    const std::string path = window->LayoutPath();
    std::shared_ptr<ILayoutSource> source = UIManager::Instance().LayoutSource();
    Task<Result<PrefabPtr>> loading = source->LoadAsync(path);
    Result<PrefabPtr> layout = co_await std::move(loading);
    window = self.Get();
    if (!window) co_return MakeError("the window was destroyed while '" + path + "' loaded");
    if (!layout) co_return layout.status();
    if (!parent) co_return MakeError("no layer root for '" + path + "'");
    co_return window->InitUI(parent.Get(), **layout);
}

Status BaseUI<void>::InitUI(GameObject* parent, const class Prefab& layout) {
    auto made = layout.Instantiate(parent);
    if (!made) return made.error();
    GameObject* root = *made;
    root->SetName(layout.Name());
    root->transform().localScale = {1, 1, 1};
    root->SetActive(false);

    Canvas* canvas = root->GetComponent<Canvas>();
    if (!canvas) canvas = root->AddComponent<Canvas>();
    if (!root->GetComponent<GraphicRaycaster>()) root->AddComponent<GraphicRaycaster>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = GetSortingGroupOrder();
    root_ = Handle<GameObject>(root);
    canvas_ = Handle<Canvas>(canvas);

    if (Status bound = BindView(*root); !bound) {
        // A layout that does not fit its view is not kept: the next request loads it anew.
        GameObject::Destroy(root);
        root_ = {};
        canvas_ = {};
        return bound;
    }
    OnInitRoot();
    OnRegister(true);
    return Status::Ok();
}

Status BaseUI<void>::BindView(GameObject& root) {
    if (auto* view = root.GetComponent<UIView>()) return view->Bind(LayoutPath());
    return Status::Ok();
}

void BaseUI<void>::Close() {
    if (GameObject* r = root_.Get()) r->SetActive(false);
    UIManager::Instance().RemoveOpen(this);
    OnClose();
}

void BaseUI<void>::DestroyRoot() {
    OnRegister(false);
    if (GameObject* r = root_.Get()) GameObject::Destroy(r);
    root_ = {};
    canvas_ = {};
}

const std::vector<SortingRenderer*>& BaseUI<void>::SortingRenderers() {
    GameObject* r = root();
    if (!r) {
        renderers_ = {};
        return renderers_.list;
    }
    // A root and its structure version name one shape (a new root starts at a fresh version).
    if (renderers_.root != r || renderers_.version != r->StructureVersion()) {
        renderers_.list.clear();
        r->GetSortingRenderersInChildren(renderers_.list);
        renderers_.root = r;
        renderers_.version = r->StructureVersion();
    }
    return renderers_.list;
}

} // namespace nomlet
