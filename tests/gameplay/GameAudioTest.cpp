#include <gtest/gtest.h>

#include "gameplay/GameAudio.h"
#include "gameplay/Sfx.h"
#include "services/AudioTestSupport.h"

namespace nomlet {
namespace {

using test::AudioRig;

TEST(GameAudioTest, AHeldSoundStopsOnlyItsOwnPlayingNotTheObjectsNextOne) {
    AudioRig rig;
    rig.Start();
    GameAudio audio;
    Sfx::SetPlayer(&audio);

    const SfxHandle chew = Sfx::Play("ChewFood"); // a loop, held by its caller
    ASSERT_NE(chew, kNoSound);
    Sfx::Stop(chew);
    rig.Frames(1); // back in its pool
    const SfxHandle next = Sfx::Play("ChewFood"); // the same object, playing again
    ASSERT_NE(next, kNoSound);
    EXPECT_EQ(AudioManager::Instance().Pool("ChewFood")->CountAll(), 1u);
    rig.audio->Take();
    Sfx::Stop(chew); // the old handle: the new playing goes on
    EXPECT_TRUE(rig.audio->Take().empty());
    Sfx::Stop(next);
    EXPECT_EQ(rig.audio->Take(), std::vector<std::string>{"stop Sound/ChewFood"});

    EXPECT_EQ(Sfx::Play("Nope"), kNoSound) << "nothing to hold for a name without a template";
    // Music goes through the same manager.
    audio.PlayMusic("BGM1");
    audio.StopMusic();
    EXPECT_EQ(rig.audio->Take(), (std::vector<std::string>{"play Sound/BGM1 Music loop", "stop Sound/BGM1"}));
    Sfx::SetPlayer(nullptr);
}

TEST(GameAudioTest, EachHeldSoundStopsByItsOwnHandleInAnyOrder) {
    AudioRig rig;
    rig.Start();
    GameAudio audio;
    const SfxHandle first = audio.Play("ChewFood");
    const SfxHandle middle = audio.Play("ChewFood");
    const SfxHandle last = audio.Play("ChewFood");
    ASSERT_EQ(rig.audio->Playing().size(), 3u);
    rig.audio->Take();
    audio.Stop(middle);
    audio.Stop(middle); // forgotten once stopped
    audio.Stop(last + 1); // never handed out
    audio.Stop(kNoSound);
    EXPECT_EQ(rig.audio->Take(), std::vector<std::string>{"stop Sound/ChewFood"});
    EXPECT_EQ(rig.audio->Playing().size(), 2u);
    EXPECT_EQ(audio.HeldCount(), 2u);
    audio.Stop(last);
    audio.Stop(first);
    EXPECT_TRUE(rig.audio->Playing().empty());
    EXPECT_EQ(audio.HeldCount(), 0u);
}

TEST(GameAudioTest, EndedSoundsAreForgottenSoHeldHandlesStayFew) {
    AudioRig rig;
    rig.Start();
    GameAudio audio;
    for (size_t i = 0; i < 3 * GameAudio::kPruneAbove; ++i) {
        EXPECT_NE(audio.Play("TakeFood"), kNoSound);
        rig.Frames(10); // each 0.2 s effect ends before the next
    }
    EXPECT_LE(audio.HeldCount(), GameAudio::kPruneAbove);
}

} // namespace
} // namespace nomlet
