// The debug console's grants, for scripts: cheat gold|diamond|coupon N, cheat equip ID [COUNT],
// cheat food, cheat hours H.
#include <cmath>
#include <string>

#include "config/EquipSlots.h"
#include "engine/Excerpt.h"
#include "gameplay/GameManager.h"
#include "gameplay/Tools.h"
#include "headless/HeadlessCommands.h"
#include "headless/HeadlessGame.h"
#include "save/AttributeDoc.h"

namespace nomlet {

using namespace command;
using Action = ScriptInterpreter::Action;

// Turns each cheat line into an action in two phases. The handler first checks the arguments and
// returns an error for a bad one, changing nothing in the game; only the returned Action, when it
// is run, touches the game. Each action captures its parsed values by copy, so it does not depend
// on the argument list still existing. The first argument chooses the grant, and an unknown one
// falls through to the error at the end.
void RegisterCheatCommands(HeadlessGame& game) {
    game.Interpreter().Register(
        "cheat", "cheat gold|diamond|coupon N | cheat equip ID [COUNT] | cheat food | cheat hours H",
        "grants currencies or items, unlocks the next food, or moves the game clock on (as the debug console)",
        [](const Args& args) -> Result<Action> {
            if (args.empty()) return MakeError("needs what to grant");
            const std::string& what = args[0];
            if (what == "gold") {
                if (Status n = Expect(args, 2, 2); !n) return n.error();
                auto amount = ParseNumber(args[1], "N");
                if (!amount) return amount.error();
                // A NaN would slip past the sign test, because NaN < 0 is false, so finiteness is
                // tested first.
                if (!std::isfinite(*amount) || *amount < 0) return MakeError("N must be a positive amount");
                return Action([a = *amount] {
                    // A grant is a negative cost: "cheat gold 500" calls CostGold(-500, true).
                    Tools::CostGold(-a, true);
                    return Status::Ok();
                });
            }
            if (what == "diamond" || what == "coupon") {
                if (Status n = Expect(args, 2, 2); !n) return n.error();
                auto amount = ParseInteger(args[1], "N");
                if (!amount) return amount.error();
                // The upper limit fits an int, so neither the cast below nor the negation in the
                // coupon branch can overflow.
                if (*amount < 0 || *amount > 1000000000) return MakeError("N must be between 0 and 1000000000");
                const int n = static_cast<int>(*amount);
                if (what == "diamond") {
                    return Action([n] {
                        Tools::AddDiamond(n);
                        return Status::Ok();
                    });
                }
                return Action([n] {
                    Tools::CostAdCoupon(-n, true);
                    return Status::Ok();
                });
            }
            if (what == "equip") {
                if (Status n = Expect(args, 2, 3); !n) return n.error();
                auto id = ParseInteger(args[1], "ID");
                if (!id) return id.error();
                // Without COUNT one item is granted; the limit of 1000000 keeps the later cast to
                // int exact.
                long long count = 1;
                if (args.size() == 3) {
                    auto c = ParseInteger(args[2], "COUNT");
                    if (!c) return c.error();
                    if (*c < 1 || *c > 1000000) return MakeError("COUNT must be between 1 and 1000000");
                    count = *c;
                }
                const int item = static_cast<int>(*id);
                // The range is tested on the wide value, not on the narrowed one: 4294967397 would
                // narrow to 101, a valid id, yet it is refused here.
                if (*id < 1 || *id > EquipId(kEquipSlotCount, kEquipLevelCount) || !IsEquipId(item)) {
                    return MakeError("ID must be an equipment id (slot 1 to " + std::to_string(kEquipSlotCount) +
                                     " x 100 + level 1 to " + std::to_string(kEquipLevelCount) + "), not \"" +
                                     Excerpt(args[1]) + "\"");
                }
                return Action([item, count] {
                    Tools::AddEquipCount(item, static_cast<int>(count));
                    return Status::Ok();
                });
            }
            if (what == "food") {
                if (Status n = Expect(args, 1, 1); !n) return n.error();
                return Action([] {
                    AttributeDoc& doc = AttributeDoc::Doc();
                    // The unlock goes through the path of a won challenge, for the food that
                    // UnlockFood() names when the action runs.
                    doc.ChallengeSuccess(doc.UnlockFood());
                    return Status::Ok();
                });
            }
            if (what == "hours") {
                if (Status n = Expect(args, 2, 2); !n) return n.error();
                auto hours = ParseNumber(args[1], "H");
                if (!hours) return hours.error();
                // Written as a negated comparison so that NaN is refused too; 24 * 366 gives the
                // 8784 of the message.
                if (!(*hours >= 0) || *hours > 24 * 366) return MakeError("H must be between 0 and 8784");
                return Action([h = *hours] {
                    // Adds to the offset already there, so 2 hours and then 3 hours move the clock
                    // by 5. No frame is run here.
                    GameManager::Instance().timeOffset = GameManager::Instance().timeOffset + TimeSpan::FromHours(h);
                    return Status::Ok();
                });
            }
            return MakeError("cannot grant \"" + Excerpt(what) + "\"");
        });
}

} // namespace nomlet
