/*
 * Runs the main screen: it turns taps into input for ClickerMain, redraws balances, gauges and
 * cooldowns, and opens the other windows. Most redraws are driven by events subscribed in
 * OnRegister, while OnUpdate handles only the save notice and the two cooldowns. Gold reaches the
 * balance through AddGold, and until then the game document holds it as unclaimed or in flight, so
 * it outlives the run. Many handlers test the view first, since an event can arrive when there is
 * none.
 */
#include "ui/MainUICtrl.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <utility>

#include "config/ConfigManager.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "engine/Log.h"
#include "engine/ui/RectTransform.h"
#include "framework/GlobalEvent.h"
#include "framework/Selector.h"
#include "framework/UIManager.h"
#include "gameplay/ADManager.h"
#include "gameplay/ClickerMain.h"
#include "gameplay/FlyItemBehaviour.h"
#include "gameplay/GameManager.h"
#include "gameplay/ProgressState.h"
#include "gameplay/Sfx.h"
#include "gameplay/Tools.h"
#include "save/AttributeDoc.h"
#include "save/GameDoc.h"
#include "save/SaveDocManager.h"
#include "save/SignInDoc.h"
#include "services/EffectManager.h"
#include "ui/AchieveUICtrl.h"
#include "ui/AgeUICtrl.h"
#include "ui/AttributeUICtrl.h"
#include "ui/ChallengeResultUICtrl.h"
#include "ui/ChestUICtrl.h"
#include "ui/CircleGauge.h"
#include "ui/ConsoleUICtrl.h"
#include "ui/EquipUICtrl.h"
#include "ui/FlyItemUICtrl.h"
#include "ui/FoodUICtrl.h"
#include "ui/GoldResultUICtrl.h"
#include "ui/OfflineUICtrl.h"
#include "ui/RankUICtrl.h"
#include "ui/SettingUICtrl.h"
#include "ui/ShopUICtrl.h"
#include "ui/SignInUICtrl.h"
#include "ui/UnlockUICtrl.h"

namespace nomlet {

namespace {

const GlobalSetting& Global() { return ConfigManager::tables().TbGlobalSetting.Data(); }

// Takes the centre of the node's frame, not its pivot, so the result does not depend on how the
// layout anchors the node.
Vector3 CentreOf(const GameObject& node) {
    const Vector2 centre = UIFrame::Of(node).World().center();
    return {centre.x, centre.y, 0};
}

// Points of the UI (world) as the positions a flying item takes in its layer: the item flies by
// its local position, which is relative to its anchor in the layer, not to the screen's corner.
// The layer's frame and the anchor are worked out once for both ends of the flight.
std::pair<Vector3, Vector3> FlightPoints(GameObject& item, Vector3 from, Vector3 to) {
    const GameObject* layer = item.parent();
    if (!layer) return {from, to};
    const Vector3 kept = item.transform().localPosition;
    // With the local position zeroed, the item's origin falls on its anchor, which can then be
    // read in the layer's space. The real position is put back straight after, and z is kept
    // throughout.
    item.transform().localPosition = {0, 0, kept.z};
    const UIFrame parent = UIFrame::Of(*layer);
    const Vector2 anchor = parent.ToLocal(UIFrame::Of(item).origin);
    item.transform().localPosition = kept;
    // Subtracts the anchor from the point: a layer point of (300, 500) with the anchor at (100,
    // 200) becomes the local position (200, 300).
    const auto place = [&](Vector3 world) {
        const Vector2 local = parent.ToLocal({world.x, world.y});
        return Vector3{local.x - anchor.x, local.y - anchor.y, kept.z};
    };
    return {place(from), place(to)};
}

// A stage gauge of the layout: the circle widget shows the stage's fill every frame.
void BindGauge(GameObject* node, Progress& stage) {
    if (!node) return;
    // Both components are looked up before being added, so a node that already has them keeps them
    // and is only bound to the stage.
    if (!node->GetComponent<CircleGauge>()) node->AddComponent<CircleGauge>();
    ProgressState* state = node->GetComponent<ProgressState>();
    if (!state) state = node->AddComponent<ProgressState>();
    state->Bind(&stage);
}

} // namespace

void MainUI::BindWidgets(WidgetBinder& b) {
    b.Bind(EatBtn, "EatBtn");
    b.Bind(ChewBtn, "ChewBtn");
    b.Bind(DigestBtn, "DigestBtn");
    b.Bind(AdCouponTxt, "AdCouponTxt");
    b.Bind(GmBtn, "GmBtn");
    b.Bind(GoldTxt, "GoldTxt");
    b.Bind(AddGoldText, "AddGoldText");
    b.Bind(DiamondTxt, "DiamondTxt");
    b.Bind(AgeBtn, "AgeBtn");
    b.Bind(ChallengeBtn, "ChallengeBtn");
    b.Bind(ChallengeCountTxt, "ChallengeCountTxt");
    b.Bind(ChallengeCD, "ChallengeCD");
    b.Bind(ChallengeCDTxt, "ChallengeCDTxt");
    b.Bind(GoldFoodBtn, "GoldFoodBtn");
    b.Bind(GoldFoodIcon, "GoldFoodIcon");
    b.Bind(GoldFoodProgressTxt, "GoldFoodProgressTxt");
    b.Bind(GiveUpChallengeBtn, "GiveUpChallengeBtn");
    b.Bind(SettingBtn, "SettingBtn");
    b.Bind(SignInBtn, "SignInBtn");
    b.Bind(AchieveBtn, "AchieveBtn");
    b.Bind(RankBtn, "RankBtn");
    b.Bind(DailyGoldBtn, "DailyGoldBtn");
    b.Bind(DailyGoldReward, "DailyGoldReward");
    b.Bind(DailyGoldClaim, "DailyGoldClaim");
    b.Bind(DailyGoldCD, "DailyGoldCD");
    b.Bind(DailyGoldCDTxt, "DailyGoldCDTxt");
    b.Bind(MenuBtnGroup, "MenuBtnGroup");
    b.Bind(ShopBtn, "ShopBtn");
    b.Bind(FoodBtn, "FoodBtn");
    b.Bind(InfoBtn, "InfoBtn");
    b.Bind(EquipBtn, "EquipBtn");
    b.Bind(BoxBtn, "BoxBtn");
    b.Bind(ShopLock, "ShopLock");
    b.Bind(Slider, "Slider");
    b.Bind(ChallengeTimeTxt, "ChallengeTimeTxt");
    b.Node(MouthPos, "MouthPos");
    b.Bind(ChallengeIcon, "ChallengeIcon");
    b.Node(chewFoodState, "chewFoodState");
    b.Node(digestState, "digestState");
}

// ---- IGameScreens ----

void MainUICtrl::OpenMainScreen() {
    UIManager& ui = UIManager::Instance();
    ui.Open<MainUICtrl>();
    ui.Open<FlyItemUICtrl>();
}

void MainUICtrl::OfferOfflineEarnings() {
    // From the date the game started with: the clock's first stamp has overwritten the document's.
    OfflineUICtrl::CheckOfflineReward(GameManager::Instance().OfflineDateAtStart());
}

void MainUICtrl::OpenChallengeResult(int foodId, int count, bool success, std::function<void()> onClose) {
    // Set before the window opens, so ChallengeStatus says "result" from here until the window's
    // callback clears the flag.
    resultPending_ = true;
    // The callback can outlive this screen, so it holds a handle and not a bare pointer. onClose
    // runs even if the screen is gone.
    Handle<BaseUI<>> self(this);
    ChallengeResultUICtrl* result = UIManager::Instance().Open<ChallengeResultUICtrl>();
    result->Show(foodId, count, success, [self, onClose = std::move(onClose)] {
        if (auto* main = static_cast<MainUICtrl*>(self.Get())) main->resultPending_ = false;
        if (onClose) onClose();
    });
}

void MainUICtrl::BlockTouches(bool blocked) {
    // Each block is one of the window manager's count; a release gives back one this screen took
    // (two overlapping challenge set-ups hold two), never one it does not hold.
    if (!blocked && touchBlocks_ == 0) {
        Log::Error("main screen: refused to release a touch block it does not hold");
        return;
    }
    // Counts only this screen's own blocks: after two blocks and one release it still holds one,
    // and the window manager is told of each change.
    touchBlocks_ += blocked ? 1 : -1;
    UIManager::Instance().BlockTouch(blocked);
}

void MainUICtrl::OpenDebugConsole() { UIManager::Instance().Open<ConsoleUICtrl>(); }

// ---- Window ----

void MainUICtrl::OnInitRoot() {
    dailyGoldShownSecond_ = challengeShownSecond_ = kNoSecond;
    // A player whose progress is not being written must see it, not only the log.
    GameObject* notice = GameObject::Create("SaveFailureNotice", root());
    auto* rect = notice->AddComponent<RectTransform>();
    // Anchors at the left and right ends of the top edge stretch the notice over the full width;
    // sizeDelta then adds no width and sets a height of 60.
    rect->anchorMin = {0, 1};
    rect->anchorMax = {1, 1};
    rect->pivot = {0.5f, 1};
    rect->sizeDelta = {0, 60};
    auto* noticeText = notice->AddComponent<Text>();
    noticeText->fontSize = 26;
    noticeText->color = {1, 0.25f, 0.2f, 1};
    saveNotice_ = Handle<Text>(noticeText);
    // Stays hidden until ShowSaveFailures finds a document to name.
    notice->SetActive(false);

    ClickerMain& controller = ClickerMain::Instance();
    // The gauges point straight at the controller's stages, so taps need no redraw of them here.
    BindGauge(view->chewFoodState.Get(), controller.chewFoodStage());
    BindGauge(view->digestState.Get(), controller.digestStage());

    view->GmBtn->onClick.AddListener([] {});
    view->EatBtn->onClick.AddListener([this] { OnEatBtn(); });
    view->ChewBtn->onClick.AddListener([this] { OnChewBtn(); });
    view->DigestBtn->onClick.AddListener([this] { OnDigestBtn(); });
    view->AgeBtn->onClick.AddListener([this] { OnAgeBtn(); });
    // A click listener returns nothing, so the outcome of presses that can be refused is kept in
    // lastPress_.
    view->GoldFoodBtn->onClick.AddListener([this] { lastPress_ = OnGoldFoodBtn(); });
    view->RankBtn->onClick.AddListener([this] { OnRankBtn(); });
    view->SignInBtn->onClick.AddListener([this] { OnSignInBtn(); });
    view->AchieveBtn->onClick.AddListener([this] { OnAchieveBtn(); });
    view->ChallengeBtn->onClick.AddListener([this] { lastPress_ = OnChallengeBtn(); });
    view->GiveUpChallengeBtn->onClick.AddListener([this] { lastPress_ = OnGiveUpChallengeBtn(); });
    view->DailyGoldBtn->onClick.AddListener([this] { lastPress_ = OnDailyGoldBtn(); });
    view->SettingBtn->onClick.AddListener([this] { OnSettingBtn(); });
    const Handle<Toggle> toggles[] = {view->ShopBtn, view->FoodBtn, view->InfoBtn, view->EquipBtn, view->BoxBtn};
    // The menu number is the toggle's place in the array plus one and must match the cases of
    // ShowMenu: reordering one without the other opens the wrong window. It is captured by value
    // because i changes.
    for (int i = 0; i < 5; ++i) {
        toggles[i]->onValueChanged.AddListener([this, menu = i + 1](bool on) { ShowMenu(on, menu); });
    }

    SelectMode("normal");
    Refresh();
    if (!AttributeDoc::Doc().GuideEat()) ShowGuide(1, true);
    // Must run before any new coin flies. OnFlyGold adds to the same sum, so a later call would
    // also pay a coin still in the air, which would be paid again on landing.
    PayGoldInFlight();
    OfferUnclaimedGold();
}

void MainUICtrl::PayGoldInFlight() {
    GameDoc& game = GameDoc::Doc();
    const double owed = game.GoldInFlight();
    if (owed <= 0) return;
    Log::Info("main screen: paying {0} gold of coins that were in flight when the last run ended", Tools::AmountToString(owed));
    // AddGold touches only the balance, so the debt has to be cleared here or the next start would
    // pay it again.
    game.SetGoldInFlight(0);
    AddGold(owed);
}

void MainUICtrl::OnRegister(bool subscribe) {
    // One list serves both subscribing and unsubscribing: the flag is passed through, so a handler
    // added here is also removed. Events that carry a value need the matching call, float for the
    // challenge time and double for the flying gold.
    auto& bus = GlobalEvent::Dispatcher();
    bus.RegisterEvent(EventName::RefreshGold, MakeHandler<&MainUICtrl::RefreshGold>(this), subscribe);
    bus.RegisterEvent(EventName::RefreshDiamond, MakeHandler<&MainUICtrl::RefreshDiamond>(this), subscribe);
    bus.RegisterEvent(EventName::RefreshAdCoupon, MakeHandler<&MainUICtrl::RefreshAdCoupon>(this), subscribe);
    bus.RegisterEvent(EventName::FinishChallenge, MakeHandler<&MainUICtrl::OnFinishChallenge>(this), subscribe);
    bus.RegisterEventFloat(EventName::RefreshChallengeTime, MakeHandler<&MainUICtrl::OnRefreshChallengeTime>(this), subscribe);
    bus.RegisterEvent(EventName::EatUpFood, MakeHandler<&MainUICtrl::OnEatUpFood>(this), subscribe);
    bus.RegisterEvent(EventName::ChangeCurFood, MakeHandler<&MainUICtrl::OnChangeCurFood>(this), subscribe);
    bus.RegisterEvent(EventName::CloseMainMenu, MakeHandler<&MainUICtrl::OnCloseMainMenu>(this), subscribe);
    bus.RegisterEvent(EventName::UnlockNewFood, MakeHandler<&MainUICtrl::OnUnlockNewFood>(this), subscribe);
    bus.RegisterEvent(EventName::RefreshAttribute, MakeHandler<&MainUICtrl::Refresh>(this), subscribe);
    bus.RegisterEvent(EventName::EatFood, MakeHandler<&MainUICtrl::OnEatFood>(this), subscribe);
    bus.RegisterEventDouble(EventName::FlyGold, MakeHandler<&MainUICtrl::OnFlyGold>(this), subscribe);
    bus.RegisterEvent(EventName::NewDay, MakeHandler<&MainUICtrl::Refresh>(this), subscribe);
}

std::string MainUICtrl::ChallengeCooldownText(float seconds) {
    // Counts up to the next second: 3.2 shows "4s" and 0.4 shows "1s", so a running cooldown does
    // not read zero.
    return std::to_string(static_cast<int>(std::floor(seconds)) + 1) + "s";
}

std::string MainUICtrl::DailyGoldCooldownText(float seconds) {
    // The frame that ends a cooldown can take it below zero, which is shown as "00:00". For
    // example 125.7 becomes 125 and then "02:05".
    const int whole = std::max(0, static_cast<int>(std::floor(seconds)));
    // "mm:ss" (minutes may run past two digits); written every frame of the cooldown, so by
    // to_chars rather than printf.
    char text[24];
    char* at = text;
    // Adds the leading zero itself, as to_chars does not pad. It writes no terminator either, so
    // the string is built from the range up to `at`.
    auto twoDigits = [&text, &at](int value) {
        if (value < 10) *at++ = '0';
        at = std::to_chars(at, std::end(text), value).ptr;
    };
    twoDigits(whole / 60);
    *at++ = ':';
    twoDigits(whole % 60);
    return std::string(text, at);
}

void MainUICtrl::RefreshSaveFailureNotice() {
    if (!saveNotice_.Get()) return;
    // Nearly every frame nothing is unsaved and nothing shows: no list to build then.
    if (saveNoticeKeys_.empty() && SaveDocManager::Instance().AllSaved()) return;
    ShowSaveFailures();
}

void MainUICtrl::ShowSaveFailures() {
    Text* notice = saveNotice_.Get();
    if (!notice) return;
    SaveDocManager& saves = SaveDocManager::Instance();
    std::string keys;
    for (const std::string& key : saves.UnsavedDocuments()) keys += (keys.empty() ? "" : ", ") + key;
    // The same list as last time needs no new text or layout; only a change gets past this line.
    if (keys == saveNoticeKeys_) return;
    saveNoticeKeys_ = keys;
    notice->SetText("Saving failed; not saved: " + keys);
    // An empty list means the last failed document has been written, so the notice goes away.
    notice->gameObject().SetActive(!keys.empty());
}

void MainUICtrl::OnUpdate() {
    if (!view) return;
    RefreshSaveFailureNotice();
    const float dt = Engine::Current().Frame().DeltaTime();
    // The block also runs on the frame where the time drops to zero or below, which hides the
    // overlay; after that it is skipped until a new cooldown starts.
    if (DailyGoldCD > 0) {
        DailyGoldCD -= dt;
        // The text is rewritten only when the whole second changes: 59.9 and 59.1 both floor to
        // 59, so the frames between them build no string.
        if (const int second = static_cast<int>(std::floor(DailyGoldCD)); second != dailyGoldShownSecond_) {
            dailyGoldShownSecond_ = second;
            view->DailyGoldCDTxt->SetText(DailyGoldCooldownText(DailyGoldCD));
        }
        // The fill is the share of time left, so it shrinks smoothly every frame while the text
        // moves by seconds.
        view->DailyGoldCD->SetFillAmount(DailyGoldCD / Tools::kAdCooldown);
        view->DailyGoldCD->gameObject().SetActive(DailyGoldCD > 0);
    }
    if (ChallengeCD > 0) {
        ChallengeCD -= dt;
        if (const int second = static_cast<int>(std::floor(ChallengeCD)); second != challengeShownSecond_) {
            challengeShownSecond_ = second;
            view->ChallengeCDTxt->SetText(ChallengeCooldownText(ChallengeCD));
        }
        view->ChallengeCD->SetFillAmount(ChallengeCD / CHALLENGECD);
        view->ChallengeCD->gameObject().SetActive(ChallengeCD > 0);
    }
}

// ---- Tap buttons and guides ----

void MainUICtrl::SelectMode(const std::string& mode) {
    // A layout without a selector, or without a "mode" entry, is left as it is.
    if (Selector* selector = view->Selector()) {
        if (SelectorEntity* entity = selector->Get("mode")) entity->Select(mode);
    }
}

void MainUICtrl::ShowGuide(int step, bool show) {
    if (!view) return;
    if (Selector* selector = view->Selector()) {
        // Step 2 drives the selector entry "guide2", with "1" for shown and "0" for hidden;
        // GuideShown reads the same values back.
        if (SelectorEntity* entity = selector->Get("guide" + std::to_string(step))) entity->Select(show ? "1" : "0");
    }
}

bool MainUICtrl::GuideShown(int step) {
    if (!view) return false;
    Selector* selector = view->Selector();
    SelectorEntity* entity = selector ? selector->Get("guide" + std::to_string(step)) : nullptr;
    return entity && entity->Value == "1";
}

void MainUICtrl::OnEatBtn() {
    AttributeDoc& doc = AttributeDoc::Doc();
    // The first tap ends guide 1 for good, since the flag is kept in the document and OnInitRoot
    // shows the guide only while it is unset.
    if (!doc.GuideEat()) {
        doc.SetGuideEat(true);
        ShowGuide(1, false);
    }
    ClickerMain::Instance().ProcessInput(ClickerMain::kInputEat);
}

void MainUICtrl::OnChewBtn() {
    AttributeDoc& doc = AttributeDoc::Doc();
    // A chew before the guide has appeared does not count as following it, so the guide can still
    // come up once the chew stage is half full.
    if (!doc.GuideChew() && GuideShown(2)) {
        doc.SetGuideChew(true);
        ShowGuide(2, false);
    }
    ClickerMain& controller = ClickerMain::Instance();
    controller.ProcessInput(ClickerMain::kInputChew);
    // Tested after the input, so the stage is read as it stands once this tap has been handled.
    // From half full, the digest guide appears until it has been followed.
    if (!doc.GuideDigest() && controller.digestStage().percent() >= 0.5f) ShowGuide(3, true);
}

void MainUICtrl::OnDigestBtn() {
    AttributeDoc& doc = AttributeDoc::Doc();
    // As with chewing, the guide is marked done only if it was on screen when the button was
    // pressed.
    if (!doc.GuideDigest() && GuideShown(3)) {
        doc.SetGuideDigest(true);
        ShowGuide(3, false);
    }
    ClickerMain::Instance().ProcessInput(ClickerMain::kInputDigest);
}

void MainUICtrl::OnEatFood() {
    RefreshGoldFood();
    // Raised by the eating event and not by the button, so food eaten in another way can bring up
    // the chew guide too.
    if (!AttributeDoc::Doc().GuideChew() && ClickerMain::Instance().chewFoodStage().percent() >= 0.5f) ShowGuide(2, true);
}

// ---- Balances ----

void MainUICtrl::Refresh() {
    if (!view) return;
    const int ageId = AttributeDoc::Doc().Age();
    // An age id without a table row leaves the button's icon and label unchanged; the rest of the
    // screen is still refreshed.
    if (const Age* age = ConfigManager::tables().TbAge.GetOrDefault(ageId)) {
        GameObject& button = view->AgeBtn->gameObject();
        if (GameObject* icon = button.Find("Icon")) {
            if (Image* image = icon->GetComponent<Image>()) image->sprite = ClickerMain::Instance().GetAgeIcon(age->Type);
        }
        if (GameObject* label = button.Find("Text")) {
            if (Text* text = label->GetComponent<Text>()) text->SetText(Tools::GetLocalString(age->Name));
        }
    }
    RefreshAdCoupon();
    RefreshGold();
    view->DiamondTxt->SetText(std::to_string(GameDoc::Doc().Diamonds()));
    view->DailyGoldReward->SetText(Tools::GetLocalString("daily_gold_reward") + Tools::AmountToString(GetDailyGold()));
    const SignInDoc& signIn = SignInDoc::Doc();
    view->DailyGoldClaim->SetText(Format("{0}{1}/{2}", Tools::GetLocalString("daily_gold"), signIn.DailyGoldClaimCount(),
                                         dailyGoldMaxClaimCount));
    // Recomputed from the saved claim time, so the cooldown survives a restart and any drift from
    // OnUpdate's frame-by-frame countdown is corrected here.
    DailyGoldCD = Tools::GetAdCooldown(signIn.ClaimDailyGoldTimeStamp());
    view->DailyGoldCD->gameObject().SetActive(DailyGoldCD > 0);
    RefreshGoldFood();
    RefreshChallengeIcon();
    RefreshModule();
}

void MainUICtrl::RefreshGold() {
    if (view) view->GoldTxt->SetText(Tools::AmountToString(GameDoc::Doc().Gold()));
}

void MainUICtrl::RefreshDiamond() {
    if (view) view->DiamondTxt->SetText(std::to_string(GameDoc::Doc().Diamonds()));
}

void MainUICtrl::RefreshAdCoupon() {
    if (view) view->AdCouponTxt->SetText(std::to_string(GameDoc::Doc().AdCoupon()));
}

// ---- Gold food ----

void MainUICtrl::RefreshGoldFood() {
    if (!view) return;
    const int counted = GameDoc::Doc().GoldFoodCD();
    const int needed = Global().goldFoodCD;
    // "counted/needed", refreshed at every bite: written by to_chars.
    char text[24];
    // Two ints of at most 11 characters and the slash make 23, which fits the buffer.
    char* at = std::to_chars(text, std::end(text), counted).ptr;
    *at++ = '/';
    at = std::to_chars(at, std::end(text), needed).ptr;
    view->GoldFoodProgressTxt->SetText(std::string(text, at));
    // A requirement of zero would divide by zero, so it shows an empty icon; 3 of 10 fills it to
    // 0.3.
    view->GoldFoodIcon->SetFillAmount(needed > 0 ? static_cast<float>(counted) / static_cast<float>(needed) : 0.0f);
}

Status MainUICtrl::OnGoldFoodBtn() {
    GameDoc& game = GameDoc::Doc();
    const int needed = Global().goldFoodCD;
    // Refused until the count reaches the requirement; the error carries both numbers, such as
    // "(3/10)".
    if (game.GoldFoodCD() < needed) {
        return MakeError("the gold food is not charged (" + std::to_string(game.GoldFoodCD()) + "/" + std::to_string(needed) + ")");
    }
    // Sending the food spends the whole charge: a count above the requirement is not carried over.
    game.SetGoldFoodCD(0);
    ClickerMain::Instance().SendFood(ClickerMain::kGoldFoodId);
    RefreshGoldFood();
    return Status::Ok();
}

// ---- Daily gold ----

double MainUICtrl::GetDailyGold() const {
    // The setting is multiplied by 60 to get seconds: 10 gives 600, and at 5 gold a second with a
    // goldFactor of 2 the bonus is 6000.
    const float seconds = Global().dailyGoldTime * 60.0f;
    return Tools::GetGoldPerSecond() * static_cast<double>(seconds) * ClickerMain::Instance().goldFactor;
}

Status MainUICtrl::OnDailyGoldBtn() {
    // Asks the saved claim time and not the on-screen countdown. Past the cooldown, the press only
    // requests the advert; the gold is added in GrantDailyGold.
    if (const float cd = Tools::GetAdCooldown(SignInDoc::Doc().ClaimDailyGoldTimeStamp()); cd > 0) {
        return MakeError("the daily gold is cooling down (" + DailyGoldCooldownText(cd) + ")");
    }
    return ADManager::Instance().ShowVideoAD(AdOffer{kDailyGoldOffer});
}

void MainUICtrl::GrantDailyGold() {
    SignInDoc& signIn = SignInDoc::Doc();
    // At the day's limit the advert was watched and nothing more is granted.
    if (signIn.DailyGoldClaimCount() >= dailyGoldMaxClaimCount) return;
    signIn.ClaimDailyGold();
    // Owed until its result window is claimed, so that a game that dies first still pays it.
    GameDoc& game = GameDoc::Doc();
    // Added to what is already owed, so an unclaimed bonus is not overwritten: 500 still owed and
    // 300 new make 800, offered and cleared as one sum.
    game.SetUnclaimedGold(game.UnclaimedGold() + GetDailyGold());
    OfferUnclaimedGold();
    // Picks up the new claim count and claim time, which starts the cooldown overlay.
    Refresh();
}

void MainUICtrl::OfferUnclaimedGold() {
    const double owed = GameDoc::Doc().UnclaimedGold();
    if (owed > 0) UIManager::Instance().Open<GoldResultUICtrl>()->gold = owed;
}

// ---- Challenge ----

Status MainUICtrl::OnChallengeBtn() {
    if (ChallengeCD > 0) return MakeError("the challenge button is cooling down (" + ChallengeCooldownText(ChallengeCD) + ")");
    // The slider divides by this total, so it is set before the challenge starts and sends its
    // first remaining time.
    ChallengeTotalTime = Global().foodChallengeTime;
    if (view) SelectMode("challenge");
    const int food = AttributeDoc::Doc().CurFood();
    ClickerMain::Instance().StartChallenge(food, Tools::GetChallengeCount(food));
    return Status::Ok();
}

Status MainUICtrl::OnGiveUpChallengeBtn() {
    ClickerMain& controller = ClickerMain::Instance();
    // Both flags are needed: during the set-up isInChallenge is true but eating has not begun, and
    // giving up is refused.
    if (!controller.isInChallenge || !controller.isChallengeStart) return MakeError("no challenge is being eaten");
    controller.GiveUpChallenge();
    return Status::Ok();
}

void MainUICtrl::OnRefreshChallengeTime(float remain) {
    if (!view) return;
    // Every frame of a challenge: to_chars writes what "%.2f" would, without printf.
    char text[64];
    // 7.5 is written as "7.50". The largest float has 39 digits before the point, so 64 characters
    // are enough.
    char* end = std::to_chars(text, std::end(text), static_cast<double>(remain), std::chars_format::fixed, 2).ptr;
    view->ChallengeTimeTxt->SetText(std::string(text, end));
    view->Slider->Set(ChallengeTotalTime > 0 ? remain / ChallengeTotalTime : 0.0f);
}

void MainUICtrl::OnEatUpFood() {
    // Every piece finished during a challenge gives one more second.
    ClickerMain& controller = ClickerMain::Instance();
    // Food finished outside a challenge raises the same event, hence the check.
    if (controller.isInChallenge) controller.ChallengeRemainTime += 1;
}

void MainUICtrl::OnFinishChallenge() {
    if (view) SelectMode("normal");
    RefreshChallengeIcon();
    // An abandoned challenge counts as lost, even after an earlier win left challengeSuccess set.
    const ClickerMain& controller = ClickerMain::Instance();
    if (!controller.challengeSuccess || controller.giveUpChallenge) {
        // Only a loss starts the cooldown; after a win the button can be pressed again at once.
        // OnUpdate counts down from here and hides the overlay at the end.
        ChallengeCD = CHALLENGECD;
        if (view) view->ChallengeCD->gameObject().SetActive(true);
    }
}

void MainUICtrl::OnChangeCurFood() { RefreshChallengeIcon(); }

void MainUICtrl::RefreshChallengeIcon() {
    if (!view) return;
    const int food = AttributeDoc::Doc().CurFood();
    view->ChallengeIcon->sprite = Tools::GetFoodIcon(food);
    view->ChallengeIcon->preserveAspect = true;
    view->ChallengeCountTxt->SetText(std::to_string(Tools::GetChallengeCount(food)));
}

std::string MainUICtrl::ChallengeStatus() const {
    // Tested first, so an open result window is reported whatever the controller's flags say at
    // that moment.
    if (resultPending_) return "result";
    const ClickerMain& controller = ClickerMain::Instance();
    if (!controller.isInChallenge) return "none";
    return controller.isChallengeStart ? "eating" : "setup";
}

// ---- Menus ----

void MainUICtrl::ShowMenu(bool show, int menu) {
    // A toggle also reports being switched off, which must not open its window.
    if (!show) return;
    UIManager& ui = UIManager::Instance();
    switch (menu) {
    case 1: ui.Open<ShopUICtrl>(); break;
    case 2: ui.Open<FoodUICtrl>(); break;
    case 3: ui.Open<AttributeUICtrl>(); break;
    case 4: ui.Open<EquipUICtrl>(); break;
    case 5: ui.Open<ChestUICtrl>(); break;
    default: break;
    }
}

void MainUICtrl::OnCloseMainMenu() {
    if (!view) return;
    for (const Handle<Toggle>& toggle : {view->ShopBtn, view->FoodBtn, view->InfoBtn, view->EquipBtn, view->BoxBtn}) {
        // Switched off without notifying, so resetting the menu buttons raises no further toggle
        // events.
        if (toggle) toggle->SetIsOnWithoutNotify(false);
    }
}

void MainUICtrl::RefreshModule() {
    if (!view) return;
    // The shop button and its lock take turns: exactly one of the two is active.
    const bool unlocked = Tools::IsModuleUnlock(1);
    view->ShopBtn->gameObject().SetActive(unlocked);
    view->ShopLock->gameObject().SetActive(!unlocked);
}

GameObject* MainUICtrl::GetModuleIconPos(int id) const {
    if (!view) return nullptr;
    // Only ids 1 and 2 have an icon here. Other ids, a missing view or a button without an "Icon"
    // child give null, which the caller has to handle.
    const Toggle* toggle = id == 1 ? view->ShopBtn.Get() : id == 2 ? view->FoodBtn.Get() : nullptr;
    return toggle ? toggle->gameObject().Find("Icon") : nullptr;
}

void MainUICtrl::OnAgeBtn() { UIManager::Instance().Open<AgeUICtrl>(); }
void MainUICtrl::OnSignInBtn() { UIManager::Instance().Open<SignInUICtrl>(); }
void MainUICtrl::OnAchieveBtn() { UIManager::Instance().Open<AchieveUICtrl>(); }
void MainUICtrl::OnRankBtn() { UIManager::Instance().Open<RankUICtrl>(); }
void MainUICtrl::OnSettingBtn() { UIManager::Instance().Open<SettingUICtrl>(); }

void MainUICtrl::OnUnlockNewFood(int food) {
    for (const Module& module : ConfigManager::tables().TbModule.DataList()) {
        // The first module unlocked by this food is announced and the search ends, so a second
        // module with the same condition would not get a window.
        if (module.Condition != food) continue;
        UIManager::Instance().Open<UnlockUICtrl>()->moduleId = module.Id;
        return;
    }
}

// ---- Flying gold ----

void MainUICtrl::OnFlyGold(double gold) {
    FlyItemBehaviour* item = FlyItemUICtrl::RequestFlyItem();
    if (!item || !view) {
        // No coin to fly yet (its template is still loading): the gold is paid at once rather
        // than lost.
        AddGold(gold);
        return;
    }
    // Owed in the game document while the coin flies, so that a game that dies first pays it at
    // its next start.
    ++coinsInFlight_;
    GameDoc& game = GameDoc::Doc();
    // Coins in the air share one sum: flying 100 and 50 makes 150, and when the 100 lands, 50 is
    // still owed.
    game.SetGoldInFlight(game.GoldInFlight() + gold);
    Handle<BaseUI<>> self(this);
    item->OnEnd = [self, gold] {
        // If the screen is gone when the coin lands, nothing is paid here; the sum stays in the
        // document and PayGoldInFlight pays it when the screen is next set up.
        if (auto* main = static_cast<MainUICtrl*>(self.Get())) {
            --main->coinsInFlight_;
            GameDoc& doc = GameDoc::Doc();
            // The last coin down leaves nothing owed, whatever rounding the sums left.
            doc.SetGoldInFlight(main->coinsInFlight_ > 0 ? doc.GoldInFlight() - gold : 0);
            main->AddGold(gold);
        }
    };
    // Both ends are converted from world positions into the coin's own layer, from the mouth to
    // the gold balance.
    const auto [from, to] = FlightPoints(item->gameObject(), CentreOf(*view->MouthPos), CentreOf(view->GoldTxt->gameObject()));
    item->Fly(from, to);
    // Glitter where the coin leaves the mouth.
    if (!ClickerMain::Exists()) return;
    // The slot may have no position, and then the coin flies without the effect.
    if (std::optional<Vector3> mouth = ClickerMain::Instance().Actor().SlotWorldPosition(ClickerMain::kMouthSlot)) {
        EffectManager::RequestEffect(ClickerMain::kCoinEffect, *mouth, ClickerMain::kEffectSeconds);
    }
}

// The shared last step for landed coins, gold left from the last run and gold paid without a coin.
// It does not touch GoldInFlight, which callers settle themselves, and it still pays when there is
// no view.
void MainUICtrl::AddGold(double gold) {
    GameDoc& game = GameDoc::Doc();
    game.SetGold(game.Gold() + gold);
    RefreshGold();
    if (view) {
        view->AddGoldText->SetText("+" + Tools::AmountToString(gold));
        view->AddGoldText->gameObject().SetActive(true);
    }
    Sfx::Play("GetGold");
}

} // namespace nomlet
