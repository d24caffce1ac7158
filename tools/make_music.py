#!/usr/bin/python3
"""Build mus/menu.mod, the Tumblast menu tune.

A 4-channel ProTracker (M.K.) module. Every instrument is synthesised
here and the whole tune is written out below as note names.

    /usr/bin/python3 tools/make_music.py [output.mod]

Channels (Amiga panning is fixed L R R L):
    1 (L) lead      2 (R) bass      3 (R) chords    4 (L) drums
"""

import os
import struct
import sys

import numpy as np

PAL_CLOCK = 7093789.2

# ProTracker periods, finetune 0, C-1 .. B-3
PERIODS = [
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
]
NAMES = ["C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"]
FLATS = {"Db": "C#", "Eb": "D#", "Gb": "F#", "Ab": "G#", "Bb": "A#"}


def note_index(name):
    """'C-1' -> 0 ... 'B-3' -> 35."""
    idx = NAMES.index(name[:2]) + 12 * (int(name[2]) - 1)
    assert 0 <= idx < 36, name
    return idx


def note_name(idx):
    assert 0 <= idx < 36, idx
    return NAMES[idx % 12] + str(idx // 12 + 1)


def play_rate(name):
    """Sample rate at which a note plays its sample."""
    return PAL_CLOCK / (2 * PERIODS[note_index(name)])


# ---------------------------------------------------------------- samples

RNG = np.random.default_rng(20240607)
SR_C2 = play_rate("C-2")     # tonal samples are built at this rate
SR_C3 = play_rate("C-3")     # kick, snare, toms
SR_B3 = play_rate("B-3")     # hats


def ramp_to_zero(x, n):
    x = x.copy()
    n = min(n, len(x))
    x[-n:] *= np.linspace(1.0, 0.0, n) ** 2
    return x


def soft_attack(x, n):
    x = x.copy()
    x[:n] *= np.linspace(0.0, 1.0, n)
    return x


def fade_window(t, length):
    """1 at t=0 falling smoothly to exactly 0 at t=length."""
    return np.clip(1.0 - t / length, 0.0, 1.0) ** 2


def band(x, sr, lo, hi):
    """Crude band-pass with soft edges, done in the frequency domain."""
    bins = np.fft.rfft(x)
    f = np.fft.rfftfreq(len(x), 1.0 / sr)
    mask = np.ones_like(f)
    if lo:
        mask *= 1.0 / (1.0 + (lo / np.maximum(f, 1.0)) ** 4)
    if hi:
        mask *= 1.0 / (1.0 + (f / hi) ** 4)
    return np.fft.irfft(bins * mask, len(x))


def make_lead():
    """Soft 30% pulse with a slightly detuned twin; brief bright 'ping'."""
    loop = 3800                     # 120 cycles -> C-2 plays ~C4
    c1, c2 = 120, 121               # the twin beats slowly against it
    n = np.arange(2 * loop)
    t = n / SR_C2
    ping = fade_window(t, 0.09)
    x = np.zeros(len(n))
    for h in range(1, 14):
        a = np.sin(np.pi * h * 0.3) / h * np.exp(-(h - 1) / 3.5)
        bright = 1.0 + 1.5 * ping * (h - 1) / 12.0
        x += a * bright * np.sin(2 * np.pi * h * c1 * n / loop)
        if h <= 7:
            x += 0.3 * a * np.sin(2 * np.pi * h * c2 * n / loop + 0.7 * h)
    x *= 1.0 + 0.3 * ping
    x = soft_attack(x, 40)
    return x, loop, loop


def make_bass():
    """Plucked saw, darkening fast, then a steady mellow tail loop."""
    loop = 190                      # 3 cycles -> C-2 plays ~C3
    start = 190 * 20
    n = np.arange(start + loop)
    t = n / SR_C2
    pluck = np.clip(1.0 - t / 0.42, 0.0, 1.0) ** 3
    bright = 1.8 + 9.0 * pluck
    x = np.zeros(len(n))
    for h in range(1, 31):
        a = (1.0 / h) * np.exp(-(h - 1) / bright)
        if h == 1:
            a = a * 1.4
        x += a * np.sin(2 * np.pi * h * 3 * n / loop)
    x *= 0.45 + 0.55 * fade_window(t, 0.38)
    x = soft_attack(x, 20)
    return x, start, loop


def make_mallet():
    """Marimba-ish mallet for chords: partials 1, 4 and 10, one-shot."""
    f0 = 6.0 / 190.0                # same tuning as the lead
    n = np.arange(int(0.8 * SR_C2))
    t = n / SR_C2
    x = (1.00 * np.exp(-t / 0.32) * np.sin(2 * np.pi * f0 * n)
         + 0.10 * np.exp(-t / 0.15) * np.sin(2 * np.pi * 2 * f0 * n)
         + 0.30 * np.exp(-t / 0.05) * np.sin(2 * np.pi * 4 * f0 * n)
         + 0.06 * np.exp(-t / 0.012) * np.sin(2 * np.pi * 10 * f0 * n))
    x = soft_attack(x, 12)
    return ramp_to_zero(x, 600), 0, 0


def make_kick():
    n = np.arange(int(0.34 * SR_C3))
    t = n / SR_C3
    freq = 46.0 + 115.0 * np.exp(-t / 0.028)
    phase = 2 * np.pi * np.cumsum(freq) / SR_C3
    body = np.sin(phase) * np.exp(-t / 0.13)
    click = band(RNG.standard_normal(len(n)), SR_C3, 0, 3000) * np.exp(-t / 0.003)
    x = body + 0.15 * click
    x = np.tanh(1.6 * x) / np.tanh(1.6)
    return ramp_to_zero(soft_attack(x, 6), 400), 0, 0


def make_snare():
    n = np.arange(int(0.26 * SR_C3))
    t = n / SR_C3
    tone = (0.55 * np.sin(2 * np.pi * 190 * t) * np.exp(-t / 0.045)
            + 0.25 * np.sin(2 * np.pi * 325 * t) * np.exp(-t / 0.03))
    noise = band(RNG.standard_normal(len(n)), SR_C3, 900, 6000)
    noise = noise / np.abs(noise).max() * np.exp(-t / 0.065)
    x = tone + 0.75 * noise
    return ramp_to_zero(soft_attack(x, 8), 500), 0, 0


def make_hat(decay, length):
    n = np.arange(int(length * SR_B3))
    t = n / SR_B3
    x = band(RNG.standard_normal(len(n)), SR_B3, 6500, 11000)
    x = x / np.abs(x).max() * np.exp(-t / decay)
    return ramp_to_zero(soft_attack(x, 10), len(n) // 4), 0, 0


def make_tom():
    n = np.arange(int(0.4 * SR_C3))
    t = n / SR_C3
    freq = 105.0 + 55.0 * np.exp(-t / 0.06)
    phase = 2 * np.pi * np.cumsum(freq) / SR_C3
    x = np.sin(phase) * np.exp(-t / 0.17)
    x += 0.08 * band(RNG.standard_normal(len(n)), SR_C3, 300, 3000) * np.exp(-t / 0.02)
    return ramp_to_zero(soft_attack(x, 8), 600), 0, 0


# number, name, builder, default volume
INSTRUMENTS = [
    (1, "soft pulse lead", make_lead, 46),
    (2, "pluck bass", make_bass, 50),
    (3, "mallet chords", make_mallet, 30),
    (4, "kick", make_kick, 62),
    (5, "snare", make_snare, 40),
    (6, "closed hat", lambda: make_hat(0.018, 0.07), 24),
    (7, "open hat", lambda: make_hat(0.11, 0.35), 18),
    (8, "tom", make_tom, 40),
]
LEAD, BASS, MALLET, KICK, SNARE, HAT, OHAT, TOM = range(1, 9)


def to_int8(x):
    x = np.asarray(x, dtype=np.float64)
    x = x / np.abs(x).max() * 126.0
    s = np.round(x).astype(np.int8)
    if len(s) % 2:
        s = np.append(s, np.int8(0))
    return s


# ------------------------------------------------------------ composition
#
# 16 rows a bar, 4 bars a pattern, speed 6 / tempo 125 -> 125 BPM,
# one row per 16th note.
#
# Lead bars: "NOTE:ROWS" tokens, "r:ROWS" is a rest, a trailing "~"
# adds a gentle vibrato while the note is held.
# Chords: one symbol per bar, two symbols split the bar in half.
# Drums: one character per row:
#   K kick  S snare  s ghost snare  R snare roll (gets louder through the bar)
#   H hat  h soft hat  O open hat  T/M/L toms high/mid/low  . nothing

BEAT = "K.H.S.HhK.HKS.Hh"
BEAT_TURN = "K.H.S.HhK.HKSsSS"
BEAT_FILL = "K.H.S.HhK.S.SsSS"
BEAT_OUT = "K.H.S.HhK.SsS.O."
GROOVE = "K.HhS.HKK.HhS.O."
GROOVE_TURN = "K.HhS.HKK.HhS.SS"
GROOVE_FILL = "K.HhS.HKS.SsTTML"
AIR = "K...O...K...O..."
AIR_TURN = "K...O...K.h.h.hh"
STEP = "K.h.S.h.K.h.S.h."
STEP_UP = "K.h.S.h.K.S.K.SS"
ROLL = "R.R.R.R.RRRRRRRR"

PATTERNS = {
    # verse, first half: ends on the dominant
    "verse": dict(
        chords=["C", "Em", "F", "G"],
        lead=["G-2:2 C-3:2 E-3:4 D-3:2 C-3:2 D-3:4",
              "E-3:3 G-3:3 E-3:2 D-3:4 B-2:4",
              "C-3:2 A-2:2 C-3:2 F-3:4 E-3:2 D-3:2 C-3:2",
              "D-3:6~ B-2:2 G-2:4 r:4"],
        bass=["verse"] * 4,
        comp=["offbeat"] * 4,
        drums=[BEAT, BEAT, BEAT, BEAT_TURN]),

    # verse answer: climbs higher and comes home to C
    "verse2": dict(
        chords=["C", "Em", "F G", "C"],
        lead=["G-2:2 C-3:2 E-3:4 D-3:2 C-3:2 G-3:4",
              "G-3:3 E-3:3 G-3:2 A-3:4 G-3:4",
              "A-3:4 G-3:2 F-3:2 E-3:2 F-3:2 D-3:4",
              "C-3:8~ r:4 G-2:2 B-2:2"],
        bass=["verse"] * 4,
        comp=["offbeat"] * 4,
        drums=[BEAT, BEAT, BEAT, BEAT_FILL]),

    # chorus: lifts to F, same hook twice
    "chorus": dict(
        chords=["F", "G", "Em", "Am"],
        lead=["C-3:2 F-3:2 A-3:3 G-3:3 F-3:2 G-3:4",
              "B-2:2 D-3:2 G-3:3 F-3:3 E-3:2 D-3:4",
              "G-3:4 E-3:2 G-3:2 A-3:4 G-3:2 E-3:2",
              "A-3:6~ G-3:2 E-3:6 r:2"],
        bass=["octaves"] * 4,
        comp=["push"] * 4,
        drums=[GROOVE, GROOVE, GROOVE, GROOVE_TURN]),

    "chorus2": dict(
        chords=["F", "G", "Am F", "G"],
        lead=["C-3:2 F-3:2 A-3:3 G-3:3 F-3:2 G-3:4",
              "B-2:2 D-3:2 G-3:3 F-3:3 E-3:2 D-3:4",
              "C-3:2 E-3:2 A-3:4 A-3:2 G-3:2 F-3:4",
              "G-3:6~ F-3:2 E-3:2 D-3:2 r:4"],
        bass=["octaves", "octaves", "octaves", "drive"],
        comp=["push", "push", "push", "offbeat"],
        drums=[GROOVE, GROOVE, GROOVE, GROOVE_FILL]),

    # second verse ending: busier, drops into the bridge
    "verse3": dict(
        chords=["C", "Em", "F", "G"],
        lead=["G-2:2 C-3:2 E-3:2 G-3:2 E-3:2 D-3:2 C-3:2 D-3:2",
              "G-3:3 E-3:3 B-2:2 E-3:4 G-3:4",
              "A-3:2 G-3:2 F-3:2 C-3:2 F-3:4 A-3:4",
              "G-3:4 F-3:2 D-3:2 B-2:6~ r:2"],
        bass=["verse", "verse", "verse", "drive"],
        comp=["offbeat"] * 4,
        drums=[BEAT, BEAT, BEAT, BEAT_OUT]),

    # bridge: breakdown, drums thin out, chords ring as broken arpeggios
    "bridge": dict(
        chords=["Am", "F", "C", "G"],
        lead=["A-2:4 C-3:4 E-3:8~",
              "F-3:4 E-3:4 C-3:8~",
              "G-2:4 C-3:4 E-3:4 G-3:4",
              "G-3:8~ F-3:4 D-3:4"],
        bass=["hold"] * 4,
        comp=["broken"] * 4,
        drums=[AIR, AIR, AIR, AIR_TURN]),

    # bridge build: Bb and A pivot into D major
    "build": dict(
        chords=["Am", "F", "Bb", "A7"],
        lead=["A-2:4 C-3:4 E-3:4 A-3:4",
              "A-3:6 G-3:2 F-3:4 C-3:4",
              "D-3:4 F-3:4 A#3:6~ F-3:2",
              "A-3:8~ G-3:2 E-3:2 C#3:4"],
        bass=["quarters", "quarters", "drive", "drive"],
        comp=["broken", "broken", "offbeat", "hold"],
        drums=[STEP, STEP, STEP_UP, ROLL]),

    # outro: D, Bb, C, G walks the key back down for the loop
    "home": dict(
        chords=["D", "Bb", "C", "G"],
        lead=["D-3:4 F#3:2 A-3:2 F#3:4 D-3:4",
              "D-3:4 F-3:2 A#3:2 A-3:4 F-3:4",
              "E-3:4 G-3:2 A-3:2 G-3:4 E-3:4",
              "D-3:6~ B-2:2 G-2:4 r:4"],
        bass=["octaves", "octaves", "octaves", "verse"],
        comp=["push", "push", "push", "offbeat"],
        drums=[GROOVE, GROOVE, GROOVE, BEAT_FILL]),
}

# the last chorus goes up a whole step
PATTERNS["chorus_up"] = dict(PATTERNS["chorus"], transpose=2,
                             drums=[GROOVE, GROOVE, GROOVE, GROOVE_TURN])
PATTERNS["chorus2_up"] = dict(PATTERNS["chorus2"], transpose=2)

PATTERN_ORDER = ["verse", "verse2", "chorus", "chorus2", "verse3", "bridge",
                 "build", "chorus_up", "chorus2_up", "home"]
SONG = ["verse", "verse2", "chorus", "chorus2",
        "verse", "verse3", "bridge", "build",
        "chorus_up", "chorus2_up", "home"]

BASS_STYLES = {
    "verse": [("R", 3), ("R", 1), ("8", 2), ("R", 2), ("5", 3), ("5", 1), ("8", 2), ("R", 2)],
    "octaves": [("R", 2), ("8", 2)] * 4,
    "drive": [("R", 2)] * 8,
    "quarters": [("R", 3), ("r", 1), ("R", 3), ("r", 1), ("5", 3), ("r", 1), ("8", 3), ("r", 1)],
    "hold": [("R", 12), ("5", 2), ("8", 2)],
}

# chord channel: (row, rows, what) - "arp" plays the chord with 0xy,
# a number plays that chord tone (0 = lowest) as a plain note
COMP_STYLES = {
    "offbeat": [(2, 2, "arp"), (6, 2, "arp"), (10, 2, "arp"), (14, 2, "arp")],
    "push": [(0, 3, "arp"), (3, 3, "arp"), (6, 2, "arp"),
             (8, 3, "arp"), (11, 3, "arp"), (14, 2, "arp")],
    "broken": [(r * 2, 2, i) for r, i in enumerate([0, 1, 2, 3, 2, 1, 2, 1])],
    "hold": [(0, 8, "arp"), (8, 8, "arp")],
}

CHORD_SHAPES = {"": (0, 4, 7), "m": (0, 3, 7), "7": (0, 4, 10),
                "sus4": (0, 5, 7), "sus2": (0, 2, 7)}

DRUM_KIT = {   # char: (sample, note, volume or None for the default)
    "K": (KICK, "C-3", None),
    "S": (SNARE, "C-3", None),
    "s": (SNARE, "C-3", 16),
    "H": (HAT, "B-3", None),
    "h": (HAT, "B-3", 14),
    "O": (OHAT, "B-3", None),
    "T": (TOM, "G-3", None),
    "M": (TOM, "D-3", None),
    "L": (TOM, "A-2", None),
}

ROWS = 64
BAR = 16


def parse_chord(sym, transpose):
    root = sym[:2] if len(sym) > 1 and sym[1] in "#b" else sym[:1]
    quality = sym[len(root):]
    root = FLATS.get(root, root)
    pc = (NAMES.index(root if len(root) == 2 else root + "-") + transpose) % 12
    return pc, CHORD_SHAPES[quality]


def voice(chord, centre=note_index("G-2")):
    """Pick the inversion that sits closest to the centre pitch."""
    pc, shape = chord
    tones = [(pc + s) % 12 for s in shape]
    best = None
    for inv in range(3):
        order = tones[inv:] + tones[:inv]
        for octave in range(3):
            notes = [order[0] + 12 * octave]
            for tone in order[1:]:
                nxt = notes[-1] + (tone - notes[-1]) % 12
                notes.append(nxt)
            if notes[-1] - notes[0] > 15 or notes[-1] > 35:
                continue
            score = abs(sum(notes) / 3.0 - centre)
            if best is None or score < best[0]:
                best = (score, notes)
    return best[1]


def bar_chords(symbols, transpose):
    """Chord sounding at each row of a bar."""
    syms = symbols.split()
    per = BAR // len(syms)
    return [parse_chord(syms[r // per], transpose) for r in range(BAR)]


class Pattern:
    def __init__(self):
        # cells[row][channel] = [note, sample, effect, param]
        self.cells = [[[None, 0, 0, 0] for _ in range(4)] for _ in range(ROWS)]

    def note(self, row, ch, name, sample):
        cell = self.cells[row][ch]
        cell[0], cell[1] = name, sample

    def fx(self, row, ch, effect, param):
        cell = self.cells[row][ch]
        assert cell[2] == 0 and cell[3] == 0, (row, ch)
        cell[2], cell[3] = effect, param

    def free_fx(self, row, effect, param, prefer=(1, 3, 2, 0)):
        for ch in prefer:
            c = self.cells[row][ch]
            if c[2] == 0 and c[3] == 0:
                self.fx(row, ch, effect, param)
                return
        raise ValueError("no free effect slot on row %d" % row)

    def pack(self):
        out = bytearray()
        for row in self.cells:
            for name, sample, effect, param in row:
                period = PERIODS[note_index(name)] if name else 0
                out += bytes([(sample & 0xF0) | (period >> 8), period & 0xFF,
                              ((sample & 0x0F) << 4) | effect, param])
        return bytes(out)


def write_lead(pat, bars, transpose):
    row = 0
    for bar in bars:
        start = row
        for tok in bar.split():
            what, rows = tok.split(":")
            vib = rows.endswith("~")
            rows = int(rows.rstrip("~"))
            if what == "r":
                pat.fx(row, 0, 0xC, 0)
            else:
                idx = note_index(what) + transpose
                pat.note(row, 0, note_name(idx), LEAD)
                if vib:
                    depth = 1 if PERIODS[idx] < 300 else 2
                    for r in range(row + 2, row + rows):
                        pat.fx(r, 0, 0x4, 0x60 | depth)
            row += rows
        assert row - start == BAR, "lead bar is %d rows: %s" % (row - start, bar)


def write_bass(pat, chords, styles, transpose):
    for b, (symbols, style) in enumerate(zip(chords, styles)):
        per_row = bar_chords(symbols, transpose)
        row = 0
        for what, rows in BASS_STYLES[style]:
            r = b * BAR + row
            pc, shape = per_row[row]
            if what == "r":
                pat.fx(r, 1, 0xC, 0)
            else:
                idx = pc + {"R": 0, "8": 12, "5": 7, "3": shape[1]}[what]
                pat.note(r, 1, note_name(idx), BASS)
            row += rows
        assert row == BAR, style


def write_comp(pat, chords, styles, transpose):
    for b, (symbols, style) in enumerate(zip(chords, styles)):
        per_row = bar_chords(symbols, transpose)
        events = COMP_STYLES[style]
        starts = {row for row, _, _ in events}
        for row, rows, what in events:
            chord = per_row[row]
            notes = voice(chord)
            r0 = b * BAR + row
            if what == "arp":
                pat.note(r0, 2, note_name(notes[0]), MALLET)
                arp = ((notes[1] - notes[0]) << 4) | (notes[2] - notes[0])
                for r in range(r0, r0 + rows):
                    pat.fx(r, 2, 0x0, arp)
            else:
                tones = notes + [notes[0] + 12]
                pat.note(r0, 2, note_name(tones[what]), MALLET)
            end = row + rows
            if end < BAR and end not in starts:
                pat.fx(b * BAR + end, 2, 0xC, 0)
        # no chord on the downbeat: stop the previous bar's tail
        if 0 not in starts:
            pat.fx(b * BAR, 2, 0xC, 0)


def write_drums(pat, bars):
    for b, bar in enumerate(bars):
        assert len(bar) == BAR, bar
        for i, ch in enumerate(bar):
            if ch == ".":
                continue
            r = b * BAR + i
            if ch == "R":
                pat.note(r, 3, "C-3", SNARE)
                pat.fx(r, 3, 0xC, min(64, 14 + 3 * i))
                continue
            sample, name, vol = DRUM_KIT[ch]
            pat.note(r, 3, name, sample)
            if vol is not None:
                pat.fx(r, 3, 0xC, vol)


def build_pattern(desc):
    pat = Pattern()
    tr = desc.get("transpose", 0)
    write_lead(pat, desc["lead"], tr)
    write_bass(pat, desc["chords"], desc["bass"], tr)
    write_comp(pat, desc["chords"], desc["comp"], tr)
    write_drums(pat, desc["drums"])
    return pat


# ----------------------------------------------------------------- output

def build_module():
    pats = {name: build_pattern(PATTERNS[name]) for name in PATTERN_ORDER}
    # speed 6, tempo 125 at the top of the loop; jump home at the end
    first, last = pats[SONG[0]], pats[SONG[-1]]
    first.free_fx(0, 0xF, 6)
    first.free_fx(0, 0xF, 125)
    last.free_fx(ROWS - 1, 0xB, 0)

    header = bytearray(b"tumblast menu".ljust(20, b"\0"))
    bodies = []
    by_num = {num: (name, fn, vol) for num, name, fn, vol in INSTRUMENTS}
    for num in range(1, 32):
        if num not in by_num:
            header += b"\0" * 22 + struct.pack(">HBBHH", 0, 0, 0, 0, 1)
            continue
        name, fn, vol = by_num[num]
        data, loop_start, loop_len = fn()
        s = to_int8(data)
        if loop_len == 0:
            s[:2] = 0           # idle word for one-shots
        assert len(s) <= 0x1FFFE and loop_start % 2 == 0 and loop_len % 2 == 0
        header += name.encode().ljust(22, b"\0")[:22]
        header += struct.pack(">HBBHH", len(s) // 2, 0, vol,
                              loop_start // 2, max(1, loop_len // 2))
        bodies.append(s.tobytes())

    order = [PATTERN_ORDER.index(name) for name in SONG]
    header += bytes([len(order), 127])
    header += bytes(order + [0] * (128 - len(order)))
    header += b"M.K."
    assert len(header) == 1084

    mod = bytes(header) + b"".join(pats[n].pack() for n in PATTERN_ORDER)
    return mod + b"".join(bodies)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "mus", "menu.mod")
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    mod = build_module()
    with open(out, "wb") as f:
        f.write(mod)
    secs = len(SONG) * ROWS * 6 * 2.5 / 125
    print("wrote %s: %d bytes, %d orders, %d patterns, %.1f s a pass"
          % (out, len(mod), len(SONG), len(PATTERN_ORDER), secs))


if __name__ == "__main__":
    main()
