#!/usr/bin/python3
"""Draw every picture the game loads, and write misc/themes.ini.

Run from the repo root with Debian's Python:

    /usr/bin/python3 tools/make_pictures.py [--sheet FILE.png]

Needs python3-pil, python3-numpy, fonts-cherrybomb and fonts-comfortaa.
Output is deterministic: every picture draws from its own fixed seed.

Conventions (how the game loads each picture):
- masked pictures are 24-bit TGA; pure magenta (255, 0, 255) is see-through;
- pictures with their own alpha are 32-bit TGA;
- opaque pictures are 24-bit TGA (the theme background is a JPEG);
- tinted pictures (tank parts, shield, smoke) are drawn in light greys so the
  tint carries the colour.
"""

import argparse
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

FONT_TITLE = "/usr/share/fonts/opentype/cherrybomb/CherryBomb-Regular.otf"
FONT_TEXT = "/usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf"

MAGENTA = (255, 0, 255)
SKY = (55, 157, 255)          # theme sky colour = top row of the background
SS = 4                        # supersampling factor for drawn (PIL) pictures


# ---------------------------------------------------------------- helpers

def font(path, size):
    if not os.path.exists(path):
        sys.exit("make_pictures: font %s is missing (apt-get install %s)" % (
            path, "fonts-cherrybomb" if "cherry" in path.lower() else "fonts-comfortaa"))
    return ImageFont.truetype(path, size)


def grid(w, h):
    """Pixel-centre coordinates (x, y), each of shape (h, w)."""
    y, x = np.mgrid[0:h, 0:w].astype(float) + 0.5
    return x, y


def smoothstep(a, b, v):
    t = np.clip((v - a) / (b - a), 0.0, 1.0)
    return t * t * (3 - 2 * t)


def ramp(v, stops):
    """Colour ramp: stops is [(position, (r, g, b)), ...] with 0..1 colours."""
    pos = [p for p, _ in stops]
    return np.stack([np.interp(v, pos, [c[i] for _, c in stops]) for i in range(3)], -1)


def rgba_image(rgb, alpha):
    a = np.clip(alpha, 0, 1)[..., None]
    data = np.concatenate([np.clip(rgb, 0, 1), a], -1)
    return Image.fromarray(np.round(data * 255).astype(np.uint8), "RGBA")


def rgb_image(rgb):
    return Image.fromarray(np.round(np.clip(rgb, 0, 1) * 255).astype(np.uint8), "RGB")


def masked_image(rgb, mask):
    """24-bit picture; pixels outside mask become magenta."""
    out = np.round(np.clip(rgb, 0, 1) * 255).astype(np.uint8)
    out[~mask] = MAGENTA
    return Image.fromarray(out, "RGB")


def neighbours(mask, diagonal, off_picture=False):
    """Pixels that have a neighbour in mask."""
    h, w = mask.shape
    p = np.pad(mask, 1, constant_values=off_picture)
    out = np.zeros_like(mask)
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            if (dx or dy) and (diagonal or not (dx and dy)):
                out |= p[1 + dy:1 + dy + h, 1 + dx:1 + dx + w]
    return out


def inner_edge(mask):
    """Pixels of mask that touch the outside along a side."""
    return mask & neighbours(~mask, False, True)


def pixel_map(rows, palette):
    """Pixel art from strings: '.' is see-through, other characters grey levels."""
    h, w = len(rows), len(rows[0])
    assert all(len(r) == w for r in rows), "ragged pixel map"
    rgb = np.zeros((h, w, 3))
    mask = np.zeros((h, w), bool)
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch != ".":
                rgb[y, x] = palette[ch]
                mask[y, x] = True
    return rgb, mask


def periodic_noise(rng, h, w, power):
    """Tileable noise, zero mean and unit deviation, 1/f^power spectrum."""
    fy = np.fft.fftfreq(h)[:, None]
    fx = np.fft.fftfreq(w)[None, :]
    f = np.hypot(fx, fy)
    f[0, 0] = 1.0
    n = np.real(np.fft.ifft2(np.fft.fft2(rng.standard_normal((h, w))) / f ** power))
    return (n - n.mean()) / n.std()


def blob(rng, size, lobes, spread, sigma):
    """Soft irregular blob centred in a size x size square, peak 1."""
    x, y = grid(size, size)
    c = size / 2
    d = np.zeros((size, size))
    for _ in range(lobes):
        ang, rad = rng.uniform(0, 2 * np.pi), rng.uniform(0, spread)
        s = rng.uniform(*sigma)
        cx, cy = c + rad * np.cos(ang), c + rad * np.sin(ang)
        d += np.exp(-((x - cx) ** 2 + (y - cy) ** 2) / (2 * s * s))
    return d / d.max()


def downsample(arr, w, h):
    """Box-filter an RGBA float array from SS size, alpha-weighted."""
    a = arr[..., 3:4]
    pre = np.concatenate([arr[..., :3] * a, a], -1).reshape(h, SS, w, SS, 4).mean((1, 3))
    al = pre[..., 3:4]
    return np.concatenate([pre[..., :3] / np.maximum(al, 1e-6), al], -1)


def supersampled(w, h, draw, mode="RGBA", background=(0, 0, 0, 0)):
    """Let draw(img, s) paint at SS times the size, then box-filter down."""
    big = Image.new(mode, (w * SS, h * SS), background)
    draw(big, SS)
    if mode == "RGBA":
        out = downsample(float_image(big), w, h)
        return rgba_image(out[..., :3], out[..., 3])
    return big.resize((w, h), Image.BOX)


def over(top, bottom):
    """Alpha-composite RGBA float arrays (0..1)."""
    ta, ba = top[..., 3:4], bottom[..., 3:4]
    a = ta + ba * (1 - ta)
    rgb = (top[..., :3] * ta + bottom[..., :3] * ba * (1 - ta)) / np.maximum(a, 1e-6)
    return np.concatenate([rgb, a], -1)


def layer(mask, colour):
    """RGBA float layer: colour (3 values or an (h, w, 3) array) under an L mask."""
    m = np.asarray(mask, float) / 255
    c = np.broadcast_to(np.asarray(colour, float), m.shape + (3,))
    return np.concatenate([c, m[..., None]], -1)


def float_image(img):
    return np.asarray(img, float) / 255


# ---------------------------------------------------------------- tank

GREYS = {"o": 0.29, "d": 0.53, "m": 0.72, "l": 0.84, "w": 0.93, "h": 1.0}


def tank_body():
    # 32x16, anchor at the centre (between rows 7 and 8). The 24-pixel hull
    # (columns 4-27) fills rows 7-13 and the 10-pixel turret rows 4-7; the
    # last track row, 6 pixels below the centre, lies on the ground line.
    rows = [
        "................................",
        "................................",
        "................................",
        "................................",
        "............oooooooo............",
        "...........ohhwwwwwlo...........",
        "...........ohwwwwwllo...........",
        ".....ooooooowwwwwlllooooooo.....",
        "....ohhwwwwwwwwwwwwwwwwwwwlo....",
        "....ohllllllllllllllllllllmo....",
        "....ommmmmmmmmmmmmmmmmmmmmdo....",
        "....oooooooooooooooooooooooo....",
        "....odlldlldlldlldlldlldlldo....",
        ".....ommdmmdmmdmmdmmdmmdmmo.....",
        "......oooooooooooooooooooo......",
        "................................",
    ]
    rgb, mask = pixel_map(rows, {k: (v, v, v) for k, v in GREYS.items()})
    return masked_image(rgb, mask)


def tank_gun():
    # 4x16 opaque barrel pointing up; its anchor is the middle of the bottom
    # edge (the tank's centre), so 12 pixels stick out above the turret.
    col = np.array([0.60, 0.95, 0.88, 0.52])
    shade = np.tile(col, (16, 1))
    shade[0:2] *= 0.80            # muzzle band
    shade[2] = np.minimum(shade[2] * 1.1, 1)
    return rgb_image(np.repeat(shade[..., None], 3, -1))


def tank_crosshair():
    # 15x15 so that it lands on whole pixels (drawn at a pixel centre).
    x, y = grid(15, 15)
    r = np.hypot(x - 7.5, y - 7.5)
    ring = np.abs(r - 5.0) < 0.7
    cross = ((np.abs(x - 7.5) < 0.5) & ((y < 4) | (y > 11))) | \
            ((np.abs(y - 7.5) < 0.5) & ((x < 4) | (x > 11)))
    white = ring | cross
    outline = neighbours(white, True) & ~white
    rgb = np.where(white[..., None], 1.0, GREYS["o"]) * np.ones(3)
    return masked_image(rgb, white | outline)


def shield():
    # 32x32 bubble, radius 13.5 (the shield's hit disc), drawn white so the
    # tank's light colour tints it; the tint's alpha fades it in and out.
    x, y = grid(32, 32)
    r = np.hypot(x - 16, y - 16)
    inside = np.clip(13.5 - r + 0.5, 0, 1)
    rim = smoothstep(9.5, 13.0, r)
    glint = np.exp(-(((x - 11.0) / 2.6) ** 2 + ((y - 10.0) / 1.6) ** 2))
    alpha = inside * np.clip(0.22 + 0.75 * rim ** 2 + 0.75 * glint, 0, 1)
    alpha += 0.25 * np.exp(-((r - 14.0) / 0.9) ** 2) * (r > 13.5)   # faint halo
    rgb = np.ones((32, 32, 3)) * (0.86 + 0.14 * np.maximum(rim, glint))[..., None]
    return rgba_image(rgb, alpha)


# ---------------------------------------------------------------- shells

def bullet():
    # 8x8 dark steel ball, anchor at the centre; drawn untinted.
    x, y = grid(8, 8)
    dx, dy = (x - 4) / 3.3, (y - 4) / 3.3
    inside = dx * dx + dy * dy <= 1
    nz = np.sqrt(np.clip(1 - dx * dx - dy * dy, 0, 1))
    light = np.clip(-0.55 * dx - 0.6 * dy + 0.6 * nz, 0, 1)
    rgb = ramp(light, [(0, (0.16, 0.17, 0.22)), (0.6, (0.40, 0.42, 0.50)),
                       (0.95, (0.85, 0.87, 0.92)), (1, (1, 1, 1))])
    return masked_image(rgb, inside)


def marker():
    # 12x10 arrow shown at the top edge while a shell is above the screen;
    # anchor at the middle of the top edge.
    w, h = 12, 10
    mask = np.zeros((h, w), bool)
    for r in range(6):
        mask[r, 5 - r:7 + r] = True
    mask[6:, 4:8] = True
    x, y = grid(w, h)
    rgb = ramp(y / h, [(0, (1, 0.93, 0.3)), (1, (1, 0.45, 0.05))])
    rgb[inner_edge(mask)] = (0.45, 0.1, 0.0)
    return masked_image(rgb, mask)


def smoke():
    # 32x32 soft puff, drawn at 0.15 to 0.55 scale, white-tinted, rotated.
    rng = np.random.default_rng(7)
    x, y = grid(32, 32)
    d = blob(rng, 32, 7, 5.0, (3.5, 5.0))
    r = np.hypot(x - 16, y - 16)
    alpha = smoothstep(0.12, 0.5, d) * np.clip((15.5 - r) / 3, 0, 1) * 0.95
    shade = 0.80 + 0.2 * smoothstep(-12, 10, (16 - x) + (16 - y)) + 0.05 * d
    return rgba_image(np.repeat(np.clip(shade, 0, 1)[..., None], 3, -1), alpha)


# ---------------------------------------------------------------- explosions

def explosion_circle():
    # 64 across: at scale radius/32 it covers exactly the blast radius.
    x, y = grid(64, 64)
    t = np.hypot(x - 32, y - 32) / 32
    alpha = (0.55 + 0.45 * t ** 3) * np.clip((1 - t) * 32 / 2.0, 0, 1)
    rgb = ramp(t, [(0, (1, 1, 0.90)), (0.6, (1, 0.93, 0.65)), (1, (1, 0.72, 0.35))])
    return rgba_image(rgb, alpha)


def explosion_flame():
    # 32x32 fire puff, spun and scaled by the explosion; its edge fades out
    # well inside the square so rotation shows no corners.
    rng = np.random.default_rng(11)
    x, y = grid(32, 32)
    d = blob(rng, 32, 7, 6.5, (3.2, 4.8))
    r = np.hypot(x - 16, y - 16)
    alpha = np.clip(d * 1.5 - 0.15, 0, 1) ** 0.8 * np.clip((15.5 - r) / 3, 0, 1)
    rgb = ramp(d, [(0, (0.85, 0.18, 0.02)), (0.4, (1, 0.42, 0.04)),
                   (0.75, (1, 0.7, 0.15)), (1, (1, 0.92, 0.6))])
    return rgba_image(rgb, alpha)


# ---------------------------------------------------------------- terrain

def soil_texture():
    # 128x128, tiles across and up. The terrain maps the picture's top row to
    # the bottom of the screen, so it is drawn the right way up and flipped.
    rng = np.random.default_rng(21)
    n = 128
    base = periodic_noise(rng, n, n, 1.2)
    fine = periodic_noise(rng, n, n, 0.3)
    v = 0.06 * base + 0.03 * fine
    rgb = np.array([0.66, 0.45, 0.26]) * (1 + v)[..., None]
    x, y = grid(n, n)
    for _ in range(46):          # pebbles, wrapped around the edges
        cx, cy = rng.uniform(0, n, 2)
        rx, ry = rng.uniform(1.4, 3.6), rng.uniform(1.1, 2.6)
        tone = rng.uniform(0.55, 0.85)
        tint = np.array([1.0, 0.95, 0.88]) * tone
        dx = (x - cx + n / 2) % n - n / 2
        dy = (y - cy + n / 2) % n - n / 2
        q = (dx / rx) ** 2 + (dy / ry) ** 2
        cover = np.clip((1 - q) * min(rx, ry), 0, 1)
        lit = np.clip(0.75 - 0.35 * dy / ry - 0.15 * dx / rx, 0.4, 1.15)
        rgb = rgb * (1 - cover[..., None]) + (tint * lit[..., None]) * cover[..., None]
        under = np.clip((1 - ((dx / rx) ** 2 + ((dy - 1) / ry) ** 2)) * 2, 0, 1) * (1 - cover)
        rgb *= (1 - 0.25 * under)[..., None]      # shadow below each pebble
    specks = rng.random((n, n)) < 0.03
    rgb[specks] *= 0.72
    return rgb_image(rgb[::-1])


def grass_texture():
    # 32x16 masked band, repeated every 32 pixels across. The game stretches
    # the picture over a band from 3 pixels below to 7 above the ground line
    # with its top row at the bottom, so it is drawn blades-up and flipped.
    rng = np.random.default_rng(31)
    w, h = 32, 16
    mask = np.zeros((h, w), bool)
    turf = 8                             # first solid row; the ground line is near row 11
    tops = turf - rng.integers(1, 8, w)  # blade tips
    for x in range(w):
        mask[tops[x]:, x] = True
        mask[h - 1, x] = rng.random() < 0.7          # ragged lower edge
    for x in range(w):                   # a few tall blades
        if rng.random() < 0.25:
            mask[max(tops[x] - 2, 0):, x] = True
    y = np.arange(h)[:, None] + np.zeros((1, w))
    tip = np.clip((y - tops[None, :]) / 6, 0, 1)
    rgb = ramp(np.clip(y / h, 0, 1), [(0, (0.72, 1, 0.42)), (0.5, (0.42, 0.86, 0.25)),
                                      (1, (0.22, 0.55, 0.14))])
    rgb *= (1.08 - 0.1 * tip)[..., None]
    rgb[:, 1::3] *= 0.88                 # blade-to-blade variation
    return masked_image(rgb[::-1], mask[::-1])


# ---------------------------------------------------------------- target

def target():
    # 12x21: the 11x13 board (columns 1-11, rows 3-15) is the target's box
    # around its anchor, the centre; the post below reaches the ground,
    # 10 pixels under the centre.
    w, h = 12, 21
    x, y = grid(w, h)
    q = np.hypot((x - 6.5) / 5.5, (y - 9.5) / 6.5)
    board = q <= 1.0
    red = (0.9, 0.12, 0.1)
    rgb = np.ones((h, w, 3))
    rgb[q > 0.72] = red
    rgb[(q > 0.22) & (q <= 0.5)] = red
    rgb[q <= 0.22] = (1, 0.85, 0.1)
    rgb[inner_edge(board)] = (0.45, 0.05, 0.05)
    post = np.zeros((h, w), bool)
    post[15:20, 5:8] = True
    post[20, 3:10] = True
    post &= ~board
    rgb[post] = (0.55, 0.36, 0.18)
    rgb[post & (x < 6)] = (0.7, 0.5, 0.28)
    rgb[post & (x > 7)] = (0.38, 0.24, 0.12)
    rgb[20, 3:10] = (0.36, 0.23, 0.11)
    return masked_image(rgb, board | post)


# ---------------------------------------------------------------- theme

def background():
    # 800x600: sky that starts at the theme's sky colour and pales towards a
    # horizon of soft, distant hills; the game draws its ground over the
    # lower part.
    w, h = 800, 600
    x, y = grid(w, h)
    sky = np.array(SKY) / 255
    rgb = ramp(np.clip(y / 430, 0, 1) ** 1.3, [(0, sky), (1, (0.78, 0.91, 1.0))])
    # sun with a warm halo
    d = np.hypot(x - 655, y - 95)
    rgb += 0.3 * np.exp(-np.maximum(d - 30, 0) / 32)[..., None] * np.array([1, 0.93, 0.6])
    disc = np.clip(31 - d, 0, 1)[..., None]
    rgb = rgb * (1 - disc) + disc * np.array([1, 0.97, 0.72])
    rgb = np.clip(rgb, 0, 1)

    def hills(base, waves, colour, top_light, haze):
        ridge = base + sum(a * np.sin(x[0] * f + p) for a, f, p in waves)
        depth = y - ridge[None, :]
        cover = np.clip(depth + 0.5, 0, 1)[..., None]
        shade = np.array(colour) * (1 + top_light * np.exp(-np.maximum(depth, 0) / 10))[..., None]
        shade = shade * (1 - 0.12 * np.clip(depth / 150, 0, 1))[..., None]
        shade = shade * (1 - haze) + np.array([0.78, 0.91, 1.0]) * haze
        return rgb * (1 - cover) + shade * cover

    rgb = hills(352, [(16, 0.0071, 0.4), (9, 0.0163, 2.1), (4, 0.041, 0.7)],
                (0.55, 0.78, 0.55), 0.10, 0.35)
    rgb = hills(402, [(20, 0.0089, 1.9), (11, 0.0217, 0.2), (3, 0.057, 1.3)],
                (0.45, 0.74, 0.38), 0.12, 0.12)
    rgb = hills(458, [(14, 0.0061, 3.0), (8, 0.0143, 0.9)], (0.38, 0.66, 0.31), 0.12, 0.0)
    return rgb_image(rgb)


def cloud(seed, w, h, low, high):
    # cartoon cloud: a row of low bumps on a flat bottom and big bumps on
    # top; white with a blue-grey underside, 4 see-through pixels all round.
    rng = np.random.default_rng(seed)
    x, y = grid(w, h)
    top, bottom, left, right = 4.0, h - 4.0, 4.0, w - 4.0
    tall = bottom - top
    circles = []
    r1 = 0.42 * tall
    for cx in np.linspace(left + r1, right - r1, low):
        r = r1 * rng.uniform(0.75, 1.0)
        cx = np.clip(cx + rng.uniform(-0.2, 0.2) * r, left + r, right - r)
        circles.append((cx, bottom - r, r))
    for i in range(high):
        r = tall * rng.uniform(0.40, 0.48)
        span = (right - left) - 2 * r - 0.16 * w
        cx = left + r + 0.08 * w + span * (i + rng.uniform(0.3, 0.7)) / high
        circles.append((np.clip(cx, left + r, right - r), top + r + rng.uniform(0, 0.08) * tall, r))
    sd = np.min([np.hypot(x - cx, y - cy) - r for cx, cy, r in circles], 0)
    rb = 0.26 * tall                      # capsule along the bottom
    along = np.clip(x, left + rb, right - rb)
    sd = np.minimum(sd, np.hypot(x - along, y - (bottom - rb)) - rb)
    sd = np.maximum(sd, y - bottom)
    alpha = np.clip(0.5 - sd / 1.2, 0, 1) * 0.96
    under = smoothstep(bottom - 0.45 * tall, bottom, y)
    rgb = ramp(under, [(0, (1, 1, 1)), (1, (0.80, 0.87, 0.97))])
    rgb *= (1 - 0.06 * np.exp(-np.abs(sd) / 1.5))[..., None]    # soft rim
    return rgba_image(rgb, alpha)


CLOUDS = [(51, 256, 128, 3, 1), (52, 256, 128, 4, 2), (53, 128, 64, 2, 1), (54, 256, 64, 5, 2)]

THEMES_INI = """\
# Themes: one section per theme. Colours are 0-255; cloud layer in screen
# pixels (top edge of the highest cloud, bottom edge of the lowest).
[greens]
exists = 1
clouds_count = {count}
clouds_layer_top = 8
clouds_layer_bottom = 270
clouds_on_screen = 3
background_color_r = {r}
background_color_g = {g}
background_color_b = {b}
"""


# ---------------------------------------------------------------- logos

def title_layers(text, size, w, h, stroke, tumble):
    """Fill and outline masks (L, at SS size) of text with tumbling letters."""
    f = font(FONT_TITLE, size * SS)
    fill = Image.new("L", (w * SS, h * SS))
    line = Image.new("L", (w * SS, h * SS))
    total = f.getlength(text)
    x0 = (w * SS - total) / 2
    asc, desc = f.getmetrics()
    y0 = (h * SS - (asc + desc)) / 2 - 2 * SS
    for i, ch in enumerate(text):
        angle, dy = tumble[i % len(tumble)]
        cw = int(f.getlength(ch)) + 4 * stroke * SS
        ch_h = asc + desc + 4 * stroke * SS
        for img, sw in ((fill, 0), (line, stroke * SS)):
            tile = Image.new("L", (cw, ch_h))
            ImageDraw.Draw(tile).text((2 * stroke * SS, 2 * stroke * SS), ch, font=f,
                                      fill=255, stroke_width=sw, stroke_fill=255)
            tile = tile.rotate(angle, Image.BICUBIC)
            pos = (int(x0 + f.getlength(text[:i]) - 2 * stroke * SS),
                   int(y0 + dy * SS - 2 * stroke * SS))
            img.paste(255, pos, tile)
    return fill, line


def logo_big():
    # 512x128 title "Tumblast" with bouncing letters, for the main page.
    w, h = 512, 128
    tumble = [(-6, 2), (4, -3), (-3, 1), (6, -2), (-5, 3), (3, -3), (-6, 1), (5, -1)]
    fill, line = title_layers("Tumblast", 92, w, h, 5, tumble)
    H = h * SS
    rows = np.linspace(0, 1, H)[:, None] * np.ones((1, w * SS))
    band = np.clip((rows - 0.22) / 0.56, 0, 1)
    grad = ramp(band, [(0, (1, 0.96, 0.55)), (0.45, (1, 0.82, 0.15)), (1, (1, 0.47, 0.08))])
    shadow = np.asarray(line.filter(ImageFilter.GaussianBlur(3 * SS)).transform(
        line.size, Image.AFFINE, (1, 0, -5 * SS, 0, 1, -6 * SS)), float) * 0.45
    art = layer(shadow, (0.05, 0.15, 0.4))
    art = over(layer(line, (0.36, 0.1, 0.04)), art)
    art = over(layer(fill, grad), art)
    gloss = np.asarray(fill, float) * (rows < 0.42) * 0.35
    art = over(layer(gloss, (1, 1, 1)), art)
    out = downsample(art, w, h)
    return rgba_image(out[..., :3], out[..., 3])


def logo_small():
    # 256x64 red ribbon with the subtitle, under the title.
    w, h = 256, 64

    def draw(img, s):
        d = ImageDraw.Draw(img)
        dark, red, edge = (150, 25, 25, 255), (225, 52, 42, 255), (110, 15, 15, 255)
        for side in (1, -1):                       # folded tails
            cx = w / 2 * s
            pts = [(cx + side * 100 * s, 22 * s), (cx + side * 126 * s, 22 * s),
                   (cx + side * 114 * s, 35 * s), (cx + side * 126 * s, 48 * s),
                   (cx + side * 100 * s, 48 * s)]
            d.polygon(pts, fill=dark, outline=edge, width=2 * s)
        d.rounded_rectangle((22 * s, 12 * s, (w - 22) * s, 44 * s), 6 * s,
                            fill=red, outline=edge, width=2 * s)
        d.rectangle((26 * s, 15 * s, (w - 26) * s, 20 * s), fill=(240, 100, 85, 255))
        f = font(FONT_TEXT, 17 * s)
        d.text((w / 2 * s, 28.5 * s), "one-switch artillery", font=f, anchor="mm",
               fill=(255, 250, 235, 255), stroke_width=2 * s, stroke_fill=edge)

    return supersampled(w, h, draw)


def brindle_works():
    # 256x64 opaque badge of the organiser; corners in the splash's sky colour.
    w, h = 256, 64
    rng = np.random.default_rng(61)
    W, H = w * SS, h * SS
    x, y = grid(W, H)
    warp = periodic_noise(rng, H, W, 1.6)
    stripes = np.sin(x / (7.0 * SS) + 2.2 * warp + 0.3 * y / SS)
    brindle = ramp(smoothstep(-0.2, 0.7, stripes), [(0, (0.62, 0.40, 0.20)), (1, (0.33, 0.19, 0.09))])
    pattern = Image.fromarray(np.round(brindle * 255).astype(np.uint8), "RGB")

    def draw(img, s):
        d = ImageDraw.Draw(img)
        box = (3 * s, 3 * s, (w - 3) * s, (h - 3) * s)
        d.rounded_rectangle(box, 16 * s, fill=(240, 196, 92))
        inner = Image.new("L", img.size)
        ImageDraw.Draw(inner).rounded_rectangle((7 * s, 7 * s, (w - 7) * s, (h - 7) * s),
                                                12 * s, fill=255)
        img.paste(pattern, (0, 0), inner)
        cx, cy, r = 38 * s, 32 * s, 17 * s           # cog
        teeth = []
        for k in range(40):
            a = k / 40 * 2 * np.pi
            rr = r if (k // 2) % 2 == 0 else r * 0.78
            teeth.append((cx + rr * np.cos(a), cy + rr * np.sin(a)))
        d.polygon(teeth, fill=(240, 196, 92), outline=(90, 50, 20), width=2 * s)
        d.ellipse((cx - 6 * s, cy - 6 * s, cx + 6 * s, cy + 6 * s), fill=(90, 50, 20))
        f = font(FONT_TEXT, 27 * s)
        d.text((149 * s, 31 * s), "Brindle Works", font=f, anchor="mm",
               fill=(255, 244, 214), stroke_width=3 * s, stroke_fill=(70, 38, 14))

    return supersampled(w, h, draw, "RGB", SKY)


# ---------------------------------------------------------------- main

PICTURES = [
    ("gfx/tanks/body.tga", tank_body),
    ("gfx/tanks/gun.tga", tank_gun),
    ("gfx/tanks/crosshair.tga", tank_crosshair),
    ("gfx/tanks/shield.tga", shield),
    ("gfx/bullets/bullet.tga", bullet),
    ("gfx/bullets/marker.tga", marker),
    ("gfx/bullets/smoke.tga", smoke),
    ("gfx/explosions/circle.tga", explosion_circle),
    ("gfx/explosions/flame.tga", explosion_flame),
    ("gfx/terrain/soil_texture.tga", soil_texture),
    ("gfx/terrain/grass_texture.tga", grass_texture),
    ("gfx/targets/target.tga", target),
    ("gfx/logo/big.tga", logo_big),
    ("gfx/logo/small.tga", logo_small),
    ("gfx/splash/brindle_works.tga", brindle_works),
    ("gfx/back/greens.jpg", background),
] + [("gfx/clouds/greens_%d.tga" % (i + 1), lambda c=c: cloud(*c)) for i, c in enumerate(CLOUDS)]


def save(img, rel):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if rel.endswith(".jpg"):
        img.save(path, "JPEG", quality=92, optimize=False, progressive=False)
    else:
        # uncompressed, rows stored top first (origin flag set)
        img.save(path, "TGA", rle=False, orientation=1)


# ---------------------------------------------------------------- preview

def as_rgba(img):
    """Float RGBA of a picture, magenta see-through."""
    a = np.asarray(img.convert("RGBA"), float) / 255
    if img.mode == "RGB":
        a[np.all(np.asarray(img) == MAGENTA, -1), 3] = 0
    return a


def put(canvas, img, x, y, anchor=(0.5, 0.5), angle=0.0, scale=1.0,
        tint=(1, 1, 1, 1), additive=False):
    """Draw a picture roughly as the game's sprites do (anchor, angle, scale, tint)."""
    pic = Image.fromarray(np.round(as_rgba(img) * np.array(tint) * 255).astype(np.uint8), "RGBA")
    if scale != 1:
        pic = pic.resize((max(1, round(pic.width * scale)), max(1, round(pic.height * scale))),
                         Image.BILINEAR)
    ax, ay = anchor[0] * pic.width, anchor[1] * pic.height
    half = int(np.hypot(max(ax, pic.width - ax), max(ay, pic.height - ay))) + 2
    pad = Image.new("RGBA", (2 * half, 2 * half))
    pad.paste(pic, (round(half - ax), round(half - ay)))
    if angle:
        pad = pad.rotate(angle, Image.BILINEAR)
    src = np.asarray(pad, float) / 255
    x0, y0 = round(x - half), round(y - half)
    h, w = canvas.shape[:2]
    cx0, cy0, cx1, cy1 = max(x0, 0), max(y0, 0), min(x0 + 2 * half, w), min(y0 + 2 * half, h)
    if cx0 >= cx1 or cy0 >= cy1:
        return
    part = src[cy0 - y0:cy1 - y0, cx0 - x0:cx1 - x0]
    dst = canvas[cy0:cy1, cx0:cx1]
    a = part[..., 3:4]
    dst[:] = np.minimum(dst + part[..., :3] * a, 1) if additive else dst * (1 - a) + part[..., :3] * a


def battlefield(pics):
    """An 800x600 mock-up of a battle, drawn from the pictures."""
    rng = np.random.default_rng(5)
    canvas = float_image(pics["gfx/back/greens.jpg"])
    for i, (cx, cy) in enumerate([(40, 30), (330, 90), (560, 20), (700, 150)]):
        put(canvas, pics["gfx/clouds/greens_%d.tga" % (i + 1)], cx, cy, (0, 0))
    xs = np.arange(161) * 5.0
    heights = 210 + 60 * np.sin(xs / 140 + 1) + 25 * np.sin(xs / 47)
    soil = float_image(pics["gfx/terrain/soil_texture.tga"])
    grass = as_rgba(pics["gfx/terrain/grass_texture.tga"])
    for X in range(800):
        i = min(X // 5, 159)
        hgt = np.interp(X, xs, heights)
        slope = heights[i + 1] - heights[i]
        top = 600 - hgt
        ys = np.arange(int(top), 600)
        v = slope * 0.2 / 7 + hgt * 0.5 / 400 + 0.7
        light = np.interp(600 - ys, [0, hgt], [0.5, v])
        canvas[ys, X] = np.minimum(soil[(600 - ys) % 128, X % 128] * light[:, None], 1)
        f = 5 / np.hypot(slope, 5) + 0.02 * abs(slope)
        g = slope * 0.2 / 7 + hgt * 0.5 / 400 + 0.5
        lo, hi = top + 3 / f, top - 7 / f
        for Y in range(int(hi), int(lo) + 1):
            row = min(int((lo - Y) / (lo - hi) * 16), 15)
            texel = grass[row, X % 32]
            if texel[3] > 0.5 and 0 <= Y < 600:
                canvas[Y, X] = np.minimum(texel[:3] * g, 1)
    ground = lambda x: np.interp(x, xs, heights)
    colours = [(1, 0, 0, 1), (1, 1, 0, 1), (0, 1, 0, 1), (0, 0.4, 1, 1), (1, 1, 1, 1)]
    for k, col in enumerate(colours):
        tx = 100 + 150 * k
        ty = 594 - ground(tx)
        angle = [60, 120, 45, 100, 140][k]
        put(canvas, pics["gfx/tanks/gun.tga"], tx, ty, (0.5, 1), angle - 90, tint=col)
        put(canvas, pics["gfx/tanks/body.tga"], tx, ty, tint=col)
        a = np.radians(angle)
        put(canvas, pics["gfx/tanks/crosshair.tga"], int(tx + 45 * np.cos(a)) + 0.5,
            int(ty - 45 * np.sin(a)) + 0.5, tint=col)
        if k == 3:
            light = tuple(c / 2 + 0.5 for c in col[:3]) + (0.9,)
            put(canvas, pics["gfx/tanks/shield.tga"], tx, ty, tint=light)
    put(canvas, pics["gfx/targets/target.tga"], 330, 590 - ground(330) + 0.5)
    # a shell with its trail, another above the screen
    path = [(250 + 3 * t, 300 - 4.2 * t + 0.03 * t * t) for t in range(0, 60, 2)]
    for j, (px, py) in enumerate(reversed(path)):
        h = 1 - j / len(path)
        put(canvas, pics["gfx/bullets/smoke.tga"], px, py, angle=rng.uniform(0, 360),
            scale=0.15 + 0.4 * h, tint=(1, 1, 1, 0.8 - 0.8 * h))
    put(canvas, pics["gfx/bullets/bullet.tga"], *path[-1])
    put(canvas, pics["gfx/bullets/marker.tga"], 520, 1, (0.5, 0))
    # two explosions: one young, one older
    for ex, radius, t in [(620, 24, 0.3), (500, 42, 0.6)]:
        ey = 600 - ground(ex)
        put(canvas, pics["gfx/explosions/circle.tga"], ex, ey, scale=radius / 32,
            tint=(1, 1, 1, 0.3 * (1 - t)), additive=True)
        count = 3 * int(radius / 4)
        alpha = 0.8 if t <= 0.5 else 0.8 - 1.6 * (t - 0.5)
        for i in range(count):
            fx, fy = rng.uniform(-0.7, 0.7, 2)
            put(canvas, pics["gfx/explosions/flame.tga"], ex + radius * fx, ey + radius * fy,
                angle=radius * rng.uniform(0, 20), scale=radius * rng.uniform(0.0266667, 0.0366667),
                tint=(1, 1, 1, alpha), additive=(5 * i // 2) // count != 0)
    return canvas


def menu_page(pics):
    """The main page's logos and the splash logo on the menu sky, at their places."""
    canvas = np.ones((600, 800, 3)) * np.array(SKY) / 255
    put(canvas, pics["gfx/logo/big.tga"], 400, 115)
    put(canvas, pics["gfx/logo/small.tga"], 400, 219)
    put(canvas, pics["gfx/splash/brindle_works.tga"], 400, 420)
    return canvas


def contact_sheet(pics, path):
    """Every picture on a checkerboard (small ones scaled up), then mock-ups at 1:1."""
    cells = []
    for rel, img in pics.items():
        k = 8 if max(img.size) <= 32 else 4 if max(img.size) <= 64 else 1
        if max(img.size) > 400 and not rel.startswith("gfx/logo"):
            k = 0.5
        pic = Image.fromarray(np.round(as_rgba(img) * 255).astype(np.uint8), "RGBA")
        cells.append((rel, pic.resize((int(img.width * k), int(img.height * k)), Image.NEAREST)))
    pad, lab, width = 10, 14, 1640
    x = y = pad
    row_h, spots = 0, []
    for rel, pic in cells:
        if x + pic.width + pad > width:
            x, y, row_h = pad, y + row_h + lab + pad, 0
        spots.append((x, y, rel, pic))
        x += max(pic.width, 150) + pad
        row_h = max(row_h, pic.height)
    top = y + row_h + lab + pad
    yy, xx = np.mgrid[0:top + 600 + pad, 0:width]
    check = ((xx // 8 + yy // 8) % 2 * 40 + 190).astype(np.uint8)
    sheet = Image.fromarray(np.stack([check] * 3 + [np.full_like(check, 255)], -1), "RGBA")
    d = ImageDraw.Draw(sheet)
    for x, y, rel, pic in spots:
        sheet.alpha_composite(pic, (x, y + lab))
        d.text((x, y), os.path.basename(rel), fill=(0, 0, 0, 255))
    sheet.paste(rgb_image(battlefield(pics)), (pad, top))
    sheet.paste(rgb_image(menu_page(pics)), (820 + pad, top))
    sheet.convert("RGB").save(path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--sheet", help="also write a contact sheet PNG here")
    args = ap.parse_args()
    made = {}
    for rel, make in PICTURES:
        img = make()
        save(img, rel)
        made[rel] = img
        print("%-32s %4d x %-4d %s" % (rel, img.width, img.height, img.mode))
    sky = np.asarray(made["gfx/back/greens.jpg"])[0].mean(0)
    ini = THEMES_INI.format(count=len(CLOUDS), r=SKY[0], g=SKY[1], b=SKY[2])
    os.makedirs(os.path.join(ROOT, "misc"), exist_ok=True)
    with open(os.path.join(ROOT, "misc/themes.ini"), "w") as f:
        f.write(ini)
    print("misc/themes.ini (background top row %s)" % np.round(sky).astype(int))
    if args.sheet:
        contact_sheet(made, args.sheet)
        print("sheet:", args.sheet)


if __name__ == "__main__":
    main()
