#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "engine/Log.h"
#include "engine/sdl/SdlAudioDevice.h"
#include "support/SoundBytes.h"

namespace nomlet {
namespace {

// SDL's dummy driver consumes the mix in real time without a sound card, so these tests run on
// any machine and hear nothing.
class SdlAudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Result<std::unique_ptr<SdlAudioDevice>> opened = SdlAudioDevice::Open();
        ASSERT_TRUE(opened) << opened.message();
        device = std::move(opened).value();
    }

    // Waits (up to a few seconds) until the voice has stopped playing.
    bool WaitUntilEnded(AudioVoiceId voice) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (device->IsPlaying(voice)) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    std::unique_ptr<SdlAudioDevice> device;
};

TEST_F(SdlAudioDeviceTest, PlaysAGeneratedWavToItsEndAndALoopUntilStopped) {
    Result<AudioClipId> clip = device->LoadClip("Tone", test::MakeWav(0.05, 22050, 1));
    ASSERT_TRUE(clip) << clip.message();
    EXPECT_NEAR(device->ClipSeconds(*clip), 0.05, 1e-3); // whole samples of the file

    Result<AudioVoiceId> once = device->Play(*clip, MixerGroup::Effects, AudioLoop::Once);
    ASSERT_TRUE(once) << once.message();
    EXPECT_TRUE(device->IsPlaying(*once));
    EXPECT_TRUE(WaitUntilEnded(*once));

    Result<AudioVoiceId> loop = device->Play(*clip, MixerGroup::Music, AudioLoop::Forever);
    ASSERT_TRUE(loop) << loop.message();
    std::this_thread::sleep_for(std::chrono::milliseconds(150)); // three lengths of the clip
    EXPECT_TRUE(device->IsPlaying(*loop));
    device->Stop(*loop);
    EXPECT_FALSE(device->IsPlaying(*loop));
}

TEST_F(SdlAudioDeviceTest, AVoiceOnAReusedChannelIsNotTheOldOne) {
    Result<AudioClipId> clip = device->LoadClip("Tone", test::MakeWav(1.0));
    ASSERT_TRUE(clip) << clip.message();
    Result<AudioVoiceId> first = device->Play(*clip, MixerGroup::Effects, AudioLoop::Once);
    ASSERT_TRUE(first);
    device->Stop(*first);
    Result<AudioVoiceId> second = device->Play(*clip, MixerGroup::Effects, AudioLoop::Once);
    ASSERT_TRUE(second);
    EXPECT_NE(*first, *second);
    EXPECT_FALSE(device->IsPlaying(*first));
    device->Stop(*first); // must not stop the channel's new voice
    EXPECT_TRUE(device->IsPlaying(*second));
}

TEST_F(SdlAudioDeviceTest, MoreVoicesThanChannelsGrowTheMixer) {
    Result<AudioClipId> clip = device->LoadClip("Tone", test::MakeWav(2.0));
    ASSERT_TRUE(clip);
    std::vector<AudioVoiceId> voices;
    for (int i = 0; i < SdlAudioDevice::kInitialChannels * 2 + 1; ++i) {
        Result<AudioVoiceId> voice = device->Play(*clip, MixerGroup::Effects, AudioLoop::Once);
        ASSERT_TRUE(voice) << voice.message();
        voices.push_back(*voice);
    }
    for (AudioVoiceId voice : voices) EXPECT_TRUE(device->IsPlaying(voice));
    device->UnloadClip(*clip);
    for (AudioVoiceId voice : voices) EXPECT_FALSE(device->IsPlaying(voice));
}

TEST_F(SdlAudioDeviceTest, GroupVolumesAndBadClips) {
    device->SetGroupVolumeDb(MixerGroup::Music, IAudioDevice::kSilentDb);
    EXPECT_EQ(device->GroupVolumeDb(MixerGroup::Music), -80.0f);
    EXPECT_EQ(device->GroupVolumeDb(MixerGroup::Effects), 0.0f);
    Result<AudioClipId> bad = device->LoadClip("Broken", "RIFF\x10\0\0\0WAVEjunk");
    ASSERT_FALSE(bad);
    EXPECT_NE(bad.message().find("Broken"), std::string::npos);
    EXPECT_FALSE(device->LoadClip("Empty", ""));
    // Headers that pass the check but samples SDL cannot decode: refused when first played.
    std::string badCodec = test::MakeWav(0.1);
    badCodec[20] = '\x55'; // an unknown sample encoding
    Result<AudioClipId> undecodable = device->LoadClip("Odd", badCodec);
    ASSERT_TRUE(undecodable) << undecodable.message();
    Result<AudioVoiceId> voice = device->Play(*undecodable, MixerGroup::Effects, AudioLoop::Once);
    ASSERT_FALSE(voice);
    EXPECT_NE(voice.message().find("Odd: cannot decode"), std::string::npos) << voice.message();
    // One output per process: a second device is refused, not opened over the first.
    EXPECT_FALSE(SdlAudioDevice::Open());
}

TEST_F(SdlAudioDeviceTest, CountsTheFramesTheMixerProduces) {
    // The dummy driver asks for the mix in real time: a tenth of a second brings some frames.
    const uint64_t before = device->MixedFrames();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (device->MixedFrames() < before + 1024 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_GE(device->MixedFrames(), before + 1024);
    EXPECT_EQ(device->OutputRate(), 44100);
}

TEST(SdlAudioFallbackTest, AnUnopenableDeviceFallsBackToSilenceWithAWarning) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ScopedLogCapture log;
    std::unique_ptr<IAudioDevice> device = OpenAudioDeviceOrNull();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    ASSERT_TRUE(device);
    EXPECT_TRUE(log.Contains("audio:")) << log.Text();
    EXPECT_TRUE(log.Contains("playing without sound")) << log.Text();
    Result<AudioClipId> clip = device->LoadClip("Tone", test::MakeWav(0.1));
    EXPECT_TRUE(clip) << clip.message(); // the null device still takes clips
}

} // namespace
} // namespace nomlet
