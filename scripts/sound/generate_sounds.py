#!/usr/bin/env python3
"""Writes the game's sounds and music, deterministically, with their templates.

  generate_sounds.py               write every sound (data/Sound/<name>.wav, 22050 Hz mono 16-bit)
                                   and its template (data/Audio/<name>.json); unchanged files stay
  generate_sounds.py --only NAME.. write only these sounds
  generate_sounds.py --list        print the names, their group and whether they loop
  generate_sounds.py --check       the committed files: every peak below -1 dBFS, each file what the
                                   generator makes (within one step of rounding), no stray files,
                                   every template as written; exit status 1 on any problem
  generate_sounds.py --selftest    the peak check itself: it passes a soft tone, refuses a loud one

The generator refuses to write a sound whose peak reaches -1 dBFS. Standard library only.
docs/ASSETS.md describes the sounds, the templates and the mixer.
"""

import argparse
import array
import json
import math
import os
import sys
import wave

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from soundlib import catalog, synth  # noqa: E402

ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
SOUND_DIR = os.path.join(ROOT, "data", "Sound")
TEMPLATE_DIR = os.path.join(ROOT, "data", "Audio")
PEAK_LIMIT_DB = -1.0
FULL_SCALE = 32767


def to_pcm(samples):
    return array.array("h", (max(-FULL_SCALE, min(FULL_SCALE, int(round(v * FULL_SCALE)))) for v in samples))


def peak_db(pcm):
    top = max((abs(v) for v in pcm), default=0)
    return -math.inf if top == 0 else 20.0 * math.log10(top / FULL_SCALE)


def peak_problem(name, pcm):
    level = peak_db(pcm)
    if level >= PEAK_LIMIT_DB:
        return "%s: the peak is %.2f dBFS, at or above the limit of %.1f dBFS" % (name, level, PEAK_LIMIT_DB)
    return None


def wav_bytes(pcm):
    import io
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(synth.RATE)
        data = array.array("h", pcm)
        if sys.byteorder != "little":
            data.byteswap()
        out.writeframes(data.tobytes())
    return buffer.getvalue()


def read_wav(path):
    with wave.open(path, "rb") as f:
        if f.getnchannels() != 1 or f.getsampwidth() != 2 or f.getframerate() != synth.RATE:
            raise ValueError("%s: not %d Hz mono 16-bit" % (path, synth.RATE))
        data = array.array("h", f.readframes(f.getnframes()))
    if sys.byteorder != "little":
        data.byteswap()
    return data


def template_text(sound):
    node = {
        "name": sound.name,
        "components": [{"type": "AudioBehaviour", "clip": "Sound/" + sound.name, "loop": sound.loop, "group": sound.group}],
    }
    return json.dumps(node, indent=2) + "\n"


def write_if_changed(path, data):
    mode = "wb" if isinstance(data, bytes) else "w"
    if os.path.exists(path):
        with open(path, "rb" if mode == "wb" else "r", **({} if mode == "wb" else {"encoding": "utf-8"})) as f:
            if f.read() == data:
                return False
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, mode, **({} if mode == "wb" else {"encoding": "utf-8", "newline": "\n"})) as f:
        f.write(data)
    return True


def generate(sounds, names):
    written = 0
    for name in names:
        pcm = to_pcm(sounds[name].render())
        problem = peak_problem(name, pcm)
        if problem:
            print("generate_sounds: " + problem, file=sys.stderr)
            return 1
        written += write_if_changed(os.path.join(SOUND_DIR, name + ".wav"), wav_bytes(pcm))
        written += write_if_changed(os.path.join(TEMPLATE_DIR, name + ".json"), template_text(sounds[name]))
        print("%-17s %5.2f s  peak %6.2f dBFS" % (name, len(pcm) / synth.RATE, peak_db(pcm)))
    print("generate_sounds: %d files written, %d sounds" % (written, len(names)))
    return 0


def check(sounds):
    problems = []
    for name in sorted(sounds):
        path = os.path.join(SOUND_DIR, name + ".wav")
        if not os.path.exists(path):
            problems.append("%s: no file %s" % (name, os.path.relpath(path, ROOT)))
            continue
        try:
            committed = read_wav(path)
        except (ValueError, wave.Error, EOFError) as error:
            problems.append("%s: %s" % (name, error))
            continue
        problem = peak_problem(name, committed)
        if problem:
            problems.append(problem)
        made = to_pcm(sounds[name].render())
        if len(made) != len(committed) or any(abs(a - b) > 1 for a, b in zip(made, committed)):
            problems.append("%s: the file is not what the generator makes (run generate_sounds.py)" % name)
        template = os.path.join(TEMPLATE_DIR, name + ".json")
        if not os.path.exists(template) or open(template, encoding="utf-8").read() != template_text(sounds[name]):
            problems.append("%s: the template %s is missing or differs" % (name, os.path.relpath(template, ROOT)))
    for folder, suffix in ((SOUND_DIR, ".wav"), (TEMPLATE_DIR, ".json")):
        for entry in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            if entry.endswith(suffix) and entry[: -len(suffix)] not in sounds:
                problems.append("%s: no sound of the generator has this name" % os.path.relpath(os.path.join(folder, entry), ROOT))
    for problem in problems:
        print("generate_sounds: " + problem, file=sys.stderr)
    print("generate_sounds: %d sounds checked, %d problems" % (len(sounds), len(problems)))
    return 1 if problems else 0


def selftest():
    tone = lambda db: to_pcm([10 ** (db / 20) * math.sin(2 * math.pi * 440 * i / synth.RATE) for i in range(2205)])
    cases = [(-6.0, False), (-1.2, False), (-0.9, True), (0.0, True), (3.0, True)]  # clipped at full scale
    failed = 0
    for db, refused in cases:
        got = peak_problem("tone", tone(db)) is not None
        if got != refused:
            print("generate_sounds: selftest: a tone at %.1f dBFS was %s" % (db, "refused" if got else "passed"), file=sys.stderr)
            failed += 1
    print("generate_sounds: selftest: %d of %d cases right" % (len(cases) - failed, len(cases)))
    return 1 if failed else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--only", nargs="+", metavar="NAME")
    parser.add_argument("--list", action="store_true")
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--selftest", action="store_true")
    args = parser.parse_args()
    sounds = catalog.sounds()
    if args.selftest:
        return selftest()
    if args.list:
        for name in sorted(sounds):
            print("%-17s %-5s %s" % (name, sounds[name].group, "loop" if sounds[name].loop else "once"))
        return 0
    if args.check:
        return check(sounds)
    names = sorted(sounds) if not args.only else args.only
    unknown = [n for n in names if n not in sounds]
    if unknown:
        print("generate_sounds: unknown sound %s (see --list)" % ", ".join(unknown), file=sys.stderr)
        return 2
    return generate(sounds, names)


if __name__ == "__main__":
    sys.exit(main())
