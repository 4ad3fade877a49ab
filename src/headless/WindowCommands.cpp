// The window manager itself: open, click, windows, tree, gallery; the keyboard (key); and
// screenshot of the window.
#include <ostream>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "framework/UIDriver.h"
#include "framework/UIManager.h"
#include "headless/HeadlessCommands.h"
#include "headless/HeadlessGame.h"
#include "ui/GalleryUICtrl.h"

namespace nomlet {

using namespace command;
using Action = ScriptInterpreter::Action;

// Each parser checks its argument count with Expect and returns an action, so a wrong count is
// reported before the action can run. Actions outlive this call: they hold the game by pointer and
// their arguments by copy, which means the game must still exist when they run.
void RegisterWindowCommands(HeadlessGame& game) {
    ScriptInterpreter& s = game.Interpreter();
    HeadlessGame* g = &game;

    s.Register("open", "open WINDOW", "queues a window by its controller class (ShopUICtrl); it starts in a later frame",
               [](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 1); !n) return n.error();
                   // The name is copied into the action because the argument list belongs to the
                   // parse and may be gone by the time the action runs.
                   return Action([name = args[0]] { return UIDriver::Open(name); });
               });

    s.Register("gallery", "gallery", "queues the widget gallery (GalleryUICtrl); it starts in a later frame",
               [](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 0, 0); !n) return n.error();
                   return Action([] {
                       // The gallery is registered when the command runs, just before it is
                       // opened, so a game that does not use the command does not get it from
                       // here.
                       RegisterGallery();
                       UIManager::Instance().Open<GalleryUICtrl>();
                       return Status::Ok();
                   });
               });

    s.Register("click", "click PATH", "taps the centre of a node of the topmost window that has it (\"Window:Path\" names the window)",
               [g](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 1); !n) return n.error();
                   return Action([g, path = args[0]] {
                       auto clicked = UIDriver::Click(path);
                       if (!clicked) return clicked.status();
                       // One JSON object goes out per click. A click that was blocked or hit
                       // another node still ends with Ok; a script tells the cases apart by the
                       // fields. An error is returned when Click itself gives no result.
                       nlohmann::json line = {{"window", clicked->window}, {"target", clicked->target}, {"hit", clicked->hit},
                                              {"clicked", clicked->clicked}, {"blocked", clicked->blocked}};
                       g->Out() << line.dump() << "\n";
                       return Status::Ok();
                   });
               });

    s.Register("press", "press PATH", "puts a finger down on a node like click, and holds it there until release",
               [g](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 1); !n) return n.error();
                   return Action([g, path = args[0]] {
                       auto pressed = UIDriver::Press(path);
                       if (!pressed) return pressed.status();
                       // There is no "clicked" field as in click, because whether the press
                       // becomes a click is settled at release.
                       nlohmann::json line = {{"window", pressed->window}, {"target", pressed->target}, {"hit", pressed->hit},
                                              {"blocked", pressed->blocked}};
                       g->Out() << line.dump() << "\n";
                       return Status::Ok();
                   });
               });

    s.Register("release", "release", "lifts the finger of press where it went down (a click when it is still on the same node)",
               [g](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 0, 0); !n) return n.error();
                   return Action([g] { return g->Note(UIDriver::Release()); });
               });

    s.Register("screenshot", "screenshot FILE",
               "in the window: saves what the window shows (the last frame run) as FILE (.png or .bmp); headless: a note",
               [g](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 1); !n) return n.error();
                   return Action([g, file = args[0]] {
                       // Whether there is a window is asked when the action runs, not when the
                       // line is parsed, so the same script parses with and without one.
                       // Screenshot() returns a function that takes the file name and is empty
                       // when there is no window.
                       if (!g->Screenshot()) return g->Note(MakeError("screenshot: there is no window to take it of"));
                       return g->Screenshot()(file);
                   });
               });

    s.Register("key", "key backquote", "presses a key for one frame (the back-quote key queues the debug console)",
               [g](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 1); !n) return n.error();
                   // The parsed key serves as a check: the list holds one name, and the action
                   // below pushes that key without looking at the argument. A second name here
                   // would also need a choice there.
                   auto key = ParseName(args[0], {"backquote"}, "the key");
                   if (!key) return key.error();
                   return Action([g] {
                       // The key is pushed before the frame is stepped so that this frame sees it.
                       // The command therefore moves the game on by one frame, which a script that
                       // counts frames has to include.
                       Engine::Current().Input().PushKey(Key::BackQuote);
                       g->Bootstrap().StepFrame();
                       return Status::Ok();
                   });
               });

    s.Register("windows", "windows", "lists the open windows of every layer, in order", [g](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 0, 0); !n) return n.error();
        return Action([g] {
            // The list is made when the action runs, so it shows the effect of the script's
            // earlier lines.
            g->Out() << UIDriver::FormatWindows();
            return Status::Ok();
        });
    });

    s.Register("tree", "tree WINDOW", "prints a window's node tree with active flags and texts", [g](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 1, 1); !n) return n.error();
        return Action([g, name = args[0]] {
            // A failed lookup ends the action with its error and nothing is written; the tree is
            // printed once it is complete.
            auto tree = UIDriver::FormatTree(name);
            if (!tree) return tree.status();
            g->Out() << *tree;
            return Status::Ok();
        });
    });
}

} // namespace nomlet
