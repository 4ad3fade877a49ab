/*
 * Plays music and effects through AudioManager on a test rig whose audio device records each call
 * as a line of text. Tests start the rig, make requests and compare the recorded lines; Take
 * returns the lines gathered so far and clears them, so each comparison sees only what happened
 * since the last one. Frames advances time, which is what lets clips end and pooled objects
 * return. The later tests cover the components that trigger sounds and the parsing of mixer files.
 */
#include <gtest/gtest.h>

#include "AudioTestSupport.h"
#include "engine/Log.h"
#include "engine/Prefab.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "services/AudioManager.h"

namespace nomlet {
namespace {

using test::AudioRig;
using test::AudioRigOptions;
using Calls = std::vector<std::string>;

// Builds the stored preferences for one case, each older key before its newer one. An empty value
// means that the key is not stored at all, which differs from a stored 0.
AudioRigOptions Stored(std::optional<int> oldMusic, std::optional<int> music, std::optional<int> oldSfx, std::optional<int> sfx) {
    AudioRigOptions options;
    options.oldMusic = oldMusic;
    options.music = music;
    options.oldSfx = oldSfx;
    options.sfx = sfx;
    return options;
}

// Counts the places where `needle` starts. The search moves on by one character, so overlapping
// matches count too: "aa" occurs twice in "aaa".
size_t Count(const std::string& text, const std::string& needle) {
    size_t n = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

TEST(AudioManagerTest, StartLoadsEveryTemplateAndAppliesTheMixerLevels) {
    AudioRig rig;
    rig.Start();
    AudioManager& audio = AudioManager::Instance();
    // The bundle also holds the mixer, which must not be counted as a playable template.
    EXPECT_EQ(audio.TemplateCount(), 5u);
    EXPECT_TRUE(audio.HasTemplate("ChewFood"));
    EXPECT_FALSE(audio.HasTemplate("AudioMixer")) << "the mixer is not a sound";
    ASSERT_NE(audio.Mixer(), nullptr);
    // Both switches on: each group at its parameter (0 dB) plus the mixer's level.
    EXPECT_EQ(rig.audio->Take(), (Calls{"volume Music -4", "volume Sfx 0"}));
    // The default of -1 tells a key that was never written from a stored 0 or 1; Start has to
    // write both switches even when nothing was stored.
    EXPECT_EQ(rig.Prefs().GetInt(AudioManager::ENABLEMUSIC, -1), 1);
    EXPECT_EQ(rig.Prefs().GetInt(AudioManager::ENABLESFX, -1), 1);

    // A second start keeps what was loaded and applies the switches again.
    AudioManager::PlaySfx("TakeFood");
    // Written straight to the preferences, past EnableMusic, so the music can only fall silent if
    // the second Start reads the switch again.
    rig.Prefs().SetInt(AudioManager::ENABLEMUSIC, 0);
    rig.Start();
    EXPECT_EQ(audio.TemplateCount(), 5u);
    // The pool still knows the object made before the second start, so the templates and their
    // pools were not rebuilt.
    EXPECT_EQ(audio.Pool("TakeFood")->CountAll(), 1u);
    EXPECT_EQ(rig.audio->GroupVolumeDb(MixerGroup::Music), IAudioDevice::kSilentDb);
}

TEST(AudioManagerTest, MusicChangesByNameAndACurrentTrackIsNeverRestarted) {
    AudioRig rig;
    rig.Start();
    AudioManager& audio = AudioManager::Instance();
    // Drops the volume lines recorded by Start, so the checks below see only music.
    rig.audio->Take();

    audio.PlayMusic("BGM1"); // the first age type
    audio.PlayMusic("BGM1");
    // Two requests, one line: the second finds the track already current and does nothing.
    EXPECT_EQ(rig.audio->Take(), Calls{"play Sound/BGM1 Music loop"});

    audio.PlayMusic("Challenge");
    EXPECT_EQ(rig.audio->Take(), (Calls{"stop Sound/BGM1", "play Sound/Challenge Music loop"}));

    // A stopped track stays the current one: asking for it again plays nothing.
    audio.StopMusic();
    rig.Frames(2);
    audio.PlayMusic("Challenge");
    EXPECT_EQ(rig.audio->Take(), Calls{"stop Sound/Challenge"});
    EXPECT_TRUE(rig.audio->Playing().empty());

    audio.PlayMusic("BGM2"); // back to the age's music, of another type now
    // There is no stop line before this one, because the previous track was already stopped.
    EXPECT_EQ(rig.audio->Take(), Calls{"play Sound/BGM2 Music loop"});
    ASSERT_NE(audio.Music(), nullptr);
    EXPECT_EQ(audio.Music()->gameObject().name(), "BGM2");
}

TEST(AudioManagerTest, OverlappingEffectsUseObjectsOfOnePoolAndComeBackToIt) {
    AudioRig rig;
    rig.Start();
    AudioManager& audio = AudioManager::Instance();
    std::vector<AudioBehaviour*> first;
    // No frame passes between the calls, so none of the objects can return to the pool and three
    // separate ones are needed.
    for (int i = 0; i < 3; ++i) first.push_back(AudioManager::PlaySfx("TakeFood"));
    ASSERT_NE(first[0], nullptr);
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[1], first[2]);
    EXPECT_EQ(rig.audio->Playing().size(), 3u);

    rig.Frames(10); // the 0.2 s clip ends; each object goes back on the next frame
    const GameObjectPool* pool = audio.Pool("TakeFood");
    // A pool belongs to one sound name and may be null, so it is checked before use.
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(pool->CountInactive(), 3u);
    EXPECT_FALSE(first[0]->gameObject().activeSelf());

    for (int i = 0; i < 3; ++i) AudioManager::PlaySfx("TakeFood");
    EXPECT_EQ(pool->CountAll(), 3u) << "reused, not made again";
    // Three sources for six plays: the second round took the objects that the first had given
    // back.
    EXPECT_EQ(audio.SourceCount(), 3u);

    // A looping effect stays out until it is stopped.
    AudioBehaviour* chew = AudioManager::PlaySfx("ChewFood");
    ASSERT_NE(chew, nullptr);
    rig.Frames(60);
    EXPECT_TRUE(chew->IsPlaying());
    chew->Stop();
    rig.Frames(1);
    EXPECT_EQ(audio.Pool("ChewFood")->CountInactive(), 1u);

    // The same object out again, its loop left playing, then played once instead: the one-shot's
    // end is noticed although the loop needed no watching.
    AudioBehaviour* again = AudioManager::PlaySfx("ChewFood");
    // The pool holds a single "ChewFood" object, which came back after Stop, so the same pointer
    // must be handed out again.
    ASSERT_EQ(again, chew) << "reused";
    rig.Frames(90);
    EXPECT_TRUE(again->IsPlaying());
    // Changes the object while it is out of the pool. Whatever was decided about watching it when
    // it began as a loop has to be decided again by Play, or it would never be returned.
    again->loop = false;
    again->Play();
    rig.Frames(30); // less than the 1 s clip
    EXPECT_EQ(audio.Pool("ChewFood")->CountInactive(), 0u);
    rig.Frames(60);
    EXPECT_FALSE(again->IsPlaying());
    EXPECT_EQ(audio.Pool("ChewFood")->CountInactive(), 1u) << "the one-shot went back when it ended";
}

TEST(AudioManagerTest, ASoundAskedForBeforeTheStartIsSilentWithoutAWarning) {
    AudioRig rig;
    ScopedLogCapture log;
    // Before Start no template is loaded, so every name is unknown; warning here would blame names
    // that are perfectly good.
    EXPECT_EQ(AudioManager::PlaySfx("TakeFood"), nullptr);
    EXPECT_EQ(log.Text().find("no sound named"), std::string::npos) << log.Text();
    rig.Start();
    // The early request must not mark the name as missing, or it would stay silent after the
    // start.
    EXPECT_NE(AudioManager::PlaySfx("TakeFood"), nullptr) << "the same sound plays once the sound is started";
}

TEST(AudioManagerTest, ANameWithoutATemplateIsLoggedOnceAndStaysSilent) {
    AudioRig rig;
    rig.Start();
    AudioManager& audio = AudioManager::Instance();
    audio.PlayMusic("BGM1");
    rig.audio->Take();

    ScopedLogCapture log;
    EXPECT_EQ(AudioManager::PlaySfx("Nope"), nullptr);
    EXPECT_EQ(AudioManager::PlaySfx("Nope"), nullptr);
    // An empty name means no sound and is passed over without a log line.
    EXPECT_EQ(AudioManager::PlaySfx(""), nullptr);
    audio.PlayMusic("BGM9"); // a track the bundle lacks: the music stops, nothing else plays
    audio.PlayMusic("BGM9");
    EXPECT_EQ(Count(log.Text(), "no sound named \"Nope\""), 1u) << log.Text();
    EXPECT_EQ(Count(log.Text(), "no sound named \"BGM9\""), 1u) << log.Text();
    // Counting line ends catches any extra message, whatever its text: five requests leave exactly
    // two lines.
    EXPECT_EQ(Count(log.Text(), "\n"), 2u) << "one line each, nothing for the empty name: " << log.Text();
    EXPECT_EQ(rig.audio->Take(), Calls{"stop Sound/BGM1"});
    // After an unknown track there is no current music, which is why "BGM1" below starts anew
    // instead of being taken as already playing.
    EXPECT_EQ(audio.Music(), nullptr);
    audio.PlayMusic("BGM1");
    EXPECT_EQ(rig.audio->Take(), Calls{"play Sound/BGM1 Music loop"}) << "a known track plays again";
}

TEST(AudioManagerTest, SwitchesAreRememberedAndSetTheMixerWithoutStoppingSounds) {
    AudioRig rig;
    rig.Start();
    AudioManager::Instance().PlayMusic("BGM1");
    rig.audio->Take();

    AudioManager::EnableMusic(false);
    EXPECT_FALSE(AudioManager::IsEnableMusic());
    EXPECT_TRUE(AudioManager::IsEnableSfx());
    EXPECT_EQ(rig.Prefs().GetInt(AudioManager::ENABLEMUSIC, -1), 0);
    // The mixer's own parameter and the device volume must agree, so both are checked.
    EXPECT_EQ(AudioManager::Instance().Mixer()->GetFloat("MusicVolume"), IAudioDevice::kSilentDb);
    EXPECT_EQ(rig.audio->Take(), Calls{"volume Music -80"}) << "the track goes on, unheard";
    // Switching off only lowers the group's volume; the track keeps its place and is heard again
    // when the switch goes back on.
    EXPECT_EQ(rig.audio->Playing().size(), 1u);

    AudioManager::EnableSfx(false);
    AudioManager::EnableMusic(true);
    // Music returns to -4, its level in the mixer, and not to 0. Each switch touches only its own
    // group.
    EXPECT_EQ(rig.audio->Take(), (Calls{"volume Sfx -80", "volume Music -4"}));
    EXPECT_EQ(rig.Prefs().GetInt(AudioManager::ENABLESFX, -1), 0);
    EXPECT_EQ(rig.Prefs().GetInt(AudioManager::ENABLEMUSIC, -1), 1);
}

TEST(AudioManagerTest, StartTakesTheStoredSwitchesAndTheOlderKeysWin) {
    struct Case {
        const char* what;
        AudioRigOptions stored;
        bool musicOn, sfxOn;
    };
    // Where an older key is stored it decides: older music 0 against newer 1 gives off, and older
    // effects 1 against newer 0 gives on. Otherwise the newer key counts, and with neither stored
    // the switch is on.
    const Case cases[] = {
        {"nothing stored: both on", Stored({}, {}, {}, {}), true, true},
        {"both off", Stored({}, 0, {}, 0), false, false},
        {"older music off wins", Stored(0, 1, {}, {}), false, true},
        {"older effects on wins", Stored({}, {}, 1, 0), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AudioRig rig(c.stored);
        rig.Start();
        EXPECT_EQ(AudioManager::IsEnableMusic(), c.musicOn);
        EXPECT_EQ(AudioManager::IsEnableSfx(), c.sfxOn);
        // The result is written back to the newer key: with older 0 and newer 1 it ends as 0.
        EXPECT_EQ(rig.Prefs().GetInt(AudioManager::ENABLEMUSIC, -1), c.musicOn ? 1 : 0) << "rewritten at start-up";
        EXPECT_EQ(rig.audio->GroupVolumeDb(MixerGroup::Music), c.musicOn ? -4.0f : IAudioDevice::kSilentDb);
        EXPECT_EQ(rig.audio->GroupVolumeDb(MixerGroup::Effects), c.sfxOn ? 0.0f : IAudioDevice::kSilentDb);
    }
}

TEST(AudioManagerTest, AMissingMixerOrSoundBundleIsOneLineAndSilenceNotAFailure) {
    {
        // The capture is made before the rig, so it also holds lines logged while the rig is set
        // up. The braces end this rig before the next one is built.
        ScopedLogCapture log;
        AudioRigOptions options;
        options.withMixer = false;
        AudioRig rig(options);
        rig.Start();
        EXPECT_EQ(Count(log.Text(), "no mixer"), 1u) << log.Text();
        // Without a mixer no level is known, so both groups are silenced rather than played at a
        // guessed volume.
        EXPECT_EQ(rig.audio->GroupVolumeDb(MixerGroup::Music), IAudioDevice::kSilentDb);
        EXPECT_EQ(rig.audio->GroupVolumeDb(MixerGroup::Effects), IAudioDevice::kSilentDb);
        // The switches still work: remembered, though nothing can be heard.
        AudioManager::EnableMusic(false);
        EXPECT_FALSE(AudioManager::IsEnableMusic());
        // Using a switch later must not repeat the start-up line.
        EXPECT_EQ(Count(log.Text(), "no mixer"), 1u) << log.Text();
    }
    {
        ScopedLogCapture log;
        AudioRigOptions options;
        options.withSoundBundle = false;
        AudioRig rig(options);
        rig.Start();
        EXPECT_EQ(Count(log.Text(), "no sound bundle"), 1u) << log.Text();
        EXPECT_EQ(AudioManager::Instance().TemplateCount(), 0u);
        // Both requests must be harmless with no templates loaded: nothing plays and nothing
        // fails.
        AudioManager::Instance().PlayMusic("BGM1");
        EXPECT_EQ(AudioManager::PlaySfx("TakeFood"), nullptr);
        EXPECT_TRUE(rig.audio->Playing().empty());
    }
}

// Makes an object from prefab JSON. ASSERT cannot be used in a function that returns a value, so a
// failure is recorded and null is returned for the caller to check.
GameObject* Build(const std::string& json) {
    Result<Prefab> prefab = Prefab::Parse(json, "test");
    EXPECT_TRUE(prefab) << prefab.message();
    // Instantiates only a prefab that parsed; otherwise the parse error is passed on, so that both
    // failures end in the same check.
    Result<GameObject*> object = prefab ? prefab->Instantiate() : Result<GameObject*>(prefab.error());
    EXPECT_TRUE(object) << object.message();
    return object ? object.value() : nullptr;
}

TEST(AudioComponentsTest, ButtonsTogglesAndEffectsPlayTheirSounds) {
    AudioRig rig;
    rig.Start();
    rig.audio->Take();
    GameObject* button = Build(R"({"name": "Btn", "components": [{"type": "Button"}, {"type": "UIButtonSound", "soundPath": "TakeFood"}]})");
    GameObject* toggle = Build(R"({"name": "Tgl", "components": [{"type": "Toggle"}, {"type": "UIButtonSound", "soundPath": "ChewFood"}]})");
    // Created inactive, so its sound waits for the first SetActive(true).
    GameObject* effect = Build(R"({"name": "Fx", "active": false, "components": [{"type": "EffectSound", "soundName": "TakeFood"}]})");
    ASSERT_TRUE(button && toggle && effect);
    rig.Frames(1); // the button sounds find their widgets

    button->GetComponent<Button>()->Click();
    toggle->GetComponent<Toggle>()->SetIsOn(true);
    // The first copy still loops, so this needs a second object from the pool.
    toggle->GetComponent<Toggle>()->SetIsOn(false); // off sounds too, on a second copy
    effect->SetActive(true);
    // Hiding the effect plays nothing, so three SetActive calls give two sounds.
    effect->SetActive(false);
    effect->SetActive(true); // every time it appears
    EXPECT_EQ(rig.audio->Take(), (Calls{"play Sound/TakeFood Sfx once", "play Sound/ChewFood Sfx loop",
                                        "play Sound/ChewFood Sfx loop", "play Sound/TakeFood Sfx once",
                                        "play Sound/TakeFood Sfx once"}));
}

TEST(AudioMixerTest, RefusesMixersItCannotApply) {
    // Each mixer text is paired with a part of the error it must give. The level of 6 is refused
    // for being above 0, and two groups may not share one parameter, since a single value would
    // then drive both. For the JSON that breaks off, only the name of the source is looked for.
    const std::pair<const char*, const char*> cases[] = {
        {R"([1, 2])", "expected an object"},
        {R"({"groups": [{"name": "Voice", "parameter": "V"}]})", "unknown group"},
        {R"({"groups": [{"name": "Music"}]})", "\"parameter\""},
        {R"({"groups": [{"name": "Music", "parameter": "M", "levelDb": 6}]})", "between -80 and 0"},
        {R"({"groups": [{"name": "Music", "parameter": "M"}, {"name": "Sfx", "parameter": "M"}]})", "named twice"},
        {R"({"groups": [)", "AudioMixer"},
    };
    for (const auto& [text, expected] : cases) {
        Result<AudioMixer> mixer = AudioMixer::Parse(text, "Audio/AudioMixer");
        ASSERT_FALSE(mixer) << text;
        EXPECT_NE(mixer.message().find(expected), std::string::npos) << text << ": " << mixer.message();
    }
}

} // namespace
} // namespace nomlet
