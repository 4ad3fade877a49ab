"""Every sound of the game: its name, whether it is music or an effect, whether it loops, and how
it is made. The effects are short and soft; each age has a loop of its own, the challenge a
quicker one.
"""

import math

from . import music, synth

MUSIC_PEAK_DB = -8.0      # music sits under the effects
EFFECT_PEAK_DB = -5.0
EFFECT_LOUDNESS_DB = -15.0  # RMS of an effect's loudest tenth of a second, at most


def _notes(voice, spaced, names, held, gain=1.0, start=0.0, length=None):
    """The notes `names` one after another, `spaced` seconds apart, into one buffer."""
    parts = [voice(synth.freq(n), held) for n in names]
    total = length or start + spaced * (len(names) - 1) + max(len(p) for p in parts) / synth.RATE
    out = [0.0] * (int(total * synth.RATE) + 1)
    for i, p in enumerate(parts):
        synth.mix_into(out, p, int((start + i * spaced) * synth.RATE), gain)
    return out


def _sum(length, *layers):
    out = [0.0] * int(length * synth.RATE)
    for start, samples, gain in layers:
        synth.mix_into(out, samples, int(start * synth.RATE), gain)
    return out


def _soft_square(phase):
    return math.sin(phase) + 0.3 * math.sin(3 * phase) + 0.12 * math.sin(5 * phase)


# --- effects ----------------------------------------------------------------------------------

def take_food():
    # A quick upward swoop and a small pop: the hand picks the piece up.
    swoop = synth.glide(380, 900, 0.11, attack=0.01, release=0.04)
    air = synth.hiss(0.12, 0.03, 0.05, 0.35, True, 3)
    pop = synth.marimba(synth.freq("A5"), 0.08)
    return _sum(0.3, (0, swoop, 0.6), (0, air, 0.5), (0.09, pop, 0.5))


def eat_food():
    # A bite: two crunchy grains over a round thump.
    crunch1 = synth.hiss(0.07, 0.002, 0.025, 0.5, True, 21)
    crunch2 = synth.hiss(0.06, 0.002, 0.02, 0.6, True, 22)
    thump = synth.glide(200, 90, 0.09, attack=0.003, release=0.04)
    return _sum(0.22, (0, thump, 0.7), (0, crunch1, 0.9), (0.05, crunch2, 0.7))


def chew_food():
    # Muffled munching, three chews a loop, while the mouth works.
    out = [0.0] * int(0.9 * synth.RATE)
    for i, (start, f) in enumerate(((0.0, 150), (0.3, 135), (0.6, 160))):
        munch = synth.hiss(0.16, 0.015, 0.05, 0.08, False, 30 + i)
        body = synth.glide(f, f * 0.8, 0.14, attack=0.015, release=0.05)
        synth.mix_into(out, munch, int(start * synth.RATE), 1.4)
        synth.mix_into(out, body, int(start * synth.RATE), 0.5)
    return out


def beat_chest():
    # Dum-dum on a round chest.
    return _sum(0.6, (0, synth.tom(105), 1.0), (0.17, synth.tom(92), 0.85))


def vomit():
    # A cartoon "blblbl": a buzzy voice that wobbles downwards.
    voice = synth.glide(320, 130, 0.65, shape=_soft_square, attack=0.02, release=0.12, wobble=0.06, wobble_hz=14)
    gurgle = synth.hiss(0.6, 0.05, 0.3, 0.1, False, 41)
    return _sum(0.7, (0, voice, 0.6), (0.05, gurgle, 0.8))


def get_gold():
    # The coin: a short high note and a ringing higher one.
    return _sum(0.55, (0, synth.bell(synth.freq("B5"), 0.06, ratio=2, index=0.8, tau=0.3), 0.8),
                (0.07, synth.bell(synth.freq("E6"), 0.3, ratio=2, index=0.8, tau=0.35), 0.9))


def get_gem():
    # Sparkles climbing.
    return _notes(lambda f, h: synth.bell(f, h, ratio=3.5, index=1.0, tau=0.3), 0.045,
                  ["E6", "G#6", "B6", "E7"], 0.15, length=0.75)


def upgrade_attribute():
    return _sum(0.75, (0, _notes(synth.marimba, 0.06, ["C5", "E5", "G5"], 0.1), 0.8),
                (0.18, synth.bell(synth.freq("C6"), 0.25, ratio=2, index=0.7, tau=0.35), 0.8))


def age_evelution():
    # A little fanfare and a chord that rings out.
    horns = _notes(synth.brass, 0.13, ["C5", "E5", "G5"], 0.11)
    chord = [synth.brass(synth.freq(n), 0.8) for n in ("C5", "E5", "G5", "C6")]
    sparkle = _notes(lambda f, h: synth.bell(f, h, index=0.9, tau=0.35), 0.07, ["G6", "C7", "E7", "G7"], 0.1)
    layers = [(0, horns, 0.7), (0.42, sparkle, 0.25)] + [(0.39, c, 0.35) for c in chord]
    return _sum(1.6, *layers)


def get_item():
    return _notes(lambda f, h: synth.bell(f, h, ratio=2, index=1.0, tau=0.45), 0.06, ["G5", "D6", "G6"], 0.3, length=0.9)


def select():
    return _sum(0.14, (0, synth.marimba(synth.freq("E6"), 0.05), 0.7), (0.0, synth.glide(1400, 1100, 0.03), 0.2))


def click():
    # The button: a soft wooden tick.
    return _sum(0.1, (0, synth.glide(760, 520, 0.045, attack=0.002, release=0.03), 0.8),
                (0, synth.hiss(0.02, 0.001, 0.006, 0.5, True, 51), 0.3))


def open_chest():
    # The lid creaks open, then sparkles rise.
    creak = synth.glide(190, 330, 0.3, shape=_soft_square, attack=0.04, release=0.08, wobble=0.03, wobble_hz=23)
    rise = _notes(lambda f, h: synth.bell(f, h, index=1.0, tau=0.3), 0.05,
                  ["C6", "E6", "G6", "C7", "E7"], 0.12)
    return _sum(1.15, (0, creak, 0.35), (0.28, rise, 0.7), (0.28, synth.pad(synth.freq("C5"), 0.5), 0.25))


def challenge_success():
    beat = 60.0 / 160
    run = _notes(synth.chip, beat / 2, ["C5", "E5", "G5", "C6", "G5"], beat * 0.4, gain=0.6)
    last = synth.chip(synth.freq("C6"), beat * 2)
    chord = [synth.pad(synth.freq(n), beat * 2.5) for n in ("C4", "E4", "G4")]
    ring = synth.bell(synth.freq("C7"), 0.3, index=0.8, tau=0.5)
    layers = [(0, run, 1.0), (beat * 2.5, last, 0.6), (beat * 2.5, ring, 0.2)] + [(beat * 2.5, c, 0.25) for c in chord]
    return _sum(beat * 2.5 + 1.3, *layers)


def challenge_fail():
    # Wah, wah, wah, waaah: a muted horn sinking.
    steps = [("G4", 0, 0.32), ("F#4", 0.4, 0.32), ("F4", 0.8, 0.32), ("E4", 1.2, 0.8)]
    out = [0.0] * int(2.3 * synth.RATE)
    for name, start, held in steps:
        f = synth.freq(name)
        tone = synth.glide(f * 1.03, f * 0.97, held + 0.1, shape=_soft_square, attack=0.04, release=0.1,
                           wobble=0.015 if held > 0.5 else 0.0, wobble_hz=6)
        synth.mix_into(out, tone, int(start * synth.RATE), 0.6)
    return out


# --- music ------------------------------------------------------------------------------------

_STEADY = {"kick": "x... .... x... ....", "snare": ".... x... .... x...", "hat": "..x. ..x. ..x. ..x."}

TUNES = {
    # The first age: a bouncy marimba in C.
    "BGM1": music.Tune(
        112, 4,
        "E5/.5 G5/.5 C6/1 G5/.5 E5/.5 G5/1 | A5/.5 G5/.5 E5/1 C5/.5 D5/.5 E5/1 | "
        "F5/.5 A5/.5 C6/1 A5/.5 F5/.5 A5/.5 G5/.5 | G5/.5 F5/.5 E5/.5 D5/.5 B4/1 D5/1",
        synth.marimba, ["C", "Am", "F", "G"], "offbeat", synth.pluck, "R . 5 . R . 5 .", _STEADY),
    # A ukulele strum in G.
    "BGM2": music.Tune(
        118, 4,
        "D5/.75 B4/.25 D5/.5 G5/.5 F#5/.5 G5/.5 A5/1 | B5/1 A5/.5 G5/.5 E5/1 r/1 | "
        "C5/.5 E5/.5 G5/.5 C6/.5 B5/.5 G5/.5 E5/1 | F#5/.5 A5/.5 D6/1 C6/.5 A5/.5 F#5/1",
        synth.pluck, ["G", "Em", "C", "D"], "offbeat", synth.marimba, "R . . 5 8 . 5 .",
        {"kick": "x... .... x.x. ....", "snare": ".... x... .... x...", "shaker": "x.xx x.xx x.xx x.xx"},
        {"lead": 0.6, "chords": 0.12}),
    # An easy flute over an electric piano in F.
    "BGM3": music.Tune(
        96, 4,
        "A4/1.5 C5/.5 F5/1 E5/.5 F5/.5 | D5/1.5 A4/.5 D5/1 F5/1 | G5/1 F5/.5 D5/.5 Bb4/1 D5/1 | "
        "C5/1 E5/.5 G5/.5 E5/2",
        synth.flute, ["F", "Dm", "Bb", "C"], "pad", synth.epiano, "R . . . 5 . . 8",
        {"kick": "x... .... ..x. ....", "snare": ".... x... .... x...", "hat": "x.x. x.x. x.x. x.xx"},
        {"lead": 0.45, "chords": 0.11, "hat": 0.06}),
    # Bells and claps in D.
    "BGM4": music.Tune(
        124, 4,
        "F#5/.5 A5/.5 D6/.5 A5/.5 B5/.5 A5/.5 F#5/1 | D5/.5 F#5/.5 B5/1 A5/.5 F#5/.5 D5/1 | "
        "G5/.5 B5/.5 D6/.5 B5/.5 E6/1 D6/1 | C#6/.5 B5/.5 A5/.5 G5/.5 E5/1 A5/1",
        lambda f, h: synth.bell(f, h, ratio=2, index=0.9, tau=0.4), ["D", "Bm", "G", "A"], "stabs", synth.epiano,
        "R . 8 . R 5 8 .", dict(_STEADY, shaker="..x. ..x. ..x. ..x."), {"lead": 0.5, "chords": 0.13}),
    # The last age: warm horns in B flat.
    "BGM5": music.Tune(
        120, 4,
        "F5/1 Bb5/.5 C6/.5 D6/1 Bb5/1 | G5/1.5 F5/.5 D5/1 G5/1 | Eb5/.5 G5/.5 Bb5/1 C6/.5 Bb5/.5 G5/1 | "
        "A5/.5 C6/.5 F6/1 Eb6/.5 C6/.5 A5/1",
        synth.brass, ["Bb", "Gm", "Eb", "F"], "pad", synth.pad, "R . R 5 R . 8 5", _STEADY,
        {"lead": 0.42, "chords": 0.14}),
    # The challenge: quicker, chip melody, driving eighths.
    "Challenge": music.Tune(
        150, 4,
        "A5/.5 A5/.5 C6/.5 A5/.5 E6/.5 D6/.5 C6/.5 B5/.5 | C6/.5 A5/.5 F5/.5 A5/.5 C6/1 A5/1 | "
        "G5/.5 C6/.5 E6/.5 C6/.5 G5/.5 E5/.5 G5/.5 C6/.5 | B5/.5 D6/.5 G6/.5 D6/.5 B5/.5 G5/.5 A5/.5 B5/.5",
        synth.chip, ["Am", "F", "C", "G"], "stabs", synth.pluck, "R R 8 R R R 8 R",
        {"kick": "x... x... x... x...", "snare": ".... x... .... x...", "hat": "x.x. x.x. x.x. x.x."},
        {"lead": 0.4, "chords": 0.12, "bass": 0.4}),
}


class Sound:
    def __init__(self, name, group, loop, make, peak_db, loudness_db=None):
        self.name = name
        self.group = group      # the mixer group: "Music" or "Sfx"
        self.loop = loop
        self.make = make
        self.peak_db = peak_db
        self.loudness_db = loudness_db

    def render(self):
        samples = synth.normalize(self.make(), self.peak_db, self.loudness_db)
        # A loop's tails already continue at its start; a one-shot sound ends at silence.
        return samples if self.loop else synth.fade_out(samples)


EFFECTS = {
    "TakeFood": take_food, "EatFood": eat_food, "ChewFood": chew_food, "BeatChest": beat_chest,
    "Vomit": vomit, "GetGold": get_gold, "GetGem": get_gem, "UpgradeAttribute": upgrade_attribute,
    "AgeEvelution": age_evelution, "GetItem": get_item, "Select": select, "Click": click,
    "OpenChest": open_chest, "ChallengeSuccess": challenge_success, "ChallengeFail": challenge_fail,
}
LOOPING_EFFECTS = {"ChewFood"}  # held by the actor while the chewing animation runs


def sounds():
    out = {}
    for name, make in EFFECTS.items():
        out[name] = Sound(name, "Sfx", name in LOOPING_EFFECTS, make, EFFECT_PEAK_DB, EFFECT_LOUDNESS_DB)
    for name, tune in TUNES.items():
        out[name] = Sound(name, "Music", True, lambda tune=tune: music.render(tune), MUSIC_PEAK_DB)
    return out
