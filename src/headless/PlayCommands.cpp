// Taps, the main screen's buttons and time: tap, wait, away, state, challenge, goldfood,
// dailygold, help, quit.
#include <ostream>

#include "headless/HeadlessCommands.h"
#include "engine/Excerpt.h"
#include "gameplay/ADManager.h"
#include "headless/HeadlessGame.h"

namespace nomlet {

using namespace command;
using Action = ScriptInterpreter::Action;

// Connects script commands to the running headless game. Each callback first checks its arguments
// and returns an error when they do not fit; otherwise it returns an Action, and the game is
// touched only when that Action is invoked. The Actions hold a plain pointer to the game, so the
// game must outlive the commands registered here. Steps that the player's buttons can refuse pass
// their Status through Note, while steps with nothing to refuse return Ok directly.
void RegisterPlayCommands(HeadlessGame& game) {
    ScriptInterpreter& s = game.Interpreter();
    HeadlessGame* g = &game;

    s.Register("tap", "tap eat|chew|digest", "one tap of the main screen's eat, chew or digest button",
               [g](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 1); !n) return n.error();
                   // ParseName yields the word's position in this list, so the order here must
                   // match the button order in ScreenPlayer::Tap.
                   auto kind = ParseName(args[0], {"eat", "chew", "digest"}, "the button");
                   if (!kind) return kind.error();
                   // Tap numbers its buttons from 1 and the list from 0: "digest" is position 2,
                   // becomes type 3, and Tap clicks kButtons[2], the DigestBtn.
                   return Action([g, type = *kind + 1] { return g->Note(g->Player().Tap(type)); });
               });

    s.Register("wait", "wait SECONDS", "lets game time pass, 30 frames a second", [g](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 1, 1); !n) return n.error();
        auto seconds = ParseSeconds(args[0]);
        if (!seconds) return seconds.error();
        // The number is taken out of the parse result by value, because that local is gone by the
        // time the Action runs.
        return Action([g, seconds = *seconds] {
            g->Wait(seconds);
            return Status::Ok();
        });
    });

    s.Register("away", "away SECONDS", "leaves the game for SECONDS and comes back (offline earnings)",
               [g](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 1); !n) return n.error();
                   auto seconds = ParseSeconds(args[0]);
                   if (!seconds) return seconds.error();
                   // Coming back can fail, so unlike wait this hands on the Status of Away.
                   return Action([g, seconds = *seconds] { return g->Note(g->Away(seconds)); });
               });

    s.Register("state", "state", "prints the game's state as one JSON line", [g](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 0, 0); !n) return n.error();
        return Action([g] {
            g->Out() << g->State().dump() << "\n";
            // Flushed at once so that a program reading the output gets the whole line before the
            // next command runs.
            g->Out().flush();
            return Status::Ok();
        });
    });

    s.Register("challenge", "challenge start|giveup", "presses the challenge or the give-up button",
               [g](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 1); !n) return n.error();
                   // The word is settled here, so a wrong one is refused before anything is
                   // pressed. The press itself can still fail in two ways: the tap does not reach
                   // the button, or the button's handler refuses.
                   if (args[0] == "start") return Action([g] { return g->Note(g->Player().ChallengeStart()); });
                   if (args[0] == "giveup") return Action([g] { return g->Note(g->Player().ChallengeGiveUp()); });
                   return MakeError("must be start or giveup, not \"" + Excerpt(args[0]) + "\"");
               });

    s.Register("goldfood", "goldfood", "serves the gold food once it is charged", [g](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 0, 0); !n) return n.error();
        return Action([g] { return g->Note(g->Player().GoldFood()); });
    });

    s.Register("dailygold", "dailygold", "watches an advert for the daily gold bonus", [g](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 0, 0); !n) return n.error();
        // DailyGold does more than press: it runs frames until the advert has paid or closed, so
        // an advert closed early comes back as an error.
        return Action([g] { return g->Note(g->Player().DailyGold()); });
    });

    s.Register("ad", "ad watch|skip|fail|fullscreen",
               "decides the stand-in network's next advert: watch it to its reward (the default), skip it (the viewer closes it "
               "at once, unrewarded) or fail its next load; fullscreen shows a full-screen advert without reward (one loads when "
               "none is ready)",
               [g](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 1); !n) return n.error();
                   if (args[0] == "watch") return Action([g] {
                       // Passing false takes back an earlier skip.
                       g->Adverts().SkipNextAdvert(false);
                       return Status::Ok();
                   });
                   if (args[0] == "skip") return Action([g] {
                       g->Adverts().SkipNextAdvert();
                       return Status::Ok();
                   });
                   if (args[0] == "fail") return Action([g] {
                       g->Adverts().FailNextLoad();
                       return Status::Ok();
                   });
                   if (args[0] == "fullscreen") return Action([g] {
                       ADManager& adverts = ADManager::Instance();
                       // With nothing ready the command fails at once instead of running frames
                       // until the load ends; a script can use wait and try again.
                       if (!adverts.IsReadyInterstitialAd()) return g->Note(MakeError("no full-screen advert is ready; one is loading"));
                       // Returns without waiting for the advert to end, unlike dailygold.
                       adverts.ShowInterstitialAD();
                       return Status::Ok();
                   });
                   return MakeError("must be watch, skip, fail or fullscreen, not \"" + Excerpt(args[0]) + "\"");
               });

    s.Register("help", "help", "lists the commands", [g](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 0, 0); !n) return n.error();
        return Action([g] {
            // The text is asked for when the command runs, so commands registered after this one
            // are listed too.
            g->Out() << g->Interpreter().Help();
            return Status::Ok();
        });
    });

    s.Register("quit", "quit", "saves and ends the game", [g](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 0, 0); !n) return n.error();
        return Action([g] { return g->Quit(); });
    });
}

} // namespace nomlet
