/*
 * Checks what AudioClipInfo::Read reports for WAV and Ogg Vorbis bytes built in memory, and which
 * words its refusals contain. Each result is asserted before use, because a refused clip carries a
 * message instead of fields.
 */
#include <gtest/gtest.h>

#include "engine/AudioClipInfo.h"
#include "support/SoundBytes.h"

namespace nomlet {
namespace {

TEST(AudioClipInfoTest, WavGivesItsFormatAndLength) {
    Result<AudioClipInfo> info = AudioClipInfo::Read(test::MakeWav(0.5, 22050, 2));
    ASSERT_TRUE(info) << info.message();
    EXPECT_EQ(info->format, AudioClipFormat::Wav);
    EXPECT_EQ(info->channels, 2);
    EXPECT_EQ(info->sampleRate, 22050);
    EXPECT_DOUBLE_EQ(info->seconds, 0.5);
}

TEST(AudioClipInfoTest, WavWithAnExtraChunkAndAStreamingSizeReadsToTheEnd) {
    std::string wav = test::MakeWav(0.25, 8000, 1);
    // A LIST chunk of odd length (padded) between fmt and data, and the data size at its maximum.
    const std::string list = std::string("LIST") + std::string("\x03\0\0\0", 4) + "abc" + std::string(1, '\0');
    // Byte 36 is where the 12-byte RIFF header and the 24-byte fmt chunk end. The inserted chunk
    // takes 12 bytes, so the data size field lies at 36 + 12 + 4 = 52.
    wav.insert(36, list);
    const size_t dataSize = 36 + list.size() + 4;
    // The stated size now far exceeds the bytes present, so the length has to come from the bytes
    // themselves.
    wav.replace(dataSize, 4, std::string("\xff\xff\xff\xff", 4));
    Result<AudioClipInfo> info = AudioClipInfo::Read(wav);
    ASSERT_TRUE(info) << info.message();
    EXPECT_DOUBLE_EQ(info->seconds, 0.25);
}

TEST(AudioClipInfoTest, OggVorbisLengthComesFromTheLastPage) {
    // The last page's position is 132300 samples, which at 44100 Hz is 3 s.
    Result<AudioClipInfo> info = AudioClipInfo::Read(test::MakeOggVorbisPages(44100, 2, 44100 * 3));
    ASSERT_TRUE(info) << info.message();
    EXPECT_EQ(info->format, AudioClipFormat::OggVorbis);
    EXPECT_EQ(info->channels, 2);
    EXPECT_EQ(info->sampleRate, 44100);
    EXPECT_DOUBLE_EQ(info->seconds, 3.0);
}

TEST(AudioClipInfoTest, DamagedOrForeignBytesAreRefusedWithTheReason) {
    const std::string wav = test::MakeWav(0.1);
    std::string noRate = wav;
    // Bytes 24 to 27 of the header hold the sample rate.
    noRate.replace(24, 4, std::string(4, '\0'));
    std::string opus = test::MakeOggVorbisPages(48000, 1, 48000);
    // The codec name follows the 27-byte page header, one segment-table byte and the packet type
    // byte.
    opus.replace(29, 6, "OpusHe");
    // A cut at 30 bytes leaves 10 of the 16 fmt bytes; a cut at 36 ends just after that chunk.
    const struct {
        std::string bytes;
        const char* why;
    } cases[] = {
        {"", "neither a WAV nor an OGG"},
        {"ID3\x03 not a clip", "neither a WAV nor an OGG"},
        {wav.substr(0, 30), "fmt chunk is shorter"},
        {wav.substr(0, 36), "no data chunk"},
        {noRate, "no channels, sample rate"},
        {opus, "not Vorbis"},
        {"OggS", "shorter than one page"},
    };
    for (const auto& c : cases) {
        Result<AudioClipInfo> info = AudioClipInfo::Read(c.bytes);
        ASSERT_FALSE(info) << c.why;
        EXPECT_NE(info.message().find(c.why), std::string::npos) << info.message();
    }
}

} // namespace
} // namespace nomlet
