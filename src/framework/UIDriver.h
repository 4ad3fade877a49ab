#pragma once
// Drives the UI the way a player would, for the headless game's script commands and for tests:
//   Click(path)    a tap at the centre of a node of an open window, through hit testing and the
//                  blocker exactly as a finger's (so a covered or blocked node does not get it)
//   Press(path)    only the finger going down there: the node shows itself pressed until
//   Release()      lifts it where it went down (a click when it is still over the same node)
//   Open(window)   queues a window by its controller's class name, as the game does
//   Close(window)  closes it (or takes it out of its queue)
//   Windows()      the open windows of every layer, in opening order
//   Tree(window)   the window's node tree with active flags and texts
// A path is relative to a window's root ("Content/BuyBtn"). It is looked up in the open windows
// from the topmost down, and the first window that has it is used; "Window:path" names the window
// (controller class or layout root name). Works on UIManager::Instance(); main thread only.

#include <string>
#include <string_view>
#include <vector>

#include "engine/Result.h"
#include "framework/EWinSortingGroup.h"

namespace nomlet {

class GameObject;
template <typename TView>
class BaseUI;

class UIDriver {
public:
    struct ClickResult {
        std::string window;  // where the node was found
        std::string target;  // the node's path
        std::string hit;     // the topmost node under the tap ("" when nothing was hit)
        std::string clicked; // the node whose click handlers ran ("" when none ran)
        bool blocked = false; // the window manager's blocker took the tap
    };
    static Result<ClickResult> Click(std::string_view path);
    // Click's tap with what it met as objects, for callers that compare them and need a path only
    // for an error.
    struct Tapped {
        BaseUI<void>* window = nullptr;
        GameObject* target = nullptr;
        GameObject* hit = nullptr;     // nullptr when nothing was hit
        GameObject* clicked = nullptr; // nullptr when no click handler ran
        bool blocked = false;
    };
    static Result<Tapped> Tap(std::string_view path);
    static Result<ClickResult> Press(std::string_view path);
    static Status Release();

    static Status Open(std::string_view window);
    static Status Close(std::string_view window);

    struct Layer {
        EWinSortingGroup group;
        std::vector<std::string> windows; // controller class names, in opening order
    };
    // Every layer that has an open window, bottom first.
    static std::vector<Layer> Windows();
    // "Normal: ShopUICtrl, TipsUICtrl" lines, one per layer with open windows.
    static std::string FormatWindows();

    struct Node {
        std::string name;
        bool active = true;
        std::string text; // the plain text of a text label on it, if any
        std::vector<std::string> widgets; // "Button", "Toggle(on)", "Image", ...
        std::vector<Node> children;
    };
    static Result<Node> Tree(std::string_view window);
    // An indented listing: "EatBtn [Button]" / "  Label \"Eat\"" / "Panel (inactive)".
    static Result<std::string> FormatTree(std::string_view window);
};

} // namespace nomlet
