// The window manager itself: open, click, windows, tree, gallery.
#include <ostream>

#include <nlohmann/json.hpp>

#include "framework/UIDriver.h"
#include "framework/UIManager.h"
#include "headless/HeadlessCommands.h"
#include "headless/HeadlessGame.h"
#include "ui/GalleryUICtrl.h"

namespace nomlet {

using namespace command;
using Action = ScriptInterpreter::Action;

void RegisterWindowCommands(HeadlessGame& game) {
    ScriptInterpreter& s = game.Interpreter();
    HeadlessGame* g = &game;

    s.Register("open", "open WINDOW", "queues a window by its controller class (ShopUICtrl); it starts in a later frame",
               [](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 1); !n) return n.error();
                   return Action([name = args[0]] { return UIDriver::Open(name); });
               });

    s.Register("gallery", "gallery", "queues the widget gallery (GalleryUICtrl); it starts in a later frame",
               [](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 0, 0); !n) return n.error();
                   return Action([] {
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
                       nlohmann::json line = {{"window", clicked->window}, {"target", clicked->target}, {"hit", clicked->hit},
                                              {"clicked", clicked->clicked}, {"blocked", clicked->blocked}};
                       g->Out() << line.dump() << "\n";
                       return Status::Ok();
                   });
               });

    s.Register("windows", "windows", "lists the open windows of every layer, in order", [g](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 0, 0); !n) return n.error();
        return Action([g] {
            g->Out() << UIDriver::FormatWindows();
            return Status::Ok();
        });
    });

    s.Register("tree", "tree WINDOW", "prints a window's node tree with active flags and texts", [g](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 1, 1); !n) return n.error();
        return Action([g, name = args[0]] {
            auto tree = UIDriver::FormatTree(name);
            if (!tree) return tree.status();
            g->Out() << *tree;
            return Status::Ok();
        });
    });
}

} // namespace nomlet
