#!/usr/bin/env python3
"""Generates the module's bitmaps from code, so they need no artwork files.

  sample411.bmp  the brightness/contrast dialog's sample picture (24-bit): a
                 small landscape with deep shadows, mid-tones and bright sky,
                 and a grey step wedge along the bottom, so every slider step
                 shows.
  banner412.bmp  the local scan dialog's banner, 925 x 57, 256 colours.
  sample137.bmp  the network dialog's adjustment preview (24-bit): the same
                 landscape, smaller, over a grey wedge whose steps sit on both
                 sides of the dark and light limits (100/101, 149/150).
  device139.bmp  the network dialog's device picture: a multifunction device
                 with its scanner lid, panel and output tray, on the dialog's
                 grey.
  device140.bmp  the failure dialog's picture: the device with a red warning
                 mark, on pure green (0, 255, 0), which the dialog replaces by
                 the button face; one pixel at (0, 254, 0) marks the corner,
                 so a test can tell that only pure green is replaced.

The output is a pure function of this script (no randomness, no time stamps):
running it again gives the same bytes. Standard library only.

Usage: tools/gen-bitmaps.py [output directory]
       (default: src/resources/bitmaps next to this script's repository)
"""

import math
import os
import struct
import sys

# The sample fills the dialog's 90 x 84 unit picture frame: with the dialog
# font's base units (6 x 13 pixels) that is 135 x 136 pixels, less the frame's
# sunken edge.
SAMPLE_W, SAMPLE_H = 132, 134
BANNER_W, BANNER_H = 925, 57


# --------------------------------------------------------------------------
# BMP writing


def bmp_bytes(width, height, bits, rows, palette=None):
    """rows: top row first, each a bytes object of width * (bits // 8) bytes."""
    stride = (width * bits // 8 + 3) & ~3
    colours = len(palette) if palette else 0
    header_size = 14 + 40 + 4 * colours
    image_size = stride * height
    out = bytearray()
    out += struct.pack("<2sIHHI", b"BM", header_size + image_size, 0, 0, header_size)
    # 2835 pixels per metre is 72 dpi.
    out += struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_size, 2835, 2835, colours, 0)
    for r, g, b in palette or []:
        out += bytes((b, g, r, 0))
    pad = bytes(stride - width * bits // 8)
    for row in reversed(rows):  # bottom-up
        out += row + pad
    return bytes(out)


# --------------------------------------------------------------------------
# Small helpers


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    t = clamp(t)
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def smoothstep(e0, e1, x):
    t = clamp((x - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


# --------------------------------------------------------------------------
# Sample picture: a lake in the hills at the end of the day


SKY_TOP = (58, 102, 178)
SKY_HORIZON = (214, 228, 242)
SUN = (255, 246, 214)
FAR_HILLS = (118, 130, 156)
NEAR_HILLS = (64, 82, 92)
WATER_DEEP = (44, 74, 108)
WATER_LIGHT = (150, 178, 206)
MEADOW_LIGHT = (106, 150, 62)
MEADOW_DARK = (18, 44, 22)
TRUNK = (46, 32, 22)
CROWN = (24, 62, 30)
CROWN_LIT = (70, 112, 48)

HORIZON = 0.60  # lake surface, as a fraction of the picture's height (scene part)
SCENE = 0.86    # the step wedge takes the rest
WEDGE = (0, 28, 56, 84, 100, 128, 155, 184, 212, 240, 255)


def far_ridge(u):
    return 0.40 + 0.06 * math.sin(u * 7.1 + 0.4) + 0.03 * math.sin(u * 17.3 + 1.9) + 0.012 * math.sin(u * 41.0)


def near_ridge(u):
    return 0.50 + 0.05 * math.sin(u * 5.3 + 2.6) + 0.02 * math.sin(u * 13.7 + 0.3) + 0.01 * math.sin(u * 37.0 + 1.0)


def meadow_edge(u):
    return 0.70 + 0.035 * math.sin(u * 4.2 + 1.2) + 0.01 * math.sin(u * 19.0)


def landscape_colour(u, v, aspect, sun_u):
    """Sky, hills, water and meadow; u, v in 0..1 over the scene (v down)."""
    sun_v, sun_r = 0.20, 0.075
    if v < HORIZON:
        c = mix(SKY_TOP, SKY_HORIZON, (v / HORIZON) ** 0.8)
        d = math.hypot((u - sun_u) * aspect, v - sun_v)
        c = mix(c, SUN, 0.55 * math.exp(-((d / 0.22) ** 2)))  # glow
        if d < sun_r:
            c = SUN
        # A soft band of cloud across the sun.
        cloud = math.exp(-(((v - 0.27) / 0.025) ** 2)) * smoothstep(0.35, 0.55, u) * (1 - smoothstep(0.85, 1.0, u))
        c = mix(c, (236, 236, 240), 0.8 * cloud)
        if v > far_ridge(u):
            c = mix(FAR_HILLS, SKY_HORIZON, 0.25 * (1 - (v - far_ridge(u)) / 0.1))
        if v > near_ridge(u):
            c = mix(NEAR_HILLS, MEADOW_DARK, (v - near_ridge(u)) / 0.1)
        return c
    # Below the horizon: water with the sun's glint, then the meadow.
    depth = (v - HORIZON) / (1 - HORIZON)
    c = mix(WATER_LIGHT, WATER_DEEP, depth * 2.2)
    ripple = 0.5 + 0.5 * math.sin(v * 260 + math.sin(u * 23) * 2)
    glint = math.exp(-(((u - sun_u) * aspect / 0.05) ** 2)) * ripple
    c = mix(c, SUN, 0.75 * glint * (1 - depth * 2.5))
    if v > meadow_edge(u):
        t = (v - meadow_edge(u)) / (1 - meadow_edge(u))
        c = mix(MEADOW_LIGHT, MEADOW_DARK, t**0.7)
    return c


def scene_colour(u, v):
    aspect = SAMPLE_W / (SAMPLE_H * SCENE)
    c = landscape_colour(u, v, aspect, 0.72)
    # A tree on the left bank: trunk, then a crown lit from the sun's side.
    tx = (u - 0.18) * aspect
    if abs(tx) < 0.012 and 0.55 < v < 0.80:
        c = TRUNK
    if math.hypot(tx, (v - 0.52) * 1.1) < 0.11:
        lit = clamp(0.5 + (tx - (v - 0.52)) * 4)
        c = mix(CROWN, CROWN_LIT, lit)
    return c


def sample_pixel(x, y):
    scene_rows = round(SAMPLE_H * SCENE)
    if y >= scene_rows:
        # Step wedge, with a dark rule above it.
        if y == scene_rows:
            return (0, 0, 0)
        grey = WEDGE[min(len(WEDGE) - 1, x * len(WEDGE) // SAMPLE_W)]
        return (grey, grey, grey)
    # 3 x 3 supersampling smooths the edges of sun, hills and tree.
    acc = [0.0, 0.0, 0.0]
    for sy in range(3):
        for sx in range(3):
            u = (x + (sx + 0.5) / 3) / SAMPLE_W
            v = (y + (sy + 0.5) / 3) / scene_rows
            c = scene_colour(u, v)
            for i in range(3):
                acc[i] += c[i]
    return tuple(int(round(clamp(a / 9, 0, 255))) for a in acc)


def make_sample():
    rows = []
    for y in range(SAMPLE_H):
        row = bytearray()
        for x in range(SAMPLE_W):
            r, g, b = sample_pixel(x, y)
            row += bytes((b, g, r))
        rows.append(bytes(row))
    return bmp_bytes(SAMPLE_W, SAMPLE_H, 24, rows)


# --------------------------------------------------------------------------
# Banner: gradient, a sail, the product name in a pixel font of our own

# 5 x 7 glyphs; lower case sits on the same baseline with a 5-row x-height.
GLYPHS = {
    "N": ["#...#", "##..#", "##..#", "#.#.#", "#..##", "#..##", "#...#"],
    "V": ["#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "e": [".....", ".....", ".###.", "#...#", "#####", "#....", ".###."],
    "i": ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
    "l": [".##..", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."],
    "n": [".....", ".....", "#.##.", "##..#", "#...#", "#...#", "#...#"],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "s": [".....", ".....", ".####", "#....", ".###.", "....#", "####."],
    "v": [".....", ".....", "#...#", "#...#", "#...#", ".#.#.", "..#.."],
    " ": [".....", ".....", ".....", ".....", ".....", ".....", "....."],
}

# Palette: a 192-step ramp for the background, 32 darker steps for shadows,
# the few solid colours, 16 steps from the background into amber for the
# rule's fade; the rest is a grey ramp so all 256 entries are defined.
RAMP_LEFT = (10, 26, 60)
RAMP_RIGHT = (36, 112, 164)
RAMP_STEPS = 192
SHADOW_BASE, SHADOW_STEPS = 192, 32
WHITE, PALE_CYAN, AMBER, AMBER_DARK, MIST = 224, 225, 226, 227, 228
FADE_BASE, FADE_STEPS = 229, 16
RULE_LEFT, RULE_FADE = 86, 220  # the rule starts under the name and fades in
RULE_ROWS = (BANNER_H - 3, BANNER_H - 2)


def banner_palette():
    pal = [tuple(round(c) for c in mix(RAMP_LEFT, RAMP_RIGHT, i / (RAMP_STEPS - 1))) for i in range(RAMP_STEPS)]
    for i in range(SHADOW_STEPS):
        base = mix(RAMP_LEFT, RAMP_RIGHT, i / (SHADOW_STEPS - 1))
        pal.append(tuple(round(c * 0.55) for c in base))
    pal += [(255, 255, 255), (178, 222, 244), (242, 160, 48), (176, 104, 26), (120, 170, 206)]
    amber = pal[AMBER]
    for k in range(FADE_STEPS):
        x = RULE_LEFT + k * RULE_FADE // (FADE_STEPS - 1)
        under = mix(RAMP_LEFT, RAMP_RIGHT, background_t(x, RULE_ROWS[0]))
        pal.append(tuple(round(c) for c in mix(under, amber, (k + 1) / FADE_STEPS)))
    first_grey = len(pal)
    while len(pal) < 256:
        g = round(255 * (len(pal) - first_grey) / (255 - first_grey))
        pal.append((g, g, g))
    return pal


BAYER4 = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def background_t(x, y):
    t = 0.88 * x / (BANNER_W - 1) + 0.12 * (1 - y / (BANNER_H - 1))
    # Faint light bands on the right, leaning like the sail.
    band = (x + 0.6 * y) % 70
    if x > 560 and band < 14:
        t += 0.045 * smoothstep(560, 700, x) * math.sin(math.pi * band / 14)
    return clamp(t)


def ramp_index(t, x, y, steps):
    d = (BAYER4[y % 4][x % 4] + 0.5) / 16 - 0.5
    return int(clamp(math.floor(t * (steps - 1) + 0.5 + d), 0, steps - 1))


def text_layout(text, scale, gap):
    """Columns of each glyph (trimmed to its used columns) with their x offsets."""
    placed, x = [], 0
    for ch in text:
        g = GLYPHS[ch]
        used = [c for c in range(5) if any(r[c] == "#" for r in g)]
        if not used:
            x += 3 * scale
            continue
        first, last = used[0], used[-1]
        placed.append((x - first * scale, g))
        x += (last - first + 1) * scale + gap
    return placed, x - gap


def draw_text(img, text, left, top, scale, gap, colour, shadow):
    placed, _ = text_layout(text, scale, gap)
    for pass_colour, dx, dy in ((None, 2, 2), (colour, 0, 0)):
        for gx, g in placed:
            for r in range(7):
                for c in range(5):
                    if g[r][c] != "#":
                        continue
                    for py in range(scale):
                        for px in range(scale):
                            x = left + gx + c * scale + px + dx
                            y = top + r * scale + py + dy
                            if 0 <= x < BANNER_W and 0 <= y < BANNER_H:
                                img[y][x] = pass_colour if pass_colour is not None else shadow(x, y)


def inside_triangle(px, py, a, b, c):
    def side(p, q, r):
        return (p[0] - r[0]) * (q[1] - r[1]) - (q[0] - r[0]) * (p[1] - r[1])

    p = (px, py)
    d1, d2, d3 = side(p, a, b), side(p, b, c), side(p, c, a)
    neg = d1 < 0 or d2 < 0 or d3 < 0
    pos = d1 > 0 or d2 > 0 or d3 > 0
    return not (neg and pos)


def make_banner():
    img = [[ramp_index(background_t(x, y), x, y, RAMP_STEPS) for x in range(BANNER_W)] for y in range(BANNER_H)]

    def shadow(x, y):
        return SHADOW_BASE + ramp_index(background_t(x, y), x, y, SHADOW_STEPS)

    # The sail mark: main sail, jib, mast and hull.
    for y in range(BANNER_H):
        for x in range(0, 80):
            cx, cy = x + 0.5, y + 0.5
            if inside_triangle(cx, cy, (36, 7), (36, 42), (64, 42)):
                img[y][x] = WHITE
            elif inside_triangle(cx, cy, (32, 13), (32, 42), (14, 42)):
                img[y][x] = PALE_CYAN
            elif 34 <= x < 36 and 6 <= y < 44:
                img[y][x] = MIST
            elif 44 <= y < 49:
                inset = (y - 44) * 2
                if 12 + inset <= x < 68 - inset:
                    img[y][x] = AMBER if y < 47 else AMBER_DARK

    # The product name: "Norvane" in white, "Vela Series" in pale cyan.
    scale, gap = 3, 3
    _, width_maker = text_layout("Norvane", scale, gap)
    top = (BANNER_H - 7 * scale) // 2 - 1
    draw_text(img, "Norvane", 86, top, scale, gap, WHITE, shadow)
    draw_text(img, "Vela Series", 86 + width_maker + 4 * scale, top, scale, gap, PALE_CYAN, shadow)

    # An amber rule along the bottom, fading in under the name.
    for x in range(RULE_LEFT, BANNER_W):
        k = (x - RULE_LEFT) * (FADE_STEPS - 1) // RULE_FADE
        for y in RULE_ROWS:
            img[y][x] = FADE_BASE + k if k < FADE_STEPS - 1 else AMBER

    rows = [bytes(r) for r in img]
    return bmp_bytes(BANNER_W, BANNER_H, 8, rows, banner_palette())


# --------------------------------------------------------------------------
# Network dialog pictures

NET_SAMPLE_W, NET_SAMPLE_H = 96, 72
NET_WEDGE = (0, 40, 99, 100, 101, 125, 149, 150, 151, 200, 255)


def make_net_sample():
    scene_rows = 56
    aspect = NET_SAMPLE_W / scene_rows
    rows = []
    for y in range(NET_SAMPLE_H):
        row = bytearray()
        for x in range(NET_SAMPLE_W):
            if y >= scene_rows:
                if y == scene_rows:
                    r = g = b = 0
                else:
                    r = g = b = NET_WEDGE[min(len(NET_WEDGE) - 1, x * len(NET_WEDGE) // NET_SAMPLE_W)]
            else:
                acc = [0.0, 0.0, 0.0]
                for sy in range(2):
                    for sx in range(2):
                        u = (x + (sx + 0.5) / 2) / NET_SAMPLE_W
                        v = (y + (sy + 0.5) / 2) / scene_rows
                        c = landscape_colour(u, v, aspect, 0.68)
                        for i in range(3):
                            acc[i] += c[i]
                r, g, b = (int(round(clamp(a / 4, 0, 255))) for a in acc)
            row += bytes((b, g, r))
        rows.append(bytes(row))
    return bmp_bytes(NET_SAMPLE_W, NET_SAMPLE_H, 24, rows)


DIALOG_GREY = (240, 240, 240)
BODY_LIGHT = (226, 230, 236)
BODY_DARK = (150, 158, 170)
BODY_EDGE = (88, 96, 110)
GLASS = (60, 70, 84)
PANEL = (36, 112, 164)
PAPER = (252, 252, 248)
WARN_RED = (204, 32, 32)


def draw_device(w, h, background):
    """A multifunction device in a w x h picture: lid, body, panel, tray."""
    img = [[background] * w for _ in range(h)]

    def box(x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(h, y1)):
            for x in range(max(0, x0), min(w, x1)):
                img[y][x] = colour

    left, right = w // 8, w - w // 8
    lid_top, body_top, body_bottom = h // 6, h // 3, h - h // 8
    box(left - 1, lid_top - 1, right + 1, body_bottom + 1, BODY_EDGE)
    # The lid, lighter towards the top.
    for y in range(lid_top, body_top):
        t = (y - lid_top) / max(1, body_top - lid_top)
        box(left, y, right, y + 1, tuple(int(c) for c in mix(BODY_LIGHT, BODY_DARK, t * 0.4)))
    box(left, body_top - 1, right, body_top, BODY_EDGE)
    for y in range(body_top, body_bottom):
        t = (y - body_top) / max(1, body_bottom - body_top)
        box(left, y, right, y + 1, tuple(int(c) for c in mix(BODY_LIGHT, BODY_DARK, 0.3 + t * 0.7)))
    # The panel at the front right, the glass slot and the output tray.
    box(right - w // 3, body_top + 2, right - 3, body_top + h // 8, PANEL)
    box(left + 3, body_top + 3, left + w // 3, body_top + 5, GLASS)
    tray = body_top + (body_bottom - body_top) * 2 // 3
    box(left + 4, tray, right - 4, tray + 2, BODY_EDGE)
    box(left + 6, tray - 3, right - 10, tray, PAPER)
    return img


def to_rows(img):
    return [bytes(b for r, g, b_ in row for b in (b_, g, r)) for row in img]


def make_device139():
    w, h = 64, 56
    return bmp_bytes(w, h, 24, to_rows(draw_device(w, h, DIALOG_GREY)))


def make_device140():
    w, h = 64, 56
    green = (0, 255, 0)
    img = draw_device(w, h, green)
    # A warning mark over the device: a red disc with a white bar.
    cx, cy, rad = w - 16, h // 3, 10
    for y in range(h):
        for x in range(w):
            d = math.hypot(x - cx, y - cy)
            if d <= rad:
                img[y][x] = WARN_RED
            if abs(x - cx) <= 1 and cy - 6 <= y <= cy + 2:
                img[y][x] = (255, 255, 255)
            if abs(x - cx) <= 1 and cy + 4 <= y <= cy + 5:
                img[y][x] = (255, 255, 255)
    img[0][0] = (0, 254, 0)
    return bmp_bytes(w, h, 24, to_rows(img))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "src", "resources", "bitmaps")
    os.makedirs(out_dir, exist_ok=True)
    for name, data in (
        ("sample411.bmp", make_sample()),
        ("banner412.bmp", make_banner()),
        ("sample137.bmp", make_net_sample()),
        ("device139.bmp", make_device139()),
        ("device140.bmp", make_device140()),
    ):
        path = os.path.join(out_dir, name)
        with open(path, "wb") as f:
            f.write(data)
        print(f"{os.path.normpath(path)}: {len(data)} bytes")


if __name__ == "__main__":
    main()
