#!/usr/bin/python3
"""Draws every picture and icon of the player from scratch.

    python3 assets/draw.py

rewrites, next to this script:

    main-skin.jpg          240 x 720  main window skin (lemon hearts above,
                                      clock faces below for the fold-out panel)
    about-skin.jpg         320 x 240  about window background (sunset)
    about-top-strip.bmp    320 x 44   rows 0-43 of the decoded about-skin.jpg
    about-bottom-strip.bmp 320 x 64   rows 176-239 of the decoded about-skin.jpg
    app.ico                pinwheel: 32x32 8-bit, 32x32 4-bit, 16x16 4-bit
    default.ico            32x32 32-bit "wait?" icon
    icons/hicolor/         the desktop's icon set of the same pinwheel:
                           NxN/apps/youyou-music.png for N in 16 22 24 32 48
                           64 128 256, and scalable/apps/youyou-music.svg

    python3 assets/draw.py icons

redraws only the icon set.

Everything is painted with numpy (signed distances for antialiased shapes,
value noise, gaussian blur) and Pillow (JPEG/BMP encoding, supersampled
silhouettes, text).  All randomness comes from fixed seeds, so running the
script again gives the same pictures.
"""

import math
import os
import struct
import sys

try:
    import numpy as np
    from PIL import Image, ImageDraw, ImageFont
except ImportError:  # a private interpreter without the distribution's packages
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    sys.exit("draw.py needs Pillow and numpy (Debian: python3-pil python3-numpy)")

HERE = os.path.dirname(os.path.abspath(__file__))


# ---------------------------------------------------------------------------
# Small painting toolkit.  Images are float arrays (h, w, 3) in 0..1 (sRGB).
# ---------------------------------------------------------------------------

def rgb(r, g, b):
    return np.array([r, g, b], dtype=np.float64) / 255.0


def grid(w, h, x0=0.0, y0=0.0):
    """Pixel-centre coordinates of a w x h canvas whose top-left pixel is (x0, y0)."""
    ys, xs = np.mgrid[0:h, 0:w].astype(np.float64)
    return xs + 0.5 + x0, ys + 0.5 + y0


def clamp01(a):
    return np.clip(a, 0.0, 1.0)


def smoothstep(e0, e1, x):
    t = clamp01((x - e0) / (e1 - e0))
    return t * t * (3.0 - 2.0 * t)


def mix(a, b, t):
    t = np.asarray(t, dtype=np.float64)
    if t.ndim == 2:
        t = t[..., None]
    return a * (1.0 - t) + b * t


def over(dst, colour, alpha):
    """Paints colour (rgb triple or image) with coverage alpha (2-D) onto dst in place."""
    a = clamp01(np.asarray(alpha, dtype=np.float64))[..., None]
    dst *= 1.0 - a
    dst += np.asarray(colour, dtype=np.float64) * a
    return dst


def screen(dst, colour, alpha):
    a = clamp01(np.asarray(alpha, dtype=np.float64))[..., None]
    c = np.asarray(colour, dtype=np.float64)
    dst[:] = dst + (1.0 - dst) * c * a
    return dst


def multiply(dst, colour, alpha):
    a = clamp01(np.asarray(alpha, dtype=np.float64))[..., None]
    c = np.asarray(colour, dtype=np.float64)
    dst[:] = dst * (1.0 - a + c * a)
    return dst


def cover(d):
    """Coverage of a pixel whose centre lies at signed distance d (negative inside)."""
    return clamp01(0.5 - d)


def gauss_kernel(sigma):
    r = max(1, int(math.ceil(sigma * 3.0)))
    k = np.exp(-0.5 * (np.arange(-r, r + 1) / sigma) ** 2)
    return k / k.sum()


def blur(a, sigma, sigma_y=None):
    """Separable gaussian blur of a 2-D or 3-D array (edges extended)."""
    sy = sigma if sigma_y is None else sigma_y
    out = np.asarray(a, dtype=np.float64)
    for axis, s in ((1, sigma), (0, sy)):
        if s <= 0:
            continue
        k = gauss_kernel(s)
        r = len(k) // 2
        pad = [(0, 0)] * out.ndim
        pad[axis] = (r, r)
        p = np.pad(out, pad, mode="edge")
        acc = np.zeros_like(out)
        n = out.shape[axis]
        for i, kv in enumerate(k):
            sl = [slice(None)] * out.ndim
            sl[axis] = slice(i, i + n)
            acc += kv * p[tuple(sl)]
        out = acc
    return out


def value_noise(rng, w, h, cell_x, cell_y=None):
    """Smooth noise in 0..1 with features about cell pixels wide."""
    cell_y = cell_x if cell_y is None else cell_y
    gw = int(math.ceil(w / cell_x)) + 4
    gh = int(math.ceil(h / cell_y)) + 4
    g = rng.random((gh, gw)).astype(np.float32)
    big = Image.fromarray(g, "F").resize((int(gw * cell_x), int(gh * cell_y)), Image.BICUBIC)
    a = np.asarray(big, dtype=np.float64)
    ox, oy = int(cell_x * 1.5), int(cell_y * 1.5)
    a = a[oy:oy + h, ox:ox + w]
    lo, hi = a.min(), a.max()
    return (a - lo) / (hi - lo + 1e-9)


def fbm(rng, w, h, cell, octaves=4, gain=0.5, aspect=1.0):
    total = np.zeros((h, w))
    amp, norm = 1.0, 0.0
    for _ in range(octaves):
        total += amp * value_noise(rng, w, h, max(cell * aspect, 1.0), max(cell, 1.0))
        norm += amp
        amp *= gain
        cell /= 2.0
    return total / norm


def seg_dist(px, py, ax, ay, bx, by):
    vx, vy = bx - ax, by - ay
    wx, wy = px - ax, py - ay
    t = np.clip((wx * vx + wy * vy) / (vx * vx + vy * vy + 1e-12), 0.0, 1.0)
    return np.hypot(wx - t * vx, wy - t * vy)


def polyline_dist(px, py, pts):
    d = np.full(px.shape, np.inf)
    for (ax, ay), (bx, by) in zip(pts[:-1], pts[1:]):
        d = np.minimum(d, seg_dist(px, py, ax, ay, bx, by))
    return d


def poly_sdf(px, py, pts):
    """Signed distance to a closed polygon, negative inside (even-odd rule)."""
    closed = list(pts) + [pts[0]]
    d = polyline_dist(px, py, closed)
    inside = np.zeros(px.shape, dtype=bool)
    for (ax, ay), (bx, by) in zip(closed[:-1], closed[1:]):
        crosses = ((ay > py) != (by > py))
        xint = ax + (py - ay) * (bx - ax) / (by - ay + 1e-12)
        inside ^= crosses & (px < xint)
    return np.where(inside, -d, d)


def rounded_rect_sdf(px, py, x0, y0, x1, y1, r):
    """Signed distance to the rectangle [x0, x1) x [y0, y1) with corner radius r."""
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0 - r, (y1 - y0) / 2.0 - r
    qx, qy = np.abs(px - cx) - hx, np.abs(py - cy) - hy
    outside = np.hypot(np.maximum(qx, 0.0), np.maximum(qy, 0.0))
    inside = np.minimum(np.maximum(qx, qy), 0.0)
    return outside + inside - r


def supersampled_mask(w, h, draw_fn, factor=4):
    """Coverage (h, w) of shapes drawn by draw_fn(ImageDraw, scale) on a larger canvas."""
    im = Image.new("L", (w * factor, h * factor), 0)
    draw_fn(ImageDraw.Draw(im), factor)
    im = im.resize((w, h), Image.BOX)
    return np.asarray(im, dtype=np.float64) / 255.0


def to_image(a):
    return Image.fromarray((clamp01(a) * 255.0 + 0.5).astype(np.uint8), "RGB")


def luminance(a):
    return a[..., 0] * 0.299 + a[..., 1] * 0.587 + a[..., 2] * 0.114


def bokeh(img, rng, count, radii, colours, alphas, x_range, y_range, blur_range):
    """Out-of-focus light discs: soft edge, slightly brighter rim."""
    h, w = img.shape[:2]
    px, py = grid(w, h)
    for _ in range(count):
        r = rng.uniform(*radii)
        cx, cy = rng.uniform(*x_range), rng.uniform(*y_range)
        col = colours[rng.integers(len(colours))]
        al = rng.uniform(*alphas)
        d = np.hypot(px - cx, py - cy) - r
        disc = cover(d)
        rim = smoothstep(-r * 0.35, 0.0, d)
        a = disc * al * (0.7 + 0.45 * rim)
        s = rng.uniform(*blur_range)
        x0, x1 = int(max(cx - r - 4 * s - 2, 0)), int(min(cx + r + 4 * s + 2, w))
        y0, y1 = int(max(cy - r - 4 * s - 2, 0)), int(min(cy + r + 4 * s + 2, h))
        if x1 <= x0 or y1 <= y0:
            continue
        a_local = blur(a[y0:y1, x0:x1], s)
        screen(img[y0:y1, x0:x1], col, a_local)
    return img


# ---------------------------------------------------------------------------
# main-skin.jpg, upper part: two heart-shaped lemon halves on pink bokeh
# ---------------------------------------------------------------------------

def heart_radius_table():
    """Radius of a rounded heart seen from its centre, as a function of angle.

    Returns (angles, radii) for np.interp with period 2*pi; the heart is one
    unit wide and points down (y grows upwards in these coordinates)."""
    t = np.linspace(0.0, 2.0 * np.pi, 4096, endpoint=False)
    x = 16.0 * np.sin(t) ** 3
    y = 13.0 * np.cos(t) - 5.0 * np.cos(2 * t) - 2.0 * np.cos(3 * t) - np.cos(4 * t)
    y = y + 1.5
    ang = np.arctan2(y, x)
    rad = np.hypot(x, y) / 32.0
    order = np.argsort(ang)
    ang, rad = ang[order], rad[order]
    # Resample evenly and soften the cusp and the tip: a lemon is no drawing.
    even = np.linspace(-np.pi, np.pi, 1440, endpoint=False)
    r = np.interp(even, ang, rad, period=2 * np.pi)
    k = gauss_kernel(14.0)
    rp = np.concatenate([r[-len(k):], r, r[:len(k)]])
    r = np.convolve(rp, k, mode="same")[len(k):-len(k)]
    return even, r


HEART = heart_radius_table()


def heart_polar(px, py, cx, cy, width, tilt):
    """Distance inside the heart's edge (pixels, positive inside), angle and radius."""
    c, s = math.cos(math.radians(tilt)), math.sin(math.radians(tilt))
    dx, dy = px - cx, -(py - cy)
    u = dx * c - dy * s
    v = dx * s + dy * c
    phi = np.arctan2(v, u)
    r = np.hypot(u, v)
    edge = np.interp(phi, HEART[0], HEART[1], period=2 * np.pi) * width
    return edge - r, phi, r, edge


def paint_lemon_heart(img, rng, cx, cy, width, tilt, depth, segments, light_dir):
    """Paints a heart-shaped lemon half, cut face up, with its shadow onto img."""
    h, w = img.shape[:2]
    px, py = grid(w, h)

    # The rind's side: the cut face swept down by the slice's depth.
    side = np.zeros((h, w))
    side_shade = np.zeros((h, w))
    for i in range(depth * 2 + 1):
        off = i * 0.5
        inside, _, _, _ = heart_polar(px, py - off, cx, cy, width, tilt)
        cov = cover(-inside)
        newer = cov > side
        side_shade = np.where(newer, off / max(depth, 1), side_shade)
        side = np.maximum(side, cov)

    # Soft contact shadow first.
    shadow = blur(side, 7.0)
    shadow = np.roll(np.roll(shadow, 7, axis=0), 4, axis=1)
    multiply(img, rgb(214, 130, 140), shadow * 0.55)
    shadow2 = blur(side, 2.0)
    shadow2 = np.roll(shadow2, 2, axis=0)
    multiply(img, rgb(170, 110, 90), shadow2 * 0.35)

    inside, phi, r, edge = heart_polar(px, py, cx, cy, width, tilt)
    face = cover(-inside)

    pores = value_noise(rng, w, h, 1.6)
    mottle = fbm(rng, w, h, 10.0, octaves=3)

    # Side of the rind: deep yellow, darker towards the bottom and the edges.
    side_col = mix(rgb(250, 212, 56), rgb(190, 132, 18),
                   clamp01(side_shade * 0.9 + (py - cy) / (width * 1.6)))
    side_col = side_col * (0.9 + 0.12 * pores[..., None])
    over(img, side_col, side * (1.0 - face))

    # The cut face, from the outside in: rind, pith, flesh.  The pith's width
    # wanders a little, as it does in a real fruit.
    wander = fbm(rng, w, h, 18.0, octaves=2)
    rind_w = max(2.2, width * 0.026)
    pith_w = max(2.6, width * 0.04) * (0.75 + 0.6 * wander)
    t_in = inside  # pixels from the edge
    rind = rgb(252, 210, 40) * (0.92 + 0.1 * pores[..., None]) + (rgb(255, 234, 110) - rgb(252, 210, 40)) * mottle[..., None] * 0.4
    rind_col = mix(rgb(222, 160, 22), rind, smoothstep(0.0, 1.6, t_in))
    pith_col = mix(rgb(254, 250, 232), rgb(252, 242, 196),
                   smoothstep(rind_w + pith_w * 0.4, rind_w + pith_w, t_in))

    # Flesh: wedge-shaped segments radiating from the centre, each a slightly
    # different yellow, filled with juice cells stretched along the radius.
    seg_edges = np.sort(((np.arange(segments) + rng.uniform(-0.2, 0.2, segments)) * 2 * np.pi / segments
                         + rng.uniform(0, 2 * np.pi)) % (2 * np.pi))
    a = phi % (2 * np.pi)
    diffs = np.abs(((a[..., None] - seg_edges[None, None, :]) + np.pi) % (2 * np.pi) - np.pi)
    nearest = diffs.min(axis=-1)
    membrane_px = r * np.sin(np.minimum(nearest, np.pi / 2))
    seg_index = np.searchsorted(seg_edges, a) % segments
    seg_tone = rng.uniform(-0.12, 0.12, segments)[seg_index]

    rel = clamp01(r / np.maximum(edge, 1e-6))
    flesh_edge = np.maximum(edge - rind_w - pith_w, 1.0)
    frel = clamp01(r / flesh_edge)

    # juice cells: small radial streaks, light on one side and darker on the other
    cells = np.zeros((h, w))
    c_t, s_t = math.cos(math.radians(tilt)), math.sin(math.radians(tilt))
    for _ in range(int(width * 4.5)):
        ga = rng.uniform(0, 2 * np.pi)
        gr = math.sqrt(rng.uniform(0.02, 0.85))
        er = float(np.interp(ga, HEART[0], HEART[1], period=2 * np.pi)) * width
        u, v = math.cos(ga) * er * gr, math.sin(ga) * er * gr
        gx = cx + u * c_t + v * s_t
        gy = cy - (-u * s_t + v * c_t)
        ln, wd = rng.uniform(2.5, 5.5) * (0.5 + gr), rng.uniform(0.7, 1.2)
        x0, x1 = int(max(gx - 8, 0)), int(min(gx + 9, w))
        y0, y1 = int(max(gy - 8, 0)), int(min(gy + 9, h))
        if x1 <= x0 or y1 <= y0:
            continue
        lx, ly = px[y0:y1, x0:x1] - gx, py[y0:y1, x0:x1] - gy
        # radial direction in image space
        rdx, rdy = (gx - cx), (gy - cy)
        rl = math.hypot(rdx, rdy) + 1e-9
        rdx, rdy = rdx / rl, rdy / rl
        along = lx * rdx + ly * rdy
        across = -lx * rdy + ly * rdx
        blob = np.exp(-(along / ln) ** 2 - (across / wd) ** 2)
        cells[y0:y1, x0:x1] += blob * rng.uniform(-1.0, 1.0)
    cells = np.tanh(cells * 0.9)

    flesh = mix(rgb(255, 240, 150), rgb(247, 204, 60),
                clamp01(0.45 + seg_tone + 0.35 * smoothstep(0.2, 1.0, frel)))
    flesh = flesh * (1.0 + 0.09 * cells)[..., None]
    # paler along the membranes and towards the core
    flesh = mix(flesh, rgb(255, 248, 204), smoothstep(3.0, 0.8, membrane_px) * 0.45 * smoothstep(0.08, 0.35, frel))
    flesh = mix(flesh, rgb(255, 246, 200), smoothstep(0.22, 0.04, frel) * 0.35)
    membrane = smoothstep(0.3 + 0.45 * frel, 0.0, membrane_px) * smoothstep(0.1, 0.3, frel)
    flesh = mix(flesh, rgb(255, 250, 228), membrane * 0.6)

    col = mix(rind_col, pith_col, smoothstep(rind_w - 0.6, rind_w + 0.6, t_in))
    col = mix(col, flesh, smoothstep(rind_w + pith_w - 0.9, rind_w + pith_w + 0.7, t_in))

    # Light: a broad gradient across the face and a gentle dome.
    lx, ly = light_dir
    along = ((px - cx) * lx + (py - cy) * ly) / width
    col = col * (1.0 + 0.10 * np.clip(-along * 2.0, -1, 1))[..., None]
    col = col * (0.94 + 0.06 * (1 - rel ** 2))[..., None]

    # Centre core: a small irregular pale spot where the membranes meet.
    core_noise = value_noise(rng, w, h, 3.0)
    core = smoothstep(width * 0.04, width * 0.018, r - 1.5 * (core_noise - 0.5))
    col = mix(col, rgb(255, 252, 236), core * 0.9)

    over(img, col, face)

    # Wet glints: a few small highlights over the flesh.
    glints = np.zeros((h, w))
    for _ in range(14):
        ga = rng.uniform(0, 2 * np.pi)
        gr = rng.uniform(0.2, 0.75)
        er = float(np.interp(ga, HEART[0], HEART[1], period=2 * np.pi)) * width
        u, v = math.cos(ga) * er * gr, math.sin(ga) * er * gr
        gx = cx + u * c_t + v * s_t
        gy = cy - (-u * s_t + v * c_t)
        size = rng.uniform(0.8, 2.0)
        glints = np.maximum(glints, np.exp(-(((px - gx) / (size * 1.8)) ** 2 + ((py - gy) / size) ** 2)) * rng.uniform(0.4, 0.9))
    screen(img, rgb(255, 255, 250), glints * face * smoothstep(rind_w + pith_w, rind_w + pith_w + 3, t_in))

    # A soft sheen on the upper-left of the face.
    sheen = np.exp(-(((px - (cx - width * 0.18)) / (width * 0.22)) ** 2 + ((py - (cy - width * 0.16)) / (width * 0.14)) ** 2))
    screen(img, rgb(255, 255, 255), sheen * 0.25 * face)


def paint_lemons(rng):
    w, h = 240, 400
    px, py = grid(w, h)
    img = np.zeros((h, w, 3))
    # Pink at the top-left to cream at the bottom-right.
    t = clamp01((px * 0.45 + py * 0.9) / (w * 0.45 + h * 0.9))
    base = mix(rgb(246, 196, 210),
               rgb(252, 236, 214), smoothstep(0.0, 1.0, t))
    img[:] = base
    # Large soft colour clouds for depth.
    clouds = fbm(rng, w, h, 70.0, octaves=3)
    img = mix(img, rgb(250, 176, 198), (clouds - 0.45) * 0.9)
    warm = fbm(rng, w, h, 60.0, octaves=2)
    img = mix(img, rgb(255, 240, 180), clamp01(warm - 0.5) * 0.9)

    # Background bokeh: big faint discs, then smaller and crisper ones.
    bokeh(img, rng, 16, (16, 34), [rgb(255, 255, 255), rgb(255, 226, 236), rgb(255, 244, 200)],
          (0.12, 0.28), (-20, w + 20), (-20, h + 20), (3.0, 6.0))
    bokeh(img, rng, 34, (4, 13), [rgb(255, 255, 255), rgb(255, 232, 240), rgb(255, 246, 210), rgb(250, 206, 224)],
          (0.15, 0.4), (-5, w + 5), (-5, h + 5), (0.8, 2.2))

    # Out-of-focus lemon hearts further back, lower down.
    for cx, cy, wd, tilt, sigma in ((190.0, 262.0, 78.0, 24.0, 3.5), (58.0, 318.0, 92.0, -20.0, 4.5),
                                    (176.0, 372.0, 64.0, 8.0, 5.5)):
        far = img.copy()
        paint_lemon_heart(far, rng, cx=cx, cy=cy, width=wd, tilt=tilt, depth=5, segments=9, light_dir=(0.6, 0.8))
        far = blur(far, sigma)
        far = mix(far, rgb(252, 226, 226), 0.25)
        px2, py2 = grid(w, h)
        region = blur(cover(-heart_polar(px2, py2, cx, cy, wd * 1.25, tilt)[0]), sigma * 2)
        img = mix(img, far, region)

    # Lemon hearts: the far one first.
    paint_lemon_heart(img, rng, cx=166.0, cy=118.0, width=104.0, tilt=14.0, depth=6, segments=9,
                      light_dir=(0.6, 0.8))
    paint_lemon_heart(img, rng, cx=76.0, cy=104.0, width=112.0, tilt=-12.0, depth=7, segments=10,
                      light_dir=(0.6, 0.8))

    # A few sparkling discs in front, very soft.
    bokeh(img, rng, 7, (5, 11), [rgb(255, 255, 255), rgb(255, 240, 246)], (0.10, 0.22),
          (0, w), (150, h), (1.5, 3.0))
    return img


def paint_skin_controls(img):
    """The glyphs and bands of the main window's face (rows 0-399)."""
    h, w = 400, 240
    px, py = grid(w, h)

    # Keep the top light: the volume slider and the violet status line live there.
    top = rounded_rect_sdf(px, py, 6, 2, 234, 50, 10)
    over(img, rgb(255, 250, 250), blur(cover(top), 4.0) * 0.55)
    status = rounded_rect_sdf(px, py, 14, 24, 226, 48, 8)
    over(img, rgb(255, 252, 252), blur(cover(status), 2.5) * 0.35)

    # Volume wedge: a thin dark sliver rising from left to right along the track.
    wedge = poly_sdf(px, py, [(19.0, 20.0), (161.0, 20.0), (161.0, 11.0)])
    wedge_a = cover(wedge)
    t = clamp01((px - 19.0) / 142.0)
    wedge_col = mix(rgb(150, 130, 150),
                    rgb(96, 76, 104), t)
    over(img, rgb(255, 255, 255), blur(wedge_a, 1.0) * 0.5)
    over(img, wedge_col, wedge_a * 0.75)
    # a hairline highlight along its sloping edge
    edge_line = seg_dist(px, py, 19.0, 19.5, 161.0, 10.5)
    over(img, rgb(255, 255, 255), cover(edge_line - 0.3) * 0.35 * (py < 20))

    # Transport band: a translucent smoky rounded bar.
    band = rounded_rect_sdf(px, py, 12, 48, 228, 80, 9)
    band_a = cover(band)
    shade = mix(rgb(150, 146, 156),
                rgb(110, 106, 118), clamp01((py - 48) / 32.0))
    multiply(img, rgb(90, 80, 100), blur(band_a, 2.5) * 0.12)
    over(img, shade, band_a * 0.42)
    # glassy rim: light at the top inside edge, darker at the bottom
    rim = cover(np.abs(band + 0.9) - 0.6)
    over(img, rgb(255, 255, 255), rim * 0.35 * smoothstep(72, 52, py))
    over(img, rgb(70, 64, 80), rim * 0.25 * smoothstep(58, 78, py))
    gloss = cover(rounded_rect_sdf(px, py, 15, 50, 225, 63, 7))
    over(img, rgb(255, 255, 255), gloss * 0.12 * smoothstep(63, 50, py))

    def glyph(d, colour, halo_alpha):
        a = cover(d)
        halo = blur(cover(d - 1.0), 1.1)
        over(img, rgb(255, 255, 255), halo * halo_alpha)
        over(img, colour, a)

    grey = rgb(128, 126, 132)
    dark = rgb(66, 62, 72)

    # About: a small ring (x 172-185, y 4-17)
    ring = np.abs(np.hypot(px - 179.0, py - 11.0) - 6.0) - 1.0
    glyph(ring, grey, 0.75)
    # To the notification area: a short bar above a downward triangle (x 196-207, y 6-15)
    bar = rounded_rect_sdf(px, py, 196, 6, 208, 8, 0.6)
    tri = poly_sdf(px, py, [(196.0, 10.0), (208.0, 10.0), (202.0, 16.0)])
    glyph(np.minimum(bar, tri), grey, 0.75)
    # Close: a cross (x 220-230, y 4-15)
    cross = np.minimum(seg_dist(px, py, 221.0, 5.0, 230.0, 15.0),
                       seg_dist(px, py, 230.0, 5.0, 221.0, 15.0)) - 1.0
    glyph(cross, grey, 0.75)

    # Transport glyphs in darker grey on the band.
    pause = np.minimum(rounded_rect_sdf(px, py, 24, 56, 29, 76, 1.0),
                       rounded_rect_sdf(px, py, 34, 56, 39, 76, 1.0))
    glyph(pause, dark, 0.45)
    prev = np.minimum(poly_sdf(px, py, [(71.5, 58.0), (71.5, 76.0), (62.0, 67.0)]),
                      poly_sdf(px, py, [(81.0, 58.0), (81.0, 76.0), (71.5, 67.0)]))
    glyph(prev, dark, 0.45)
    play = poly_sdf(px, py, [(112.0, 58.0), (112.0, 76.0), (122.0, 67.0)])
    glyph(play, dark, 0.45)
    nxt = np.minimum(poly_sdf(px, py, [(152.0, 56.0), (152.0, 76.0), (161.5, 66.0)]),
                     poly_sdf(px, py, [(161.5, 56.0), (161.5, 76.0), (171.0, 66.0)]))
    glyph(nxt, dark, 0.45)
    eject = np.minimum(poly_sdf(px, py, [(195.0, 68.0), (216.0, 68.0), (205.5, 57.0)]),
                       rounded_rect_sdf(px, py, 195, 70, 216, 74, 0.8))
    glyph(eject, dark, 0.45)

    # Fold chevron at the bottom (x 96-145, y 389-397).
    chev = polyline_dist(px, py, [(97.2, 390.2), (121.0, 396.6), (144.8, 390.2)]) - 1.1
    glyph(chev, grey, 0.8)
    return img


# ---------------------------------------------------------------------------
# main-skin.jpg, lower part: clock faces in blue
# ---------------------------------------------------------------------------

def paint_clock(layer_col, layer_a, px, py, cx, cy, R, hours, minutes, seconds, tone, numerals, font_path):
    """Paints one clock into an RGBA layer (colour, alpha) in place."""
    dx, dy = px - cx, py - cy
    r = np.hypot(dx, dy)
    phi = np.arctan2(dy, dx)
    light = np.cos(phi + math.radians(135.0))  # lit from the top-left

    # Bezel: a metallic ring.
    bezel_in = R * 0.86
    bezel = cover(r - R)
    bz = 0.55 + 0.3 * light + 0.15 * np.cos((r - bezel_in) / (R - bezel_in) * np.pi)
    bezel_col = mix(rgb(22, 48, 96),
                    rgb(150, 190, 236), clamp01(bz))
    over(layer_col, bezel_col * tone, bezel)
    layer_a[:] = np.maximum(layer_a, bezel)

    # Face: pale blue, darker towards the rim, with an inner shadow.
    face = cover(r - bezel_in)
    fr = r / bezel_in
    face_col = mix(rgb(236, 244, 255),
                   rgb(160, 192, 232), clamp01(fr ** 2.2))
    inner_shadow = smoothstep(bezel_in - R * 0.12, bezel_in, r) * (0.5 - 0.5 * light)
    face_col = face_col * (1.0 - 0.35 * inner_shadow)[..., None]
    over(layer_col, face_col * tone, face)

    ink = rgb(24, 44, 92) * tone
    # Minute and hour ticks.
    ticks = np.full(px.shape, np.inf)
    for i in range(60):
        a = i * 2 * np.pi / 60 - np.pi / 2
        c, s = math.cos(a), math.sin(a)
        if i % 5 == 0:
            r0, r1, half = bezel_in * 0.78, bezel_in * 0.93, max(R * 0.022, 0.6)
        else:
            r0, r1, half = bezel_in * 0.88, bezel_in * 0.93, max(R * 0.008, 0.35)
        d = seg_dist(px, py, cx + c * r0, cy + s * r0, cx + c * r1, cy + s * r1) - half
        ticks = np.minimum(ticks, d)
    over(layer_col, ink, cover(ticks) * face)

    if numerals and font_path:
        size = int(R * 0.22)
        font = ImageFont.truetype(font_path, size * 4)
        h, w = px.shape
        x0, y0 = px[0, 0] - 0.5, py[0, 0] - 0.5

        def draw_numbers(d, f):
            for n in (12, 3, 6, 9):
                a = (n % 12) * 2 * np.pi / 12 - np.pi / 2
                nx = cx + math.cos(a) * bezel_in * 0.62 - x0
                ny = cy + math.sin(a) * bezel_in * 0.62 - y0
                d.text((nx * f, ny * f), str(n), font=font, fill=255, anchor="mm")
        nums = supersampled_mask(w, h, draw_numbers)
        over(layer_col, ink, nums * face * 0.9)

    # Hands: hour, minute (tapered), thin second hand.
    def hand(angle, length, tail, w0, w1):
        c, s = math.cos(angle), math.sin(angle)
        nx, ny = -s, c
        pts = [(cx - c * tail + nx * w0, cy - s * tail + ny * w0),
               (cx + c * length + nx * w1, cy + s * length + ny * w1),
               (cx + c * (length + w1 * 2), cy + s * (length + w1 * 2)),
               (cx + c * length - nx * w1, cy + s * length - ny * w1),
               (cx - c * tail - nx * w0, cy - s * tail - ny * w0)]
        return poly_sdf(px, py, pts)

    ha = (hours % 12 + minutes / 60.0) * 2 * np.pi / 12 - np.pi / 2
    ma = (minutes + seconds / 60.0) * 2 * np.pi / 60 - np.pi / 2
    sa = seconds * 2 * np.pi / 60 - np.pi / 2
    hh = hand(ha, bezel_in * 0.5, bezel_in * 0.1, R * 0.045, R * 0.025)
    mh = hand(ma, bezel_in * 0.74, bezel_in * 0.12, R * 0.035, R * 0.016)
    # hand shadows
    shadow = blur(cover(np.minimum(hh, mh)), max(R * 0.02, 0.7))
    shadow = np.roll(np.roll(shadow, max(1, int(R * 0.02)), axis=0), max(1, int(R * 0.02)), axis=1)
    multiply(layer_col, rgb(120, 140, 180), shadow * face * 0.6)
    over(layer_col, ink, cover(np.minimum(hh, mh)) * face)
    c, s = math.cos(sa), math.sin(sa)
    sh = seg_dist(px, py, cx - c * bezel_in * 0.18, cy - s * bezel_in * 0.18,
                  cx + c * bezel_in * 0.84, cy + s * bezel_in * 0.84) - max(R * 0.007, 0.3)
    over(layer_col, rgb(52, 120, 210) * tone, cover(sh) * face)
    cap = np.hypot(px - cx, py - cy) - R * 0.05
    over(layer_col, rgb(40, 90, 170) * tone, cover(cap) * face)

    # Glass: a soft crescent glare at the top-left.
    glare_d = np.hypot(px - (cx - R * 0.22), py - (cy - R * 0.26)) - R * 0.62
    glare = cover(glare_d / max(R * 0.08, 1.0)) * smoothstep(R * 0.9, R * 0.3, np.hypot(px - cx + R * 0.5, py - cy + R * 0.6))
    screen(layer_col, rgb(255, 255, 255), glare * face * 0.35)


def paint_clocks(rng, font_path):
    w, h = 240, 320
    px, py = grid(w, h)
    img = np.zeros((h, w, 3))
    t = clamp01(py / h)
    img[:] = mix(rgb(118, 160, 214),
                 rgb(34, 66, 128), t * 0.9 + 0.1 * (px / w))
    clouds = fbm(rng, w, h, 80.0, octaves=3)
    img = mix(img, rgb(170, 206, 246), (clouds - 0.4) * 0.6)
    bokeh(img, rng, 24, (6, 26), [rgb(200, 226, 255), rgb(150, 196, 250), rgb(230, 240, 255)],
          (0.10, 0.3), (-10, w + 10), (-10, h + 10), (1.5, 4.5))

    # (cx, cy, R, blur, tone, h, m, s, numerals): far ones first, softer and paler.
    clocks = [
        (30, 60, 46, 3.2, 0.92, 10, 8, 40, False),
        (206, 36, 58, 2.6, 0.95, 2, 47, 10, False),
        (40, 250, 64, 2.2, 0.95, 7, 22, 50, False),
        (214, 282, 52, 2.8, 0.9, 4, 55, 20, False),
        (150, 170, 84, 1.0, 1.0, 10, 10, 30, True),
        (58, 150, 40, 0.6, 1.0, 5, 36, 5, False),
    ]
    for cx, cy, R, sigma, tone, hh, mm, ss, numerals in clocks:
        col = np.zeros_like(img)
        alpha = np.zeros((h, w))
        paint_clock(col, alpha, px, py, cx, cy, R, hh, mm, ss, tone, numerals, font_path)
        # drop shadow
        sh = blur(alpha, R * 0.12 + sigma)
        sh = np.roll(np.roll(sh, int(R * 0.08), axis=0), int(R * 0.05), axis=1)
        multiply(img, rgb(20, 40, 90), sh * 0.45)
        # soft focus: blur premultiplied colour and coverage together
        if sigma > 0:
            pre = blur(col * alpha[..., None], sigma)
            alpha = blur(alpha, sigma)
            col = pre / np.maximum(alpha[..., None], 1e-6)
        # distance haze towards the background blue
        haze = (1.0 - tone) * 2.5
        col = mix(col, rgb(150, 186, 232), haze)
        over(img, col, alpha)

    # A veil of light from the top.
    screen(img, rgb(210, 228, 255), smoothstep(h, 0, py) * 0.15)
    return img


def paint_panel_wash(img):
    """Calms the part the fold-out panel shows (the first 104 rows) for black text."""
    h, w = img.shape[:2]
    px, py = grid(w, h)
    wash = 0.6 * smoothstep(150.0, 100.0, py)
    over(img, rgb(226, 238, 252), wash)
    # a faint line where the panel starts
    over(img, rgb(255, 255, 255), cover(np.abs(py - 1.0) - 0.5) * 0.35)
    return img


def find_font(names):
    for name in names:
        try:
            ImageFont.truetype(name, 10)
            return name
        except OSError:
            continue
    return None


def draw_main_skin(path):
    rng = np.random.default_rng(20240611)
    serif = find_font(["DejaVuSerif-Bold.ttf", "DejaVuSerif.ttf", "DejaVuSans-Bold.ttf"])
    top = paint_lemons(rng)
    top = paint_skin_controls(top)
    bottom = paint_clocks(rng, serif)
    bottom = paint_panel_wash(bottom)
    img = np.concatenate([top, bottom], axis=0)
    grain = np.random.default_rng(7).normal(0.0, 0.008, img.shape[:2])[..., None]
    img = img + grain
    to_image(img).save(path, "JPEG", quality=92, subsampling=0)


# ---------------------------------------------------------------------------
# about-skin.jpg: violet and magenta sunset by the water
# ---------------------------------------------------------------------------

ABOUT_W, ABOUT_H = 320, 240
HORIZON = 162.0
WATERLINE = 171.0  # where the near bank meets the water
SUN = (296.0, 158.0)


def paint_sky(rng, px, py):
    h, w = px.shape
    stops = [(0, rgb(26, 8, 54)), (50, rgb(58, 16, 90)), (100, rgb(100, 26, 118)),
             (135, rgb(148, 40, 132)), (HORIZON - 10, rgb(190, 62, 136)), (HORIZON, rgb(232, 104, 132))]
    sky = np.zeros((h, w, 3))
    ys = py[:, 0]
    for ch in range(3):
        col = np.interp(ys, [s[0] for s in stops], [s[1][ch] for s in stops])
        sky[..., ch] = col[:, None]
    sx, sy = SUN
    d = np.hypot((px - sx) * 0.8, (py - sy) * 1.3)
    # warm glow around the sun, strongest near the horizon
    screen(sky, rgb(255, 150, 120), np.exp(-d / 40.0) * 0.85)
    screen(sky, rgb(255, 110, 160), np.exp(-d / 110.0) * 0.35)

    # light rays fanning out from the sun
    ang = np.arctan2(py - sy, px - sx)
    wob = value_noise(rng, w, h, 40.0)
    rays = 0.5 + 0.5 * np.sin(ang * 23.0 + wob * 3.0)
    rays *= 0.5 + 0.5 * np.sin(ang * 9.0 + 1.3)
    rays = smoothstep(0.3, 0.95, rays)
    rays *= np.exp(-np.hypot(px - sx, py - sy) / 170.0) * smoothstep(HORIZON, HORIZON - 40, py)
    rays = blur(rays, 1.5)
    screen(sky, rgb(255, 190, 230), rays * 0.2)

    # thin clouds: stretched noise, lit from below near the sun
    streak = fbm(rng, w, h, 14.0, octaves=4, aspect=6.0)
    clouds = smoothstep(0.5, 0.78, streak) * smoothstep(20, 60, py) * smoothstep(HORIZON - 4, HORIZON - 30, py)
    lit = np.exp(-np.hypot(px - sx, (py - sy) * 1.5) / 120.0)
    cloud_col = mix(rgb(70, 20, 80),
                    rgb(255, 150, 170), lit)
    over(sky, cloud_col, clouds * 0.6)
    # their lit undersides
    under = clamp01(clouds - np.roll(clouds, 2, axis=0)) * lit
    screen(sky, rgb(255, 170, 190), under * 0.8)
    # the first stars high up on the dark side
    for _ in range(16):
        stx, sty = rng.uniform(120, w - 4), rng.uniform(2, 70)
        b = rng.uniform(0.25, 0.7) * (1.0 - sty / 90.0)
        screen(sky, rgb(255, 240, 255), np.exp(-((px - stx) ** 2 + (py - sty) ** 2) / 0.35) * b)
    # the sun itself, half sunk
    sun = cover(np.hypot(px - sx, py - sy) - 11.0) * (py < HORIZON)
    over(sky, rgb(255, 232, 204), sun)
    return sky


def paint_water(rng, sky, px, py):
    h, w = px.shape
    water = np.zeros((h, w, 3))
    depth = clamp01((py - HORIZON) / (h - HORIZON))
    # mirrored sky, darker and more magenta
    mirror_y = np.clip((2 * HORIZON - py).astype(int), 0, h - 1)
    refl = sky[mirror_y, np.clip(px.astype(int), 0, w - 1)]
    refl = blur(refl, 3.0, 1.0)
    base = mix(rgb(168, 40, 128),
               rgb(64, 12, 66), depth ** 0.8)
    water = mix(base, refl * rgb(230, 140, 210), 0.45 * (1.0 - depth))

    # ripples: horizontal streaks that grow apart towards the viewer
    persp = np.log1p((py - HORIZON).clip(0.0) / 6.0)
    wav = value_noise(rng, w, h, 26.0, 2.0)
    phase = persp * 26.0 + wav * 4.0
    ripple = 0.5 + 0.5 * np.sin(phase)
    streaks = fbm(rng, w, h, 3.0, octaves=2, aspect=9.0)
    crest = smoothstep(0.7, 0.98, ripple) * smoothstep(0.35, 0.7, streaks)
    trough = smoothstep(0.4, 0.05, ripple)
    screen(water, rgb(255, 110, 200), crest * 0.38)
    multiply(water, rgb(90, 20, 90), trough * 0.28)

    # sun glitter: a bright broken column widening towards the bottom
    sx = SUN[0]
    spread = 5.0 + (py - HORIZON).clip(0.0) * 0.16
    column = np.exp(-((px - sx) / spread) ** 2)
    glitter = smoothstep(0.45, 0.85, streaks * 0.6 + ripple * 0.5) * column
    screen(water, rgb(255, 200, 210), glitter * 0.95)
    screen(water, rgb(255, 120, 170), column * 0.3)
    # the horizon line glows a little
    screen(water, rgb(255, 170, 200), np.exp(-(py - HORIZON) / 3.0) * 0.5)
    return water


def paint_shore_and_figures(rng):
    """Coverage of the dark shore, the tree and the two figures (supersampled)."""
    w, h = ABOUT_W, ABOUT_H
    trng = np.random.default_rng(51)

    def shore_top(x):
        return 156.0 + 3.5 * math.sin(x / 23.0) + 0.0075 * max(x - 20.0, 0.0) ** 1.5

    y0_limit = [0.0]

    def draw(d, f):
        # shore: a low dark bank ending in a gentle slope into the water
        pts = []
        for x in range(0, 131, 2):
            top = shore_top(x)
            if x > 104:
                top += (WATERLINE - top) * smoothstep(104.0, 130.0, float(x))
            pts.append((x, top))
        pts += [(136, WATERLINE + 0.5), (90, WATERLINE + 1.5), (0, WATERLINE + 2.5)]
        d.polygon([(x * f, y * f) for x, y in pts], fill=255)
        # tufts of grass along the bank
        x = 1.0
        while x < 110.0:
            x += trng.uniform(1.0, 4.5)
            top = shore_top(x)
            ht = trng.uniform(0.6, 2.2)
            lean = trng.uniform(-0.8, 0.8)
            d.line([(x * f, (top + 0.8) * f), ((x + lean) * f, (top - ht) * f)], fill=255, width=max(1, int(0.6 * f)))

        # tree: recursive tapered branches with tufts of leaves
        def branch(x, y, ang, length, width, level):
            x2 = x + math.cos(ang) * length
            y2 = y - math.sin(ang) * length
            steps = 6
            for i in range(steps):
                t0, t1 = i / steps, (i + 1) / steps
                wa = width * (1 - 0.35 * t0)
                wb = width * (1 - 0.35 * t1)
                bend = math.sin(t1 * math.pi) * length * 0.04
                ax, ay = x + (x2 - x) * t0, y + (y2 - y) * t0
                bx, by = x + (x2 - x) * t1 + bend, y + (y2 - y) * t1
                nx, ny = -(by - ay), bx - ax
                nl = math.hypot(nx, ny) + 1e-9
                nx, ny = nx / nl, ny / nl
                d.polygon([((ax + nx * wa / 2) * f, (ay + ny * wa / 2) * f),
                           ((bx + nx * wb / 2) * f, (by + ny * wb / 2) * f),
                           ((bx - nx * wb / 2) * f, (by - ny * wb / 2) * f),
                           ((ax - nx * wa / 2) * f, (ay - ny * wa / 2) * f)], fill=255)
            ex = x + math.cos(ang) * length
            ey = y - math.sin(ang) * length
            if level < 5 and ey > y0_limit[0]:
                return  # no twig hangs down into the figures
            if level == 0 or length < 4:
                for _ in range(trng.integers(5, 10)):
                    lx = ex + trng.normal(0, 4.0)
                    ly = ey + trng.normal(0, 2.6)
                    rr = trng.uniform(0.8, 2.0)
                    d.ellipse([((lx - rr * 1.4) * f, (ly - rr) * f), ((lx + rr * 1.4) * f, (ly + rr) * f)], fill=255)
                return
            n = 2 if trng.random() < 0.7 else 3
            for k in range(n):
                spread = trng.uniform(0.25, 0.6)
                na = ang + (k - (n - 1) / 2) * spread * 1.3 + trng.normal(0, 0.12)
                branch(ex, ey, na, length * trng.uniform(0.66, 0.82), width * 0.68, level - 1)

        trunk_x, trunk_y = 34.0, shore_top(34) + 2
        y0_limit[0] = trunk_y - 42
        branch(trunk_x, trunk_y, math.radians(84), 46, 6.5, 7)
        branch(trunk_x + 1, trunk_y - 30, math.radians(128), 30, 3.2, 5)
        branch(trunk_x + 1, trunk_y - 36, math.radians(40), 26, 2.8, 5)

        # two standing figures, side by side, holding hands
        def person(x, ground, height, hair):
            s = height / 30.0
            hx, hy = x, ground - height + 2.6 * s
            d.ellipse([((hx - 2.4 * s) * f, (hy - 2.6 * s) * f), ((hx + 2.4 * s) * f, (hy + 2.6 * s) * f)], fill=255)
            if hair:
                d.polygon([((hx - 2.6 * s) * f, (hy - 1 * s) * f), ((hx + 2.6 * s) * f, (hy - 1 * s) * f),
                           ((hx + 3.2 * s) * f, (hy + 6 * s) * f), ((hx - 3.2 * s) * f, (hy + 6 * s) * f)], fill=255)
            neck = hy + 2.4 * s
            d.polygon([((x - 1.0 * s) * f, neck * f), ((x + 1.0 * s) * f, neck * f),
                       ((x + 1.1 * s) * f, (neck + 1.5 * s) * f), ((x - 1.1 * s) * f, (neck + 1.5 * s) * f)], fill=255)
            sh = neck + 1.4 * s
            waist = sh + 10.5 * s
            if hair:  # a dress
                d.polygon([((x - 3.6 * s) * f, sh * f), ((x + 3.6 * s) * f, sh * f),
                           ((x + 2.6 * s) * f, (waist - 2 * s) * f), ((x + 5.0 * s) * f, (waist + 6 * s) * f),
                           ((x - 5.0 * s) * f, (waist + 6 * s) * f), ((x - 2.6 * s) * f, (waist - 2 * s) * f)],
                          fill=255)
            else:
                d.polygon([((x - 4.4 * s) * f, sh * f), ((x + 4.4 * s) * f, sh * f),
                           ((x + 3.2 * s) * f, waist * f), ((x - 3.2 * s) * f, waist * f)], fill=255)
            # legs
            for side in (-1, 1):
                d.polygon([((x + side * 0.4 * s) * f, (waist - 0.5) * f), ((x + side * 3.0 * s) * f, (waist - 0.5) * f),
                           ((x + side * 2.2 * s) * f, ground * f), ((x + side * 0.9 * s) * f, ground * f)], fill=255)
            return sh

        g1 = shore_top(84) + 1.0
        g2 = shore_top(95) + 1.0
        sh1 = person(84.0, g1, 31.0, False)
        sh2 = person(95.0, g2, 27.5, True)
        # arms: the outer ones hang down, the inner ones meet between the two
        w1 = 31.0 / 30.0
        d.line([((84 - 4.2 * w1) * f, (sh1 + 0.8) * f), ((84 - 5.2 * w1) * f, (sh1 + 11) * f)], fill=255, width=int(1.8 * f))
        d.line([((84 + 4.2 * w1) * f, (sh1 + 0.8) * f), ((89.5) * f, (sh1 + 10.5) * f)], fill=255, width=int(1.8 * f))
        d.line([((95 - 3.4) * f, (sh2 + 0.8) * f), ((89.5) * f, (sh1 + 10.5) * f)], fill=255, width=int(1.6 * f))
        d.line([((95 + 3.4) * f, (sh2 + 0.8) * f), ((95 + 4.6) * f, (sh2 + 10) * f)], fill=255, width=int(1.6 * f))

    return supersampled_mask(w, h, draw, factor=4)


def draw_about_skin(path_jpg, path_top, path_bottom):
    rng = np.random.default_rng(19990805)
    w, h = ABOUT_W, ABOUT_H
    px, py = grid(w, h)
    sky = paint_sky(rng, px, py)
    water = paint_water(rng, sky, px, py)
    img = mix(sky, water, smoothstep(HORIZON - 0.5, HORIZON + 0.5, py))

    land = paint_shore_and_figures(rng)
    # the land's reflection: a dark, rippled smear below the bank
    refl = np.zeros_like(land)
    for y in range(int(WATERLINE), h):
        src = int(2 * WATERLINE - y)
        if 0 <= src < h:
            refl[y] = land[src]
    wobble = value_noise(rng, w, h, 12.0, 2.0)
    refl = blur(refl, 2.0, 0.6) * smoothstep(0.2, 0.6, wobble + 0.25) * smoothstep(h, HORIZON, py)
    multiply(img, rgb(40, 10, 50), refl * 0.6)
    # rim light on the silhouettes from the sun's side
    rim = clamp01(land - np.roll(land, -1, axis=1)) * smoothstep(HORIZON + 5, 20, py)
    silhouette = rgb(22, 6, 30)
    over(img, silhouette, land)
    screen(img, rgb(255, 120, 170), rim * 0.5)

    # a faint haze over everything keeps the colours soft
    haze = fbm(rng, w, h, 40.0, octaves=2)
    screen(img, rgb(150, 60, 160), haze * 0.06)
    grain = np.random.default_rng(3).normal(0.0, 0.01, (h, w))[..., None]
    img = img + grain

    to_image(img).save(path_jpg, "JPEG", quality=92, subsampling=0)
    # The strips are cut from the picture as it decodes, so they match it exactly.
    decoded = Image.open(path_jpg).convert("RGB")
    decoded.crop((0, 0, 320, 44)).save(path_top, "BMP")
    decoded.crop((0, 176, 320, 240)).save(path_bottom, "BMP")


# ---------------------------------------------------------------------------
# Icons.  The ICO container and its BMP payloads are written by hand:
#   ICONDIR (6 bytes) + one 16-byte entry per image, then per image a
#   BITMAPINFOHEADER whose height counts colour and mask rows together, the
#   colour table, the colour rows bottom-up (rows padded to 4 bytes) and the
#   1-bit AND mask bottom-up (1 = transparent).
# ---------------------------------------------------------------------------

VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
         (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
         (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def row_bytes(width, bits):
    return ((width * bits + 31) // 32) * 4


def and_mask_bytes(opaque):
    """1-bit mask rows bottom-up; a set bit marks a transparent pixel."""
    h, w = opaque.shape
    stride = row_bytes(w, 1)
    out = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(stride)
        for x in range(w):
            if not opaque[y, x]:
                row[x // 8] |= 0x80 >> (x % 8)
        out += row
    return bytes(out)


def bmp_payload_indexed(indices, palette, bits, opaque):
    h, w = indices.shape
    colours = 1 << bits
    stride = row_bytes(w, bits)
    pixels = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray(stride)
        for x in range(w):
            v = int(indices[y, x]) if opaque[y, x] else 0
            if bits == 8:
                row[x] = v
            else:  # 4 bits: high nibble first
                row[x // 2] |= (v << 4) if x % 2 == 0 else v
        pixels += row
    mask = and_mask_bytes(opaque)
    table = bytearray()
    for i in range(colours):
        r, g, b = palette[i] if i < len(palette) else (0, 0, 0)
        table += bytes((b, g, r, 0))
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, bits, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + bytes(table) + bytes(pixels) + mask


def bmp_payload_bgra(rgba):
    h, w = rgba.shape[:2]
    pixels = bytearray()
    for y in range(h - 1, -1, -1):
        for x in range(w):
            r, g, b, a = (int(v) for v in rgba[y, x])
            pixels += bytes((b, g, r, a))
    mask = and_mask_bytes(rgba[..., 3] >= 128)
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    return header + bytes(pixels) + mask


def write_ico(path, images):
    """images: list of (width, height, colour_count, bits, payload)."""
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for w, h, ncol, bits, payload in images:
        out += struct.pack("<BBBBHHII", w % 256, h % 256, ncol, 0, 1, bits, len(payload), offset)
        offset += len(payload)
    for *_, payload in images:
        out += payload
    with open(path, "wb") as f:
        f.write(out)


def pinwheel_rgba(size, factor=8, point_sampled=False):
    """A paper pinwheel: four curled blades around a pin, as (rgb, alpha) floats.

    Each blade runs straight from the pin to its tip and sweeps back along a
    bulging edge to the root of the next blade; the part past the fold is the
    curled-over paper and is shaded darker.  point_sampled takes each pixel's
    colour from its centre instead of averaging, for the 16-colour images,
    whose palette has no in-between shades."""
    n = size * factor
    px, py = grid(n, n)
    x, y = (px - n / 2.0) / n, (py - n / 2.0) / n  # -0.5 .. 0.5, y down
    colours = [(rgb(60, 232, 250), rgb(0, 150, 196)),    # cyan
               (rgb(250, 80, 214), rgb(170, 16, 146)),   # magenta
               (rgb(90, 226, 90), rgb(10, 140, 40)),     # green
               (rgb(255, 232, 40), rgb(214, 150, 0))]    # yellow
    col = np.zeros((n, n, 3))
    alpha = np.zeros((n, n))
    R = 0.49
    r = np.hypot(x, y)

    def at(rad, deg):
        a = math.radians(deg)
        return rad * math.cos(a), -rad * math.sin(a)

    for k in range(4):
        theta = 45.0 + 90.0 * k
        tip = at(R, theta)
        ctrl = at(R * 0.92, theta + 72.0)
        root = at(R * 0.34, theta + 90.0)
        curve = []
        for i in range(13):
            t = i / 12.0
            curve.append(((1 - t) ** 2 * tip[0] + 2 * (1 - t) * t * ctrl[0] + t * t * root[0],
                          (1 - t) ** 2 * tip[1] + 2 * (1 - t) * t * ctrl[1] + t * t * root[1]))
        blade = poly_sdf(x, y, [(0.0, 0.0)] + curve) * n
        front = poly_sdf(x, y, [(0.0, 0.0)] + curve[:6]) * n
        light, dark = colours[k]
        shade = mix(dark, light, cover(front))
        shade = shade * (0.84 + 0.3 * clamp01(r / R))[..., None]
        a = cover(blade)
        col = mix(col, shade, a)
        alpha = np.maximum(alpha, a)
    pin = cover((r - 0.07) * n)
    col = mix(col, rgb(250, 250, 250) * (1.08 - 1.5 * r[..., None]), pin)
    alpha = np.maximum(alpha, pin)
    a_im = alpha.reshape(size, factor, size, factor).mean(axis=(1, 3))
    col_im = (col * alpha[..., None]).reshape(size, factor, size, factor, 3).mean(axis=(1, 3))
    col_im = col_im / np.maximum(a_im[..., None], 1e-6)
    if point_sampled:
        centre = (slice(factor // 2, None, factor), slice(factor // 2, None, factor))
        col_im = np.where((alpha[centre] >= 0.5)[..., None], col[centre], col_im)
    return clamp01(col_im), a_im


def nearest_palette(col, palette, allowed):
    """Index of the nearest palette colour among the allowed indices."""
    pal = np.array([palette[i] for i in allowed], dtype=np.float64) / 255.0
    weights = np.array([0.3, 0.59, 0.11])
    d = (((col[..., None, :] - pal[None, None, :, :]) ** 2) * weights).sum(axis=-1)
    return np.array(allowed)[d.argmin(axis=-1)]


def draw_app_ico(path):
    images = []
    # 32 x 32, 256 colours: index 0 is black for the masked pixels.
    col, a = pinwheel_rgba(32)
    opaque = a >= 0.5
    # darken the outermost opaque pixels a little: a crisp edge on any tray colour
    edge = opaque & ~(np.roll(opaque, 1, 0) & np.roll(opaque, -1, 0) & np.roll(opaque, 1, 1) & np.roll(opaque, -1, 1))
    col = np.where(edge[..., None], col * 0.82, col)
    im = Image.fromarray((col * 255 + 0.5).astype(np.uint8), "RGB")
    q = im.quantize(colors=255, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    pal = q.getpalette()[:255 * 3]
    palette = [(0, 0, 0)] + [tuple(pal[i:i + 3]) for i in range(0, len(pal), 3)]
    idx = np.asarray(q, dtype=np.int64) + 1
    images.append((32, 32, 0, 8, bmp_payload_indexed(idx, palette, 8, opaque)))
    # 32 x 32 and 16 x 16 in the 16 standard colours.
    for size in (32, 16):
        col, a = pinwheel_rgba(size, point_sampled=True)
        opaque = a >= 0.5
        # the blades' light and dark tones, and white and silver for the pin
        idx = nearest_palette(col, VGA16, [14, 6, 13, 5, 10, 2, 11, 3, 15, 7])
        images.append((size, size, 16, 4, bmp_payload_indexed(idx, VGA16, 4, opaque)))
    write_ico(path, images)


def draw_default_ico(path):
    n, f = 32, 8
    px, py = grid(n * f, n * f)
    x, y = px / f, py / f
    sq = rounded_rect_sdf(x, y, 0.0, 0.0, 32.0, 32.0, 3.0) * f
    a = cover(sq)
    t = clamp01((x * 0.4 + y) / 44.0)
    col = mix(rgb(168, 214, 255),
              rgb(40, 110, 214), t)
    # glossy top half and a thin darker rim
    gloss = cover(rounded_rect_sdf(x, y, 2, 1.5, 30, 15, 3.5) * f) * smoothstep(16, 2, y)
    col = mix(col, rgb(255, 255, 255), gloss * 0.3)
    rim = cover((np.abs(sq / f + 0.6) - 0.6) * f)
    col = mix(col, rgb(24, 64, 150), rim * 0.8)
    col = col.reshape(n, f, n, f, 3).mean(axis=(1, 3))
    a = a.reshape(n, f, n, f).mean(axis=(1, 3))

    ink = rgb(10, 32, 100)
    sans = find_font(["DejaVuSans-Bold.ttf", "DejaVuSans.ttf"])

    def text(d, k):
        if sans:
            d.text((16 * k, 9.5 * k), "?", font=ImageFont.truetype(sans, 15 * k), fill=255, anchor="mm")
            d.text((16 * k, 24 * k), "wait", font=ImageFont.truetype(sans, 10 * k), fill=255, anchor="mm")
        else:
            d.text((8 * k, 2 * k), "?", fill=255)
            d.text((4 * k, 18 * k), "wait", fill=255)
    ta = supersampled_mask(n, n, text, factor=8)
    # a faint light shadow under the letters lifts them off the gradient
    glow = blur(ta, 0.7)
    col = mix(col, rgb(225, 240, 255), np.roll(glow, 1, axis=0) * 0.45)
    col = mix(col, ink, ta)
    rgba = np.dstack([clamp01(col) * 255 + 0.5, a * 255 + 0.5]).astype(np.uint8)
    write_ico(path, [(32, 32, 0, 32, bmp_payload_bgra(rgba))])


HICOLOR_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def draw_hicolor_png(path, size):
    # Large sizes need fewer samples per pixel for the same smoothness.
    col, a = pinwheel_rgba(size, factor=8 if size <= 64 else 4)
    rgba = np.dstack([col * 255 + 0.5, a * 255 + 0.5]).astype(np.uint8)
    Image.fromarray(rgba, "RGBA").save(path, optimize=True)


def pinwheel_svg():
    """The pinwheel of pinwheel_rgba as an SVG of the same geometry: each blade
    is the pin, then the quadratic edge from its tip to the root of the next
    blade; the front half of the edge is the paper's lit side."""
    colours = [((60, 232, 250), (0, 150, 196)), ((250, 80, 214), (170, 16, 146)),
               ((90, 226, 90), (10, 140, 40)), ((255, 232, 40), (214, 150, 0))]
    R, n = 0.49, 256.0

    def at(rad, deg):
        a = math.radians(deg)
        return n / 2 + rad * math.cos(a) * n, n / 2 - rad * math.sin(a) * n

    def hexc(c):
        return "#%02x%02x%02x" % c

    def pt(p):
        return "%.2f,%.2f" % p

    def bezier(t, p0, p1, p2):
        return ((1 - t) ** 2 * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0],
                (1 - t) ** 2 * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1])

    c = (n / 2, n / 2)
    parts = []
    for k in range(4):
        theta = 45.0 + 90.0 * k
        tip, ctrl, root = at(R, theta), at(R * 0.92, theta + 72.0), at(R * 0.34, theta + 90.0)
        light, dark = colours[k]
        parts.append('<path fill="%s" d="M%s L%s Q%s %s Z"/>' % (hexc(dark), pt(c), pt(tip), pt(ctrl), pt(root)))
        # the lit front: the edge's first 5/12, split off the same curve
        t = 5.0 / 12.0
        mid_ctrl = ((1 - t) * tip[0] + t * ctrl[0], (1 - t) * tip[1] + t * ctrl[1])
        parts.append('<path fill="%s" d="M%s L%s Q%s %s Z"/>' % (hexc(light), pt(c), pt(tip), pt(mid_ctrl),
                                                                 pt(bezier(t, tip, ctrl, root))))
    parts.append('<circle cx="128" cy="128" r="%.2f" fill="#f4f4f4" stroke="#c8c8c8" stroke-width="2"/>' % (0.07 * n))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256" stroke="none">\n'
            + "\n".join(parts) + "\n</svg>\n")


def draw_icon_set(folder):
    for size in HICOLOR_SIZES:
        out = os.path.join(folder, "%dx%d" % (size, size), "apps")
        os.makedirs(out, exist_ok=True)
        draw_hicolor_png(os.path.join(out, "youyou-music.png"), size)
    out = os.path.join(folder, "scalable", "apps")
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(out, "youyou-music.svg"), "w") as f:
        f.write(pinwheel_svg())


def main():
    icons = os.path.join(HERE, "icons", "hicolor")
    if sys.argv[1:] == ["icons"]:
        draw_icon_set(icons)
        return
    draw_main_skin(os.path.join(HERE, "main-skin.jpg"))
    draw_about_skin(os.path.join(HERE, "about-skin.jpg"), os.path.join(HERE, "about-top-strip.bmp"),
                    os.path.join(HERE, "about-bottom-strip.bmp"))
    draw_app_ico(os.path.join(HERE, "app.ico"))
    draw_default_ico(os.path.join(HERE, "default.ico"))
    draw_icon_set(icons)


if __name__ == "__main__":
    main()
