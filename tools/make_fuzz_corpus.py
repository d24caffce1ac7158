#!/usr/bin/python3
"""Writes the seed corpus of the fuzz test, tests/fuzz/corpus/<reader>/.

Seeds are small: the game's own small data files, cut-down versions of the
large ones, and every input that ever made a reader fail. Inputs the fuzz
test found are committed as they were, named found_*; this script leaves them. Run from the repo
root; needs /usr/bin/convert (ImageMagick) for the JPEG seeds.
"""
import os
import struct
import subprocess

OUT = "tests/fuzz/corpus"
BAD_UTF8 = b"\xFD\xA2\x99\x80\x84\xB5"  # Allegro's config reader never returned from this


def write(reader, name, data):
    os.makedirs(os.path.join(OUT, reader), exist_ok=True)
    with open(os.path.join(OUT, reader, name), "wb") as f:
        f.write(data)


def copy(reader, path):
    write(reader, os.path.basename(path), open(path, "rb").read())


def settings():
    write("settings", "full.ini", b"[Graphics]\nfullscreen = 0\nexplosion_detail = 3\ndebris_detail = 3\n"
          b"smoke_detail = 3\nclouds = 1\n\n[Gameplay]\ngravity = 2\nfriction = 2\nspeed = 2\n"
          b"shield_time = 2\ndown_time = 2\nblast_radius = 1\n\n[Sound]\nmusic = 1\nsfx = 1\n\n"
          b"[Accesibility]\ncycle_speed = 2\ntap_speed = 0\n\n[Accessibility]\nslow_shoot = 0\n\n")
    write("settings", "partial.ini", b"# kept\r\n[Gameplay]\r\ngravity = 4\r\n[Sound]\r\nsfx = 0\r\n")
    write("settings", "bad_utf8.ini", BAD_UTF8)
    # Allegro writes "[Gamepl=ay]" back as "[Gameplay]", which turns its "gravity = 4" into ours.
    # A two-byte character ending a 256-byte line: Allegro wrote past its line buffer.
    write("settings", "found_long_line_beyond_ascii.ini", b"[Sound]\nsfx = 0\n# " + "\u00e9".encode() * 127 + b"\n")
    write("settings", "found_section_with_equals.ini", b"# kept\r\n[Gamepl=ay]\r\ngravity = 4\r\n[Sound]\r\nsfx = 0\r\n")


def metrics():
    copy("metrics", "fonts/wet.metrics")
    write("metrics", "bad_utf8.metrics", b"[chr]\n0 = 19\n" + BAD_UTF8 + b"\n")
    write("metrics", "glyph_widths_at_int_limits.metrics", b"[chr]\n33 = 2147483647\n34 = -2147483648\n")


def themes():
    copy("themes", "misc/themes.ini")
    base = open("misc/themes.ini", "rb").read()
    write("themes", "bad_utf8.ini", base.replace(b"exists = 1", b"exists = 1\n" + BAD_UTF8))
    write("themes", "clouds_count_at_int_max.ini", base.replace(b"clouds_count = 4", b"clouds_count = 2147483647"))
    write("themes", "clouds_on_screen_100000.ini",
          base.replace(b"clouds_on_screen = 3", b"clouds_on_screen = 100000"))
    write("themes", "band_upside_down.ini", base.replace(b"clouds_layer_top = 8", b"clouds_layer_top = 400"))


def tga_rle(path):
    """The same picture, run-length encoded (type 10), runs kept within rows."""
    data = open(path, "rb").read()
    header = bytearray(data[:18])
    w, h = struct.unpack("<HH", data[12:16])
    size = header[16] // 8
    pixels = data[18 + header[0]:]
    header[2] = 10
    out = bytearray(header)
    for y in range(h):
        row = [pixels[(y * w + x) * size:(y * w + x + 1) * size] for x in range(w)]
        x = 0
        while x < w:
            n = 1
            while x + n < w and n < 128 and row[x + n] == row[x]:
                n += 1
            if n > 1:
                out += bytes([0x80 | (n - 1)]) + row[x]
            else:
                n = 1
                while x + n < w and n < 128 and row[x + n] != row[x + n - 1]:
                    n += 1
                out += bytes([n - 1]) + b"".join(row[x:x + n])
            x += n
    return bytes(out)


def tga():
    for name in ["gfx/bullets/bullet.tga", "gfx/bullets/marker.tga", "gfx/tanks/crosshair.tga",
                 "gfx/targets/target.tga"]:
        copy("tga", name)
    write("tga", "marker_rle.tga", tga_rle("gfx/bullets/marker.tga"))
    write("tga", "crosshair_rle.tga", tga_rle("gfx/tanks/crosshair.tga"))
    grey = bytearray(18)
    grey[2] = 11
    grey[12:16] = struct.pack("<HH", 8, 2)
    grey[16] = 8
    write("tga", "grey_rle.tga", bytes(grey) + bytes([0x87, 40, 0x03, 1, 2, 3, 4, 0x83, 200]))
    # 64 x 32 x 32 bits claimed, one run of 128 pixels: Allegro wrote past its bitmap.
    bad = bytearray(18)
    bad[2] = 10
    bad[12:16] = struct.pack("<HH", 64, 32)
    bad[16] = 32
    bad[17] = 8
    write("tga", "rle_run_past_picture.tga", bytes(bad) + bytes([0xFF, 250, 250, 250, 200]))


def read_pcx8(path):
    data = open(path, "rb").read()
    x0, y0, x1, y1 = struct.unpack("<HHHH", data[4:12])
    w, h, bpl = x1 - x0 + 1, y1 - y0 + 1, struct.unpack("<H", data[66:68])[0]
    rows, pos = [], 128
    for _ in range(h):
        line = bytearray()
        while len(line) < bpl:
            c = data[pos]
            pos += 1
            if c & 0xC0 == 0xC0:
                line += bytes([data[pos]]) * (c & 0x3F)
                pos += 1
            else:
                line.append(c)
        rows.append(bytes(line[:w]))
    return rows, data[-768:]


def pcx(rows, planes, palette=b""):
    w, h = len(rows[0]) // planes, len(rows)
    header = bytearray(128)
    header[0:4] = bytes([10, 5, 1, 8])
    header[8:12] = struct.pack("<HH", w - 1, h - 1)
    header[65] = planes
    header[66:68] = struct.pack("<H", w)
    out = bytearray(header)
    for row in rows:
        x = 0
        while x < len(row):
            n = 1
            while x + n < len(row) and n < 63 and row[x + n] == row[x] and (x + n) % w:
                n += 1
            if n > 1 or row[x] >= 0xC0:
                out += bytes([0xC0 | n, row[x]])
            else:
                out.append(row[x])
            x += n
    if palette:
        out += b"\x0C" + palette
    return bytes(out)


def pcx_seeds():
    rows, palette = read_pcx8("fonts/wet.pcx")
    cut = [row[64:192] for row in rows[128:192]]  # two cells with glyphs in them
    write("pcx", "sheet_cut.pcx", pcx(cut, 1, palette))
    colour = [bytes((x * 16 + y) % 256 for x in range(8)) * 3 for y in range(6)]
    write("pcx", "colour24.pcx", pcx(colour, 3))


def jpg():
    os.makedirs(os.path.join(OUT, "jpg"), exist_ok=True)
    for name, size, extra in [("greens_cut.jpg", "64x48!", []), ("greens_progressive.jpg", "32x24!", ["-interlace", "JPEG"]),
                              ("greens_grey.jpg", "16x16!", ["-colorspace", "Gray"])]:
        subprocess.run(["/usr/bin/convert", "gfx/back/greens.jpg", "-resize", size, "-quality", "70", "-strip"] + extra
                       + [os.path.join(OUT, "jpg", name)], check=True)


def ogg():
    copy("ogg", "snd/menu_move.ogg")
    copy("ogg", "snd/shoot.ogg")


def mod():
    """A four-channel ProTracker module: one short square-wave sample, one pattern."""
    title = b"fuzz seed".ljust(20, b"\0")
    sample = b"square".ljust(22, b"\0") + struct.pack(">HBBHH", 16, 0, 64, 0, 16)
    samples = sample + (b"\0" * 22 + struct.pack(">HBBHH", 0, 0, 0, 0, 1)) * 30
    order = bytes([1, 0x7F]) + bytes(128)
    pattern = bytearray(64 * 4 * 4)
    for row in range(0, 64, 4):
        at = row * 16
        pattern[at:at + 4] = bytes([0x10, 214, 0x00, 0x00])  # sample 1, period 214
    pattern[63 * 16 + 4:63 * 16 + 8] = bytes([0, 0, 0x0B, 0x00])  # jump back to order 0
    wave = bytes([0x40] * 16 + [0xC0] * 16)
    write("mod", "tiny.mod", title + samples + order + b"M.K." + bytes(pattern) + wave)
    copy("mod", "mus/menu.mod")


if __name__ == "__main__":
    settings()
    metrics()
    themes()
    tga()
    pcx_seeds()
    jpg()
    ogg()
    mod()
