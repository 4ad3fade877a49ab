// The sounds under data/: every name the game plays has a template naming a clip that exists, and
// every clip is 22050 Hz mono 16-bit PCM whose peak stays below -1 dBFS (nothing clips).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "engine/AudioClipInfo.h"
#include "engine/BoundedJson.h"
#include "support/TempDir.h"

namespace nomlet {
namespace {

namespace fs = std::filesystem;

// The 16-bit samples of a PCM WAV's data chunk; empty when there is none.
std::vector<int16_t> Samples(const std::string& wav) {
    // Skips the 12-byte RIFF header. After it come chunks, each with a 4-byte id, a 4-byte size
    // and then its content.
    size_t at = 12;
    while (at + 8 <= wav.size()) {
        uint32_t size = 0;
        // Copied because the offset need not be aligned for a uint32_t; the bytes are taken in the
        // host's order.
        std::memcpy(&size, wav.data() + at + 4, 4);
        // A data chunk that claims more bytes than the file holds is not read. The step below then
        // passes the end and the result is empty.
        if (wav.compare(at, 4, "data") == 0 && at + 8 + size <= wav.size()) {
            std::vector<int16_t> out(size / 2);
            for (size_t i = 0; i < out.size(); ++i) {
                const auto lo = static_cast<uint8_t>(wav[at + 8 + 2 * i]);
                const auto hi = static_cast<uint8_t>(wav[at + 9 + 2 * i]);
                // The bytes are made unsigned first, or a low byte of 0x80 and above would spread
                // its sign over the high one. For example FF 7F gives 32767 and 00 80 gives
                // -32768.
                out[i] = static_cast<int16_t>(lo | (hi << 8));
            }
            return out;
        }
        // Chunks are padded to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return {};
}

TEST(ShippedSoundsTest, EveryNameTheGamePlaysHasATemplateAndAClip) {
    const fs::path data = test::SourceDir() / "data";
    const char* names[] = {"TakeFood", "ChewFood", "Vomit", "BeatChest", "EatFood", "GetGem", "GetGold",
                           "AgeEvelution", "UpgradeAttribute", "GetItem", "Select", "OpenChest",
                           "ChallengeSuccess", "ChallengeFail", "Click", "Challenge",
                           "BGM1", "BGM2", "BGM3", "BGM4", "BGM5"}; // BGM{Type} of every age type
    for (const char* name : names) {
        SCOPED_TRACE(name);
        auto text = ReadWholeFile(data / "Audio" / (std::string(name) + ".json"));
        ASSERT_TRUE(text) << text.message();
        auto json = ParseBoundedJson(*text, name);
        ASSERT_TRUE(json) << json.message();
        const nlohmann::json& behaviour = (*json)["components"][0];
        EXPECT_EQ(behaviour["type"], "AudioBehaviour");
        const std::string clip = behaviour["clip"].get<std::string>();
        EXPECT_TRUE(fs::exists(data / (clip + ".wav"))) << clip;
        // rfind from position 0 matches only at the start of the name. "Challenge" is compared
        // whole, so ChallengeSuccess and ChallengeFail count as effects.
        const bool music = std::string(name).rfind("BGM", 0) == 0 || std::string(name) == "Challenge";
        EXPECT_EQ(behaviour["group"], music ? "Music" : "Sfx");
        // ChewFood is the one effect in the list that loops.
        EXPECT_EQ(behaviour["loop"], music || std::string(name) == "ChewFood");
    }
    EXPECT_TRUE(fs::exists(data / "Audio/AudioMixer.mixer"));
}

TEST(ShippedSoundsTest, EveryClipIsSmallMonoPcmAndPeaksBelowMinusOneDecibel) {
    // Turns -1 dBFS into a sample value: 32767 * 0.8913 is about 29203.6, so a peak of 29203
    // passes and 29204 fails.
    const double limit = 32767.0 * std::pow(10.0, -1.0 / 20.0);
    int clips = 0;
    for (const auto& entry : fs::directory_iterator(test::SourceDir() / "data/Sound")) {
        if (entry.path().extension() != ".wav") continue;
        SCOPED_TRACE(entry.path().filename().string());
        ++clips;
        auto bytes = ReadWholeFile(entry.path());
        ASSERT_TRUE(bytes) << bytes.message();
        auto info = AudioClipInfo::Read(*bytes);
        ASSERT_TRUE(info) << info.message();
        EXPECT_EQ(info->channels, 1);
        EXPECT_EQ(info->sampleRate, 22050);
        EXPECT_LE(info->seconds, 12.0) << "short loops and effects";
        const std::vector<int16_t> samples = Samples(*bytes);
        // Without samples the peak would stay 0 and the clip would pass.
        ASSERT_FALSE(samples.empty());
        int peak = 0;
        // Kept as int, because the magnitude of -32768 does not fit in an int16_t.
        for (int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_LT(peak, limit) << "peak " << 20 * std::log10(peak / 32767.0) << " dBFS";
    }
    // As many clips as there are names in the test above. It also catches an empty folder, for
    // which the loop checks nothing.
    EXPECT_EQ(clips, 21);
}

} // namespace
} // namespace nomlet
