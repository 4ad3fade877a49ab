/*
 * Builds sound files byte by byte in strings, with no codec involved. Fields are appended in file
 * order through little-endian writers that build on one another, so the bytes come out the same
 * whatever the host's byte order. The WAV maker works out its sizes before writing, while the Ogg
 * maker wraps each packet in a page and joins three of them.
 */
#include "support/SoundBytes.h"

#include <cmath>
#include <numbers>

namespace nomlet::test {

namespace {

// Keeps only the low 16 bits, low byte first: 0x1234 is written as 34 12.
void PutU16(std::string& out, uint32_t value) {
    out.push_back(static_cast<char>(value & 0xff));
    out.push_back(static_cast<char>((value >> 8) & 0xff));
}

void PutU32(std::string& out, uint32_t value) {
    PutU16(out, value & 0xffff);
    PutU16(out, value >> 16);
}

void PutU64(std::string& out, uint64_t value) {
    PutU32(out, static_cast<uint32_t>(value));
    PutU32(out, static_cast<uint32_t>(value >> 32));
}

// One Ogg page with a single packet of `packet` bytes (under 255, one lacing value). The CRC is
// left zero: header readers do not check it.
std::string OggPage(uint8_t headerType, uint64_t granule, uint32_t sequence, const std::string& packet) {
    std::string page = "OggS";
    page.push_back('\0');                          // version
    page.push_back(static_cast<char>(headerType)); // 2: first page, 4: last page
    PutU64(page, granule);
    PutU32(page, 0x4e4f4d4c); // stream serial number
    PutU32(page, sequence);
    PutU32(page, 0); // CRC
    page.push_back('\1');
    // The lacing value is the packet's length in one byte; the packets made below are 30 and 40
    // bytes long.
    page.push_back(static_cast<char>(packet.size()));
    return page + packet;
}

} // namespace

std::string MakeWav(double seconds, int sampleRate, int channels) {
    const uint32_t frames = static_cast<uint32_t>(std::lround(seconds * sampleRate));
    const uint32_t dataBytes = frames * static_cast<uint32_t>(channels) * 2;
    std::string out = "RIFF";
    // Counts all that follows this field: 4 bytes of WAVE, 24 of the format chunk, 8 of the data
    // chunk's header, then the samples. One mono second at 22050 Hz has 44100 data bytes, so 44136
    // is written.
    PutU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, static_cast<uint32_t>(channels));
    PutU32(out, static_cast<uint32_t>(sampleRate));
    PutU32(out, static_cast<uint32_t>(sampleRate * channels * 2));
    PutU16(out, static_cast<uint32_t>(channels * 2));
    PutU16(out, 16);
    out += "data";
    PutU32(out, dataBytes);
    for (uint32_t frame = 0; frame < frames; ++frame) {
        const double t = static_cast<double>(frame) / sampleRate;
        // A peak of 8000 stays well inside the 16-bit range, so no sample overflows the cast.
        const auto sample = static_cast<int16_t>(std::lround(8000 * std::sin(2 * std::numbers::pi * 440 * t)));
        for (int c = 0; c < channels; ++c) PutU16(out, static_cast<uint16_t>(sample));
    }
    return out;
}

std::string MakeOggVorbisPages(int sampleRate, int channels, uint64_t totalSamples) {
    std::string identification("\x01vorbis", 7);
    PutU32(identification, 0); // version
    identification.push_back(static_cast<char>(channels));
    PutU32(identification, static_cast<uint32_t>(sampleRate));
    PutU32(identification, 0); // maximum bit rate
    PutU32(identification, 96000); // nominal bit rate
    PutU32(identification, 0); // minimum bit rate
    // Each half of the byte is a power of two: 8 gives 256, and 0xb (11) gives 2048.
    identification.push_back(static_cast<char>(0xb8)); // block sizes 256 and 2048
    identification.push_back('\1');                    // framing bit
    std::string stream = OggPage(2, 0, 0, identification);
    stream += OggPage(0, totalSamples / 2, 1, std::string(40, '\x55'));
    // The last page's granule is the stream's length in samples: 88200 at 44100 Hz reads as two
    // seconds.
    stream += OggPage(4, totalSamples, 2, std::string(40, '\x2a'));
    return stream;
}

} // namespace nomlet::test
