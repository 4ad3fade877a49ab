#pragma once
// The game scene's controller, a scene singleton: it loads the scene, the character and the food
// template, owns the three eating stages, the actor and the food objects on the table and in the
// hand, turns taps into stage actions, steps everything once per frame, applies attribute and
// equipment changes and runs the timed eating challenge. Screens call it; it calls the documents,
// the game rules and the actor, and announces challenge progress on the global bus.
//
// Ownership: the controller owns the stages, the actor wrapper, the food pool and the icon data;
// the scene owns the instantiated scene root and the food objects (the controller keeps handles).
// The window and music services are installed by the start-up flow and outlive the controller's
// use of them. Inert until Init has finished (`ready`). Main thread only.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/CommonConfig.h"
#include "config/Food.h"
#include "engine/Handle.h"
#include "engine/Prefab.h"
#include "engine/Result.h"
#include "engine/Task.h"
#include "engine/Vector.h"
#include "framework/BaseMonoManager.h"
#include "framework/IntervalRunner.h"
#include "gameplay/ActorController.h"
#include "gameplay/ChewFood.h"
#include "gameplay/Digest.h"
#include "gameplay/EatFood.h"
#include "gameplay/FoodObjectPool.h"
#include "gameplay/IEatingOwner.h"
#include "services/PrefabAsyncLoader.h"
#include "services/SpriteAsyncLoader.h"

namespace nomlet {

class FoodBehaviour;
class GameObject;
class IAudio;
class IGameScreens;

class ClickerMain : public BaseMonoManager<ClickerMain>, public IEatingOwner {
public:
    // Tap kinds of ProcessInput.
    static constexpr int kInputEat = 1;
    static constexpr int kInputChew = 2;
    static constexpr int kInputDigest = 3;
    static constexpr float kCoverMouthPause = 2.5f;
    static constexpr int kGoldFoodId = Food::kGoldFoodId;

    // Asset paths of the scene templates.
    static constexpr const char* kSceneRootPath = "Prefab/SceneRoot";
    static constexpr const char* kFoodPath = "Prefab/Food";
    static constexpr const char* kCommonConfigPath = "Prefab/CommonConfig";

    ClickerMain();
    ~ClickerMain() override;

    // The windows and the music player; either may be null (nothing is shown or heard). Set before
    // Init; the caller keeps them alive while the controller runs.
    void SetScreens(IGameScreens* screens) { screens_ = screens; }
    void SetAudio(IAudio* audio) { audio_ = audio; }
    IAudio* Audio() const { return audio_; }
    IGameScreens* Screens() const { return screens_; }

    // Loads the scene and everything the game needs, in a fixed order; an error ends it there,
    // is logged and returned, and leaves the controller not ready.
    Task<Status> Init();
    bool Ready() const { return ready; }

    // A tap of the main screen: 1 eat, 2 chew, 3 digest. During the input pause only digest taps
    // act; before Init has finished nothing does.
    void ProcessInput(int type);
    // Puts a piece of food `id` on the table (behind those already waiting) and returns it.
    FoodBehaviour* SendFood(int id);
    // Recomputes the stages' rates, capacities and the gold factor from the attributes.
    void RefreshAttrubute();
    // Shows the equipped items and the character's head and body skins.
    void RefreshEquip();

    // The timed challenge: lays out `count` pieces of food `id`, then gives the player the
    // challenge time to empty the table, the hand and the mouth. Runs on its own; not awaited.
    void StartChallenge(int id, int count);
    void GiveUpChallenge();
    // Ends the challenge once its result has been closed, and serves the current food again.
    void ClearChallenge();

    // IEatingOwner
    void TryEat() override;
    void TryTakeFood() override;
    void CoverMouth() override;
    IntervalRunner& IdleRunner() override { return idleRunner_; }
    double GoldFactor() const override { return goldFactor; }
    void IncreaseGoldFoodCD() override;

    // The animation events of the character: "take" and "eat".
    void OnAnimEvent(const std::string& ev);

    // Icon look-ups of the scene's icon data; empty when there is none.
    std::string GetAgeIcon(int id) const;
    std::string GetFoodIcon(const Food& food) const;

    // The music of the current age ("BGM{Type}").
    void PlayCurAgeBgm();

    // ---- State, read by screens, tools and tests ----
    const EatFood& eatFoodStage() const { return *eatFood; }
    const ChewFood& chewFoodStage() const { return *chewFood; }
    const Digest& digestStage() const { return *digest; }
    EatFood& eatFoodStage() { return *eatFood; }
    ChewFood& chewFoodStage() { return *chewFood; }
    Digest& digestStage() { return *digest; }
    ActorController& Actor() { return actor; }

    // The character's mouth and the effects that leave from it (built-in resources "effect" + name).
    static constexpr std::string_view kMouthSlot = "zuiba";
    static constexpr std::string_view kBiteEffect = "Crumbs";
    static constexpr std::string_view kCoinEffect = "CoinBurst";
    static constexpr float kEffectSeconds = 0.8f;
    size_t FoodsOnTable() const { return foods.size(); }
    // The pieces waiting on the table, in serving order.
    std::vector<FoodBehaviour*> TableFoods() const;
    FoodBehaviour* FoodInHandObject() const;
    bool InputPaused() const { return pauseInputRunner.count <= 0; }
    GameObject* SceneRoot() const { return sceneRoot_.Get(); }

    bool autoEat = false;             // copied from the attribute document at every refresh
    double goldFactor = 0;            // the gold multiplier (attribute 8)
    float ChallengeRemainTime = 0;    // seconds left in the running challenge
    bool isInChallenge = false;       // a challenge is being set up or run
    bool isChallengeStart = false;    // the challenge's eating phase has begun
    bool giveUpChallenge = false;     // the player gave up
    bool challengeSuccess = false;    // result of the last challenge
    std::pair<float, float> deskRangeX{-3.5f, 3.5f}; // left and right x of the challenge layout
    int countInRow = 5;               // foods per row in the challenge layout
    float rowSpace = 0.3f;            // distance between rows

    // The position of piece `i` of a challenge laid out with the current layout fields.
    Vector3 ChallengeFoodPosition(int i) const;

protected:
    void Update() override;
    void OnDestroy() override;

private:
    Task<Status> CreateActor();
    void CreateState();
    GameObject* RequestFoodObject(int id);
    void OnTakeFood();
    void OnEat();
    void RecycleFoodInHand();
    void RecycleFoodOnDesk();
    Task<void> RunChallenge(int id, int count, uint64_t generation);
    Task<Result<PrefabPtr>> LoadPrefab(std::string path);
    void PlayMusic(std::string_view name);

    IntervalRunner idleRunner_{4, 0, false};   // fires after 4 s without a tap
    ActorController actor;                      // the character, bound to the scene by CreateActor
    std::deque<Handle<GameObject>> foods;      // the pieces waiting on the table, in serving order
    std::unique_ptr<FoodObjectPool> foodObjectPool;
    std::unique_ptr<EatFood> eatFood;
    std::unique_ptr<ChewFood> chewFood;
    std::unique_ptr<Digest> digest;
    PrefabPtr FoodPrefab;                       // the food template
    bool ready = false;                         // Init has finished
    std::shared_ptr<const CommonConfig> commonConfig; // the icon lists
    std::unique_ptr<PrefabAsyncLoader> equip7;  // slot 7 shows a whole object
    std::map<int, std::unique_ptr<SpriteAsyncLoader>> equipSpriteRenderer; // slots 1, 3, 5, 6, 8
    Handle<GameObject> FoodInHand;              // the piece the character holds
    Handle<GameObject> Table, FoodV, FoodH;     // the table and the two hand anchors
    IntervalRunner pauseInputRunner;            // the 2.5 s input pause; count 1 while none runs

    Handle<GameObject> sceneRoot_;
    uint64_t challengeGeneration_ = 0; // the running challenge's number; a superseded one stops
    IGameScreens* screens_ = nullptr;
    IAudio* audio_ = nullptr;
};

} // namespace nomlet
