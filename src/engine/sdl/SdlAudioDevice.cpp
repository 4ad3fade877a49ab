/*
 * Plays sound clips through SDL_mixer and hands out voice ids that go stale once their channel is
 * reused. LoadClip only reads the clip's information and keeps the encoded bytes; the first Play
 * decodes them, finds a channel and starts it. The channels_ list mirrors the mixer's channels by
 * index and records which clip, group and generation each one last played. Output format and the
 * count of mixed bytes are process-wide, which fits the rule of one open device at a time. The
 * destructor undoes Open and lets another device be opened.
 */
#include "engine/sdl/SdlAudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "engine/AudioClipInfo.h"
#include "engine/Log.h"
#include "engine/NullAudioDevice.h"

namespace nomlet {

namespace {

bool gOpen = false; // SDL_mixer has one output per process
// Written on the audio thread and read from others. Relaxed order is enough, as the number
// publishes no other data.
std::atomic<uint64_t> gMixedBytes{0};
int gFrameBytes = 4; // 16-bit stereo until Open asks the output
int gOutputRate = MIX_DEFAULT_FREQUENCY;

// Runs on SDL's audio thread after each buffer is mixed.
void CountMixed(void*, Uint8*, int len) { gMixedBytes.fetch_add(static_cast<uint64_t>(len), std::memory_order_relaxed); }

std::string MixerError() { return Mix_GetError(); }

// ALSA writes its own lines to stderr while SDL probes for a card ("cannot find card '0'" and a
// dozen more on a machine without one). Our warning already says that the game plays without
// sound, so ALSA's lines go to the log instead. SDL opens libasound itself; the handler is the
// library's one global, so setting it through our own handle to the same library is enough.
void AlsaLines(const char* file, int line, const char* function, int err, const char* format, ...) {
    // vsnprintf cuts a longer message to 511 characters and still terminates it.
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Log::Info("audio: ALSA {0}:{1} ({2}) {3} ({4})", file ? file : "?", line, function ? function : "?", text, err);
}

void RouteAlsaLinesToTheLog() {
    // A static local's initialiser runs once per process, so opening a second device later does
    // not install the handler again.
    static const bool routed = [] {
        void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL); // kept for the process's life
        if (!alsa) return false; // no ALSA here: nothing will print
        using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
        auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler"));
        return set && set(&AlsaLines) == 0;
    }();
    (void)routed;
}

} // namespace

Result<std::unique_ptr<SdlAudioDevice>> SdlAudioDevice::Open() {
    if (gOpen) return MakeError("cannot open SDL audio: a device is open already");
    RouteAlsaLinesToTheLog();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return MakeError(std::string("cannot start SDL audio: ") + SDL_GetError());
    // OGG support is a plug-in of SDL_mixer; without it WAV clips still play.
    if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) Log::Warning("audio: OGG clips cannot be decoded: {0}", MixerError());
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        // Copied before the shutdown calls, which could replace SDL's current error text.
        std::string why = MixerError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return MakeError("cannot open the sound device: " + why);
    }
    // From here on the destructor does the clean-up; the failures above had to undo their own
    // steps.
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice());
    gOpen = true;
    // Sized by what the mixer reports it allocated, so each index here is a channel that exists.
    device->channels_.resize(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)));
    int rate = 0, channels = 0;
    Uint16 format = 0;
    if (Mix_QuerySpec(&rate, &format, &channels) != 0) {
        gOutputRate = rate;
        // A frame is one sample for every channel: 2 channels of 16 bits make 4 bytes. The minimum
        // of 1 keeps MixedFrames from dividing by zero.
        gFrameBytes = std::max(1, channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8));
    }
    gMixedBytes = 0;
    Mix_SetPostMix(CountMixed, nullptr);
    return device;
}

SdlAudioDevice::~SdlAudioDevice() {
    // The order matters: the hook goes first, then every channel is halted so none plays a chunk
    // being freed, and the chunks go while the mixer is still open.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltChannel(-1);
    for (auto& [id, clip] : clips_) {
        if (clip.chunk) Mix_FreeChunk(clip.chunk);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    gOpen = false;
}

Result<AudioClipId> SdlAudioDevice::LoadClip(std::string_view name, std::string_view bytes) {
    Result<AudioClipInfo> info = AudioClipInfo::Read(bytes);
    if (!info) return MakeError("audio clip " + std::string(name) + ": " + info.message());
    // Decode passes the size to SDL as an int, so anything larger would not fit.
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) return MakeError("audio clip " + std::string(name) + ": larger than 2 GiB");
    const uint32_t id = ++nextClip_;
    clips_[id] = Clip{std::string(name), std::string(bytes), nullptr, info->seconds};
    return AudioClipId{id};
}

Status SdlAudioDevice::Decode(Clip& clip) {
    if (clip.chunk) return Status::Ok();
    // SDL reads this memory in place without copying, so clip.bytes must stay untouched until the
    // load below returns.
    SDL_RWops* source = SDL_RWFromConstMem(clip.bytes.data(), static_cast<int>(clip.bytes.size()));
    if (!source) return MakeError("audio clip " + clip.name + ": " + SDL_GetError());
    // The 1 makes the mixer close the source, also when decoding fails.
    clip.chunk = Mix_LoadWAV_RW(source, 1);
    if (!clip.chunk) return MakeError("audio clip " + clip.name + ": cannot decode: " + MixerError());
    // Swapping with an empty string gives the memory back, which clear() need not do. After a
    // failed decode the bytes are still there, so a later Play tries again.
    std::string().swap(clip.bytes);
    return Status::Ok();
}

void SdlAudioDevice::UnloadClip(AudioClipId clip) {
    auto found = clips_.find(clip.value);
    if (found == clips_.end()) return;
    for (size_t channel = 0; channel < channels_.size(); ++channel) {
        // The record outlives the sound, so this may also match a channel that has already
        // finished; halting that one changes nothing.
        if (channels_[channel].clip == clip) Mix_HaltChannel(static_cast<int>(channel));
    }
    if (found->second.chunk) Mix_FreeChunk(found->second.chunk);
    clips_.erase(found);
}

double SdlAudioDevice::ClipSeconds(AudioClipId clip) const {
    auto found = clips_.find(clip.value);
    return found == clips_.end() ? 0.0 : found->second.seconds;
}

// Returns the lowest idle channel. When all are busy it doubles their number up to kMaxChannels
// and returns the first new one: 8 busy channels become 16 and the result is 8. It returns -1 when
// no more can be had.
int SdlAudioDevice::FreeChannel() {
    for (size_t channel = 0; channel < channels_.size(); ++channel) {
        if (!Mix_Playing(static_cast<int>(channel))) return static_cast<int>(channel);
    }
    const int before = static_cast<int>(channels_.size());
    if (before >= kMaxChannels) return -1;
    const int now = Mix_AllocateChannels(std::min(kMaxChannels, before * 2));
    if (now <= before) return -1;
    channels_.resize(static_cast<size_t>(now));
    return before;
}

Result<AudioVoiceId> SdlAudioDevice::Play(AudioClipId clip, MixerGroup group, AudioLoop loop) {
    auto found = clips_.find(clip.value);
    if (found == clips_.end()) return MakeError("audio: cannot play clip " + std::to_string(clip.value) + ": not loaded");
    if (Status decoded = Decode(found->second); !decoded) return decoded.error();
    const int channel = FreeChannel();
    if (channel < 0) {
        return MakeError("audio: cannot play " + found->second.name + ": all " + std::to_string(channels_.size()) + " voices are busy");
    }
    // Set before the sound starts, because the channel still has the volume of whatever used it
    // last.
    Mix_Volume(channel, MixVolumeOf(group));
    if (Mix_PlayChannel(channel, found->second.chunk, loop == AudioLoop::Forever ? -1 : 0) < 0) {
        return MakeError("audio: cannot play " + found->second.name + ": " + MixerError());
    }
    Channel& state = channels_[static_cast<size_t>(channel)];
    // Every older id for this channel stops matching here, so a late Stop cannot cut off the new
    // sound.
    ++state.generation;
    state.clip = clip;
    state.group = group;
    // The generation fills the high 32 bits and the channel plus one the low ones: generation 3 on
    // channel 5 gives 3 * 2^32 + 6. The added one keeps 0 from naming a voice.
    return AudioVoiceId{static_cast<uint64_t>(state.generation) << 32 | static_cast<uint64_t>(channel + 1)};
}

int SdlAudioDevice::ChannelOf(AudioVoiceId voice) const {
    const uint64_t slot = voice.value & 0xffffffffu;
    if (slot == 0 || slot > channels_.size()) return -1;
    const int channel = static_cast<int>(slot - 1);
    if (channels_[static_cast<size_t>(channel)].generation != static_cast<uint32_t>(voice.value >> 32)) return -1;
    return channel;
}

void SdlAudioDevice::Stop(AudioVoiceId voice) {
    if (const int channel = ChannelOf(voice); channel >= 0) Mix_HaltChannel(channel);
}

bool SdlAudioDevice::IsPlaying(AudioVoiceId voice) const {
    const int channel = ChannelOf(voice);
    // A voice that ended keeps a matching generation until its channel is reused, so the mixer has
    // to be asked as well.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

int SdlAudioDevice::MixVolumeOf(MixerGroup group) const {
    // MIX_MAX_VOLUME is 128, so a gain of 0.5 becomes 64.
    return static_cast<int>(std::lround(GainOf(GroupVolumeDb(group)) * MIX_MAX_VOLUME));
}

void SdlAudioDevice::SetGroupVolumeDb(MixerGroup group, float decibels) {
    (group == MixerGroup::Music ? musicDb_ : effectsDb_) = ClampDecibels(decibels);
    const int volume = MixVolumeOf(group);
    for (size_t channel = 0; channel < channels_.size(); ++channel) {
        // Generation 0 means the channel has not played yet, so its group says nothing; Play sets
        // its volume when it is first used.
        if (channels_[channel].group == group && channels_[channel].generation != 0) Mix_Volume(static_cast<int>(channel), volume);
    }
}

float SdlAudioDevice::GroupVolumeDb(MixerGroup group) const { return group == MixerGroup::Music ? musicDb_ : effectsDb_; }

std::unique_ptr<IAudioDevice> OpenAudioDeviceOrNull() {
    Result<std::unique_ptr<SdlAudioDevice>> device = SdlAudioDevice::Open();
    if (device) return std::move(device).value();
    Log::Warning("audio: {0}; playing without sound", device.message());
    return std::make_unique<NullAudioDevice>();
}

// Whole frames only: 4096 bytes at 4 bytes a frame are 1024 frames.
uint64_t SdlAudioDevice::MixedFrames() const { return gMixedBytes.load(std::memory_order_relaxed) / static_cast<uint64_t>(gFrameBytes); }

int SdlAudioDevice::OutputRate() const { return gOutputRate; }

} // namespace nomlet
