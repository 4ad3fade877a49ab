/*
 * Builds tween sequences on one object, advances a real Engine by hand with Step, and checks when
 * each part takes effect. Callbacks push a word to the fixture's trace, so comparing the whole
 * vector catches a missing, repeated or misplaced call in one expectation. GoogleTest makes a new
 * fixture for each test, so the trace starts empty and the engine starts anew.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TweenRunner.h"
#include "engine/TweenSequence.h"

namespace nomlet {
namespace {

class TweenSequenceTest : public ::testing::Test {
protected:
    Engine engine;
    // Must stay below engine: members are initialised in declaration order, so the object is
    // created while the engine exists.
    GameObject* object = GameObject::Create("Item");
    std::vector<std::string> trace;
};

TEST_F(TweenSequenceTest, LongFrameRunsEveryStepInTimelineOrder) {
    Handle<TweenSequence> seq = TweenRunner::Sequence(object);
    Handle<Tween> move = TweenRunner::Move(object, {1, 0, 0}, 0.5f);
    move->OnComplete([this] { trace.push_back("moved"); });
    seq->AppendCallback([this] { trace.push_back("start"); })
        .Append(move)
        .AppendCallback([this] { trace.push_back("middle"); })
        .AppendInterval(0.25f)
        .AppendCallback([this] { trace.push_back("end"); });
    seq->OnComplete([this] { trace.push_back("complete"); });
    EXPECT_EQ(TweenRunner::Instance().ActiveCount(), 1u) << "the move now belongs to the sequence";
    // Callbacks add no length: 0.5 for the move plus 0.25 for the interval gives 0.75.
    EXPECT_DOUBLE_EQ(seq->Duration(), 0.75);
    engine.Step(5.0);
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "moved", "middle", "end", "complete"}));
    EXPECT_EQ(object->transform().localPosition.x, 1);
}

TEST_F(TweenSequenceTest, StepsWaitForTheirMoment) {
    Handle<TweenSequence> seq = TweenRunner::Sequence(object);
    seq->AppendInterval(0.5f).AppendCallback([this] { trace.push_back("half"); });
    engine.Step(0.25);
    EXPECT_TRUE(trace.empty());
    // The second quarter brings the time to exactly 0.5, both values being exact in binary, so a
    // step due at the very end of a frame runs in that frame.
    engine.Step(0.25);
    EXPECT_EQ(trace, std::vector<std::string>{"half"});
}

TEST_F(TweenSequenceTest, PrependIntervalDelaysTheFirstStep) {
    Handle<TweenSequence> seq = TweenRunner::Sequence(object);
    Handle<Tween> move = TweenRunner::Move(object, {2, 0, 0}, 1.0f);
    move->SetEase(Ease::Linear);
    // The prepend comes after the append on purpose: it has to shift a move that is already on the
    // timeline, from 0 to 0.5.
    seq->Append(move).PrependInterval(0.5f);
    EXPECT_DOUBLE_EQ(seq->Duration(), 1.5);
    engine.Step(0.5);
    EXPECT_EQ(object->transform().localPosition.x, 0);
    // One second in, the move has run for half of its own second, and with linear ease that is
    // half of 2.
    engine.Step(0.5);
    EXPECT_NEAR(object->transform().localPosition.x, 1, 1e-4);
}

TEST_F(TweenSequenceTest, CallbackThatDestroysTheTargetEndsTheSequenceSilently) {
    Handle<TweenSequence> seq = TweenRunner::Sequence(object);
    seq->AppendCallback([this] {
           trace.push_back("destroy");
           GameObject::Destroy(object);
       })
        .AppendCallback([this] { trace.push_back("after"); });
    seq->OnComplete([this] { trace.push_back("complete"); });
    engine.Step(1.0);
    // A further frame shows that the dropped steps do not turn up late either.
    engine.Step(1.0);
    EXPECT_EQ(trace, std::vector<std::string>{"destroy"});
}

TEST_F(TweenSequenceTest, CompletingItselfFromACallbackRunsTheRestInOrder) {
    Handle<TweenSequence> seq = TweenRunner::Sequence(object);
    TweenSequence* raw = seq.Get();
    seq->AppendCallback([this, raw] {
           trace.push_back("first");
           raw->Kill(true);
       })
        .AppendInterval(3.0f)
        .AppendCallback([this] { trace.push_back("last"); });
    seq->OnComplete([this] { trace.push_back("complete"); });
    // A tenth of a second is far short of the 3 second interval, so "last" can only come from
    // Kill(true) running what remains.
    engine.Step(0.1);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "last", "complete"}));
}

} // namespace
} // namespace nomlet
