#pragma once
// A stand-in for the clicker controller: it owns the three stages wired into a chain, an actor
// that records its cues, the idle timer and the 2.5-second input pause, and a listener that
// records the stages' events. Taps go through the controller's input rule (eat and chew taps are
// ignored while the pause runs); animation moments are explicit calls.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/Food.h"
#include "engine/Engine.h"
#include "engine/Format.h"
#include "framework/GlobalEvent.h"
#include "gameplay/ChewFood.h"
#include "gameplay/Digest.h"
#include "gameplay/EatFood.h"

namespace nomlet::test {

inline Food MakeFood(int id, int type, double gold) {
    Food food;
    food.Id = id;
    food.Type = type;
    food.Gold = gold;
    return food;
}

struct RecordingActor : IActorCues {
    void Hand(int state) override { cues->push_back("hand:" + std::to_string(state)); }
    void BeatChest() override { cues->push_back("beat"); }
    void ChewFood(float percent) override { chew = percent; }
    void EyeState(float percent) override { eye = percent; }

    std::vector<std::string>* cues = nullptr;
    float chew = -1;
    float eye = -1;
};

struct EventRecorder : EventListener {
    void Register(bool on) {
        auto& bus = GlobalEvent::Dispatcher();
        bus.RegisterEvent(EventName::EatFood, MakeHandler<&EventRecorder::OnEatFood>(this), on);
        bus.RegisterEventDouble(EventName::FlyGold, MakeHandler<&EventRecorder::OnFlyGold>(this), on);
        bus.RegisterEvent(EventName::EatUpFood, MakeHandler<&EventRecorder::OnEatUpFood>(this), on);
    }
    void OnEatFood() { trace->push_back("EatFood"); }
    void OnFlyGold(double amount) {
        trace->push_back("FlyGold:" + Format("{0}", amount));
        paid += amount;
    }
    void OnEatUpFood() { trace->push_back("EatUpFood"); }

    std::vector<std::string>* trace = nullptr;
    double paid = 0;
};

class EatingRig : public IEatingOwner {
public:
    static constexpr float kPause = 2.5f;
    enum class Stage { Eat, Chew, Digest };

    explicit EatingRig(float intervalEat = 0.25f, float intervalChew = 0.125f, float intervalChest = 0.125f)
        : engine(Options()), eat(*this, &actor), chew(*this, &actor), digest(*this, &actor) {
        eat.next = &chew;
        chew.next = &digest;
        eat.clickInterval.Run(intervalEat, 0, false);
        chew.clickInterval.Run(intervalChew, 0, false);
        digest.clickInterval.Run(intervalChest, 0, false);
        pauseInputRunner.count = 1; // idle until the mouth is covered
        actor.cues = &trace;
        events.trace = &trace;
        events.Register(true);
    }
    ~EatingRig() override { GlobalEvent::Destroy(); }

    // IEatingOwner
    void TryEat() override {
        if (chew.maxCount - chew.count > 0) {
            eatAnimation = true;
            trace.push_back("eat-anim");
        } else {
            CoverMouth();
        }
    }
    void TryTakeFood() override {
        if (onTable) {
            takeAnimation = true;
            trace.push_back("take-anim");
        }
    }
    void CoverMouth() override {
        if (PauseRunning()) return;
        pauseInputRunner.Run(kPause, 0, false);
        idleRunner.Restart();
        trace.push_back("cover");
    }
    IntervalRunner& IdleRunner() override { return idleRunner; }
    double GoldFactor() const override { return goldFactor; }
    void IncreaseGoldFoodCD() override { ++goldFoodCD; }

    bool PauseRunning() const { return pauseInputRunner.count < 1; }

    // One tap through the controller's input rule.
    void Tap(Stage stage) {
        if (stage == Stage::Digest) return digest.Click();
        if (PauseRunning()) return;
        if (stage == Stage::Eat) eat.Click();
        else chew.Click();
    }
    // One frame of `dt` seconds: pause, idle, then the three stages in order.
    void Frame(double dt) {
        engine.Frame().Advance(dt);
        pauseInputRunner.Update(1);
        idleRunner.Update(IntervalRunner::kForever);
        eat.Update();
        chew.Update();
        digest.Update();
    }
    void Frames(int n, double dt) {
        for (int i = 0; i < n; ++i) Frame(dt);
    }
    // The eating animation reaches its bite moment.
    void BiteMoment() {
        if (!eatAnimation) return;
        eatAnimation = false;
        eat.Eat();
    }
    // The taking animation reaches its moment: the waiting food goes into the hand.
    void TakeMoment() {
        if (!takeAnimation) return;
        takeAnimation = false;
        eat.Take(onTable ? &*onTable : nullptr);
    }
    std::vector<std::string> Drain() { return std::exchange(trace, {}); }

    static EngineOptions Options() {
        EngineOptions options;
        options.workerThreads = 1;
        return options;
    }

    Engine engine;
    std::vector<std::string> trace;
    RecordingActor actor;
    EventRecorder events;
    EatFood eat;
    ChewFood chew;
    Digest digest;
    IntervalRunner idleRunner{4, 0, false};
    IntervalRunner pauseInputRunner;
    double goldFactor = 1;
    int goldFoodCD = 0;
    std::optional<Food> onTable;
    bool eatAnimation = false;
    bool takeAnimation = false;
};

} // namespace nomlet::test
