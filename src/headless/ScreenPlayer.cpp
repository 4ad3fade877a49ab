#include "headless/ScreenPlayer.h"

#include "engine/Excerpt.h"
#include "engine/GameObject.h"
#include "framework/UIDriver.h"
#include "gameplay/ADManager.h"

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
    auto clicked = UIDriver::Click(path);
    if (!clicked) return clicked.status();
    if (clicked->blocked) return MakeError("the tap on " + clicked->target + " was swallowed: touches are blocked");
    if (clicked->clicked != clicked->target) {
        return MakeError("the tap on " + clicked->target + " reached " + (clicked->hit.empty() ? std::string("nothing") : clicked->hit));
    }
    return Status::Ok();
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
    if (!RunUntil([] { return !ADManager::Instance().IsShowingVideoAd(); }, kMaxAdvertFrames)) {
        return MakeError("the advert did not end within " + std::to_string(kMaxAdvertFrames / 30) + " s");
    }
    return Status::Ok();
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

std::vector<std::string> ScreenPlayer::WaitingWindows() {
    std::vector<std::string> names;
    UIManager& ui = UIManager::Instance();
    for (int k = 0; k < kWinSortingGroupCount; ++k) {
        const auto group = static_cast<EWinSortingGroup>(k);
        if (group == EWinSortingGroup::MainMenu || group == EWinSortingGroup::SubMenu || group == EWinSortingGroup::Top) continue;
        for (const auto& h : ui.OpenWindows(group)) {
            const BaseUI<>* w = h.Get();
            if (w && w->IsOpen() && w->root()) names.push_back(w->root()->name());
        }
    }
    return names;
}

} // namespace nomlet
