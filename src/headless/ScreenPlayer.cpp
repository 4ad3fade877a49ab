#include "headless/ScreenPlayer.h"

#include "engine/Excerpt.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/Toggle.h"
#include "framework/UIDriver.h"
#include "gameplay/ADManager.h"
#include "ui/AdvertUICtrl.h"

namespace nomlet {

namespace {

// The path below `root` of the first node called `name`, depth first, or "".
std::string FindPath(const GameObject& root, std::string_view name, const std::string& prefix = "") {
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        const GameObject* child = root.Child(i);
        if (child->IsDestroyed()) continue;
        const std::string path = prefix.empty() ? child->name() : prefix + "/" + child->name();
        if (child->name() == name) return path;
        if (std::string below = FindPath(*child, name, path); !below.empty()) return below;
    }
    return "";
}

BaseUI<>* FindOpen(std::string_view name) {
    UIManager& ui = UIManager::Instance();
    for (int k = 0; k < kWinSortingGroupCount; ++k) {
        for (const auto& h : ui.OpenWindows(static_cast<EWinSortingGroup>(k))) {
            BaseUI<>* w = h.Get();
            if (!w || !w->IsOpen()) continue;
            if (UIManager::NameOf(*w) == name || (w->root() && w->root()->name() == name)) return w;
        }
    }
    return nullptr;
}

} // namespace

MainUICtrl& ScreenPlayer::Main() const { return *UIManager::Instance().Get<MainUICtrl>(); }

bool ScreenPlayer::RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int frame = 0; frame < maxFrames; ++frame) {
        if (done()) return true;
        step_();
    }
    return done();
}

Error ScreenPlayer::NotOpened(const std::string& window) {
    std::string waiting;
    for (const std::string& open : WaitingWindows()) waiting += (waiting.empty() ? "" : ", ") + open;
    return MakeError(window + " did not open" + (waiting.empty() ? std::string() : " (" + waiting + " is open)"));
}

Status ScreenPlayer::Click(std::string_view path) {
    // The tap's objects are compared; paths are built only for an error.
    auto tapped = UIDriver::Tap(path);
    if (!tapped) return tapped.status();
    if (tapped->blocked) return MakeError("the tap on " + tapped->target->Path() + " was swallowed: touches are blocked");
    if (tapped->clicked != tapped->target) {
        return MakeError("the tap on " + tapped->target->Path() + " reached " + (tapped->hit ? tapped->hit->Path() : std::string("nothing")));
    }
    return Status::Ok();
}

namespace {

// Scrolls each list above `node`, the innermost first, until the node's centre is in its viewport,
// as a finger's drags would (a row's own list across, then the list of rows down); the lists'
// bounds still hold.
void ScrollIntoView(GameObject& node) {
    for (GameObject* up = node.parent(); up; up = up->parent()) {
        ScrollView* scroll = up->GetComponent<ScrollView>();
        if (!scroll || !scroll->content) continue;
        const GameObject& viewport = scroll->viewport ? scroll->viewport->gameObject() : *up;
        const Rect view = UIFrame::Of(viewport).World();
        const Vector2 centre = UIFrame::Of(node).World().center();
        if (view.Contains(centre)) continue;
        const GameObject* parent = scroll->content->gameObject().parent();
        const Vector2 scale = parent ? UIFrame::Of(*parent).scale : Vector2{1, 1};
        const Vector2 move = {scroll->horizontal && scale.x != 0 ? (view.center().x - centre.x) / scale.x : 0,
                              scroll->vertical && scale.y != 0 ? (view.center().y - centre.y) / scale.y : 0};
        scroll->StopMovement();
        scroll->SetContentPosition(scroll->content->anchoredPosition() + move);
    }
}

bool Listened(const GameObject& node) {
    if (const Button* button = node.GetComponent<Button>()) return button->onClick.Count() > 0;
    if (const Toggle* toggle = node.GetComponent<Toggle>()) return toggle->onValueChanged.Count() > 0;
    return true;
}

// The node for `path` below `root`: its first name is looked for depth first (so a button keeps
// its name when the layout around it moves), the rest is a path below that node.
GameObject* FindButton(const GameObject& root, std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    const std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    for (size_t i = 0; i < root.ChildCount(); ++i) {
        GameObject* child = root.Child(i);
        if (child->IsDestroyed()) continue;
        if (child->name() == first) {
            if (GameObject* found = rest.empty() ? child : child->Find(rest)) return found;
        }
        if (GameObject* below = FindButton(*child, path)) return below;
    }
    return nullptr;
}

} // namespace

Status ScreenPlayer::PressIn(BaseUI<>& window, std::string_view path) {
    if (!window.IsOpen()) return MakeError(UIManager::NameOf(window) + " is not open to press " + std::string(path));
    GameObject* node = FindButton(*window.root(), path);
    if (!node) return MakeError(window.LayoutPath() + " has no button " + std::string(path) + " (renamed or moved?)");
    return PressNode(window, *node);
}

Status ScreenPlayer::PressNode(BaseUI<>& window, GameObject& node) {
    // The button's place in messages, made only for one.
    auto where = [&window, &node] {
        std::string path = node.name();
        for (const GameObject* up = node.parent(); up && up != window.root(); up = up->parent()) path = up->name() + "/" + path;
        return window.LayoutPath() + ": " + path;
    };
    if (!Listened(node)) return MakeError(where() + ": nothing listens to its clicks");
    if (!node.activeInHierarchy()) return MakeError(where() + " is not shown");
    ScrollIntoView(node);
    UIManager& ui = UIManager::Instance();
    // While a window loads or a transition runs the blocker takes every touch: a player waits.
    (void)RunUntil([&ui] { return !ui.Blocked(); }, kMaxOpenFrames);
    // A finger's tap at the node's centre, through hit testing and the blocker.
    EventSystem& events = ui.Events();
    const Vector2 centre = UIScreen::UIToScreen(UIFrame::Of(node).World().center());
    events.Process({PointerPhase::Down, centre});
    events.Process({PointerPhase::Up, centre});
    const std::string& hit = events.LastTap().pressedOn;
    if (GameObject* blocker = ui.TouchBlocker(); blocker && !hit.empty() && hit == blocker->Path()) {
        return MakeError("the tap on " + where() + " was swallowed: touches are blocked");
    }
    if (events.LastTap().clicked != node.Path()) return MakeError("the tap on " + where() + " reached " + (hit.empty() ? std::string("nothing") : hit));
    return Status::Ok();
}

Status ScreenPlayer::PressChest(ChestUICtrl& window, int kind, std::string_view button) {
    // The display may come up a few frames after the opening that fills it.
    UIManager& ui = UIManager::Instance();
    (void)RunUntil([&ui] { return !ui.Blocked(); }, kMaxOpenFrames);
    if (!window.IsOpen()) return MakeError(UIManager::NameOf(window) + " is not open to press " + std::string(button));
    if (GameObject* result = window.root()->Find("Result"); result && result->activeInHierarchy()) {
        if (Status closed = PressIn(window, "Result"); !closed) return closed;
    }
    return PressIn(window, "ChestListItem_" + std::to_string(kind) + "/" + std::string(button));
}

Status ScreenPlayer::PressFood(FoodUICtrl& window, int food) {
    (void)RunUntil([&window] { return window.view && window.view->Content && window.view->Content->ChildCount() > 0; }, kMaxOpenFrames);
    return PressIn(window, FoodButton(food));
}

Status ScreenPlayer::Tap(int type) {
    static constexpr const char* kButtons[] = {"MainUI:EatBtn", "MainUI:ChewBtn", "MainUI:DigestBtn"};
    if (type < 1 || type > 3) return MakeError("tap buttons are 1, 2 and 3");
    return Click(kButtons[type - 1]);
}

namespace {
// A main-screen button whose handler can refuse: the click, then what the handler said.
Status PressMain(ScreenPlayer& player, std::string_view path) {
    if (Status clicked = player.Click(path); !clicked) return clicked;
    return player.Main().LastPress();
}
} // namespace

Status ScreenPlayer::ChallengeStart() { return PressMain(*this, "MainUI:NormalGroup/ChallengeBtn"); }
Status ScreenPlayer::ChallengeGiveUp() { return PressMain(*this, "MainUI:ChallengeGroup/GiveUpChallengeBtn"); }
Status ScreenPlayer::GoldFood() { return PressMain(*this, "MainUI:GoldFoodBtn"); }
Status ScreenPlayer::DailyGold() {
    if (Status pressed = PressMain(*this, "MainUI:DailyGoldBtn"); !pressed) return pressed;
    return WatchAdvert();
}

Status ScreenPlayer::WatchAdvert() {
    // Watched to its reward, then closed with its close button, as a viewer does; a viewer the
    // network's settings or the script made close it early ends it sooner, unrewarded.
    AdvertUICtrl* window = UIManager::Instance().Get<AdvertUICtrl>();
    auto rewarded = [window] { return window->IsOpen() && window->SecondsLeft() == 0; };
    if (!RunUntil([&] { return !ADManager::Instance().IsShowingVideoAd() || rewarded(); }, kMaxAdvertFrames)) {
        return MakeError("the advert did not end within " + std::to_string(kMaxAdvertFrames / 30) + " s");
    }
    if (!ADManager::Instance().IsShowingVideoAd()) {
        return window->WasRewarded() ? Status::Ok() : MakeError("the advert was closed before its reward");
    }
    return Click("AdvertUI:CloseBtn");
}

Status ScreenPlayer::Close(std::string_view name) {
    BaseUI<>* window = FindOpen(name);
    if (!window) return MakeError("no window " + Excerpt(name) + " is open");
    Handle<BaseUI<>> handle(window);
    const std::string closeBtn = FindPath(*window->root(), "CloseBtn");
    if (closeBtn.empty()) {
        window->Close();
        return Status::Ok();
    }
    if (Status clicked = Click(std::string(name) + ":" + closeBtn); !clicked) return clicked;
    // Some windows finish closing later (the unlock screen flies its icon first).
    auto gone = [&handle] { return !handle || !handle->IsOpen(); };
    if (!RunUntil(gone, kMaxCloseFrames)) return MakeError(std::string(name) + " did not close");
    return Status::Ok();
}

namespace {
// Calls `visit` with each open window that waits for the player, bottom first, until it returns true.
template <typename Visit>
bool VisitWaiting(Visit visit) {
    UIManager& ui = UIManager::Instance();
    for (int k = 0; k < kWinSortingGroupCount; ++k) {
        const auto group = static_cast<EWinSortingGroup>(k);
        if (group == EWinSortingGroup::MainMenu || group == EWinSortingGroup::SubMenu || group == EWinSortingGroup::Top) continue;
        for (const auto& h : ui.OpenWindowsInPlace(group)) { // the visits open and close nothing
            const BaseUI<>* w = h.Get();
            if (w && w->IsOpen() && w->root() && visit(*w->root())) return true;
        }
    }
    return false;
}
} // namespace

std::vector<std::string> ScreenPlayer::WaitingWindows() {
    std::vector<std::string> names;
    VisitWaiting([&names](const GameObject& root) {
        names.push_back(root.name());
        return false;
    });
    return names;
}

bool ScreenPlayer::AnyWindowWaiting() {
    return VisitWaiting([](const GameObject&) { return true; });
}

} // namespace nomlet
