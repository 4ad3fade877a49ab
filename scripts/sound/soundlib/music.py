"""Loops of music from a small score: a melody, a chord per bar, a bass pattern and drum patterns.

The loop is exactly `bars` bars long and every tail that runs past its end continues at its
beginning, so the track repeats without a seam.
"""

from . import synth

# Drum steps are sixteenths, bass steps eighths: "x" plays, anything else rests.
DRUMS = {
    "kick": lambda: synth.kick(),
    "snare": lambda: synth.snare(),
    "hat": lambda: synth.hat(),
    "shaker": lambda: synth.shaker(),
}


class Tune:
    def __init__(self, bpm, bars, melody, lead, chords, chord_style, chord_voice, bass, drums,
                 gains=None):
        self.bpm = bpm
        self.bars = bars
        self.melody = melody          # "E5/.5 G5/.5 r/1 ..." note/beats, r rests
        self.lead = lead              # instrument of the melody
        self.chords = chords          # one chord name per bar: "C", "Am", "F#m", "Bb"
        self.chord_style = chord_style  # "pad", "offbeat" or "stabs"
        self.chord_voice = chord_voice  # instrument of the chords
        self.bass = bass              # eight steps a bar: R root, 5 fifth, 8 octave, . rest
        self.drums = drums            # {"kick": "x...x...", ...} sixteen steps a bar
        self.gains = {"lead": 0.55, "chords": 0.16, "bass": 0.45, "kick": 0.5, "snare": 0.22,
                      "hat": 0.1, "shaker": 0.12}
        self.gains.update(gains or {})


def chord_notes(name):
    """A close triad between G3 and F#4, and the root in the bass octave (E2 to D#3)."""
    minor = name.endswith("m")
    root = name[:-1] if minor else name
    base = synth.note_number(root + "3")
    triad = []
    for step in (0, 3 if minor else 4, 7):
        n = base + step
        while n < 55:
            n += 12
        while n >= 67:
            n -= 12
        triad.append(n)
    low = base
    while low < 40:
        low += 12
    while low >= 52:
        low -= 12
    return sorted(triad), low


def parse_melody(text):
    notes, beat = [], 0.0
    for token in text.split():
        if token == "|":
            continue
        pitch, length = token.split("/")
        length = float(length)
        if pitch != "r":
            notes.append((beat, length, pitch))
        beat += length
    return notes, beat


def render(tune):
    spb = 60.0 / tune.bpm
    beats = tune.bars * 4
    total = int(round(beats * spb * synth.RATE))
    buffer = [0.0] * total
    at = lambda beat: int(round(beat * spb * synth.RATE)) % total

    notes, length = parse_melody(tune.melody)
    if abs(length - beats) > 1e-9:
        raise ValueError("the melody lasts %g beats, the loop %d" % (length, beats))
    for beat, held, pitch in notes:
        synth.mix_into(buffer, tune.lead(synth.freq(pitch), held * spb * 0.92), at(beat), tune.gains["lead"], True)

    for bar, name in enumerate(tune.chords):
        triad, root = chord_notes(name)
        start = bar * 4
        if tune.chord_style == "pad":
            hits = [(start, 3.9)]
        elif tune.chord_style == "offbeat":
            hits = [(start + b + 0.5, 0.35) for b in range(4)]
        else:
            hits = [(start + 1, 0.5), (start + 3, 0.5)]
        for beat, held in hits:
            for n in triad:
                synth.mix_into(buffer, tune.chord_voice(synth.freq(n), held * spb), at(beat), tune.gains["chords"], True)
        for step, symbol in enumerate(tune.bass.replace(" ", "")):
            offset = {"R": 0, "5": 7, "8": 12}.get(symbol)
            if offset is None:
                continue
            synth.mix_into(buffer, synth.bass(synth.freq(root + offset), 0.45 * spb), at(start + step * 0.5),
                           tune.gains["bass"], True)

    cache = {}
    for drum, pattern in tune.drums.items():
        pattern = pattern.replace(" ", "")
        sound = cache.setdefault(drum, DRUMS[drum]())
        for bar in range(tune.bars):
            for step, symbol in enumerate(pattern):
                if symbol == "x":
                    synth.mix_into(buffer, sound, at(bar * 4 + step * 0.25), tune.gains[drum], True)
    return buffer
