#pragma once
// What a sound file's headers say about it, read without decoding the samples: its kind, channels,
// sample rate and length. The null audio device uses it to accept the same files a real device
// would and to know when a one-shot voice ends.

#include <string_view>

#include "engine/Result.h"

namespace nomlet {

enum class AudioClipFormat { Wav, OggVorbis };

struct AudioClipInfo {
    AudioClipFormat format = AudioClipFormat::Wav;
    int channels = 0;
    int sampleRate = 0;
    double seconds = 0;

    // Reads a RIFF/WAVE file (fmt and data chunks) or an Ogg Vorbis stream (its identification
    // header and the granule position of its last page). Reads only inside `bytes`.
    static Result<AudioClipInfo> Read(std::string_view bytes);
};

} // namespace nomlet
