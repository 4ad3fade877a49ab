#pragma once
// Sound files made in memory for the audio tests: a 16-bit PCM WAV of a sine tone, and the page
// layout of an Ogg Vorbis stream (real headers, no decodable audio) for header readers.

#include <cstdint>
#include <string>

namespace nomlet::test {

// A mono or stereo 16-bit WAV of `seconds` of a 440 Hz tone.
std::string MakeWav(double seconds, int sampleRate = 22050, int channels = 1);

// An Ogg stream whose first page holds a Vorbis identification header and whose last page ends
// at `totalSamples`; enough for a reader of the stream's headers, not for a decoder.
std::string MakeOggVorbisPages(int sampleRate, int channels, uint64_t totalSamples);

} // namespace nomlet::test
