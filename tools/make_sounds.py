#!/usr/bin/python3
"""Synthesise the game's eight sound effects into snd/*.ogg.

The game plays every sample at a fixed absolute rate, factor x 44100 Hz,
whatever rate the file says. Each sound is therefore made at the rate it
is played at and the file is written at that same rate, so it sounds the
same in a media player as in the game.

    /usr/bin/python3 tools/make_sounds.py [--out DIR] [--wav DIR]

Needs numpy and oggenc (vorbis-tools).
"""

import argparse
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

MIX_RATE = 44100
QUALITY = "6"                # oggenc quality


# ---------------------------------------------------------------- helpers

def timeline(rate, seconds):
    return np.arange(int(round(rate * seconds))) / float(rate)


def phase_of(freq, rate):
    """Running phase (radians) of a frequency curve given per sample."""
    return 2 * np.pi * np.cumsum(np.asarray(freq, float)) / rate


def additive(phase, freq, rate, harmonics, amps):
    """Sum of harmonics of a running phase, each dropped smoothly as it
    nears the Nyquist limit so that sweeps do not alias."""
    nyq = rate / 2.0
    out = np.zeros_like(phase)
    for k, a in zip(harmonics, amps):
        fk = freq * k
        keep = np.clip((0.9 * nyq - fk) / (0.1 * nyq), 0.0, 1.0)
        out += a * keep * np.sin(k * phase)
    return out


def saw(phase, freq, rate, count=60):
    ks = np.arange(1, count + 1)
    return additive(phase, freq, rate, ks, 1.0 / ks)


def square(phase, freq, rate, count=60):
    ks = np.arange(1, count + 1, 2)
    return additive(phase, freq, rate, ks, 1.0 / ks)


def lowpass(x, cutoff, rate, q=0.707):
    """Two-pole low-pass (RBJ biquad) with a cutoff that may vary per sample."""
    cutoff = np.broadcast_to(np.asarray(cutoff, float), x.shape)
    y = np.zeros_like(x)
    x1 = x2 = y1 = y2 = 0.0
    for n in range(len(x)):
        w = 2 * np.pi * min(cutoff[n], rate * 0.45) / rate
        cw, alpha = np.cos(w), np.sin(w) / (2 * q)
        a0 = 1 + alpha
        b1 = (1 - cw) / a0
        b0 = b2 = b1 / 2
        a1, a2 = -2 * cw / a0, (1 - alpha) / a0
        yn = b0 * x[n] + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2
        x2, x1, y2, y1 = x1, x[n], y1, yn
        y[n] = yn
    return y


def highpass1(x, cutoff, rate):
    """One-pole high-pass, to take out DC and rumble below cutoff."""
    a = np.exp(-2 * np.pi * cutoff / rate)
    y = np.zeros_like(x)
    prev_x = prev_y = 0.0
    for n in range(len(x)):
        prev_y = a * (prev_y + x[n] - prev_x)
        prev_x = x[n]
        y[n] = prev_y
    return y


def env_attack_decay(t, attack, tau):
    """Linear-ish attack, exponential decay."""
    rise = np.clip(t / attack, 0, 1) if attack > 0 else np.ones_like(t)
    rise = np.sin(rise * np.pi / 2) ** 2
    return rise * np.exp(-np.maximum(t - attack, 0) / tau)


def fades(x, rate, fade_in, fade_out):
    """Raised-cosine fade at both ends so the sample starts and stops at 0."""
    x = x.copy()
    n_in, n_out = int(rate * fade_in), int(rate * fade_out)
    if n_in:
        x[:n_in] *= np.sin(np.linspace(0, np.pi / 2, n_in)) ** 2
    if n_out:
        x[-n_out:] *= np.cos(np.linspace(0, np.pi / 2, n_out)) ** 2
    x[0] = x[-1] = 0.0
    return x


def finish(x, rate, fade_in=0.002, fade_out=0.02):
    x = x - np.mean(x)
    x = fades(x, rate, fade_in, fade_out)
    return x / np.max(np.abs(x))


# ---------------------------------------------------------------- sounds
# Each returns (samples, rate); rate = the game's factor x 44100.

def boom(rng, factor=0.2):
    rate = int(factor * MIX_RATE)
    t = timeline(rate, 1.1)
    # Low thump falling in pitch.
    f = 38 + 90 * np.exp(-t / 0.09)
    thump = np.sin(phase_of(f, rate)) * env_attack_decay(t, 0.004, 0.22)
    # Noise body that darkens as it dies away.
    noise = rng.standard_normal(len(t))
    body = lowpass(noise, 250 + 2600 * np.exp(-t / 0.12), rate, 0.9)
    body *= env_attack_decay(t, 0.006, 0.28)
    # Slow rumbling tail.
    rumble = lowpass(rng.standard_normal(len(t)), 180, rate, 1.2)
    rumble *= env_attack_decay(t, 0.05, 0.45) * 0.9
    # Soft puff on the attack.
    puff = lowpass(noise, 1800, rate) * env_attack_decay(t, 0.002, 0.025)
    x = 1.0 * thump + 0.9 * body / np.std(body[:rate // 5]) * 0.35 \
        + rumble / np.std(rumble) * 0.12 + 0.4 * puff / np.std(puff[:200])
    x = np.tanh(1.6 * x) / np.tanh(1.6)
    x = highpass1(x, 25, rate)
    return finish(x, rate, 0.002, 0.15), rate


def shoot(rng, factor=0.2):
    rate = int(factor * MIX_RATE)
    t = timeline(rate, 0.32)
    # "Thoomp": a sine dropping fast from a high pop to a low body.
    f = 55 + 230 * np.exp(-t / 0.025)
    body = np.sin(phase_of(f, rate)) * env_attack_decay(t, 0.003, 0.075)
    # Short blast of dark noise.
    blast = lowpass(rng.standard_normal(len(t)), 600 + 2500 * np.exp(-t / 0.02), rate)
    blast *= env_attack_decay(t, 0.001, 0.03)
    blast /= np.max(np.abs(blast))
    # Little airy tail.
    tail = lowpass(rng.standard_normal(len(t)), 400, rate) * env_attack_decay(t, 0.02, 0.08)
    tail /= np.max(np.abs(tail))
    x = body + 0.45 * blast + 0.12 * tail
    x = np.tanh(2.0 * x) / np.tanh(2.0)
    x = highpass1(x, 30, rate)
    return finish(x, rate, 0.001, 0.05), rate


def shield(rng, factor=0.5):
    rate = int(factor * MIX_RATE)
    t = timeline(rate, 0.55)
    # Rising "bwow": detuned band-limited saws swept up an octave and a half.
    rise = 1 - np.exp(-t / 0.12)
    base = 180 * 2 ** (1.6 * rise)
    x = np.zeros_like(t)
    for detune, ph in zip((0.996, 1.004), rng.uniform(0, 2 * np.pi, 2)):
        fq = base * detune
        x += saw(phase_of(fq, rate) + ph, fq, rate, 40)
    # Filter opens with the sweep, giving the "wow".
    x = lowpass(x, 500 + 2500 * rise, rate, 1.2)
    x /= np.max(np.abs(x))
    # Shimmer: fast tremolo plus a sparkle of high partials.
    shimmer = 1 + 0.3 * np.sin(2 * np.pi * 23 * t)
    sparkle = np.zeros_like(t)
    for k, ph in zip((6, 8, 11), rng.uniform(0, 2 * np.pi, 3)):
        fk = base * k
        sparkle += np.sin(phase_of(fk, rate) + ph) * (0.5 + 0.5 * np.sin(2 * np.pi * (17 + k) * t + ph))
    sparkle *= 0.08 * rise
    # Swell in, hold, then die away.
    amp = np.clip(t / 0.05, 0, 1) * np.exp(-np.maximum(t - 0.15, 0) / 0.16)
    x = (x * shimmer + sparkle) * amp
    return finish(x, rate, 0.004, 0.04), rate


def shield_bounce(rng, factor=0.5):
    rate = int(factor * MIX_RATE)
    t = timeline(rate, 0.32)
    # "Boing": a bright tone that drops into place and wobbles.
    f = 950 * (1 + 0.45 * np.exp(-t / 0.015)) * (1 + 0.06 * np.sin(2 * np.pi * 16 * t) * np.exp(-t / 0.12))
    ph = phase_of(f, rate)
    tone = (np.sin(ph) + 0.25 * np.sin(2 * ph)) * env_attack_decay(t, 0.002, 0.09)
    # Metallic "ping" partial on top, short.
    ping = np.sin(2.76 * ph) * env_attack_decay(t, 0.001, 0.03) * 0.35
    # Tiny tick of the impact.
    tick = lowpass(rng.standard_normal(len(t)), 5000, rate) * env_attack_decay(t, 0.0005, 0.004)
    tick *= 0.3 / np.max(np.abs(tick))
    x = tone + ping + tick
    return finish(x, rate, 0.001, 0.04), rate


def menu_move(rng, factor=0.5):
    rate = int(factor * MIX_RATE)
    t = timeline(rate, 0.06)
    f = 820 + 180 * (1 - np.exp(-t / 0.01))
    ph = phase_of(f, rate)
    x = (np.sin(ph) + 0.15 * np.sin(2 * ph)) * env_attack_decay(t, 0.003, 0.014)
    return finish(x, rate, 0.001, 0.01), rate


def chime_note(t, start, freq, tau, rate):
    """A soft bell-like note with a few harmonics, starting at start."""
    tt = np.maximum(t - start, 0)
    on = t >= start
    x = np.zeros_like(t)
    for k, a, d in ((1, 1.0, 1.0), (2, 0.3, 0.5), (3, 0.12, 0.3), (4.2, 0.05, 0.2)):
        if freq * k < rate * 0.45:
            x += a * np.sin(2 * np.pi * freq * k * tt) * np.exp(-tt / (tau * d))
    return x * on * np.clip(tt / 0.003, 0, 1)


def menu_select(rng, factor=0.5):
    rate = int(factor * MIX_RATE)
    t = timeline(rate, 0.26)
    # Two rising notes, a fifth apart.
    x = 0.8 * chime_note(t, 0.0, 1046.5, 0.06, rate) + chime_note(t, 0.06, 1568.0, 0.09, rate)
    return finish(x, rate, 0.001, 0.04), rate


def time_ding(rng, factor=0.5):
    rate = int(factor * MIX_RATE)
    t = timeline(rate, 0.7)
    # Small bell: slightly inharmonic partials, the high ones dying first.
    f0 = 1397.0
    x = np.zeros_like(t)
    for ratio, amp, tau in ((1.0, 1.0, 0.30), (2.0, 0.35, 0.16), (2.76, 0.25, 0.10),
                            (5.40, 0.10, 0.04), (0.5, 0.12, 0.25)):
        x += amp * np.sin(2 * np.pi * f0 * ratio * t) * np.exp(-t / tau)
    # A slightly detuned twin of the main partial gives the bell its warble.
    x += 0.3 * np.sin(2 * np.pi * (f0 + 3.0) * t) * np.exp(-t / 0.30)
    strike = lowpass(rng.standard_normal(len(t)), 6000, rate) * env_attack_decay(t, 0.0005, 0.003)
    x += 0.15 * strike / np.max(np.abs(strike))
    return finish(x, rate, 0.001, 0.08), rate


def time_buzz(rng, factor=0.4):
    rate = int(factor * MIX_RATE)
    t = timeline(rate, 0.8)
    # Game-show buzzer: two slightly detuned square waves over a sub tone,
    # sagging in pitch at the end.
    sag = 1 - 0.12 * np.clip((t - 0.45) / 0.35, 0, 1) ** 2
    x = np.zeros_like(t)
    for f0 in (146.0, 147.2):
        fq = f0 * sag
        x += square(phase_of(fq, rate), fq, rate, 40)
    x += 0.5 * np.sin(phase_of(73.0 * sag, rate))
    # Round off the top so it is firm rather than harsh.
    x = lowpass(x, 1600, rate, 0.8)
    x *= 1 + 0.12 * np.sin(2 * np.pi * 11 * t)
    amp = np.clip(t / 0.015, 0, 1) * np.clip((0.8 - t) / 0.12, 0, 1)
    x = np.tanh(0.8 * x / np.max(np.abs(x))) * amp
    return finish(x, rate, 0.003, 0.03), rate


# In sample-number order: name, synthesiser, peak level in dBFS.
SOUNDS = [
    ("boom", boom, -1.0),
    ("shoot", shoot, -1.0),
    ("shield", shield, -1.0),
    ("shield_bounce", shield_bounce, -1.0),
    ("menu_move", menu_move, -1.0),
    ("menu_select", menu_select, -1.0),
    ("time_ding", time_ding, -1.0),
    ("time_buzz", time_buzz, -1.0),
]


# ---------------------------------------------------------------- output

def write_wav(path, x, rate):
    pcm = np.round(np.clip(x, -1, 1) * 32767).astype("<i2")
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(pcm.tobytes())


def encode(wav, ogg, name, serial):
    subprocess.run(["oggenc", "-Q", "-q", QUALITY, "--serial", str(serial),
                    "-t", name, "-o", ogg, wav], check=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "snd"))
    ap.add_argument("--wav", help="also keep the WAV files in this folder")
    ap.add_argument("only", nargs="*", help="names of sounds to make (default all)")
    args = ap.parse_args()

    os.makedirs(args.out, exist_ok=True)
    if args.wav:
        os.makedirs(args.wav, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for number, (name, make, peak_db) in enumerate(SOUNDS):
            if args.only and name not in args.only:
                continue
            rng = np.random.default_rng(1000 + number)
            x, rate = make(rng)
            x *= 10 ** (peak_db / 20)
            wav = os.path.join(args.wav or tmp, name + ".wav")
            write_wav(wav, x, rate)
            encode(wav, os.path.join(args.out, name + ".ogg"), name, 7000 + number)
            print("%-14s %5d Hz  %.3f s  peak %.1f dBFS"
                  % (name, rate, len(x) / rate, 20 * np.log10(np.max(np.abs(x)))))


if __name__ == "__main__":
    main()
