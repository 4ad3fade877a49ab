// What mixing costs: the wall-clock time SDL_mixer takes to produce one second of output while a
// music track and eight effects play, through SDL's disk driver told not to wait between buffers
// (SDL_DISKAUDIODELAY=0) and writing to /dev/null, so the mixer runs as fast as it can. The clips
// are the game's own (data/Sound); the effects loop so that all eight sound throughout.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "engine/AtomicFile.h"
#include "engine/sdl/SdlAudioDevice.h"

namespace nomlet {
namespace {

std::string Clip(const char* name) {
    auto bytes = ReadWholeFile(std::filesystem::path(NOMLET_SOURCE_DIR) / "data/Sound" / (std::string(name) + ".wav"));
    return bytes ? std::move(bytes).value() : std::string();
}

void BM_MixOneSecondOfMusicAndEightEffects(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    setenv("SDL_DISKAUDIODELAY", "0", 1);
    auto opened = SdlAudioDevice::Open();
    if (!opened) {
        state.SkipWithError(opened.message().c_str());
        return;
    }
    SdlAudioDevice& device = *opened.value();
    const char* effects[] = {"TakeFood", "EatFood", "ChewFood", "BeatChest", "GetGold", "GetGem", "Select", "Vomit"};
    auto music = device.LoadClip("BGM1", Clip("BGM1"));
    if (!music || !device.Play(*music, MixerGroup::Music, AudioLoop::Forever)) {
        state.SkipWithError("the music does not play");
        return;
    }
    for (const char* name : effects) {
        auto clip = device.LoadClip(name, Clip(name));
        if (!clip || !device.Play(*clip, MixerGroup::Effects, AudioLoop::Forever)) {
            state.SkipWithError("an effect does not play");
            return;
        }
    }
    const uint64_t second = static_cast<uint64_t>(device.OutputRate());
    for (auto _ : state) {
        const uint64_t until = device.MixedFrames() + second;
        while (device.MixedFrames() < until) std::this_thread::yield();
    }
    state.counters["voices"] = 9;
    state.SetLabel("wall time per second of output");
}
BENCHMARK(BM_MixOneSecondOfMusicAndEightEffects)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace nomlet
