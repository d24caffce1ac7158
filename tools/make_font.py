#!/usr/bin/python3
"""Build the glyph sheet and metrics of the "wet" font.

Renders characters 32..127 of a TrueType/OpenType font into a 1024x384
8-bit PCX (pixel value = alpha) of 16x6 cells of 64x64, each glyph centred
on its cell's middle, and writes the glyph widths to an Allegro config file.

    /usr/bin/python3 tools/make_font.py [--font FILE] [--out DIR] [--preview DIR]
"""

import argparse
import os
import struct
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

CELL = 64
COLS, ROWS = 16, 6
FIRST = 32
COUNT = COLS * ROWS          # characters 32..127
SHEET_W, SHEET_H = COLS * CELL, ROWS * CELL

CAP_HEIGHT = 40              # ink height of "H" in pixels
TRACKING = 2                 # extra pixels added to every advance
MAX_WIDTH = CELL - 2         # keep a blank column between neighbouring cells

# The game draws a cell 950/1024 units per texel, lifted by a tenth of a cell.
UNITS_PER_TEXEL = 950.0 / 1024.0

DEFAULT_FONT = os.path.join(ROOT, "fonts", "source", "CherryBomb-Regular.otf")


def render(font, text):
    """Render text with its baseline at (PAD, PAD*2); returns (image, origin)."""
    pad = 96
    img = Image.new("L", (pad * 3, pad * 3), 0)
    ImageDraw.Draw(img).text((pad, pad * 2), text, font=font, fill=255, anchor="ls")
    return img, (pad, pad * 2)


def ink_box(font, text):
    """Ink bounds of text relative to its pen origin on the baseline."""
    img, (ox, oy) = render(font, text)
    box = img.getbbox()
    if box is None:
        return None
    return box[0] - ox, box[1] - oy, box[2] - ox, box[3] - oy


def pick_size(path):
    """Largest integer size whose capital H is at most CAP_HEIGHT tall."""
    best = None
    for size in range(16, 200):
        font = ImageFont.truetype(path, size)
        box = ink_box(font, "H")
        if -box[1] > CAP_HEIGHT:
            break
        best = font, size, -box[1]
    return best


def layout(font):
    """Width and pen offset of every glyph; None for absent glyphs."""
    glyphs = []
    for i in range(COUNT):
        ch = chr(FIRST + i)
        if FIRST + i == 127:
            glyphs.append(None)
            continue
        advance = int(round(font.getlength(ch))) + TRACKING
        pen = TRACKING // 2
        box = ink_box(font, ch) if ch != " " else None
        if box is not None:
            left, right = box[0] + pen, box[2] + pen
            if left < 0:             # ink left of the pen: widen and shift
                advance -= left
                pen -= left
                right -= left
            if right > advance:      # ink past the advance: widen
                advance = right
        if advance > MAX_WIDTH:
            sys.exit("glyph %r is %d px wide, more than %d" % (ch, advance, MAX_WIDTH))
        glyphs.append((advance, pen, box))
    return glyphs


def pick_baseline(glyphs):
    top = min(g[2][1] for g in glyphs if g and g[2])
    bottom = max(g[2][3] for g in glyphs if g and g[2])
    if bottom - top > CELL:
        sys.exit("glyphs are %d px tall, more than the cell" % (bottom - top))
    # As low as the descenders allow, one blank row kept at the bottom.
    baseline = min(CELL - 1 - bottom, CELL - 1)
    baseline = max(baseline, -top)
    return baseline, top, bottom


def build_sheet(font, glyphs, baseline):
    sheet = Image.new("L", (SHEET_W, SHEET_H), 0)
    draw = ImageDraw.Draw(sheet)
    for i, g in enumerate(glyphs):
        if g is None:
            continue
        width, pen, _ = g
        col, row = i % COLS, i // COLS
        centre = col * CELL + CELL // 2
        x0 = centre - width // 2
        ch = chr(FIRST + i)
        if ch != " ":
            draw.text((x0 + pen, row * CELL + baseline), ch, font=font,
                      fill=255, anchor="ls")
    return sheet


def check_cells(sheet, glyphs):
    """Every lit pixel must lie inside its glyph's span."""
    a = np.asarray(sheet)
    for i, g in enumerate(glyphs):
        col, row = i % COLS, i // COLS
        cell = a[row * CELL:(row + 1) * CELL, col * CELL:(col + 1) * CELL]
        mask = np.zeros(CELL, bool)
        if g is not None:
            w = g[0]
            mask[CELL // 2 - w // 2:CELL // 2 + (w + 1) // 2] = True
        stray = cell[:, ~mask].max() if (~mask).any() else 0
        if stray:
            sys.exit("glyph %r has ink outside its span" % chr(FIRST + i))


def write_metrics(path, glyphs, font_name):
    with open(path, "w", newline="\n") as f:
        f.write("# glyph widths of the wet font (%s), made by tools/make_font.py\n"
                % font_name)
        f.write("[chr]\n")
        for i, g in enumerate(glyphs):
            f.write("%d = %d\n" % (i, g[0] if g else 0))


def read_pcx(path):
    """8-bit RLE PCX reader that decodes line by line as Allegro does
    (a run may not cross the end of a line), to check what was written."""
    data = open(path, "rb").read()
    (manuf, ver, enc, bpp, x0, y0, x1, y1) = struct.unpack_from("<BBBBHHHH", data, 0)
    planes = data[65]
    bpl = struct.unpack_from("<H", data, 66)[0]
    w, h = x1 - x0 + 1, y1 - y0 + 1
    assert manuf == 10 and enc == 1 and bpp == 8 and planes == 1, "not an 8-bit PCX"
    px = np.zeros((h, w), np.uint8)
    pos = 128
    for y in range(h):
        line = bytearray()
        while len(line) < bpl:
            b = data[pos]
            pos += 1
            n = 1
            if b & 0xC0 == 0xC0:
                n, b = b & 0x3F, data[pos]
                pos += 1
            line += bytes([b]) * n
        assert len(line) == bpl, "RLE run crosses a line end"
        px[y] = np.frombuffer(bytes(line[:w]), np.uint8)
    assert data[-769] == 12, "no 256-colour palette"
    pal = np.frombuffer(data[-768:], np.uint8).reshape(256, 3)
    assert (pal == np.arange(256)[:, None]).all(), "palette is not greyscale"
    return px


def compose(sheet, glyphs, text):
    """Text laid out the way the game does: glyph spans side by side."""
    a = np.asarray(sheet)
    parts = []
    for ch in text:
        i = ord(ch) - FIRST
        if not 0 <= i < COUNT or glyphs[i] is None:
            continue
        w = glyphs[i][0]
        col, row = i % COLS, i // COLS
        left = col * CELL + CELL // 2 - w // 2
        parts.append(a[row * CELL:(row + 1) * CELL, left:left + w])
    return np.concatenate(parts, axis=1)


def draw_scaled(sheet, glyphs, text, scale, origin, canvas, colour):
    """Draw text onto an RGB canvas the way the game's quads sample the
    texture: bilinear lookups, no mipmaps, cell height 59.375 units."""
    tex = np.asarray(sheet).astype(np.float32) / 255.0
    ox, oy = origin
    s = scale * UNITS_PER_TEXEL          # screen pixels per texel
    pen = ox
    top = oy - 0.1 * CELL * s
    hgt = CELL * s
    ys = np.arange(int(np.floor(top)), int(np.ceil(top + hgt)))
    for ch in text:
        i = ord(ch) - FIRST
        if not 0 <= i < COUNT or glyphs[i] is None:
            continue
        w = glyphs[i][0]
        col, row = i % COLS, i // COLS
        u0 = col * CELL + CELL // 2 - w // 2
        v0 = row * CELL
        adv = w * s
        xs = np.arange(int(np.floor(pen)), int(np.ceil(pen + adv)))
        for y in ys:
            fy = (y + 0.5 - top) / hgt
            if not 0 <= fy < 1 or not 0 <= y < canvas.shape[0]:
                continue
            tv = v0 + fy * (CELL - 0.1) - 0.5
            for x in xs:
                fx = (x + 0.5 - pen) / adv
                if not 0 <= fx < 1 or not 0 <= x < canvas.shape[1]:
                    continue
                tu = u0 + fx * w - 0.5
                iu, iv = int(np.floor(tu)), int(np.floor(tv))
                du, dv = tu - iu, tv - iv
                iu1, iv1 = min(max(iu + 1, 0), SHEET_W - 1), min(max(iv + 1, 0), SHEET_H - 1)
                iu, iv = min(max(iu, 0), SHEET_W - 1), min(max(iv, 0), SHEET_H - 1)
                al = ((tex[iv, iu] * (1 - du) + tex[iv, iu1] * du) * (1 - dv)
                      + (tex[iv1, iu] * (1 - du) + tex[iv1, iu1] * du) * dv)
                canvas[y, x] = canvas[y, x] * (1 - al) + np.array(colour) * al
        pen += adv


def write_previews(sheet, glyphs, outdir, baseline, cap):
    os.makedirs(outdir, exist_ok=True)
    # The sheet on a dark background with the cell grid and baseline.
    rgb = np.stack([np.asarray(sheet)] * 3, axis=-1).astype(np.float32)
    grid = rgb.copy()
    grid[:, ::CELL] = [0, 90, 160]
    grid[::CELL, :] = [0, 90, 160]
    grid[baseline::CELL, :] = [160, 60, 0]
    grid[baseline - cap::CELL, :] = [100, 100, 0]
    grid[:, CELL // 2::CELL] = [40, 40, 40]
    m = np.asarray(sheet)[..., None] / 255.0
    grid = grid * (1 - m) + 255 * m
    Image.fromarray(grid.astype(np.uint8)).save(os.path.join(outdir, "wet_sheet.png"))

    text = "Tumblast: Start battle 0123456789 +5 SEC Accuracy: 72.5%"
    strip = compose(sheet, glyphs, text)
    Image.fromarray(255 - strip).save(os.path.join(outdir, "wet_text.png"))

    # The game's look: white and coloured text on sky blue at menu scales.
    canvas = np.zeros((300, 800, 3), np.float32) + [110, 170, 235]
    draw_scaled(sheet, glyphs, text, 0.4, (10, 20), canvas, [255, 255, 255])
    draw_scaled(sheet, glyphs, "Start battle   Target practice   Settings   Exit",
                0.4, (10, 50), canvas, [255, 240, 60])
    draw_scaled(sheet, glyphs, "Shots fired: 12  Hits: 9  +5 SEC  -25", 0.3,
                (10, 85), canvas, [40, 40, 90])
    draw_scaled(sheet, glyphs, "Round 2: Player 1 wins!", 0.8, (10, 120),
                canvas, [255, 255, 255])
    draw_scaled(sheet, glyphs, "the quick brown fox jumps over the lazy dog ({[|]})",
                0.5, (10, 190), canvas, [255, 255, 255])
    draw_scaled(sheet, glyphs, "!\"#$&'*,-./;<=>?@\\^_`~ Qgjpqy", 0.5,
                (10, 240), canvas, [255, 255, 255])
    Image.fromarray(canvas.astype(np.uint8)).save(os.path.join(outdir, "wet_game.png"))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--font", default=DEFAULT_FONT)
    ap.add_argument("--out", default=os.path.join(ROOT, "fonts"))
    ap.add_argument("--preview", help="folder for PNG previews")
    args = ap.parse_args()

    font, size, cap = pick_size(args.font)
    glyphs = layout(font)
    baseline, top, bottom = pick_baseline(glyphs)
    sheet = build_sheet(font, glyphs, baseline)
    check_cells(sheet, glyphs)

    os.makedirs(args.out, exist_ok=True)
    pcx = os.path.join(args.out, "wet.pcx")
    sheet.save(pcx, format="PCX")
    back = read_pcx(pcx)
    if back.shape != (SHEET_H, SHEET_W) or not np.array_equal(back, np.asarray(sheet)):
        sys.exit("PCX round trip failed")
    write_metrics(os.path.join(args.out, "wet.metrics"), glyphs,
                  os.path.basename(args.font))

    print("font %s size %d: cap height %d, baseline row %d, ink rows %d..%d"
          % (os.path.basename(args.font), size, cap, baseline,
             baseline + top, baseline + bottom - 1))
    print("widths: " + " ".join("%s=%d" % (chr(FIRST + i), g[0])
                                for i, g in enumerate(glyphs) if g and chr(FIRST + i) in " A0aimW%."))
    if args.preview:
        write_previews(sheet, glyphs, args.preview, baseline, cap)
        print("previews in", args.preview)


if __name__ == "__main__":
    main()
