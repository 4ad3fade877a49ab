/*
 * Turns sound names into playing objects. Init loads the mixer, the templates and then their
 * clips, and applies the two switches last. A play by name goes through Request, which finds the
 * template in byName_, makes its pool on first use and marks the copy as handed out; once the copy
 * falls silent, AudioBehaviour::Update passes it to Recycle, which finds the pool again by the
 * object's name. Load failures go through WarnOnce and leave the sound silent.
 */
#include "services/AudioManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Excerpt.h"
#include "engine/Log.h"
#include "services/AssetManager.h"
#include "services/AudioComponents.h"

namespace nomlet {

namespace {
constexpr float kOnDb = IAudioDevice::kFullDb;
constexpr float kOffDb = IAudioDevice::kSilentDb;

Preferences& Prefs() { return Engine::Current().Prefs(); }

// The clip path a template's AudioBehaviour names; none when its root has no AudioBehaviour.
std::optional<std::string> ClipPathOf(const Prefab& prefab) {
    for (const PrefabComponent& component : prefab.Root().components) {
        if (component.type != "AudioBehaviour") continue;
        // The first AudioBehaviour decides. A clip that is absent or not a string gives an empty
        // path rather than nullopt: LoadTemplates keeps such a template and LoadClips reports it,
        // while nullopt makes LoadTemplates skip it.
        const auto clip = component.properties.find("clip");
        return clip != component.properties.end() && clip->is_string() ? clip->get<std::string>() : std::string();
    }
    return std::nullopt;
}
} // namespace

Task<Status> AudioManager::Init() {
    RegisterAudioComponents();
    // The templates and clips stay loaded for the manager's life; a second start only applies
    // the switches again.
    if (!loaded_) {
        // Set before the first suspension, so that a second Init started while this one is still
        // loading does not load everything again.
        loaded_ = true;
        co_await LoadMixer();
        // Must finish before LoadClips, which takes the clip paths from sfxPrefab_.
        co_await LoadTemplates();
        co_await LoadClips();
    }

    // The older switches, when a previous version stored them, decide once and are carried over.
    const bool musicOn = Prefs().HasKey(kOldMusicKey) ? Prefs().GetInt(kOldMusicKey) == 1 : IsEnableMusic();
    // Comes after LoadMixer because SetParameter returns early without a mixer: run sooner, this
    // would store the switch but leave the group's volume as it was.
    EnableMusic(musicOn);
    const bool sfxOn = Prefs().HasKey(kOldSfxKey) ? Prefs().GetInt(kOldSfxKey) == 1 : IsEnableSfx();
    EnableSfx(sfxOn);
    Log::Info("audio: {0} sounds, mixer {1}, music {2}, effects {3}", sfxPrefab_.size(), audioMixer_ ? "loaded" : "missing",
              musicOn ? "on" : "off", sfxOn ? "on" : "off");
    co_return Status::Ok();
}

Task<void> AudioManager::LoadMixer() {
    audioMixer_.reset();
    const std::string path(kMixerPath);
    Result<AssetPtr> asset = co_await AssetManager::LoadAssetAsync(path, AssetKind::Data);
    // A failed load and a failed parse end in the same Result, so one branch below handles both.
    Result<AudioMixer> mixer = asset ? AudioMixer::Parse(asset.value()->Bytes(), path) : Result<AudioMixer>(asset.error());
    if (mixer) {
        audioMixer_ = std::move(mixer).value();
    } else {
        // The mixer sets every group's level: without it the game plays in silence.
        WarnOnce("mixer", "audio: no mixer (" + mixer.message() + "); the game plays without sound");
        // Written straight to the device, since SetParameter does nothing without a mixer; for the
        // same reason a later EnableMusic or EnableSfx cannot raise these levels.
        IAudioDevice& device = Engine::Current().Audio();
        device.SetGroupVolumeDb(MixerGroup::Music, kOffDb);
        device.SetGroupVolumeDb(MixerGroup::Effects, kOffDb);
    }
}

Task<void> AudioManager::LoadTemplates() {
    const std::string bundleName(kSoundBundle);
    Result<BundlePtr> bundle = co_await AssetManager::LoadAssetBundle(bundleName);
    if (!bundle) {
        WarnOnce("bundle", "audio: no sound bundle (" + bundle.message() + "); every sound is silent");
        co_return;
    }
    for (const AssetPtr& asset : bundle.value()->Assets()) {
        if (asset->kind() != AssetKind::Prefab) continue;
        const std::string source = bundleName + "/" + asset->name();
        Result<Prefab> prefab = asset->ParsePrefab(source);
        if (!prefab) {
            // One bad template costs only its own sound; the loop goes on with the rest.
            WarnOnce("template " + asset->name(), "audio: " + prefab.message() + "; the sound is silent");
            continue;
        }
        std::optional<std::string> clip = ClipPathOf(prefab.value());
        if (!clip) {
            WarnOnce("template " + asset->name(), "audio: the template " + source + " has no AudioBehaviour; it is skipped");
            continue;
        }
        // The clip id and the pool start empty: LoadClips fills in the first, Request the second.
        sfxPrefab_[asset->name()] = Template{std::make_shared<const Prefab>(std::move(prefab).value()), std::move(*clip), {}, nullptr};
    }
    // The keys are views of sfxPrefab_'s own strings and the values point into its nodes, so
    // erasing an entry there would leave both dangling here. When the bundle is missing this point
    // is not reached, and Request treats each name as unknown.
    byName_.clear();
    for (auto& [name, entry] : sfxPrefab_) byName_.emplace(name, &entry);
    // The templates are kept; the bundle's other bytes are not needed again.
    AssetManager::UnloadBundle(bundleName, false);
}

Task<void> AudioManager::LoadClips() {
    IAudioDevice& device = Engine::Current().Audio();
    std::set<std::string> bundles;
    for (auto& [name, entry] : sfxPrefab_) {
        // The template stays even without a usable clip. Request still hands out a copy, Play
        // starts no voice for it, and its next Update sends it back to the pool.
        if (entry.clipPath.empty()) {
            WarnOnce("clip " + name, "audio: the template " + name + " names no clip; the sound is silent");
            continue;
        }
        const std::string path = entry.clipPath;
        Result<AssetPtr> asset = co_await AssetManager::LoadAssetAsync(path, AssetKind::Sound);
        if (!asset) {
            WarnOnce("clip " + name, "audio: " + name + ": " + asset.message() + "; the sound is silent");
            continue;
        }
        // Collected in a set and unloaded after the loop, because several clips may share a
        // bundle. Noted before LoadClip, so the bundle is released even if the device refuses the
        // clip.
        if (auto bundle = AssetManager::GetAssetBundleName(path)) bundles.insert(*bundle);
        Result<AudioClipId> clip = device.LoadClip(path, asset.value()->Bytes());
        if (!clip) {
            WarnOnce("clip " + name, "audio: " + name + ": " + clip.message() + "; the sound is silent");
            continue;
        }
        entry.clip = clip.value();
    }
    // The device keeps what it needs of each clip.
    for (const std::string& bundle : bundles) AssetManager::UnloadBundle(bundle, false);
}

AudioBehaviour* AudioManager::PlaySfx(std::string_view audio) {
    if (audio.empty()) return nullptr;
    // The caller gets the pooled object itself. After the sound ends, the same object may be
    // playing again for someone else; a caller that keeps the pointer can compare Plays() with the
    // count it saw right after this call.
    AudioBehaviour* sound = Instance().Request(audio);
    if (sound) sound->Play();
    return sound;
}

void AudioManager::PlayMusic(std::string_view audio) {
    if (AudioBehaviour* current = music_.Get()) {
        // The pool's factory names each copy after the key it was requested by, so equal names
        // mean the same track.
        if (current->gameObject().name() == audio) return;
        // Ends the voice only; the old track's own Update then returns it to its pool, although
        // music_ no longer refers to it.
        current->Stop();
    }
    AudioBehaviour* next = audio.empty() ? nullptr : Request(audio);
    music_ = Handle<AudioBehaviour>(next);
    if (next) next->Play();
}

void AudioManager::StopMusic() {
    if (AudioBehaviour* current = music_.Get()) current->Stop();
}

void AudioManager::Recycle(AudioBehaviour* audio) {
    if (!audio) return;
    const std::string& name = audio->gameObject().name();
    // The object's name is the only link back to its pool, so a copy that is renamed while it is
    // out is refused here.
    Template* entry = FindTemplate(name);
    if (!entry || !entry->pool) {
        Log::Error("audio: refused to take back {0}: no pool has that name", Excerpt(name));
        return;
    }
    // Silences a sound given back while it still plays. Stop also turns the per-frame check back
    // on; with handedOut_ cleared, that check returns at once instead of recycling the pooled copy
    // a second time.
    audio->Stop();
    audio->handedOut_ = false;
    entry->pool->Release(&audio->gameObject());
}

AudioManager::Template* AudioManager::FindTemplate(std::string_view name) {
    auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
}

const AudioManager::Template* AudioManager::FindTemplate(std::string_view name) const {
    auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : found->second;
}

AudioBehaviour* AudioManager::Request(std::string_view name) {
    // Before the game starts its sound (the login screen's buttons) there is nothing to play yet;
    // that is not a missing sound.
    if (!loaded_) return nullptr;
    Template* found = FindTemplate(name);
    if (!found) {
        WarnOnce("name " + std::string(name), "audio: no sound named \"" + Excerpt(name) + "\"; it stays silent");
        return nullptr;
    }
    if (!found->pool) {
        const std::string key(name);
        // The factory outlives this call, so it holds its own copy of the name, which is only a
        // view here. It may keep `found` because that Template owns the pool and stays in its map
        // node.
        found->pool = std::make_unique<GameObjectPool>("sound pool " + key, [this, key, found]() -> GameObject* {
            Result<GameObject*> copy = found->prefab->Instantiate(&gameObject());
            if (!copy) {
                WarnOnce("copy " + key, "audio: " + copy.message() + "; the sound is silent");
                return nullptr;
            }
            GameObject* object = copy.value();
            // Recycle and PlayMusic both recognise a copy by this name.
            object->SetName(key);
            AudioBehaviour* behaviour = object->GetComponent<AudioBehaviour>();
            if (!behaviour) {
                WarnOnce("copy " + key, "audio: the template " + key + " has no AudioBehaviour; the sound is silent");
                // Without this the useless copy would stay behind as a child of the manager's
                // object.
                GameObject::Destroy(object);
                return nullptr;
            }
            // Set once, when the copy is made, and kept through each reuse. LoadClips has to have
            // run by then for the copy to get a real id.
            behaviour->SetClipId(found->clip);
            // Grows with each copy made, not with each play: a copy that is reused is not added
            // again.
            audioSources_.emplace_back(behaviour);
            return object;
        });
    }
    GameObject* object = found->pool->Get();
    if (!object) return nullptr;
    // Needs no null check: the factory gives the pool no object without this component.
    AudioBehaviour* behaviour = object->GetComponent<AudioBehaviour>();
    // Without this mark Update ignores the object, and a finished sound would not return to its
    // pool.
    behaviour->handedOut_ = true;
    return behaviour;
}

const GameObjectPool* AudioManager::Pool(std::string_view name) const {
    const Template* found = FindTemplate(name);
    return found ? found->pool.get() : nullptr;
}

bool AudioManager::IsEnableMusic() { return Prefs().GetInt(ENABLEMUSIC, 1) == 1; }

bool AudioManager::IsEnableSfx() { return Prefs().GetInt(ENABLESFX, 1) == 1; }

void AudioManager::EnableMusic(bool enable) {
    Instance().SetParameter(kMusicVolume, enable);
    Prefs().SetInt(ENABLEMUSIC, enable ? 1 : 0);
}

void AudioManager::EnableSfx(bool enable) {
    Instance().SetParameter(kSfxVolume, enable);
    Prefs().SetInt(ENABLESFX, enable ? 1 : 0);
}

void AudioManager::SetParameter(std::string_view parameter, bool on) {
    // Without a mixer the groups stay silent (logged when it failed to load).
    if (!audioMixer_) return;
    if (!audioMixer_->SetFloat(parameter, on ? kOnDb : kOffDb, Engine::Current().Audio())) {
        WarnOnce("parameter " + std::string(parameter),
                 "audio: the mixer exposes no parameter " + std::string(parameter) + "; that switch changes nothing");
    }
}

void AudioManager::WarnOnce(const std::string& key, const std::string& message) {
    // insert reports true only for a new key. The word at the start of a key ("clip", "template",
    // "name") keeps one kind of failure from hiding another for the same sound.
    if (warned_.insert(key).second) Log::Warning("{0}", message);
}

} // namespace nomlet
