/*
 * Builds the scene at start-up, links the three stages and fills in their figures; only then does
 * `ready` let frames and taps through. An eating tap merely starts an animation. The food itself
 * moves when that animation reports "take" or "eat": from the front of the table queue to the
 * hand, then bite by bite into the mouth stage. Used pieces return to a pool. A challenge runs as
 * a coroutine over the same table, hand and stages, and a generation number, compared after its
 * waits, stops an outdated run.
 */
#include "gameplay/ClickerMain.h"

#include <cassert>

#include "config/ConfigManager.h"
#include "config/EquipSlots.h"
#include "engine/Awaitables.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/ui/SpriteRenderer.h"
#include "framework/GlobalEvent.h"
#include "gameplay/ActorComponents.h"
#include "gameplay/AnalyticsEvent.h"
#include "gameplay/FoodBehaviour.h"
#include "gameplay/IAudio.h"
#include "gameplay/IGameScreens.h"
#include "gameplay/RedPointManager.h"
#include "gameplay/Sfx.h"
#include "gameplay/Tools.h"
#include "save/AttributeDoc.h"
#include "save/GameDoc.h"
#include "services/AssetManager.h"
#include "services/EffectManager.h"

namespace nomlet {

namespace {

// Slots drawn as flat sprites. CreateActor demands a node "Equip" + number with a SpriteRenderer
// for each, so a number added here without its node makes Init fail.
constexpr int kSpriteSlots[] = {1, 3, 5, 6, 8};
constexpr int kObjectSlot = kEquipPrefabSlot;
// Head and body have no node of their own: RefreshEquip turns the levels of their equips into the
// actor's skin.
constexpr int kHeadSlot = 2;
constexpr int kBodySlot = 4;

// Logs a failed start-up step and passes the error on.
Status InitFailed(std::string_view step, const Status& status) {
    Log::Error("ClickerMain.Init: {0}: {1}", step, status.message());
    return MakeError("ClickerMain.Init: " + std::string(step) + ": " + status.message());
}

// Needs the tables loaded. Callers use the reference at once and do not keep it.
const GlobalSetting& Settings() { return ConfigManager::tables().TbGlobalSetting.Data(); }

} // namespace

ClickerMain::ClickerMain() {
    // Built empty with one firing counted: no pause is running.
    pauseInputRunner.count = 1;
}

ClickerMain::~ClickerMain() = default;

void ClickerMain::OnDestroy() {
    // The stages refer to the actor and to this owner; they go first.
    eatFood.reset();
    // Each stage goes before the one its `next` points to, so no live stage is left with a
    // dangling pointer.
    chewFood.reset();
    digest.reset();
    // Init handed Tools the same icon data; this withdraws it.
    Tools::SetCommonConfig(nullptr);
}

// ---- Start-up ----

Task<Result<PrefabPtr>> ClickerMain::LoadPrefab(std::string path) {
    // `path` is taken by value so that the coroutine frame owns the text across the await.
    Result<AssetPtr> asset = co_await AssetManager::LoadAssetAsync(path, AssetKind::Prefab);
    if (!asset) co_return asset.error();
    Result<Prefab> prefab = asset.value()->ParsePrefab(path);
    if (!prefab) co_return prefab.error();
    co_return std::make_shared<const Prefab>(std::move(prefab).value());
}

Task<Status> ClickerMain::Init() {
    // Init may run again; clearing this first keeps Update and ProcessInput away from the stages
    // while they are being replaced.
    ready = false;
    if (Status assets = co_await AssetManager::Instance().Init(); !assets) co_return InitFailed("assets", assets);
    // The start-up loaded the tables already; they are read once.
    if (!ConfigManager::IsLoaded()) {
        if (Status tables = ConfigManager::LoadAll(); !tables) co_return InitFailed("tables", tables);
    }
    // Comes before the first template is instantiated, which happens in CreateActor.
    RegisterActorComponents();
    if (Status scene = co_await CreateActor(); !scene) co_return InitFailed("scene", scene);
    if (audio_) {
        if (Status sound = co_await audio_->Init(); !sound) co_return InitFailed("audio", sound);
    }

    Result<PrefabPtr> config = co_await LoadPrefab(kCommonConfigPath);
    if (!config) co_return InitFailed(kCommonConfigPath, config.status());
    auto icons = std::make_shared<CommonConfig>();
    for (const PrefabComponent& component : config.value()->Root().components) {
        if (component.type != "CommonConfig") continue;
        const auto& p = component.properties;
        // A list that is absent or not an array simply stays empty and does not fail the start-up.
        if (p.contains("AgeIconList") && p["AgeIconList"].is_array()) {
            for (const auto& name : p["AgeIconList"]) {
                if (name.is_string()) icons->AgeIconList.push_back(name.get<std::string>());
            }
        }
        if (p.contains("FoodIconList") && p["FoodIconList"].is_array()) {
            for (const auto& name : p["FoodIconList"]) {
                if (name.is_string()) icons->FoodIconList.push_back(name.get<std::string>());
            }
        }
    }
    commonConfig = icons;
    Tools::SetCommonConfig(commonConfig);

    Result<PrefabPtr> food = co_await LoadPrefab(kFoodPath);
    if (!food) co_return InitFailed(kFoodPath, food.status());
    FoodPrefab = food.value();

    // The maker reads FoodPrefab and Table when a piece is needed, not now, so new pieces are
    // created under the current table.
    foodObjectPool = std::make_unique<FoodObjectPool>([this]() -> GameObject* {
        Result<GameObject*> made = FoodPrefab->Instantiate(Table.Get());
        if (!made) {
            Log::Error("ClickerMain: food object: {0}", made.message());
            return nullptr;
        }
        // Checked once here, which is why the rest of the controller uses
        // GetComponent<FoodBehaviour>() on pieces without a null test.
        if (!made.value()->GetComponent<FoodBehaviour>()) {
            Log::Error("ClickerMain: the food template {0} has no FoodBehaviour", kFoodPath);
            // The rejected object is already instantiated in the scene, so it has to be destroyed,
            // not just dropped.
            GameObject::Destroy(made.value());
            return nullptr;
        }
        return made.value();
    });

    // The stages must exist before RefreshAttrubute, which skips their figures when there are
    // none.
    CreateState();
    if (!SendFood(AttributeDoc::Doc().CurFood())) {
        co_return InitFailed("first food", MakeError("food " + std::to_string(AttributeDoc::Doc().CurFood()) +
                                                     " could not be served"));
    }
    RefreshAttrubute();
    RefreshEquip();

    if (screens_) screens_->OfferOfflineEarnings();
    PlayCurAgeBgm();
    if (screens_) screens_->OpenMainScreen();
    RedPointManager::Instance().Init();
    // Set last, so no frame or tap reaches a stage whose capacity has not been filled in.
    ready = true;
    co_return Status::Ok();
}

Task<Status> ClickerMain::CreateActor() {
    Result<PrefabPtr> prefab = co_await LoadPrefab(kSceneRootPath);
    if (!prefab) co_return prefab.status();
    // A scene built earlier (Init run again) is replaced.
    if (GameObject* old = sceneRoot_.Get()) GameObject::Destroy(old);
    Result<GameObject*> made = prefab.value()->Instantiate(nullptr);
    if (!made) co_return made.status();
    GameObject* root = made.value();
    // Stored before the look-ups below, so that if one of them fails the next run still finds this
    // root and destroys it.
    sceneRoot_ = root;

    GameObject* character = root->Find("Actor/ActorSpine");
    if (!character) co_return MakeError(std::string(kSceneRootPath) + " has no Actor/ActorSpine");
    if (Status bound = actor.Init(character, [this](const std::string& ev) { OnAnimEvent(ev); }); !bound) {
        co_return bound;
    }
    // The hand anchors are searched under the character and the table under the root, so a held
    // piece belongs to the character's own hierarchy.
    GameObject* foodV = character->Find("FoodVertical");
    GameObject* foodH = character->Find("FoodHorizontal");
    GameObject* table = root->Find("Table");
    if (!foodV || !foodH || !table) {
        co_return MakeError(std::string(kSceneRootPath) + " lacks FoodVertical, FoodHorizontal or Table");
    }
    FoodV = foodV;
    FoodH = foodH;
    Table = table;

    // Drops the loaders bound to the sprites of a previous scene.
    equipSpriteRenderer.clear();
    for (int slot : kSpriteSlots) {
        GameObject* node = root->Find("Equip" + std::to_string(slot));
        SpriteRenderer* sprite = node ? node->GetComponent<SpriteRenderer>() : nullptr;
        if (!sprite) co_return MakeError(std::string(kSceneRootPath) + ": Equip" + std::to_string(slot) + " has no SpriteRenderer");
        equipSpriteRenderer[slot] = SpriteAsyncLoader::Create(sprite);
    }
    GameObject* slot7 = root->Find("Equip7");
    if (!slot7) co_return MakeError(std::string(kSceneRootPath) + " has no Equip7");
    equip7 = PrefabAsyncLoader::Create(slot7);
    co_return Status::Ok();
}

// Leaves rates and the mouth and stomach capacities to RefreshAttrubute. The `next` links do not
// own: the stages live in the unique_ptr members, so replacing one means relinking its
// predecessor.
void ClickerMain::CreateState() {
    eatFood = std::make_unique<EatFood>(*this, &actor);
    chewFood = std::make_unique<ChewFood>(*this, &actor);
    digest = std::make_unique<Digest>(*this, &actor);
    eatFood->next = chewFood.get();
    chewFood->next = digest.get();
    digest->next = nullptr;
    const GlobalSetting& g = Settings();
    // Click cooldowns come from the global settings and are set here; RefreshAttrubute does not
    // touch them.
    eatFood->clickInterval.Run(g.intervalEat, 0, false);
    chewFood->clickInterval.Run(g.intervalChew, 0, false);
    digest->clickInterval.Run(g.intervalChest, 0, false);
}

// ---- Attributes and equipment ----

void ClickerMain::RefreshAttrubute() {
    autoEat = AttributeDoc::Doc().AutoEat();
    // Auto-eating multiplies only the two drains, not the taps: a drain attribute of 2 becomes 10
    // per second.
    const double speed = autoEat ? 5 : 1;
    // One test stands for all three stages, since CreateState makes them together. The hand's
    // capacity is missing here because EatFood::Take sets it from the food.
    if (eatFood) {
        eatFood->reducePerClick = Tools::GetAttributeValue(1);
        chewFood->reducePerClick = Tools::GetAttributeValue(2);
        digest->reducePerClick = Tools::GetAttributeValue(3);
        chewFood->maxCount = Tools::GetAttributeValue(4);
        chewFood->reducePerInterval = Tools::GetAttributeValue(5) * speed;
        digest->reducePerInterval = Tools::GetAttributeValue(6) * speed;
        digest->maxCount = Tools::GetAttributeValue(7);
    }
    goldFactor = Tools::GetAttributeValue(kGoldMultiplierAttribute);
    // Sent after the fields are written, so listeners read the new figures.
    GlobalEvent::Dispatcher().Dispatch(EventName::RefreshAttribute);
}

void ClickerMain::RefreshEquip() {
    const AttributeDoc& doc = AttributeDoc::Doc();
    for (auto& [slot, loader] : equipSpriteRenderer) loader->Set(Tools::GetEquipSpritePath(doc.GetEquip(slot)));
    if (equip7) equip7->Set(Tools::GetEquipPrefabPath(doc.GetEquip(kObjectSlot)));
    const auto& equips = ConfigManager::tables().TbEquip;
    // A skin that fails is only logged; the equipment set above stays as it is.
    if (Status skin = actor.RefreshSkin(equips.Get(doc.GetEquip(kHeadSlot)).Lv, equips.Get(doc.GetEquip(kBodySlot)).Lv); !skin) {
        Log::Error("ClickerMain.RefreshEquip: {0}", skin.message());
    }
}

// ---- Food on the table and in the hand ----

GameObject* ClickerMain::RequestFoodObject(int id) {
    // There is no pool until Init has built it.
    if (!foodObjectPool) return nullptr;
    GameObject* object = foodObjectPool->Get();
    if (!object) return nullptr;
    // A food without its sprite list is a fault of the food template (logged by Show); the piece
    // is still served so that the game goes on.
    (void)object->GetComponent<FoodBehaviour>()->Show(id);
    return object;
}

FoodBehaviour* ClickerMain::SendFood(int id) {
    GameObject* object = RequestFoodObject(id);
    if (!object) return nullptr;
    object->SetParent(Table.Get());
    // Parent and position are set on every serving because a pooled piece may come back from a
    // hand anchor or a challenge layout. The gold food is placed left of the centre.
    object->transform().localPosition = id == kGoldFoodId ? Vector3{-1.8f, -0.1f, 0} : Vector3{0, 0, 0};
    foods.emplace_back(object);
    return object->GetComponent<FoodBehaviour>();
}

std::vector<FoodBehaviour*> ClickerMain::TableFoods() const {
    std::vector<FoodBehaviour*> out;
    for (const auto& handle : foods) {
        // Pieces whose object is gone are left out, so the result can be shorter than
        // FoodsOnTable(), which counts handles.
        if (GameObject* object = handle.Get()) out.push_back(object->GetComponent<FoodBehaviour>());
    }
    return out;
}

FoodBehaviour* ClickerMain::FoodInHandObject() const {
    GameObject* object = FoodInHand.Get();
    return object ? object->GetComponent<FoodBehaviour>() : nullptr;
}

void ClickerMain::TryTakeFood() {
    while (!foods.empty() && !foods.front()) foods.pop_front();
    if (foods.empty()) return;
    // Starts the animation that suits the front piece's orientation; the piece stays in the queue
    // until the "take" event runs OnTakeFood.
    actor.TakeFood(foods.front()->GetComponent<FoodBehaviour>()->IsVertical());
}

void ClickerMain::OnTakeFood() {
    // A "take" moment with the hand already full (a second take animation queued by fast taps)
    // or with the table emptied meanwhile (a challenge began) has nothing to take.
    if (FoodInHand) return;
    while (!foods.empty() && !foods.front()) foods.pop_front();
    if (foods.empty()) return;
    GameObject* object = foods.front().Get();
    foods.pop_front();
    FoodBehaviour* food = object->GetComponent<FoodBehaviour>();
    object->SetParent(food->IsVertical() ? FoodV.Get() : FoodH.Get());
    object->transform().localPosition = {0, 0, 0};
    food->OnTake();
    FoodInHand = object;
    // Fills the hand stage with the food's Gold, so the next tap bites instead of taking.
    eatFood->Take(&food->FoodData());
    // The next piece is served as soon as the last one is taken. A challenge must not refill,
    // since an empty table is part of winning it.
    if (foods.empty() && !isInChallenge) SendFood(AttributeDoc::Doc().CurFood());
}

void ClickerMain::TryEat() {
    // Asks only for some room, not for a whole bite: with a capacity of 10 and 9.5 in the mouth
    // the bite still starts, and EatFood::Eat deals with what TryPass reports.
    if (chewFood->maxCount - chewFood->count > 0) {
        actor.Eat();
    } else {
        CoverMouth();
    }
}

void ClickerMain::OnEat() {
    Sfx::Play("EatFood");
    // The crumbs are skipped if the mouth slot has no position; the bite still counts.
    if (std::optional<Vector3> mouth = actor.SlotWorldPosition(kMouthSlot)) EffectManager::RequestEffect(kBiteEffect, *mouth, kEffectSeconds);
    eatFood->Eat();
    if (eatFood->count > 0) {
        if (FoodBehaviour* food = FoodInHandObject()) {
            // Passes the eaten share: a piece worth 20 with 5 left gives 1 - 0.25 = 0.75.
            food->RefreshSprite(1.0f - static_cast<float>(eatFood->count / eatFood->maxCount));
        }
    } else {
        RecycleFoodInHand();
    }
}

// Does nothing with an empty hand, so callers need not check first.
void ClickerMain::RecycleFoodInHand() {
    GameObject* object = FoodInHand.Get();
    if (!object) return;
    foodObjectPool->Release(object);
    FoodInHand = nullptr;
    // The piece may be taken away half eaten. With the count at zero a late "eat" event finds
    // nothing to bite, and the next tap takes a new piece.
    eatFood->count = 0;
    actor.Hand(0);
}

void ClickerMain::RecycleFoodOnDesk() {
    for (auto& handle : foods) {
        if (GameObject* object = handle.Get()) foodObjectPool->Release(object);
    }
    foods.clear();
}

void ClickerMain::OnAnimEvent(const std::string& ev) {
    if (ev == "take") {
        OnTakeFood();
    } else if (ev == "eat") {
        OnEat();
    }
}

void ClickerMain::CoverMouth() {
    // A count other than 1 means a pause is running. Ignoring the call then matters because the
    // chewing drain can ask on every frame, which would keep prolonging the pause and restarting
    // the animation.
    if (pauseInputRunner.count != 1) return;
    pauseInputRunner.Run(kCoverMouthPause, 0, false);
    actor.CoverMouth();
    idleRunner_.Restart();
}

void ClickerMain::IncreaseGoldFoodCD() {
    GameDoc& game = GameDoc::Doc();
    game.SetGoldFoodCD(game.GoldFoodCD() + 1);
}

// ---- Input and the frame ----

void ClickerMain::ProcessInput(int type) {
    if (!ready) return;
    // While the mouth is covered, digesting stays possible so that the player can make room in the
    // stomach.
    if (pauseInputRunner.count > 0) {
        switch (type) {
        case kInputEat: eatFood->Click(); break;
        case kInputChew: chewFood->Click(); break;
        case kInputDigest: digest->Click(); break;
        default: break;
        }
    } else if (type == kInputDigest) {
        digest->Click();
    }
}

void ClickerMain::Update() {
    if (!ready) return;
    // The limit of 1 makes the pause fire once and rest at count 1, the value that CoverMouth and
    // ProcessInput read as "no pause".
    pauseInputRunner.Update(1);
    if (screens_ && Engine::Current().Input().KeyDown(Key::BackQuote)) screens_->OpenDebugConsole();
    if (idleRunner_.Update(IntervalRunner::kForever)) {
        // Restarted after each blink, so an idle character blinks again after another full
        // interval.
        idleRunner_.Restart();
        actor.Blink();
    }
    // Goes straight to the stage, so the input pause does not hold it back; the click cooldown
    // paces it. During a challenge's set-up it waits, or pieces would be eaten while still being
    // laid out.
    if (autoEat && (!isInChallenge || isChallengeStart)) eatFood->Click();
    eatFood->Update();
    chewFood->Update();
    digest->Update();
}

// ---- The challenge ----

Vector3 ClickerMain::ChallengeFoodPosition(int i) const {
    const float width = deskRangeX.second - deskRangeX.first;
    // Spreads a row over the full width, ends included, so countInRow must be at least 2. With the
    // default fields piece 7 is in column 2 of row 1: x = -3.5 + 7 * 2 / 4 = 0 and y = 0.6 - 0.3 =
    // 0.3.
    const float x = deskRangeX.first + width * static_cast<float>(i % countInRow) / static_cast<float>(countInRow - 1);
    const float y = 0.6f - rowSpace * static_cast<float>(i / countInRow);
    return {x, y, 0};
}

void ClickerMain::StartChallenge(int id, int count) {
    // A new challenge supersedes one still running, which then ends without a result.
    const uint64_t generation = ++challengeGeneration_;
    StartTask(RunChallenge(id, count, generation));
}

Task<void> ClickerMain::RunChallenge(int id, int count, uint64_t generation) {
    giveUpChallenge = false;
    isInChallenge = true;
    isChallengeStart = false;
    PlayMusic("Challenge");
    // The set-up holds one touch block of the screens; every way out of it (its end, or a newer
    // challenge superseding this one) gives that block back exactly once.
    bool setUpBlocked = screens_ != nullptr;
    if (setUpBlocked) screens_->BlockTouches(true);
    const auto endSetUp = [this, &setUpBlocked] {
        if (setUpBlocked && screens_) screens_->BlockTouches(false);
        setUpBlocked = false;
    };
    // Only hand and table are cleared. Food already in the mouth stays and has to be chewed too
    // before the challenge counts as won.
    RecycleFoodInHand();
    RecycleFoodOnDesk();

    ChallengeRemainTime = Settings().foodChallengeTime;
    GlobalEvent::Dispatcher().Dispatch(EventName::RefreshChallengeTime, ChallengeRemainTime);

    for (int i = 0; i < count; ++i) {
        co_await Delay{0.1};
        // A newer challenge may have started during the wait and cleared the table; serving on
        // would mix this run's pieces into its layout.
        if (generation != challengeGeneration_) {
            endSetUp();
            co_return;
        }
        // Replaces the ordinary table position that SendFood has just given the piece.
        if (FoodBehaviour* food = SendFood(id)) food->gameObject().transform().localPosition = ChallengeFoodPosition(i);
    }
    // Fills the set-up to 3 seconds: 12 pieces take 1.2 s and leave 1.8 s, while 40 pieces take 4
    // s and add no wait.
    const double rest = 3 - 0.1 * count;
    if (rest > 0) co_await Delay{rest};
    endSetUp();
    if (generation != challengeGeneration_) co_return;

    bool success = false;
    // From here auto-eating may act again.
    isChallengeStart = true;

    while (true) {
        if (generation != challengeGeneration_) co_return;
        if (!isInChallenge) {
            if (giveUpChallenge) co_return;
            break;
        }
        // GiveUpChallenge has already shown its own result or cleared up, so the run ends without
        // a second one.
        if (giveUpChallenge) co_return;
        // Judged before the clock, so emptying everything in the frame where time runs out still
        // wins. The stomach's content does not matter.
        success = foods.empty() && chewFood->count == 0 && eatFood->count == 0;
        if (ChallengeRemainTime <= 0 || success) break;
        co_await NextFrame{};
        // Checked before the subtraction, because ChallengeRemainTime is shared: an outdated run
        // would take time off the newer challenge.
        if (generation != challengeGeneration_) co_return;
        ChallengeRemainTime -= Engine::Current().Frame().DeltaTime();
        GlobalEvent::Dispatcher().Dispatch(EventName::RefreshChallengeTime, ChallengeRemainTime);
    }

    if (success) {
        if (id == 1) AnalyticsEvent::SendEvent("food_unlock");
        AttributeDoc& doc = AttributeDoc::Doc();
        doc.ChallengeSuccess(id);
        // The level is read after the win has been recorded. Only a level of exactly 1 moves the
        // current food on by one; wins at higher levels leave it.
        if (doc.GetChallengeLevel(id) == 1) doc.SetCurFood(doc.CurFood() + 1);
    }
    challengeSuccess = success;
    if (screens_) {
        // isInChallenge stays true while the result is open, so the table is not refilled until
        // closing it calls ClearChallenge.
        screens_->OpenChallengeResult(id, count, success, [this] { ClearChallenge(); });
    } else {
        ClearChallenge();
    }
}

void ClickerMain::GiveUpChallenge() {
    // With isInChallenge still set, this stops auto-eating while the result is shown.
    isChallengeStart = false;
    // The running task sees this flag on its next pass and ends itself.
    giveUpChallenge = true;
    if (screens_) {
        screens_->OpenChallengeResult(0, 0, false, [this] { ClearChallenge(); });
    } else {
        ClearChallenge();
    }
}

void ClickerMain::ClearChallenge() {
    isInChallenge = false;
    PlayCurAgeBgm();
    GlobalEvent::Dispatcher().Dispatch(EventName::FinishChallenge);
    // Hand and table are emptied before serving, which leaves exactly one piece waiting. After a
    // first win that is already the newly advanced food.
    RecycleFoodInHand();
    RecycleFoodOnDesk();
    SendFood(AttributeDoc::Doc().CurFood());
}

// ---- Icons and music ----

std::string ClickerMain::GetAgeIcon(int id) const {
    const std::string* icon = commonConfig ? commonConfig->GetAgeIcon(id) : nullptr;
    return icon ? *icon : std::string();
}

std::string ClickerMain::GetFoodIcon(const Food& food) const {
    const std::string* icon = commonConfig ? commonConfig->GetFoodIcon(food) : nullptr;
    return icon ? *icon : std::string();
}

void ClickerMain::PlayMusic(std::string_view name) {
    if (audio_) audio_->PlayMusic(name);
}

void ClickerMain::PlayCurAgeBgm() {
    // The track follows the age's Type and not its id, so ages with the same Type share their
    // music.
    const Age& age = ConfigManager::tables().TbAge.Get(AttributeDoc::Doc().Age());
    PlayMusic("BGM" + std::to_string(age.Type));
}

} // namespace nomlet
