#!/usr/bin/env python3
"""Checks a recording of the game's sound output (SDL's disk audio driver: raw signed 16-bit
little-endian samples, interleaved channels) against the game's own clips.

  check_recording.py RAW [--rate 44100] [--channels 2] [--expect NAME...] [--music NAME]

It reports the recording's peak and how many samples sit at full scale (clipped), and finds where
each clip of data/Sound/ named by --expect (and the first half second of the --music track) occurs,
by normalised cross-correlation on a copy of both brought down to 5512.5 Hz. The music is mixed
below the effects, so it counts from a lower correlation; its hits fall one loop length apart. Exit status 1 when the
recording clips, peaks at or above -1 dBFS, or an expected clip or the music is not found.
Standard library only.
"""

import argparse
import array
import math
import os
import sys
import wave
from operator import mul

HERE = os.path.dirname(os.path.abspath(__file__))
SOUND_DIR = os.path.join(HERE, "..", "..", "data", "Sound")
RATE = 5512.5          # both signals are compared at a quarter of the clips' rate
MATCH = 0.55           # normalised correlation that counts as "this clip plays here"
MUSIC_MATCH = 0.3      # the same for the music, which the effects cover
FULL_SCALE = 32767


def read_raw(path, channels):
    data = array.array("h")
    with open(path, "rb") as f:
        data.frombytes(f.read())
    if sys.byteorder != "little":
        data.byteswap()
    mono = [sum(data[i:i + channels]) / channels for i in range(0, len(data) - channels + 1, channels)]
    return data, mono


def decimate(samples, factor):
    return [sum(samples[i:i + factor]) / factor for i in range(0, len(samples) - factor + 1, factor)]


def clip_samples(name, seconds=None):
    with wave.open(os.path.join(SOUND_DIR, name + ".wav"), "rb") as f:
        data = array.array("h", f.readframes(f.getnframes()))
        rate = f.getframerate()
    if sys.byteorder != "little":
        data.byteswap()
    samples = list(data)
    if seconds:
        samples = samples[: int(seconds * rate)]
    return decimate(samples, int(rate / RATE))


def find(recording, clip, threshold=MATCH):
    """Start times (seconds) where `clip` correlates with `recording` above `threshold`."""
    n = len(clip)
    mean = sum(clip) / n
    clip = [v - mean for v in clip]
    clip_norm = math.sqrt(sum(v * v for v in clip)) or 1.0
    squares = [v * v for v in recording]
    prefix, prefix_sq = [0.0], [0.0]
    for v, s in zip(recording, squares):
        prefix.append(prefix[-1] + v)
        prefix_sq.append(prefix_sq[-1] + s)
    hits, last = [], -n
    for start in range(0, len(recording) - n + 1):
        total = prefix[start + n] - prefix[start]
        energy = prefix_sq[start + n] - prefix_sq[start] - total * total / n
        if energy <= 1e-6:
            continue
        score = sum(map(mul, clip, recording[start:start + n])) / (clip_norm * math.sqrt(energy))
        if score >= threshold:
            if start - last < n and hits:  # one playing, not its echoes within the clip
                if score > hits[-1][1]:
                    hits[-1] = (start, score)
            else:
                hits.append((start, score))
            last = start
    return [(start / RATE, score) for start, score in hits]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("raw")
    parser.add_argument("--rate", type=int, default=44100)
    parser.add_argument("--channels", type=int, default=2)
    parser.add_argument("--expect", nargs="*", default=[])
    parser.add_argument("--music")
    args = parser.parse_args()

    data, mono = read_raw(args.raw, args.channels)
    if not data:
        print("check_recording: %s holds no samples" % args.raw, file=sys.stderr)
        return 1
    problems = []
    top = max(abs(v) for v in data)
    clipped = sum(1 for v in data if v >= FULL_SCALE or v <= -FULL_SCALE)
    level = 20 * math.log10(top / FULL_SCALE) if top else -math.inf
    print("recording: %.1f s, peak %.2f dBFS, %d samples at full scale" % (len(mono) / args.rate, level, clipped))
    if clipped or level >= -1.0:
        problems.append("the recording clips or peaks at or above -1 dBFS")

    recording = decimate(mono, int(round(args.rate / RATE)))
    wanted = [(name, clip_samples(name), MATCH) for name in args.expect]
    if args.music:
        wanted.append((args.music + " (its start)", clip_samples(args.music, 0.5), MUSIC_MATCH))
    for name, clip, threshold in wanted:
        hits = find(recording, clip, threshold)
        print("%-26s %s" % (name, ", ".join("%.2f s (%.2f)" % hit for hit in hits) or "not found"))
        if not hits:
            problems.append(name + " is not heard")
    for problem in problems:
        print("check_recording: " + problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
