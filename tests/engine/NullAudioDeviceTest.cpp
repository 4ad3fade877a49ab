/*
 * Drives an audio device that makes no sound but keeps the books of a real one: clips are loaded
 * from WAV bytes, played as voices, and voices age only when time is passed in. The fixture's Load
 * and Play unwrap results, and Advance then moves every voice on by exact amounts, so no test
 * waits on a wall clock. The last test reaches the device through Engine instead, where Step
 * supplies the time.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/NullAudioDevice.h"
#include "support/SoundBytes.h"

namespace nomlet {
namespace {

class NullAudioDeviceTest : public ::testing::Test {
protected:
    // A failed load is recorded but does not stop the test; the default id returned stands for no
    // clip, so reading an empty result is avoided.
    AudioClipId Load(const char* name, double seconds) {
        Result<AudioClipId> clip = device.LoadClip(name, test::MakeWav(seconds));
        EXPECT_TRUE(clip) << clip.message();
        return clip ? *clip : AudioClipId{};
    }
    AudioVoiceId Play(AudioClipId clip, MixerGroup group, AudioLoop loop) {
        Result<AudioVoiceId> voice = device.Play(clip, group, loop);
        EXPECT_TRUE(voice) << voice.message();
        return voice ? *voice : AudioVoiceId{};
    }

    NullAudioDevice device;
};

TEST_F(NullAudioDeviceTest, OneShotEndsWhenItsLengthHasPassedAndLoopsPlayOn) {
    const AudioClipId eat = Load("EatFood", 0.5);
    const AudioClipId bgm = Load("BGM1", 2.0);
    EXPECT_DOUBLE_EQ(device.ClipSeconds(eat), 0.5);
    const AudioVoiceId first = Play(eat, MixerGroup::Effects, AudioLoop::Once);
    const AudioVoiceId music = Play(bgm, MixerGroup::Music, AudioLoop::Forever);
    device.Advance(0.3);
    const AudioVoiceId second = Play(eat, MixerGroup::Effects, AudioLoop::Once); // overlaps the first
    EXPECT_TRUE(device.IsPlaying(first));
    EXPECT_TRUE(device.IsPlaying(second));
    ASSERT_EQ(device.PlayingVoices().size(), 3u);
    EXPECT_EQ(device.PlayingVoices()[1].clipName, "BGM1");
    EXPECT_EQ(device.PlayingVoices()[1].group, MixerGroup::Music);

    // The first voice has now had 0.3 + 0.2 = 0.5 seconds, its full length, and ends; the second
    // has had only 0.2.
    device.Advance(0.2);
    EXPECT_FALSE(device.IsPlaying(first));
    EXPECT_TRUE(device.IsPlaying(second));
    device.Advance(10.0);
    EXPECT_FALSE(device.IsPlaying(second));
    EXPECT_TRUE(device.IsPlaying(music));
    // Music is the one voice left, so it sits at index 0. It has had 10.5 seconds of a 2-second
    // clip: five full passes and about 0.5 of the sixth.
    EXPECT_LT(device.PlayingVoices()[0].elapsed, 2.0); // a loop wraps round its clip

    device.Stop(music);
    EXPECT_FALSE(device.IsPlaying(music));
    device.Stop(music); // stopping again is harmless
    EXPECT_TRUE(device.PlayingVoices().empty());
}

TEST_F(NullAudioDeviceTest, EveryPlayIsANewVoiceAndAnEndedOneStaysEnded) {
    const AudioClipId clip = Load("Select", 0.1);
    const AudioVoiceId a = Play(clip, MixerGroup::Effects, AudioLoop::Once);
    device.Advance(0.2);
    const AudioVoiceId b = Play(clip, MixerGroup::Effects, AudioLoop::Once);
    // Ids are not handed out again here: if b took a's id, a caller still holding a would see its
    // ended sound as playing.
    EXPECT_NE(a, b);
    EXPECT_FALSE(device.IsPlaying(a));
    EXPECT_TRUE(device.IsPlaying(b));
    EXPECT_FALSE(device.IsPlaying(AudioVoiceId{}));
}

TEST_F(NullAudioDeviceTest, UnloadStopsTheClipsVoicesAndPlayRefusesUnknownClips) {
    const AudioClipId clip = Load("ChewFood", 1.0);
    const AudioVoiceId voice = Play(clip, MixerGroup::Effects, AudioLoop::Forever);
    device.UnloadClip(clip);
    EXPECT_FALSE(device.IsPlaying(voice));
    EXPECT_EQ(device.ClipCount(), 0u);
    // An unloaded clip has length zero rather than raising an error, unlike Play, which must fail
    // with a message.
    EXPECT_DOUBLE_EQ(device.ClipSeconds(clip), 0.0);
    Result<AudioVoiceId> again = device.Play(clip, MixerGroup::Effects, AudioLoop::Once);
    ASSERT_FALSE(again);
    EXPECT_NE(again.message().find("not loaded"), std::string::npos);
    device.UnloadClip(clip); // twice is harmless
}

TEST_F(NullAudioDeviceTest, RefusesWhatARealDeviceCouldNotDecodeNamingTheClip) {
    Result<AudioClipId> clip = device.LoadClip("Vomit", "not a sound");
    ASSERT_FALSE(clip);
    EXPECT_NE(clip.message().find("Vomit"), std::string::npos);
    EXPECT_EQ(device.ClipCount(), 0u);
}

TEST_F(NullAudioDeviceTest, GroupVolumesStartFullAndAreHeldToTheirRange) {
    EXPECT_EQ(device.GroupVolumeDb(MixerGroup::Music), 0.0f);
    EXPECT_EQ(device.GroupVolumeDb(MixerGroup::Effects), 0.0f);
    // Values are held to -80..0 dB: -200 rises to -80 and 6 drops to 0. NaN compares false with
    // every number, so it needs a rule of its own and goes to the bottom. The last row puts Music
    // back at 0, which the independence check after the loop relies on.
    const struct {
        float set, expected;
    } cases[] = {{-80.0f, -80.0f}, {-12.5f, -12.5f}, {-200.0f, -80.0f}, {6.0f, 0.0f}, {NAN, -80.0f}, {0.0f, 0.0f}};
    for (const auto& c : cases) {
        device.SetGroupVolumeDb(MixerGroup::Music, c.set);
        EXPECT_EQ(device.GroupVolumeDb(MixerGroup::Music), c.expected) << c.set;
    }
    device.SetGroupVolumeDb(MixerGroup::Effects, IAudioDevice::kSilentDb);
    EXPECT_EQ(device.GroupVolumeDb(MixerGroup::Music), 0.0f); // the groups are independent
}

TEST(EngineAudioTest, TheEngineHasANullDeviceThatPlaysOnFrameTime) {
    Engine engine;
    IAudioDevice& audio = engine.Audio();
    Result<AudioClipId> clip = audio.LoadClip("GetGold", test::MakeWav(0.1));
    ASSERT_TRUE(clip) << clip.message();
    Result<AudioVoiceId> voice = audio.Play(*clip, MixerGroup::Effects, AudioLoop::Once);
    ASSERT_TRUE(voice) << voice.message();
    engine.Step(1.0 / 30);
    EXPECT_TRUE(audio.IsPlaying(*voice));
    // One frame is about 0.033 seconds, inside the 0.1-second clip. Four make about 0.133, clearly
    // past it, so the result does not hang on rounding at exactly three.
    for (int frame = 0; frame < 3; ++frame) engine.Step(1.0 / 30);
    EXPECT_FALSE(audio.IsPlaying(*voice));

    auto own = std::make_unique<NullAudioDevice>();
    // Ownership moves to the engine on the next line; the raw pointer is kept only to compare
    // addresses.
    NullAudioDevice* installed = own.get();
    engine.SetAudio(std::move(own));
    EXPECT_EQ(&engine.Audio(), installed);
    engine.SetAudio(nullptr); // back to a fresh null device, never none
    EXPECT_NE(&engine.Audio(), installed);
}

} // namespace
} // namespace nomlet
