/*
 * Carries out scripted UI actions and reports the state of the windows. Taps and presses resolve a
 * path to a node, feed pointer events at its centre to the manager's EventSystem and read back
 * what was hit and clicked, so the intended target and the actual receiver can differ. Opening and
 * closing go through the registered window types. The listing calls copy the state into plain
 * structs, which the formatting calls turn into text. No state is kept here between calls: a held
 * press lives in the EventSystem until Release.
 */
#include "framework/UIDriver.h"

#include <algorithm>

#include "engine/Excerpt.h"
#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UIScreen.h"
#include "framework/TypeName.h"
#include "framework/UIManager.h"

namespace nomlet {

namespace {

// A window without a canvas sorts as order 0.
int CanvasOrder(const BaseUI<>& w) { return w.canvas() ? w.canvas()->sortingOrder : 0; }

// The open windows, topmost first: higher layers first; within a layer higher canvas orders
// first, and later openings first among equal orders.
std::vector<BaseUI<>*> OpenTopmostFirst(UIManager& ui) {
    std::vector<BaseUI<>*> windows;
    for (int k = kWinSortingGroupCount - 1; k >= 0; --k) {
        std::vector<std::pair<BaseUI<>*, size_t>> layer;
        for (const auto& h : ui.OpenWindows(static_cast<EWinSortingGroup>(k))) {
            if (BaseUI<>* w = h.Get(); w && w->IsOpen()) layer.emplace_back(w, layer.size());
        }
        // Equal canvas orders fall back to the opening index: windows opened with orders 5, 7 and
        // 7 come out as third, second, first.
        std::sort(layer.begin(), layer.end(), [&](const auto& a, const auto& b) {
            if (CanvasOrder(*a.first) != CanvasOrder(*b.first)) return CanvasOrder(*a.first) > CanvasOrder(*b.first);
            return a.second > b.second;
        });
        for (const auto& [w, index] : layer) windows.push_back(w);
    }
    return windows;
}

// Matches either the layout root's object name or the controller's short class name; typeid on the
// reference yields the derived controller class.
bool Names(const BaseUI<>& window, std::string_view name) {
    const GameObject* root = window.root();
    // The class name compared where it is kept, without a copy: every window is asked on every tap.
    return (root && root->name() == name) || ShortTypeName(typeid(window)) == name;
}

// The first window so named in OpenTopmostFirst's order, found without ordering the others (a
// script's every tap names its window).
BaseUI<>* FindOpenWindow(UIManager& ui, std::string_view name) {
    for (int k = kWinSortingGroupCount - 1; k >= 0; --k) {
        BaseUI<>* best = nullptr;
        for (const auto& h : ui.OpenWindowsInPlace(static_cast<EWinSortingGroup>(k))) {
            BaseUI<>* w = h.Get();
            if (!w || !w->IsOpen() || !Names(*w, name)) continue;
            // In opening order: a later one wins unless its canvas sorts lower.
            if (!best || CanvasOrder(*w) >= CanvasOrder(*best)) best = w;
        }
        // A match in a higher layer ends the search, whatever canvas orders the lower layers hold.
        if (best) return best;
    }
    return nullptr;
}

// A window by name: open, or a registered class (its controller is made if needed).
BaseUI<>* FindAnyWindow(UIManager& ui, std::string_view name) {
    if (BaseUI<>* open = FindOpenWindow(ui, name)) return open;
    if (const auto* type = UIManager::FindWindowType(name)) return type->get(ui);
    return nullptr;
}

// Fills one Node from a game object and recurses into its children, so the result is a copy that
// no longer depends on the objects.
void Describe(const GameObject& node, UIDriver::Node& out) {
    out.name = node.name();
    out.active = node.activeSelf();
    for (const auto& c : node.Components()) {
        const Component* component = c.get();
        // Each component takes the first branch that fits and is reported once; a derived class
        // such as UIImagePolygon counts as its base, here Image. Components that fit no branch are
        // left out, and a later text replaces an earlier one.
        if (const auto* text = dynamic_cast<const Text*>(component)) {
            out.text = text->PlainText();
        } else if (const auto* toggle = dynamic_cast<const Toggle*>(component)) {
            out.widgets.push_back(toggle->isOn() ? "Toggle(on)" : "Toggle(off)");
        } else if (const auto* button = dynamic_cast<const Button*>(component)) {
            out.widgets.push_back(button->interactable ? "Button" : "Button(disabled)");
        } else if (dynamic_cast<const ScrollView*>(component)) {
            out.widgets.push_back("ScrollView");
        } else if (const auto* image = dynamic_cast<const Image*>(component)) {
            out.widgets.push_back(image->sprite.empty() ? "Image" : "Image(" + image->sprite + ")");
        }
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) {
        const GameObject* child = node.Child(i);
        // A destroyed object can still hang under its parent for a while and must not be listed.
        if (child->IsDestroyed()) continue;
        UIDriver::Node entry;
        Describe(*child, entry);
        out.children.push_back(std::move(entry));
    }
}

// Appends one line for the node, indented two spaces per level, then its children one level
// deeper, so a parent comes before its whole subtree.
void Format(const UIDriver::Node& node, int depth, std::string& out) {
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + node.name;
    if (!node.active) out += " (inactive)";
    if (!node.widgets.empty()) {
        out += " [";
        for (size_t i = 0; i < node.widgets.size(); ++i) out += (i ? ", " : "") + node.widgets[i];
        out += "]";
    }
    if (!node.text.empty()) out += " \"" + node.text + "\"";
    out += "\n";
    for (const auto& child : node.children) Format(child, depth + 1, out);
}

} // namespace

namespace {
// How far a touch goes: Tap sends the finger down and up, Down leaves it pressed.
enum class Touch { Tap, Down };

// Finds the node, checks that it is shown and sends the touch at its centre. Success means only
// that the touch was sent: hit and clicked tell who received it, which may be another node lying
// on top.
Result<UIDriver::Tapped> TouchNode(std::string_view path, Touch touch) {
    const char* verb = touch == Touch::Tap ? "click" : "press";
    UIManager& ui = UIManager::Instance();
    std::string_view windowName;
    // Only the first colon splits: "ShopUICtrl:Content/BuyBtn" gives window "ShopUICtrl" and path
    // "Content/BuyBtn". With no colon, or a leading one, the window name stays empty and the open
    // windows are searched in order.
    if (auto colon = path.find(':'); colon != std::string_view::npos) {
        windowName = path.substr(0, colon);
        path = path.substr(colon + 1);
    }
    if (path.empty()) return MakeError(std::string(verb) + ": no node path given");

    BaseUI<>* window = nullptr;
    GameObject* node = nullptr;
    if (!windowName.empty()) {
        window = FindOpenWindow(ui, windowName);
        if (!window) return MakeError(std::string(verb) + ": no open window '" + Excerpt(windowName) + "'");
        node = window->root()->Find(path);
    } else {
        // The search stops at the first match without asking whether the node is shown; the check
        // further down turns a hidden one into an error instead of trying lower windows.
        for (BaseUI<>* w : OpenTopmostFirst(ui)) {
            if (GameObject* found = w->root()->Find(path)) {
                window = w;
                node = found;
                break;
            }
        }
        if (!window) return MakeError(std::string(verb) + ": no open window has a node '" + Excerpt(path) + "'");
    }
    if (!node) return MakeError(std::string(verb) + ": window '" + UIManager::NameOf(*window) + "' has no node '" + Excerpt(path) + "'");
    if (!node->activeInHierarchy()) return MakeError(std::string(verb) + ": node '" + node->Path() + "' is not shown");

    // The frame's centre is in UI space while Process is given screen points, hence the
    // conversion.
    const Vector2 centre = UIScreen::UIToScreen(UIFrame::Of(*node).World().center());
    EventSystem& events = ui.Events();
    events.Process({PointerPhase::Down, centre});
    if (touch == Touch::Tap) events.Process({PointerPhase::Up, centre});

    UIDriver::Tapped tapped;
    tapped.window = window;
    tapped.target = node;
    tapped.hit = events.LastPressedOn();
    tapped.clicked = events.LastClicked();
    // Without the test for a hit, a tap on nothing would count as blocked whenever the blocker is
    // missing, because both pointers would be null.
    tapped.blocked = tapped.hit && tapped.hit == ui.TouchBlocker();
    return tapped;
}

// Turns the object pointers of a Tapped into names and paths. A null hit or clicked becomes an
// empty string, and an error is passed on.
Result<UIDriver::ClickResult> Described(Result<UIDriver::Tapped> tapped) {
    if (!tapped) return tapped.error();
    UIDriver::ClickResult result;
    result.window = UIManager::NameOf(*tapped->window);
    result.target = tapped->target->Path();
    result.hit = tapped->hit ? tapped->hit->Path() : std::string();
    result.clicked = tapped->clicked ? tapped->clicked->Path() : std::string();
    result.blocked = tapped->blocked;
    return result;
}
} // namespace

Result<UIDriver::ClickResult> UIDriver::Click(std::string_view path) { return Described(TouchNode(path, Touch::Tap)); }

Result<UIDriver::Tapped> UIDriver::Tap(std::string_view path) { return TouchNode(path, Touch::Tap); }

Result<UIDriver::ClickResult> UIDriver::Press(std::string_view path) { return Described(TouchNode(path, Touch::Down)); }

// Sends the finger up at the EventSystem's stored pointer position, converted back from UI space
// to screen space. With nothing pressed it is an error and no event is sent.
Status UIDriver::Release() {
    EventSystem& events = UIManager::Instance().Events();
    if (!events.Pressed()) return MakeError("release: no finger is down");
    events.Process({PointerPhase::Up, UIScreen::UIToScreen(events.PointerPosition())});
    return Status::Ok();
}

// Looks only among the registered classes, so the name of a layout root is not accepted here,
// unlike in Close.
Status UIDriver::Open(std::string_view window) {
    const auto* type = UIManager::FindWindowType(window);
    if (!type) return MakeError("open: no window class '" + Excerpt(window) + "'");
    type->open(UIManager::Instance());
    return Status::Ok();
}

// A registered class is closed through its type entry, and Ok comes back without a check that a
// window was open or queued. Other names, such as that of a layout root, can match only a window
// that is open now.
Status UIDriver::Close(std::string_view window) {
    UIManager& ui = UIManager::Instance();
    if (const auto* type = UIManager::FindWindowType(window)) {
        type->close(ui);
        return Status::Ok();
    }
    if (BaseUI<>* open = FindOpenWindow(ui, window)) {
        open->Close();
        return Status::Ok();
    }
    return MakeError("close: no window '" + Excerpt(window) + "'");
}

std::vector<UIDriver::Layer> UIDriver::Windows() {
    UIManager& ui = UIManager::Instance();
    std::vector<Layer> layers;
    for (int k = 0; k < kWinSortingGroupCount; ++k) {
        const auto group = static_cast<EWinSortingGroup>(k);
        Layer layer{group, {}};
        for (const auto& h : ui.OpenWindows(group)) {
            if (BaseUI<>* w = h.Get()) layer.windows.push_back(UIManager::NameOf(*w));
        }
        if (!layer.windows.empty()) layers.push_back(std::move(layer));
    }
    return layers;
}

std::string UIDriver::FormatWindows() {
    std::string out;
    for (const Layer& layer : Windows()) {
        out += std::string(ToString(layer.group)) + ":";
        for (size_t i = 0; i < layer.windows.size(); ++i) out += (i ? ", " : " ") + layer.windows[i];
        out += "\n";
    }
    return out;
}

Result<UIDriver::Node> UIDriver::Tree(std::string_view window) {
    BaseUI<>* w = FindAnyWindow(UIManager::Instance(), window);
    if (!w) return MakeError("tree: no window '" + Excerpt(window) + "'");
    // A controller reached through its registered type can exist before its layout does, so this
    // is reported apart from an unknown name.
    if (!w->root()) return MakeError("tree: window '" + Excerpt(window) + "' has no layout yet");
    Node root;
    Describe(*w->root(), root);
    return root;
}

Result<std::string> UIDriver::FormatTree(std::string_view window) {
    auto tree = Tree(window);
    if (!tree) return tree.error();
    std::string out;
    Format(*tree, 0, out);
    return out;
}

} // namespace nomlet
