/*
 * Runs the game from script commands by stepping frames until a wanted state is reached. Before a
 * command, Guard decides whether it may run, relaunching after a lost session or logging in as a
 * guest where needed. The login methods click a button of the login screen and then run the login
 * to its end, while Relaunch replaces the whole session. All of them share the current session,
 * the automatic login flag and the quit flag. Start has to succeed before commands are run, and
 * Quit ends the session once.
 */
#include "headless/HeadlessGame.h"

#include <cmath>
#include <set>
#include <istream>
#include <ostream>

#include "config/EquipSlots.h"
#include "engine/Engine.h"
#include "engine/ui/UrlOpener.h"
#include "gameplay/ClickerMain.h"
#include "gameplay/FoodBehaviour.h"
#include "gameplay/GameManager.h"
#include "headless/HeadlessCommands.h"
#include "online/CloudSave.h"
#include "online/KorvixProxy.h"
#include "online/Launcher.h"
#include "save/AttributeDoc.h"
#include "save/GameDoc.h"
#include "save/SaveDocManager.h"
#include "ui/FlyItemUICtrl.h"
#include "ui/OfflineUICtrl.h"

namespace nomlet {

namespace {

nlohmann::json StageJson(const Progress& stage) {
    // A stage without capacity has no fill (null).
    const nlohmann::json fill = stage.maxCount > 0 ? nlohmann::json(stage.count / stage.maxCount) : nlohmann::json(nullptr);
    return {{"count", stage.count}, {"max", stage.maxCount}, {"fill", fill}};
}

} // namespace

// The frame callback looks up the bootstrap each time it is called, so the player keeps working
// after Relaunch swaps the session. It must not step a frame before the body has created the first
// session.
HeadlessGame::HeadlessGame(GameOptions options, std::ostream& out, std::ostream& err)
    : options_(options), autoLogin_(options.autoLogin), player_([this] { Bootstrap().StepFrame(); }), out_(out), err_(err) {
    // The script may log in itself: the guest login waits for the first command that needs the game.
    options_.autoLogin = false;
    session_ = std::make_unique<GameSession>(options_);
    interpreter_.SetGuard([this](const std::string& command) { return Guard(command); });
    // The platform button's answer: the stand-in platform logs in as that union id.
    SetPlatformAnswer([this](const std::string& unionId) { return TapPlatform().NextAccount(unionId); });
    // Login and platform handlers keep a pointer to this object, so it has to stay at its address
    // for as long as the interpreter can run them.
    RegisterLoginCommands(*this);
    RegisterPlayCommands(*this);
    RegisterScreenCommands(*this);
    RegisterCheatCommands(*this);
    RegisterWindowCommands(*this);
    RegisterPlatformCommands(*this);
}

// A destructor cannot return a status, so a failed last shutdown is written to the error stream.
// After an earlier Quit this does nothing.
HeadlessGame::~HeadlessGame() {
    if (Status done = Quit(); !done) err_ << "nomlet: " << done.message() << "\n";
}

// Stopping at the login screen counts as success: a note tells the script how to go on, and the
// main screen is awaited later, after the login.
Status HeadlessGame::Start() {
    if (Status started = Bootstrap().Start(); !started) return started;
    if (!Bootstrap().InGame()) {
        (void)Note(MakeError("the login screen waits: log in with \"login guest\" or \"login platform UNIONID\""));
        return Status::Ok();
    }
    return WaitForMainScreen();
}

// Reads false after Quit, whatever the bootstrap would answer.
bool HeadlessGame::InGame() const { return !quit_ && session_->Bootstrap().InGame(); }

Status HeadlessGame::WaitForMainScreen() {
    // Playable once the main screen and its flying coins are there.
    UIManager& ui = UIManager::Instance();
    // At 30 frames a second the 300 frame limit is 10 seconds of game time, after which a screen
    // that stays shut becomes an error instead of an endless loop.
    const bool ready = player_.RunUntil(
        [&ui] {
            const FlyItemUICtrl* fly = ui.Get<FlyItemUICtrl>();
            return ui.Get<MainUICtrl>()->IsOpen() && fly->IsOpen() && fly->TemplateLoaded();
        },
        kMaxStartFrames);
    if (!ready) return MakeError("start: the main screen did not open within " + std::to_string(kMaxStartFrames) + " frames");
    // A script never starts a browser; the page is named by what opened it, never by its address.
    UrlOpener::SetOpener([this](const std::string&) {
        out_ << "browser: a web page was opened\n";
        return Status::Ok();
    });
    return Status::Ok();
}

// The order of the checks matters: a lost session is replaced first, then the automatic login gets
// its chance, and only then is a command refused for being outside the game.
Status HeadlessGame::Guard(const std::string& command) {
    if (quit_) return Status::Ok();
    static const std::set<std::string, std::less<>> kBeforeGame = {"login", "logout", "account", "platform", "help", "quit", "wait",
                                                                    "windows", "tree", "click", "press", "release", "screenshot"};
    if (Bootstrap().SessionLost()) {
        (void)Note(MakeError("the backend refused the session: back to the login screen"));
        // Relaunch also clears autoLogin_, so a lost session is not followed by a silent guest
        // login. If the relaunch ends at the login screen, a game command such as "state" is
        // refused below.
        if (Status again = Relaunch(); !again) return again;
    }
    // A script that does not see to the login itself gets the guest login before its first
    // other command.
    static const std::set<std::string, std::less<>> kLoginCommands = {"login", "logout", "platform", "account", "help", "quit"};
    // Commands that only look (a screenshot, the window list) neither choose nor trigger it.
    static const std::set<std::string, std::less<>> kLooking = {"screenshot", "windows", "tree"};
    // One such command turns the automatic login off for good. With "account" followed by "state"
    // at the login screen, "account" clears the flag and "state" is then refused. "wait" is not in
    // this set, so it does trigger the guest login although it may run before the game.
    if (kLoginCommands.contains(command)) autoLogin_ = false;
    if (autoLogin_ && !InGame() && !kLooking.contains(command)) {
        if (Status in = LoginIfNobodyChose(); !in) return in;
    }
    // Still needed after the automatic login, which returns Ok even when it did not get into the
    // game.
    if (InGame() || kBeforeGame.contains(command)) return Status::Ok();
    return MakeError(command + ": the game is behind the login screen: log in first (\"login guest\" or \"login platform UNIONID\")");
}

// Clears the flag before trying, so the automatic login is attempted at most once. A login screen
// that is absent or busy is left alone and reported as Ok.
Status HeadlessGame::LoginIfNobodyChose() {
    autoLogin_ = false;
    Launcher* login = Bootstrap().LoginScreen();
    if (InGame() || !login || login->State() != LauncherState::Choosing) return Status::Ok();
    (void)Note(MakeError("nobody chose a login: the guest login"));
    return LoginGuest();
}

// Being in the wrong state for a login is returned as an error, but a login that was tried and did
// not reach the game becomes a note, so the script can try again.
Status HeadlessGame::PressLogin(const std::string& path, bool confirmPlatform) {
    autoLogin_ = false; // the script chose
    Launcher* login = Bootstrap().LoginScreen();
    if (InGame() || !login) return MakeError("login: already in the game (\"logout\" goes back to the login screen)");
    if (login->State() != LauncherState::Choosing) {
        return MakeError(std::string("login: the login screen is not waiting for a choice (") + LauncherStateName(login->State()) + ")");
    }
    if (Status clicked = player_.Click(path); !clicked) return clicked;
    // The click only makes the choice; this call carries the login on until it has an outcome.
    if (Status ran = Bootstrap().RunLogin(false, confirmPlatform); !ran) return ran;
    if (!Bootstrap().InGame()) {
        // Asked for again, since the login has run in between; a null pointer prints as "?" with
        // no step number.
        login = Bootstrap().LoginScreen();
        const int result = login ? login->LastResult() : 0;
        return Note(MakeError(std::string("login: not in the game: ") + (login ? LauncherStateName(login->State()) : "?") +
                              (result ? ", failed step " + std::to_string(result) : std::string())));
    }
    return WaitForMainScreen();
}

// A guest accepts the platform's login of the compliance check when its dialog opens.
Status HeadlessGame::LoginGuest() { return PressLogin("LauncherUI:buttons/BtnGuest", true); }

// The answer has to be in place before the button is pressed, because the press starts the login
// that uses it. If setting the answer fails, nothing is pressed.
Status HeadlessGame::LoginPlatform(const std::string& unionId) {
    if (!platformAnswer_) return MakeError("login platform: this build's platform login has no stand-in to answer");
    if (Status set = platformAnswer_(unionId); !set) return set;
    return PressLogin("LauncherUI:buttons/BtnTap", false);
}

// The login is dropped before the relaunch, so the new session does not start with it.
Status HeadlessGame::Logout() {
    KorvixProxy::Logout();
    return Relaunch();
}

// If the shutdown fails, the old session object is kept and its error is returned.
Status HeadlessGame::Relaunch() {
    if (Status left = session_->Bootstrap().Shutdown(); !left) return left;
    // Destroyed explicitly first: assigning the new pointer alone would construct the second
    // session while the first still existed.
    session_.reset();
    GameOptions options = options_;
    options.autoLogin = false; // the player chooses again
    autoLogin_ = false;
    // Only the local copy is moved from, so options_ stays intact for the next relaunch.
    session_ = std::make_unique<GameSession>(std::move(options));
    if (Status started = Bootstrap().Start(); !started) return started;
    if (Bootstrap().InGame()) return WaitForMainScreen();
    return Status::Ok();
}

// Brings pending writes to an end, makes a save pass, waits for what it wrote and only then asks
// for the upload, so that the upload sees the newest documents.
Status HeadlessGame::Sync() {
    CloudSync* sync = CloudSync::Find();
    if (!sync) return MakeError("sync: the game runs without a backend (no login)");
    SaveDocManager& saves = SaveDocManager::Instance();
    // An upload in flight first: what the pass writes meanwhile would not be queued.
    player_.RunUntil([sync] { return !sync->InFlight(); }, GameBootstrap::kMaxLoginFrames);
    saves.WaitForWrites();
    saves.SavePass();
    saves.WaitForWrites();
    sync->SyncNow();
    // The wait is bounded and its result is not checked: the line below is printed even when the
    // limit was reached, with the counters as they stand then.
    player_.RunUntil([sync] { return !sync->InFlight(); }, GameBootstrap::kMaxLoginFrames);
    out_ << nlohmann::json{{"uploads", sync->Uploads()}, {"offline", sync->Offline()}, {"queued", saves.toSync.size()}}.dump() << "\n";
    return Status::Ok();
}

// Usable at the login screen too: without a save manager the uid is an empty string, and the three
// upload fields are present only when a CloudSync exists.
nlohmann::json HeadlessGame::Account() const {
    nlohmann::json account;
    const Launcher* login = session_->Bootstrap().LoginScreen();
    account["login"] = InGame() ? "in-game" : (login ? LauncherStateName(login->State()) : "none");
    account["uid"] = SaveDocManager::Exists() ? SaveDocManager::Instance().player_uid : std::string();
    account["storedLogin"] = KorvixProxy::HasToken();
    if (const CloudSync* sync = CloudSync::Find()) {
        account["uploads"] = sync->Uploads();
        account["offline"] = sync->Offline();
        account["queued"] = SaveDocManager::Instance().toSync.size();
    }
    return account;
}

Status HeadlessGame::RunScript(std::istream& in) { return interpreter_.RunScript(in); }

Status HeadlessGame::RunInteractive(std::istream& in) {
    // Flushed so that the banner shows before the program blocks on input.
    out_ << kBanner << std::flush;
    return interpreter_.RunInteractive(in, err_);
}

// The flag is set before the shutdown, so a second call, such as the destructor's, returns Ok and
// does not repeat a shutdown that failed.
Status HeadlessGame::Quit() {
    if (quit_) return Status::Ok();
    quit_ = true;
    interpreter_.Stop();
    // The installed opener captures this object, so it is removed before the object can go away.
    UrlOpener::SetOpener(nullptr);
    return Bootstrap().Shutdown();
}

Status HeadlessGame::Note(const Status& status) {
    if (!status) err_ << "note: " << status.message() << "\n";
    return Status::Ok();
}

double HeadlessGame::Time() const { return Engine::Current().Frame().Time(); }

// Fractions of a frame are carried over: at 30 frames a second, waiting 0.05 is 1.5 frames, so one
// runs and 0.5 is kept; a second 0.05 makes 2.0 and runs two.
void HeadlessGame::Wait(double seconds) {
    frameCarry_ += seconds / GameBootstrap::kFrameSeconds;
    // Rounded so that "wait 1" is exactly 30 frames despite the division.
    const double frames = std::floor(frameCarry_ + 1e-9);
    // The small tolerance can round up past the true sum and leave a tiny negative rest, which is
    // cut to 0.
    frameCarry_ = std::max(0.0, frameCarry_ - frames);
    for (long long i = 0; i < static_cast<long long>(frames); ++i) Bootstrap().StepFrame();
}

Status HeadlessGame::Away(double seconds) {
    // What a player leaving does: the game stops (its documents are written), time passes, the
    // game starts again and offers the offline earnings.
    // Stamped as a quit stamps it, so that the break counts from the moment of leaving.
    GameManager::Instance().StampOfflineDate();
    SaveDocManager& saves = SaveDocManager::Instance();
    saves.WaitForWrites();
    // The save pass stands between two waits: earlier writes finish first, and its own are
    // finished before the clock moves.
    saves.SavePass();
    saves.WaitForWrites();
    // Moves the clock in one jump, rounded to whole milliseconds (1.5 seconds is 1500), with no
    // frames in between. Without a manual clock no time is added.
    if (ManualDeviceClock* clock = Engine::Current().ManualDevice()) clock->AdvanceMs(static_cast<int64_t>(std::llround(seconds * 1000)));
    // With no reward to offer there is no window to wait for, and the absence ends here.
    if (!OfflineUICtrl::CheckOfflineReward()) return Status::Ok();
    OfflineUICtrl* offer = UIManager::Instance().Get<OfflineUICtrl>();
    if (!player_.RunUntil([offer] { return offer->IsOpen(); }, ScreenPlayer::kMaxOpenFrames)) {
        return MakeError("the offline earnings wait behind another window");
    }
    return Status::Ok();
}

// Only reads the game. A value that does not apply at the moment, such as the food in an empty
// hand, is written as null, so the keys stay the same from one call to the next.
nlohmann::json HeadlessGame::State() const {
    ClickerMain& controller = ClickerMain::Instance();
    const MainUICtrl& main = player_.Main();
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
    for (int i = 0; i < kAttributeTypeCount; ++i) levels.push_back(attributes.GetAttributeLevel(i));
    state["attributes"] = levels;
    nlohmann::json equipment = nlohmann::json::array();
    // Slots are numbered from 1, but the JSON array starts at 0: its first element is slot 1. The
    // attributes above are counted from 0 in both.
    for (int type = 1; type <= kEquipSlotCount; ++type) equipment.push_back(attributes.GetEquip(type));
    state["equipment"] = equipment;
    state["curFood"] = attributes.CurFood();
    state["unlockFood"] = attributes.UnlockFood();
    state["autoEat"] = controller.autoEat;
    state["goldFactor"] = controller.goldFactor;

    nlohmann::json hand = StageJson(controller.eatFoodStage());
    const FoodBehaviour* inHand = controller.FoodInHandObject();
    hand["food"] = inHand ? nlohmann::json(inHand->FoodData().Id) : nlohmann::json(nullptr);
    state["hand"] = hand;
    state["mouth"] = StageJson(controller.chewFoodStage());
    state["stomach"] = StageJson(controller.digestStage());
    nlohmann::json table = nlohmann::json::array();
    for (const FoodBehaviour* food : controller.TableFoods()) table.push_back(food->FoodData().Id);
    state["table"] = table;
    state["inputPaused"] = controller.InputPaused();

    nlohmann::json challenge;
    challenge["status"] = main.ChallengeStatus();
    challenge["remain"] = controller.isInChallenge ? nlohmann::json(controller.ChallengeRemainTime) : nlohmann::json(nullptr);
    // A cooldown that has run below zero is reported as 0.
    challenge["cooldown"] = std::max(0.0f, main.ChallengeCD);
    challenge["lastSuccess"] = controller.challengeSuccess;
    state["challenge"] = challenge;

    state["coinsInFlight"] = main.CoinsInFlight();
    nlohmann::json windows = nlohmann::json::array();
    for (const std::string& window : ScreenPlayer::WaitingWindows()) windows.push_back(window);
    state["windows"] = windows;
    return state;
}

} // namespace nomlet
