#include "online/HeadlessGame.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "config/ConfigManager.h"
#include "engine/Engine.h"
#include "framework/GlobalEvent.h"
#include "framework/UIDriver.h"
#include "gameplay/ClickerMain.h"
#include "gameplay/FoodBehaviour.h"
#include "gameplay/GameManager.h"
#include "gameplay/Tools.h"
#include "save/AttributeDoc.h"
#include "save/ChestDoc.h"
#include "save/GameDoc.h"
#include "save/SaveDocManager.h"
#include "save/SignInDoc.h"

namespace nomlet {

namespace {

using Action = ScriptInterpreter::Action;
using Args = std::vector<std::string>;

// The longest single wait or absence a script may ask for: a year of game time.
constexpr double kMaxSeconds = 366.0 * 24 * 3600;

// Turns a script word into seconds within 0 to kMaxSeconds, both ends included, so that Wait and
// Away can rely on the range without testing it again.
Result<double> ParseSeconds(const std::string& text) {
    auto seconds = ParseNumber(text, "SECONDS");
    if (!seconds) return seconds.error();
    // Written as !(x >= 0) rather than x < 0 because every comparison with NaN is false, so NaN is
    // refused here as well.
    if (!(*seconds >= 0) || *seconds > kMaxSeconds) {
        // The cast to a whole number makes the limit read 31622400; std::to_string of a double
        // would add six decimals.
        return MakeError("SECONDS must be between 0 and " + std::to_string(static_cast<long long>(kMaxSeconds)) + ", not \"" + text + "\"");
    }
    return *seconds;
}

// Attribute names of the buy command, in attribute order (row 0 is attribute 1).
constexpr std::string_view kAttributeNames[] = {"bite", "chew", "digest", "mouth", "chewspeed", "digestspeed", "stomach"};
// Chest kinds of the chest command, in row order.
constexpr std::string_view kChestNames[] = {"kitchen", "outfit", "room", "furniture"};

// Accepts a word of the list or its 1-based number and returns the 0-based index for both. With
// kAttributeNames, "digest" and "3" both give 2. N is deduced from the array, so adding a name
// widens the accepted numbers and the error text along with it.
template <size_t N>
Result<int> ParseName(const std::string& text, const std::string_view (&names)[N], std::string_view what) {
    // Names are matched exactly, case included, before the text is tried as a number.
    for (size_t i = 0; i < N; ++i) {
        if (text == names[i]) return static_cast<int>(i);
    }
    auto number = ParseInteger(text, what);
    // A failed integer parse is not returned as such: it falls through to the message below, which
    // lists the allowed words and is more use to a script writer.
    if (number && *number >= 1 && *number <= static_cast<long long>(N)) return static_cast<int>(*number - 1);
    std::string allowed;
    for (size_t i = 0; i < N; ++i) allowed += (i ? "|" : "") + std::string(names[i]);
    return MakeError(std::string(what) + " must be " + allowed + " or 1 to " + std::to_string(N) + ", not \"" + text + "\"");
}

// Checks the argument count, with both bounds included. Handlers call it before they index args,
// so args[0] and later elements exist by then. The messages have no subject: Expect(args, 2, 3)
// with one argument gives "takes 2 to 3 arguments".
Status Expect(const Args& args, size_t min, size_t max) {
    if (args.size() < min || args.size() > max) {
        if (min == max) return MakeError(min == 0 ? "takes no arguments" : "takes " + std::to_string(min) + " argument" + (min == 1 ? "" : "s"));
        return MakeError("takes " + std::to_string(min) + " to " + std::to_string(max) + " arguments");
    }
    return Status::Ok();
}

// The null fill lets a reader tell a stage that has no capacity from an empty one, whose fill is
// 0, and it keeps the division away from zero.
nlohmann::json StageJson(const Progress& stage) {
    // A stage without capacity has no fill (null).
    const nlohmann::json fill = stage.maxCount > 0 ? nlohmann::json(stage.count / stage.maxCount) : nlohmann::json(nullptr);
    return {{"count", stage.count}, {"max", stage.maxCount}, {"fill", fill}};
}

} // namespace

// The streams are held by reference and must outlive this object, since the destructor may still
// write to err. The commands registered here capture this, so the object has to stay at the same
// address while the interpreter holds them.
HeadlessGame::HeadlessGame(GameOptions options, std::ostream& out, std::ostream& err)
    : bootstrap_(std::move(options)), out_(out), err_(err) {
    RegisterCommands();
}

// Shuts the game down if no quit command has done so. A destructor cannot return a Status, so a
// failure is printed instead.
HeadlessGame::~HeadlessGame() {
    if (Status done = Quit(); !done) err_ << "nomlet: " << done.message() << "\n";
}

// The bootstrap receives a pointer to the screens member, which this object goes on owning.
Status HeadlessGame::Start() { return bootstrap_.Start(&screens_, nullptr); }

Status HeadlessGame::RunScript(std::istream& in) { return interpreter_.RunScript(in); }

// The interpreter gets err_ for its interactive output, so whatever it writes there stays apart
// from the results that commands print to out_.
Status HeadlessGame::RunInteractive(std::istream& in) { return interpreter_.RunInteractive(in, err_); }

// Stops the interpreter, then shuts the bootstrap down. The first caller gets the shutdown status;
// later calls, such as the destructor's after a quit command, return Ok without doing anything.
Status HeadlessGame::Quit() {
    if (quit_) return Status::Ok();
    // Set before the work, so that a shutdown that fails is not tried a second time.
    quit_ = true;
    interpreter_.Stop();
    return bootstrap_.Shutdown();
}

// Turns a refusal by the game, as opposed to a malformed command, into a line on err_ and reports
// success. The interpreter therefore sees a button press that was refused as a command that ran.
Status HeadlessGame::Note(const Status& status) {
    if (!status) err_ << "note: " << status.message() << "\n";
    return Status::Ok();
}

double HeadlessGame::Time() const { return Engine::Current().Frame().Time(); }

// Converts seconds to whole frames and keeps the remainder for the next call, so that short waits
// add up. At 30 frames a second, "wait 0.05" is 1.5 frames: the first call steps 1 and carries
// 0.5, the second reaches 2.0 and steps 2.
void HeadlessGame::Wait(double seconds) {
    frameCarry_ += seconds / GameBootstrap::kFrameSeconds;
    // Rounded so that "wait 1" is exactly 30 frames despite the division.
    const double frames = std::floor(frameCarry_ + 1e-9);
    // The small tolerance above can round up to a frame that was not quite complete, which leaves
    // a tiny negative remainder; the clamp keeps it from becoming a debt.
    frameCarry_ = std::max(0.0, frameCarry_ - frames);
    for (long long i = 0; i < static_cast<long long>(frames); ++i) bootstrap_.StepFrame();
}

// Simulates an absence without stepping any frame, unlike Wait. The order matters: the documents
// are written before the clock moves, so they hold the state at the moment of leaving, and the
// reward check comes after the move so that it sees the elapsed time.
void HeadlessGame::Away(double seconds) {
    // What a player leaving does: the game stops (its documents are written), time passes, the
    // game starts again and offers the offline earnings.
    SaveDocManager& saves = SaveDocManager::Instance();
    // Lets writes that are already under way finish before the save pass; the second wait below
    // covers the writes the pass itself starts.
    saves.WaitForWrites();
    saves.SavePass();
    saves.WaitForWrites();
    // Without a manual device clock no time is added, though the reward check still runs. The
    // milliseconds need 64 bits: the longest absence is 31622400000 ms, beyond the range of a
    // 32-bit integer.
    if (ManualDeviceClock* clock = Engine::Current().ManualDevice()) clock->AdvanceMs(static_cast<int64_t>(std::llround(seconds * 1000)));
    screens_.CheckOfflineReward();
}

// Builds a snapshot by reading the controller, the documents and the screens at the time of the
// call. Values that do not apply at the moment are written as null, so the keys stay the same from
// one snapshot to the next.
nlohmann::json HeadlessGame::State() const {
    ClickerMain& controller = ClickerMain::Instance();
    const GameDoc& game = GameDoc::Doc();
    const AttributeDoc& attributes = AttributeDoc::Doc();
    nlohmann::json state;
    state["time"] = Time();
    state["gold"] = game.Gold();
    state["diamonds"] = game.Diamonds();
    state["adCoupons"] = game.AdCoupon();
    state["goldFoodCD"] = game.GoldFoodCD();
    state["age"] = attributes.Age();
    nlohmann::json levels = nlohmann::json::array();
    // The array index is the attribute number, so the buy command's row 0 (bite, attribute 1) is
    // found at index 1.
    for (int i = 0; i < 8; ++i) levels.push_back(attributes.GetAttributeLevel(i));
    state["attributes"] = levels;
    nlohmann::json equipment = nlohmann::json::array();
    // Equipment types count from 1, so here element 0 belongs to type 1, unlike the attributes
    // array above.
    for (int type = 1; type <= 8; ++type) equipment.push_back(attributes.GetEquip(type));
    state["equipment"] = equipment;
    state["curFood"] = attributes.CurFood();
    state["unlockFood"] = attributes.UnlockFood();
    state["autoEat"] = controller.autoEat;
    state["goldFactor"] = controller.goldFactor;

    nlohmann::json hand = StageJson(controller.eatFoodStage());
    const FoodBehaviour* inHand = controller.FoodInHandObject();
    // The food id is null while no food is in hand.
    hand["food"] = inHand ? nlohmann::json(inHand->FoodData().Id) : nlohmann::json(nullptr);
    state["hand"] = hand;
    state["mouth"] = StageJson(controller.chewFoodStage());
    state["stomach"] = StageJson(controller.digestStage());
    nlohmann::json table = nlohmann::json::array();
    for (const FoodBehaviour* food : controller.TableFoods()) table.push_back(food->FoodData().Id);
    state["table"] = table;
    state["inputPaused"] = controller.InputPaused();

    nlohmann::json challenge;
    std::string status = "none";
    // The result window is tested first and wins over the controller's flags, so "result" is
    // reported for as long as that window is open. Otherwise a challenge that has begun but not
    // started eating is "setup".
    if (screens_.HasWindow("ChallengeResultUI")) {
        status = "result";
    } else if (controller.isInChallenge) {
        status = controller.isChallengeStart ? "eating" : "setup";
    }
    challenge["status"] = status;
    // The remaining time is reported as null outside a challenge, not as an old value.
    challenge["remain"] = controller.isInChallenge ? nlohmann::json(controller.ChallengeRemainTime) : nlohmann::json(nullptr);
    challenge["cooldown"] = screens_.ChallengeCooldown();
    challenge["lastSuccess"] = controller.challengeSuccess;
    state["challenge"] = challenge;

    state["coinsInFlight"] = screens_.CoinsInFlight();
    nlohmann::json windows = nlohmann::json::array();
    for (const auto& window : screens_.Windows()) windows.push_back(window.name);
    state["windows"] = windows;
    return state;
}

// Registers every command with a usage line, a help text and a handler. A handler refuses bad
// arguments before it touches the game and returns an Action that does the work when it is run.
// Actions capture parsed values or copies of the words, never args itself, because args is a
// reference that may be gone by then.
void HeadlessGame::RegisterCommands() {
    ScriptInterpreter& s = interpreter_;

    s.Register("tap", "tap eat|chew|digest", "one tap of the main screen's eat, chew or digest button",
               [this](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 1); !n) return n.error();
                   static constexpr std::string_view kinds[] = {"eat", "chew", "digest"};
                   auto kind = ParseName(args[0], kinds, "the button");
                   if (!kind) return kind.error();
                   // Tap counts its buttons from 1: "chew" has index 1 and becomes type 2.
                   const int type = *kind + 1;
                   return Action([this, type] {
                       screens_.Tap(type);
                       return Status::Ok();
                   });
               });

    s.Register("wait", "wait SECONDS", "lets game time pass, 30 frames a second", [this](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 1, 1); !n) return n.error();
        auto seconds = ParseSeconds(args[0]);
        if (!seconds) return seconds.error();
        // The s captured here is the number of seconds; it has nothing to do with the interpreter
        // reference of the same name outside the lambda.
        return Action([this, s = *seconds] {
            Wait(s);
            return Status::Ok();
        });
    });

    s.Register("away", "away SECONDS", "leaves the game for SECONDS and comes back (offline earnings)",
               [this](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 1); !n) return n.error();
                   auto seconds = ParseSeconds(args[0]);
                   if (!seconds) return seconds.error();
                   return Action([this, s = *seconds] {
                       Away(s);
                       return Status::Ok();
                   });
               });

    s.Register("state", "state", "prints the game's state as one JSON line", [this](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 0, 0); !n) return n.error();
        return Action([this] {
            // The snapshot is taken when the action runs, so it reflects the commands before it.
            // The flush lets a program reading through a pipe get the line at once.
            out_ << State().dump() << "\n";
            out_.flush();
            return Status::Ok();
        });
    });

    s.Register("cheat", "cheat gold|diamond|coupon N | cheat equip ID [COUNT] | cheat food | cheat hours H",
               "grants currencies or items, unlocks the next food, or moves the game clock on (as the debug console)",
               [this](const Args& args) -> Result<Action> {
                   // Each form takes a different number of arguments, so the count is checked
                   // inside the branches; this test comes first because args[0] is read next.
                   if (args.empty()) return MakeError("needs what to grant");
                   const std::string& what = args[0];
                   if (what == "gold") {
                       if (Status n = Expect(args, 2, 2); !n) return n.error();
                       auto amount = ParseNumber(args[1], "N");
                       if (!amount) return amount.error();
                       if (!std::isfinite(*amount) || *amount < 0) return MakeError("N must be a positive amount");
                       return Action([a = *amount] {
                           // A grant is a cost with the sign reversed. Infinity and NaN were
                           // refused above, so neither can end up in the balance.
                           Tools::CostGold(-a, true);
                           return Status::Ok();
                       });
                   }
                   if (what == "diamond" || what == "coupon") {
                       if (Status n = Expect(args, 2, 2); !n) return n.error();
                       auto amount = ParseInteger(args[1], "N");
                       if (!amount) return amount.error();
                       // The limit keeps the amount inside int for the cast below, and its
                       // negation for coupons too.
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
                       long long count = 1;
                       if (args.size() == 3) {
                           auto c = ParseInteger(args[2], "COUNT");
                           if (!c) return c.error();
                           if (*c < 1 || *c > 1000000) return MakeError("COUNT must be between 1 and 1000000");
                           count = *c;
                       }
                       const int item = static_cast<int>(*id);
                       // The range is tested on the 64-bit value first, so an id too large for int
                       // is refused whatever the cast above made of it. The remainder then checks
                       // the level: 320 is slot 3 level 20 and passes, while 300 (level 0) and 321
                       // (level 21) are refused.
                       if (*id < 101 || *id > 820 || item % 100 < 1 || item % 100 > 20 || item / 100 > 8) {
                           return MakeError("ID must be an equipment id (slot x 100 + level 1 to 20), not \"" + args[1] + "\"");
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
                           // The id is read when the action runs, so repeated "cheat food"
                           // commands each start from the value the previous one left.
                           doc.ChallengeSuccess(doc.UnlockFood());
                           return Status::Ok();
                       });
                   }
                   if (what == "hours") {
                       if (Status n = Expect(args, 2, 2); !n) return n.error();
                       auto hours = ParseNumber(args[1], "H");
                       if (!hours) return hours.error();
                       // 8784 hours is 366 days, the same span as kMaxSeconds. The negated
                       // comparison refuses NaN as in ParseSeconds.
                       if (!(*hours >= 0) || *hours > 24 * 366) return MakeError("H must be between 0 and 8784");
                       return Action([h = *hours] {
                           // Adds to the present offset, so 2 hours and then 3 hours make 5. The
                           // device clock that Away moves is left alone, and no offline reward
                           // check follows.
                           GameManager::Instance().timeOffset = GameManager::Instance().timeOffset + TimeSpan::FromHours(h);
                           return Status::Ok();
                       });
                   }
                   return MakeError("cannot grant \"" + what + "\"");
               });

    s.Register("challenge", "challenge start|giveup", "presses the challenge or the give-up button",
               [this](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 1); !n) return n.error();
                   // Note's result is returned as the command's status, so a refused press is
                   // reported without failing the command. Most game commands below do the same.
                   if (args[0] == "start") return Action([this] { return Note(screens_.ChallengeButton()); });
                   if (args[0] == "giveup") return Action([this] { return Note(screens_.GiveUpButton()); });
                   return MakeError("must be start or giveup, not \"" + args[0] + "\"");
               });

    s.Register("goldfood", "goldfood", "serves the gold food once it is charged", [this](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 0, 0); !n) return n.error();
        return Action([this] { return Note(screens_.GoldFoodButton()); });
    });

    s.Register("dailygold", "dailygold", "watches an advert for the daily gold bonus", [this](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 0, 0); !n) return n.error();
        return Action([this] { return Note(screens_.DailyGoldButton()); });
    });

    s.Register("buy", "buy bite|chew|digest|mouth|chewspeed|digestspeed|stomach",
               "buys the next level of an attribute with gold", [this](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 1); !n) return n.error();
                   // The row is 0-based: "stomach" and "7" both give row 6.
                   auto row = ParseName(args[0], kAttributeNames, "ATTRIBUTE");
                   if (!row) return row.error();
                   return Action([this, r = *row] { return Note(screens_.BuyAttribute(r)); });
               });

    s.Register("age", "age up", "moves on to the next age when every equipment type allows it",
               [this](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 1); !n) return n.error();
                   if (args[0] != "up") return MakeError("must be up, not \"" + args[0] + "\"");
                   return Action([this] { return Note(screens_.AgeUp()); });
               });

    s.Register("equip", "equip ID", "wears an owned equipment item", [this](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 1, 1); !n) return n.error();
        auto id = ParseInteger(args[0], "ID");
        if (!id) return id.error();
        // The bounds just keep the cast to int exact. Whether the item exists and is owned is not
        // tested here; a refusal from the screens becomes a note.
        if (*id < 0 || *id > 100000) return MakeError("ID must be an equipment id, not \"" + args[0] + "\"");
        return Action([this, i = static_cast<int>(*id)] { return Note(screens_.Equip(i)); });
    });

    s.Register("merge", "merge", "merges every three equal items into one of the next level", [this](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 0, 0); !n) return n.error();
        return Action([this] { return Note(screens_.MergeAll()); });
    });

    s.Register("chest", "chest kitchen|outfit|room|furniture advert|1|10|20",
               "opens chests by advert or with diamonds (1, 10 or 20)", [this](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 2, 2); !n) return n.error();
                   auto kind = ParseName(args[0], kChestNames, "the chest");
                   if (!kind) return kind.error();
                   const int k = *kind;
                   if (args[1] == "advert") return Action([this, k] { return Note(screens_.OpenChestWithAdvert(k)); });
                   // Maps the number of chests to a button number: 1, 10 and 20 become 1, 2 and 3.
                   // Zero stands for no match, so a real button must never be given that number.
                   int button = 0;
                   if (args[1] == "1") button = 1;
                   if (args[1] == "10") button = 2;
                   if (args[1] == "20") button = 3;
                   if (!button) return MakeError("must be advert, 1, 10 or 20, not \"" + args[1] + "\"");
                   return Action([this, k, button] { return Note(screens_.OpenChestWithDiamonds(k, button)); });
               });

    s.Register("shop", "shop autoeat | shop diamonds N", "buys automatic eating or diamond package N (from 1) with ad coupons",
               [this](const Args& args) -> Result<Action> {
                   if (args.empty()) return MakeError("needs what to buy");
                   if (args[0] == "autoeat") {
                       if (Status n = Expect(args, 1, 1); !n) return n.error();
                       return Action([this] { return Note(screens_.BuyAutoEat()); });
                   }
                   if (args[0] == "diamonds") {
                       if (Status n = Expect(args, 2, 2); !n) return n.error();
                       auto package = ParseInteger(args[1], "N");
                       if (!package) return package.error();
                       if (*package < 1 || *package > 100) return MakeError("N must be a package number from 1");
                       // Scripts count packages from 1 and the screens from 0, so "shop diamonds
                       // 1" buys package 0. The limit of 100 above is a bound on the input, not
                       // the number of packages.
                       return Action([this, p = static_cast<int>(*package) - 1] { return Note(screens_.BuyDiamonds(p)); });
                   }
                   return MakeError("must be autoeat or diamonds, not \"" + args[0] + "\"");
               });

    s.Register("signin", "signin", "claims today's sign-in diamonds", [this](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 0, 0); !n) return n.error();
        return Action([this] { return Note(screens_.SignIn()); });
    });

    s.Register("achieve", "achieve N", "claims the diamonds of achievement N (1 to 6)", [this](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 1, 1); !n) return n.error();
        auto row = ParseInteger(args[0], "N");
        if (!row) return row.error();
        if (*row < 1 || *row > 6) return MakeError("N must be 1 to 6, not \"" + args[0] + "\"");
        // Achievements 1 to 6 become rows 0 to 5.
        return Action([this, r = static_cast<int>(*row) - 1] { return Note(screens_.ClaimAchievement(r)); });
    });

    s.Register("food", "food ID", "chooses the food that is served", [this](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 1, 1); !n) return n.error();
        auto id = ParseInteger(args[0], "ID");
        if (!id) return id.error();
        // As with equip, this guards the cast and leaves the choice of valid foods to the screens.
        if (*id < 0 || *id > 100000) return MakeError("ID must be a food id, not \"" + args[0] + "\"");
        return Action([this, i = static_cast<int>(*id)] { return Note(screens_.SelectFood(i)); });
    });

    s.Register("close", "close WINDOW",
               "closes an open window: a window of the window manager (see \"windows\"), or a stand-in result screen "
               "(ChallengeResultUI, OfflineUI, GoldResultUI), taking what it pays",
               [this](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 1); !n) return n.error();
                   return Action([this, name = args[0]] {
                       for (const auto& layer : UIDriver::Windows()) {
                           for (const auto& open : layer.windows) {
                               if (open == name) return Note(UIDriver::Close(name));
                           }
                       }
                       return Note(screens_.Close(name));
                   });
               });

    s.Register("open", "open WINDOW", "queues a window by its controller class (DemoUICtrl); it starts in a later frame",
               [](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 1); !n) return n.error();
                   // The status is returned without Note, so a failure here counts as a failed
                   // command. Success means the window is queued; a script has to let frames pass,
                   // with wait for instance, before it can use it.
                   return Action([name = args[0]] { return UIDriver::Open(name); });
               });

    s.Register("click", "click PATH", "taps the centre of a node of the topmost window that has it (\"Window:Path\" names the window)",
               [this](const Args& args) -> Result<Action> {
                   if (Status n = Expect(args, 1, 1); !n) return n.error();
                   return Action([this, path = args[0]] {
                       auto clicked = UIDriver::Click(path);
                       // An error from the driver fails the command. Any other outcome prints a
                       // line, even one with clicked false or blocked true, so a script has to
                       // read those fields to learn whether the tap took effect.
                       if (!clicked) return clicked.status();
                       nlohmann::json line = {{"window", clicked->window}, {"target", clicked->target}, {"hit", clicked->hit},
                                              {"clicked", clicked->clicked}, {"blocked", clicked->blocked}};
                       out_ << line.dump() << "\n";
                       return Status::Ok();
                   });
               });

    s.Register("windows", "windows", "lists the open windows of every layer, in order", [this](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 0, 0); !n) return n.error();
        return Action([this] {
            out_ << UIDriver::FormatWindows();
            return Status::Ok();
        });
    });

    s.Register("tree", "tree WINDOW", "prints a window's node tree with active flags and texts", [this](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 1, 1); !n) return n.error();
        return Action([this, name = args[0]] {
            auto tree = UIDriver::FormatTree(name);
            // A tree that cannot be produced fails the command and prints nothing to out_.
            if (!tree) return tree.status();
            out_ << *tree;
            return Status::Ok();
        });
    });

    s.Register("help", "help", "lists the commands", [this](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 0, 0); !n) return n.error();
        return Action([this] {
            // The text is requested when the action runs, by which time the commands registered
            // after this one are known too.
            out_ << interpreter_.Help();
            return Status::Ok();
        });
    });

    s.Register("quit", "quit", "saves and ends the game", [this](const Args& args) -> Result<Action> {
        if (Status n = Expect(args, 0, 0); !n) return n.error();
        // The shutdown status is returned without Note, so a failed save fails the command. The
        // destructor's later call to Quit then finds nothing left to do.
        return Action([this] { return Quit(); });
    });
}

} // namespace nomlet
