/*
 * Sets up a complete, silent audio stack for a test. The rig builds an engine around a recording
 * device, fills two in-memory bundles and points the static AssetManager at them; nothing is
 * loaded until Start spawns the two Init calls on the engine and steps it to their end. After that
 * a test moves time on with Frames and reads the device's log through the rig's audio pointer. The
 * AssetManager is shared by the whole process, so the rig resets it both before and after use.
 */
#pragma once
// The audio tests' rig: an engine whose audio device records what it is asked (and plays in
// silence on frame time like the null device), bundles in memory holding sound templates, their
// clips and a mixer, and AudioManager::Init run to its end.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AssetTestSupport.h"
#include "engine/Engine.h"
#include "engine/NullAudioDevice.h"
#include "services/AudioManager.h"
#include "support/SoundBytes.h"

namespace nomlet::test {

// What the game asked of the sound device, one line a call: "play Sound/BGM1 Music loop",
// "stop Sound/BGM1", "volume Music -80".
class RecordingAudioDevice final : public IAudioDevice {
public:
    std::vector<std::string> calls;

    Result<AudioClipId> LoadClip(std::string_view name, std::string_view bytes) override { return null_.LoadClip(name, bytes); }
    void UnloadClip(AudioClipId clip) override { null_.UnloadClip(clip); }
    double ClipSeconds(AudioClipId clip) const override { return null_.ClipSeconds(clip); }
    Result<AudioVoiceId> Play(AudioClipId clip, MixerGroup group, AudioLoop loop) override {
        Result<AudioVoiceId> voice = null_.Play(clip, group, loop);
        if (voice) {
            // A play is logged only if the null device accepted it, and the clip's name is looked
            // up through the new voice's id, because the caller passes just a clip id.
            for (const auto& v : null_.PlayingVoices()) {
                if (v.id == voice.value()) {
                    calls.push_back("play " + v.clipName + (group == MixerGroup::Music ? " Music" : " Sfx") +
                                    (loop == AudioLoop::Forever ? " loop" : " once"));
                }
            }
        }
        return voice;
    }
    void Stop(AudioVoiceId voice) override {
        // The line is written before the voice stops, since the name comes from the list of
        // playing voices; a voice that is not in that list logs nothing.
        for (const auto& v : null_.PlayingVoices()) {
            if (v.id == voice) calls.push_back("stop " + v.clipName);
        }
        null_.Stop(voice);
    }
    bool IsPlaying(AudioVoiceId voice) const override { return null_.IsPlaying(voice); }
    void SetGroupVolumeDb(MixerGroup group, float decibels) override {
        null_.SetGroupVolumeDb(group, decibels);
        // The level is read back from the null device after it was set, and the cast drops the
        // fraction toward zero, so a stored -4.7 is logged as -4.
        calls.push_back(std::string("volume ") + (group == MixerGroup::Music ? "Music " : "Sfx ") +
                        std::to_string(static_cast<int>(null_.GroupVolumeDb(group))));
    }
    float GroupVolumeDb(MixerGroup group) const override { return null_.GroupVolumeDb(group); }
    void Advance(double seconds) override { null_.Advance(seconds); }

    std::vector<NullAudioDevice::Voice> Playing() const { return null_.PlayingVoices(); }
    // The calls since the last Take, which forgets them.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

private:
    NullAudioDevice null_;
};

// Name and group are pasted in without JSON escaping, so they must hold no quotes or backslashes.
// SoundTemplate("BGM1", true, "Music") names the clip Sound/BGM1 with loop true.
inline std::string SoundTemplate(const std::string& name, bool loop, const std::string& group) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "AudioBehaviour", "clip": "Sound/)" + name +
           R"(", "loop": )" + (loop ? "true" : "false") + R"(, "group": ")" + group + R"("}]})";
}

inline const std::string kTestMixer = R"({"groups": [{"name": "Music", "parameter": "MusicVolume", "levelDb": -4},
                                                    {"name": "Sfx", "parameter": "SfxVolume"}]})";

struct AudioRigOptions {
    bool withMixer = true;
    bool withSoundBundle = true;
    // An empty optional leaves its key unwritten, which is a different start from a stored 0.
    std::optional<int> oldMusic, music, oldSfx, sfx; // stored preferences before the start
};

class AudioRig {
public:
    explicit AudioRig(const AudioRigOptions& options = {}) {
        auto device = std::make_unique<RecordingAudioDevice>();
        // Taken before the move below hands the device to the engine options.
        audio = device.get();
        EngineOptions engineOptions;
        engineOptions.audio = std::move(device);
        Preferences prefs;
        if (options.oldMusic) prefs.SetInt(AudioManager::kOldMusicKey, *options.oldMusic);
        if (options.music) prefs.SetInt(AudioManager::ENABLEMUSIC, *options.music);
        if (options.oldSfx) prefs.SetInt(AudioManager::kOldSfxKey, *options.oldSfx);
        if (options.sfx) prefs.SetInt(AudioManager::ENABLESFX, *options.sfx);
        engineOptions.preferences = std::move(prefs);
        engine = std::make_unique<Engine>(std::move(engineOptions));

        AssetManager::Reset();
        std::vector<BundleFile::Source> templates;
        std::vector<BundleFile::Source> clips;
        // 0.2 s effects, a 1 s loop to chew, 2 s tracks.
        const std::vector<std::tuple<std::string, bool, std::string, double>> sounds = {
            {"TakeFood", false, "Sfx", 0.2}, {"ChewFood", true, "Sfx", 1.0},  {"BGM1", true, "Music", 2.0},
            {"BGM2", true, "Music", 2.0},    {"Challenge", true, "Music", 2.0}};
        for (const auto& [name, loop, group, seconds] : sounds) {
            templates.push_back({name, AssetKind::Prefab, SoundTemplate(name, loop, group)});
            clips.push_back({name, AssetKind::Sound, MakeWav(seconds)});
        }
        if (options.withMixer) templates.push_back({"AudioMixer", AssetKind::Data, kTestMixer});
        // The mixer travels in this bundle too, so without it the rig has no mixer whatever
        // withMixer says; the manifest below still lists "audio".
        if (options.withSoundBundle) bundles.PutBundle("audio", templates);
        bundles.PutBundle("sound", clips);
        bundles.PutManifest({{"audio", {}}, {"sound", {}}});
        AssetManager::SetBundleSource(bundles.Source());
    }
    ~AudioRig() {
        // The engine, with its tasks and device, goes before the AssetManager is reset; audio
        // dangles from here on.
        engine.reset();
        AssetManager::Reset();
    }

    // AssetManager::Init and AudioManager::Init, to their end.
    void Start() {
        // Shared with the task, so the result slot stays valid if Start returns early on a failed
        // assertion while the task is still pending.
        auto done = std::make_shared<std::optional<Status>>();
        engine->Tasks().Spawn(LambdaTask([done]() -> Task<void> {
            Status assets = co_await AssetManager::Instance().Init();
            if (!assets) {
                *done = assets;
                co_return;
            }
            *done = co_await AudioManager::Instance().Init();
        }));
        ASSERT_TRUE(RunUntil(*engine, [&] { return done->has_value(); })) << "the audio start did not finish";
        ASSERT_TRUE(**done) << (*done)->message();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine->Step(kFrame);
    }
    Preferences& Prefs() { return engine->Prefs(); }

    MemoryBundles bundles;
    std::unique_ptr<Engine> engine;
    RecordingAudioDevice* audio = nullptr; // owned by the engine
};

} // namespace nomlet::test
