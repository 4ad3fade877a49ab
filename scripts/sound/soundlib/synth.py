"""Envelopes and a few soft instruments, rendered as lists of floats in [-1, 1] at RATE Hz.

Every instrument takes a frequency and the seconds the note is held and returns the note with its
release tail. Partials at or above 0.45 x RATE are left out (no aliasing), every attack is a
raised-cosine ramp of a few milliseconds (no clicks) and every tail falls to silence.
"""

import math

RATE = 22050
TWO_PI = 2.0 * math.pi
NYQUIST_LIMIT = 0.45 * RATE

_LETTERS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


class Noise:
    """xorshift32: the same white noise on every machine and Python version."""

    def __init__(self, seed):
        self.state = (seed & 0xFFFFFFFF) or 1

    def next(self):
        s = self.state
        s ^= (s << 13) & 0xFFFFFFFF
        s ^= s >> 17
        s ^= (s << 5) & 0xFFFFFFFF
        self.state = s
        return s / 2147483648.0 - 1.0


def note_number(name):
    """MIDI number of a note name: "C4" is 60, "F#5" 78, "Bb3" 58."""
    letter, rest, shift = name[0], name[1:], 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    return 12 * (int(rest) + 1) + _LETTERS[letter] + shift


def freq(note):
    number = note_number(note) if isinstance(note, str) else note
    return 440.0 * 2.0 ** ((number - 69) / 12.0)


def envelope(t, held, attack, release, tau=None, sustain=1.0):
    """A raised-cosine attack, an exponential fall towards `sustain` (time constant `tau`) while
    held, then a raised-cosine release of `release` seconds from wherever it stands."""
    if t < attack:
        level = 0.5 - 0.5 * math.cos(math.pi * t / attack)
    elif tau:
        level = sustain + (1.0 - sustain) * math.exp(-(t - attack) / tau)
    else:
        level = 1.0
    if t > held:
        r = (t - held) / release
        level *= 0.5 + 0.5 * math.cos(math.pi * r) if r < 1.0 else 0.0
    return level


def _length(held, release):
    return int((held + release) * RATE) + 1


def partials(f, table, held, attack=0.003, release=0.08):
    """Additive tone: `table` lists (ratio, amplitude, decay seconds or None)."""
    parts = [(TWO_PI * f * k / RATE, a, math.exp(-1.0 / (tau * RATE)) if tau else 1.0)
             for k, a, tau in table if f * k < NYQUIST_LIMIT]
    n = _length(held, release)
    out = [0.0] * n
    for k, (step, amp, fall) in enumerate(parts):
        level = amp
        for i in range(n):
            out[i] += level * math.sin(step * i)
            level *= fall
    for i in range(n):
        out[i] *= envelope(i / RATE, held, attack, release)
    return out


def marimba(f, held):
    return partials(f, [(1, 1.0, 0.35), (4, 0.28, 0.05), (9.2, 0.06, 0.015)], min(held, 0.5), 0.002, 0.1)


def pluck(f, held):
    """A nylon-string pluck: bright at the start, mellow as the upper partials fade."""
    table = [(k, 1.0 / k ** 1.3, 0.55 / (1 + 0.7 * k)) for k in range(1, 8)]
    return partials(f, table, min(held, 0.7), 0.002, 0.12)


def bell(f, held, ratio=3.5, index=1.6, tau=0.6):
    """FM bell: the modulation fades faster than the tone, so it goes from sparkle to pure."""
    n = _length(held, 0.25)
    out = [0.0] * n
    carrier, mod = TWO_PI * f / RATE, TWO_PI * f * ratio / RATE
    if f * (ratio + 1) >= NYQUIST_LIMIT:
        index = 0.0  # the first sideband would fold back below the Nyquist frequency
    for i in range(n):
        t = i / RATE
        depth = index * math.exp(-t / (tau * 0.35))
        out[i] = math.sin(carrier * i + depth * math.sin(mod * i)) * math.exp(-t / tau) * envelope(t, held, 0.002, 0.25)
    return out


def epiano(f, held):
    n = _length(held, 0.15)
    out = [0.0] * n
    step = TWO_PI * f / RATE
    for i in range(n):
        t = i / RATE
        depth = 1.2 * math.exp(-t / 0.2) + 0.15
        out[i] = math.sin(step * i + depth * math.sin(step * i)) * envelope(t, held, 0.003, 0.15, 0.9, 0.25)
    return out


def flute(f, held, noise=None):
    """A soft flute: slow attack, a vibrato that grows in, a breath of filtered noise."""
    noise = noise or Noise(int(f * 1000))
    n = _length(held, 0.12)
    out = [0.0] * n
    phase, breath = 0.0, 0.0
    for i in range(n):
        t = i / RATE
        vibrato = 0.004 * min(t / 0.3, 1.0) * math.sin(TWO_PI * 5.2 * t)
        phase += TWO_PI * f * (1.0 + vibrato) / RATE
        breath += 0.08 * (noise.next() - breath)
        tone = math.sin(phase) + 0.14 * math.sin(2 * phase) + 0.04 * math.sin(3 * phase)
        out[i] = (tone + 0.25 * breath) * envelope(t, held, 0.045, 0.12, 1.5, 0.75)
    return out


def brass(f, held):
    """A warm horn: the tone brightens during the attack and settles."""
    n = _length(held, 0.1)
    out = [0.0] * n
    top = max(1, min(8, int(NYQUIST_LIMIT / f)))
    phase = 0.0
    for i in range(n):
        t = i / RATE
        bright = 0.25 + 0.45 * min(t / 0.06, 1.0) - 0.15 * min(t / 0.4, 1.0)
        phase += TWO_PI * f * (1.0 + 0.003 * math.sin(TWO_PI * 5 * t) * min(t / 0.25, 1.0)) / RATE
        tone, a = 0.0, 1.0
        for k in range(1, top + 1):
            tone += a / k * math.sin(k * phase)
            a *= bright
        out[i] = tone * envelope(t, held, 0.03, 0.1, 0.5, 0.8)
    return out


def chip(f, held):
    """A rounded square wave for quick game melodies."""
    table = [(k, 1.0 / k * 0.75 ** ((k - 1) // 2), None) for k in (1, 3, 5, 7, 9)]
    n = _length(held, 0.06)
    out = [0.0] * n
    steps = [(TWO_PI * f * k / RATE, a) for k, a, _ in table if f * k < NYQUIST_LIMIT]
    for i in range(n):
        t = i / RATE
        out[i] = sum(a * math.sin(s * i) for s, a in steps) * envelope(t, held, 0.004, 0.06, 0.25, 0.55)
    return out


def bass(f, held):
    return partials(f, [(1, 1.0, 0.45), (2, 0.35, 0.2), (3, 0.12, 0.1)], held, 0.004, 0.07)


def pad(f, held):
    """Two slightly detuned sines that swell in and fade out."""
    n = _length(held, 0.35)
    out = [0.0] * n
    a, b, c = TWO_PI * f * 0.997 / RATE, TWO_PI * f * 1.003 / RATE, TWO_PI * f * 2 / RATE
    for i in range(n):
        t = i / RATE
        out[i] = (math.sin(a * i) + math.sin(b * i) + 0.2 * math.sin(c * i)) * 0.5 * envelope(t, held, 0.12, 0.35)
    return out


def glide(f0, f1, seconds, shape=lambda phase: math.sin(phase), attack=0.005, release=0.05, wobble=0.0, wobble_hz=0.0):
    """A tone sliding from f0 to f1 (exponentially), optionally wobbling in pitch."""
    n = int(seconds * RATE) + 1
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        x = t / seconds
        fr = f0 * (f1 / f0) ** x * (1.0 + wobble * math.sin(TWO_PI * wobble_hz * t))
        phase += TWO_PI * fr / RATE
        out[i] = shape(phase) * envelope(t, seconds - release, attack, release)
    return out


def kick(gain=1.0):
    n = int(0.3 * RATE)
    out = [0.0] * n
    phase = 0.0
    for i in range(n):
        t = i / RATE
        phase += TWO_PI * (48 + 80 * math.exp(-t / 0.03)) / RATE
        out[i] = gain * math.sin(phase) * math.exp(-t / 0.12) * envelope(t, 0.25, 0.002, 0.05)
    return out


def tom(f, gain=1.0, noise=None):
    noise = noise or Noise(int(f))
    n = int(0.35 * RATE)
    out = [0.0] * n
    phase, thud = 0.0, 0.0
    for i in range(n):
        t = i / RATE
        phase += TWO_PI * f * (1.0 + 0.6 * math.exp(-t / 0.025)) / RATE
        thud += 0.1 * (noise.next() - thud)
        out[i] = gain * (math.sin(phase) * math.exp(-t / 0.11) + 0.6 * thud * math.exp(-t / 0.02)) * envelope(t, 0.3, 0.002, 0.05)
    return out


def hiss(seconds, attack, tau, smooth, highpass, seed, gain=1.0):
    """Shaped noise: `smooth` (0..1, lower is duller) low-passes it, `highpass` removes body."""
    noise = Noise(seed)
    n = int(seconds * RATE) + 1
    out = [0.0] * n
    low, body = 0.0, 0.0
    for i in range(n):
        t = i / RATE
        low += smooth * (noise.next() - low)
        body += 0.05 * (low - body)
        x = low - body if highpass else low
        out[i] = gain * x * envelope(t, seconds - 0.01, attack, 0.01, tau, 0.0)
    return out


def snare(gain=1.0, seed=7):
    brush = hiss(0.2, 0.002, 0.05, 0.6, True, seed)
    tone = partials(185, [(1, 1.0, 0.04)], 0.15, 0.002, 0.04)
    return [gain * (0.7 * b + 0.4 * (tone[i] if i < len(tone) else 0.0)) for i, b in enumerate(brush)]


def hat(gain=1.0, seed=11):
    return hiss(0.06, 0.001, 0.014, 0.95, True, seed, gain)


def shaker(gain=1.0, seed=13):
    return hiss(0.09, 0.012, 0.03, 0.85, True, seed, gain)


def mix_into(buffer, samples, start, gain=1.0, wrap=False):
    """Adds `samples` at `start`; with `wrap` the tail continues at the buffer's beginning (loops)."""
    n = len(buffer)
    for i, v in enumerate(samples):
        j = start + i
        if j >= n:
            if not wrap:
                break
            j %= n
        buffer[j] += v * gain


def peak(samples):
    return max((abs(v) for v in samples), default=0.0)


def loudest_rms(samples, window=0.1):
    """The RMS of the loudest `window` seconds: how loud a short sound is heard."""
    n = max(1, min(len(samples), int(window * RATE)))
    total = sum(v * v for v in samples[:n])
    best = total
    for i in range(n, len(samples)):
        total += samples[i] * samples[i] - samples[i - n] * samples[i - n]
        best = max(best, total)
    return math.sqrt(max(best, 0.0) / n)


def normalize(samples, peak_db, loudness_db=None):
    """Scales the sound so that its loudest sample sits at `peak_db` dBFS, or lower when its
    loudest tenth of a second would otherwise be above `loudness_db` dBFS RMS: a long buzzing
    sound is then as loud as a short bright one, not louder."""
    top = peak(samples)
    if top == 0.0:
        return list(samples)
    scale = 10.0 ** (peak_db / 20.0) / top
    if loudness_db is not None:
        scale = min(scale, 10.0 ** (loudness_db / 20.0) / loudest_rms(samples))
    return [v * scale for v in samples]


def fade_out(samples, seconds=0.015):
    """Ends a sound at silence whatever its last layer was doing."""
    n = min(len(samples), int(seconds * RATE))
    out = list(samples)
    for i in range(n):
        out[len(out) - n + i] *= 0.5 + 0.5 * math.cos(math.pi * (i + 1) / n)
    return out
