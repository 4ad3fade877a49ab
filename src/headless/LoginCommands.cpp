// The login screen and the cloud save: login, logout, sync, account.
#include <ostream>

#include "headless/HeadlessCommands.h"
#include "headless/HeadlessGame.h"

namespace nomlet {

using namespace command;
using Action = ScriptInterpreter::Action;

// Registers the commands that drive the login and the cloud save. Each handler checks its
// arguments and returns an Action that calls the matching HeadlessGame method when it is run. The
// actions hold a plain pointer to the game, so the game must outlive them.
void RegisterLoginCommands(HeadlessGame& game) {
    ScriptInterpreter& s = game.Interpreter();
    HeadlessGame* g = &game;

    s.Register("login", "login guest|platform UNIONID",
               "presses the login screen's guest button, or its platform button with the stand-in platform answering UNIONID; "
               "frames run until the main screen is open or the login screen waits again",
               [g](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 2); !n) return n.error();
                   if (args[0] == "guest") {
                       // The count check above lets two arguments through for the platform form,
                       // so each form checks its own number again.
                       if (args.size() != 1) return MakeError("login guest takes no union id");
                       return Action([g] { return g->LoginGuest(); });
                   }
                   if (args[0] == "platform") {
                       if (args.size() != 2 || args[1].empty()) return MakeError("login platform needs the union id");
                       // The id is copied into the action, which runs after this argument list may
                       // be gone.
                       return Action([g, id = args[1]] { return g->LoginPlatform(id); });
                   }
                   return MakeError("\"" + args[0] + "\" is neither guest nor platform");
               });

    s.Register("logout", "logout", "forgets the stored login and starts over at the login screen (a last save first)",
               [g](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 0, 0); !n) return n.error();
                   return Action([g] { return g->Logout(); });
               });

    s.Register("sync", "sync", "writes the changed documents and uploads the queue now; prints {uploads, offline, queued}",
               [g](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 0, 0); !n) return n.error();
                   // Whether there is a backend to sync with is found out when the action runs,
                   // not while the line is checked.
                   return Action([g] { return g->Sync(); });
               });

    s.Register("account", "account", "prints the login screen's state, the account's uid and the uploads as one JSON line",
               [g](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 0, 0); !n) return n.error();
                   // The account is read when the action runs, so it shows the effect of the
                   // script lines before it.
                   return Action([g] {
                       g->Out() << g->Account().dump() << "\n";
                       return Status::Ok();
                   });
               });
}

} // namespace nomlet
