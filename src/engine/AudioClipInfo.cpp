/*
 * Tells WAV from Ogg by the opening bytes, then works out channels, sample rate and length from
 * header fields alone. Both readers pick little-endian numbers out of the bytes through the same
 * small helpers, which check no bounds, so each reader tests the size before it calls them. WAV
 * chunks are walked forwards until the data chunk; Ogg takes the codec header from the first page
 * and the length from a scan backwards from the end.
 */
#include "engine/AudioClipInfo.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace nomlet {

namespace {

// The casts to uint8_t matter where char is signed: a byte such as 0x80 would otherwise widen to a
// negative value and set all the higher bits.
uint32_t U16(std::string_view bytes, size_t at) {
    return static_cast<uint8_t>(bytes[at]) | static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 1])) << 8;
}

uint32_t U32(std::string_view bytes, size_t at) { return U16(bytes, at) | U16(bytes, at + 2) << 16; }

uint64_t U64(std::string_view bytes, size_t at) { return U32(bytes, at) | static_cast<uint64_t>(U32(bytes, at + 4)) << 32; }

Result<AudioClipInfo> ReadWav(std::string_view bytes) {
    AudioClipInfo info;
    info.format = AudioClipFormat::Wav;
    uint32_t byteRate = 0;
    bool haveFormat = false;
    size_t at = 12; // after "RIFF", the RIFF size and "WAVE"
    while (at + 8 <= bytes.size()) {
        const std::string_view id = bytes.substr(at, 4);
        const uint64_t size = U32(bytes, at + 4);
        const size_t body = at + 8;
        const size_t available = bytes.size() - body;
        if (id == "fmt ") {
            if (size < 16 || available < 16) return MakeError("WAV: the fmt chunk is shorter than 16 bytes");
            info.channels = static_cast<int>(U16(bytes, body + 2));
            info.sampleRate = static_cast<int>(U32(bytes, body + 4));
            byteRate = U32(bytes, body + 8);
            if (info.channels == 0 || info.sampleRate == 0 || byteRate == 0) {
                return MakeError("WAV: the fmt chunk gives no channels, sample rate or byte rate");
            }
            haveFormat = true;
        } else if (id == "data") {
            // The length is divided by the byte rate, which is known and nonzero only once a fmt
            // chunk has been accepted.
            if (!haveFormat) return MakeError("WAV: the data chunk comes before the fmt chunk");
            // Writers that stream set the size to its maximum; the samples then run to the end.
            const uint64_t samples = size <= available ? size : available;
            info.seconds = static_cast<double>(samples) / byteRate;
            return info;
        }
        // A 5-byte chunk at 36 has its body at 44 and the next chunk at 50. A size that runs past
        // the end ends the loop, and the error below is returned.
        at = body + size + (size & 1); // chunks are padded to an even length
    }
    return MakeError(haveFormat ? "WAV: no data chunk" : "WAV: no fmt chunk");
}

constexpr size_t kOggPageHeader = 27;

Result<AudioClipInfo> ReadOgg(std::string_view bytes) {
    AudioClipInfo info;
    info.format = AudioClipFormat::OggVorbis;
    // This also keeps the subtraction that starts the backward scan from wrapping below zero.
    if (bytes.size() < kOggPageHeader) return MakeError("OGG: shorter than one page header");
    const size_t segments = static_cast<uint8_t>(bytes[26]);
    // One length byte per segment follows the fixed header: with one segment the packet starts at
    // byte 28.
    const size_t packet = kOggPageHeader + segments;
    // The identification header: type 1, "vorbis", version (4), channels (1), sample rate (4).
    if (bytes.size() < packet + 16) return MakeError("OGG: the first page holds no codec header");
    if (bytes.substr(packet, 7) != std::string_view("\x01vorbis", 7)) {
        return MakeError("OGG: the stream is not Vorbis (only Ogg Vorbis clips are played)");
    }
    info.channels = static_cast<uint8_t>(bytes[packet + 11]);
    info.sampleRate = static_cast<int>(U32(bytes, packet + 12));
    if (info.channels == 0 || info.sampleRate == 0) return MakeError("OGG: the Vorbis header gives no channels or sample rate");
    // The last page's granule position is the stream's length in samples.
    for (size_t at = bytes.size() - kOggPageHeader + 1; at-- > 0;) {
        // The scan starts a full page header before the end, so the reads at offsets 4 to 13 stay
        // inside the bytes.
        if (bytes.compare(at, 4, "OggS") != 0 || bytes[at + 4] != 0) continue;
        const uint64_t granule = U64(bytes, at + 6);
        if (granule == UINT64_MAX) continue; // a page on which no packet ends
        // A granule position of 96000 at 48000 Hz gives 2 seconds.
        info.seconds = static_cast<double>(granule) / info.sampleRate;
        return info;
    }
    return MakeError("OGG: no page gives the stream's length");
}

} // namespace

Result<AudioClipInfo> AudioClipInfo::Read(std::string_view bytes) {
    if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE") return ReadWav(bytes);
    if (bytes.size() >= 4 && bytes.substr(0, 4) == "OggS") return ReadOgg(bytes);
    return MakeError("neither a WAV nor an OGG file");
}

} // namespace nomlet
