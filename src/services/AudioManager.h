#pragma once
// Music and sound effects by name. Every sound is a template of the bundle "audio" (a prefab whose
// root has an AudioBehaviour naming its clip, loop flag and mixer group); copies are pooled per
// name under this manager's object and go back to their pool once they stop playing. One music
// track plays at a time. The music and effects switches live in the preferences and set the
// mixer's parameters "MusicVolume" and "SfxVolume" (0 dB on, -80 dB off).
//
// Nothing here stops the game: a missing mixer, a missing or damaged sound bundle, a template or
// clip that does not load, a name without a template are each logged once, and the sounds
// concerned are silent. Without the mixer every group is silent (it is what sets their levels);
// the switches are still remembered. Main thread only.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Handle.h"
#include "engine/Prefab.h"
#include "engine/Result.h"
#include "engine/Task.h"
#include "framework/BaseMonoManager.h"
#include "framework/GameObjectPool.h"
#include "services/AudioBehaviour.h"
#include "services/AudioMixer.h"

namespace nomlet {

class AudioManager : public BaseMonoManager<AudioManager> {
public:
    // The preference keys: 1 means on (their names say the opposite), absent means on.
    static constexpr std::string_view ENABLEMUSIC = "DisableMusic";
    static constexpr std::string_view ENABLESFX = "DisableSfx";
    // Switches of older versions: read at start-up only, and they win over the two above.
    static constexpr std::string_view kOldMusicKey = "PrefsName.Option_Music";
    static constexpr std::string_view kOldSfxKey = "PrefsName.Option_Audio";
    static constexpr std::string_view kMixerPath = "Audio/AudioMixer";
    static constexpr std::string_view kSoundBundle = "audio";
    static constexpr std::string_view kMusicVolume = "MusicVolume";
    static constexpr std::string_view kSfxVolume = "SfxVolume";

    // Loads the mixer, the templates and their clips, then applies the switches. Always succeeds:
    // what is missing is logged and stays silent.
    Task<Status> Init();

    // Starts a copy of the sound `audio` and returns it (stop it to end a loop early); nothing for
    // an empty name or one without a template.
    static AudioBehaviour* PlaySfx(std::string_view audio);
    // Plays the track `audio`. The track already current is left alone, even when it was stopped;
    // another one stops it first. A name without a template stops the music.
    void PlayMusic(std::string_view audio);
    // Stops the current track; it stays the current one.
    void StopMusic();
    // Takes a sound object back into the pool of its name.
    void Recycle(AudioBehaviour* audio);

    static bool IsEnableMusic();
    static bool IsEnableSfx();
    // Sets the group's parameter (0 dB or -80 dB) and stores the switch; playing sounds go on.
    static void EnableMusic(bool enable);
    static void EnableSfx(bool enable);

    // Inspection (tests, the headless game).
    AudioBehaviour* Music() const { return music_.Get(); }
    bool HasTemplate(std::string_view name) const { return FindTemplate(name) != nullptr; }
    size_t TemplateCount() const { return sfxPrefab_.size(); }
    const AudioMixer* Mixer() const { return audioMixer_ ? &*audioMixer_ : nullptr; }
    // Every sound object handed out so far.
    size_t SourceCount() const { return audioSources_.size(); }
    const GameObjectPool* Pool(std::string_view name) const;

private:
    struct Template {
        PrefabPtr prefab;
        std::string clipPath;
        AudioClipId clip;
        std::unique_ptr<GameObjectPool> pool; // the copies of this sound; made on its first play
    };

    Task<void> LoadMixer();
    Task<void> LoadTemplates();
    Task<void> LoadClips();
    Template* FindTemplate(std::string_view name);
    const Template* FindTemplate(std::string_view name) const;
    AudioBehaviour* Request(std::string_view name);
    void SetParameter(std::string_view parameter, bool on);
    // Logs `message` as a warning the first time `key` comes up.
    void WarnOnce(const std::string& key, const std::string& message);

    std::optional<AudioMixer> audioMixer_;
    Handle<AudioBehaviour> music_;
    std::vector<Handle<AudioBehaviour>> audioSources_;
    std::map<std::string, Template, std::less<>> sfxPrefab_;
    // sfxPrefab_ by name, for the look-up of every play and every return to a pool; its keys are
    // those of sfxPrefab_, whose nodes stay where they are.
    std::unordered_map<std::string_view, Template*> byName_;
    std::set<std::string, std::less<>> warned_;
    bool loaded_ = false;
};

} // namespace nomlet
