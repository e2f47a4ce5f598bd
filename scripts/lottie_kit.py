"""A tiny vocabulary for writing Lottie (bodymovin) files by hand, in the dialect Qt Lottie 6.4
understands.

Qt Lottie reads only the old keyframe style: every keyframe but the last carries its start
value "s" and end value "e" (always as arrays, also for numbers) and its easing handles
"o"/"i" with "x"/"y" arrays; the last keyframe is just {"t": N}. Keyframe times are whole
frames (it truncates others). Only shape layers are used: no precomps, images, text, masks,
mattes or expressions.
"""

import math

# Easing handles (out of this keyframe, into the next): cubic Bezier control points.
EASES = {
    "linear": ((0.0, 0.0), (1.0, 1.0)),
    "inout": ((0.42, 0.0), (0.58, 1.0)),
    "in": ((0.42, 0.0), (1.0, 1.0)),
    "out": ((0.0, 0.0), (0.58, 1.0)),
    "soft": ((0.33, 0.0), (0.67, 1.0)),
    "back": ((0.34, 0.0), (0.64, 1.35)),  # slight overshoot at the end
}


def _as_list(value):
    return list(value) if isinstance(value, (list, tuple)) else [value]


def _bezier_progress(ease, x):
    """Value of an easing curve at time fraction x (solved numerically)."""
    (x1, y1), (x2, y2) = EASES[ease]

    def coord(t, a, b):
        return 3 * (1 - t) ** 2 * t * a + 3 * (1 - t) * t * t * b + t ** 3

    lo, hi = 0.0, 1.0
    for _ in range(60):
        mid = (lo + hi) / 2
        if coord(mid, x1, x2) < x:
            lo = mid
        else:
            hi = mid
    return coord((lo + hi) / 2, y1, y2)


def _mix(a, b, f):
    if isinstance(a, (list, tuple)):
        return [x + (y - x) * f for x, y in zip(a, b)]
    return a + (b - a) * f


class Keys:
    """An animated value: points (frame, value[, ease of the segment that starts there])."""

    def __init__(self, *points, ease="inout"):
        self.points = []
        for point in points:
            frame, value = point[0], point[1]
            self.points.append((int(math.floor(frame + 0.5)), value, point[2] if len(point) > 2 else ease))
        frames = [p[0] for p in self.points]
        if frames != sorted(frames) or len(set(frames)) != len(frames) or len(frames) < 2:
            raise ValueError(f"keyframes must be at least two, in strictly rising frames: {frames}")

    def to_json(self):
        out = []
        for (t0, v0, ease), (_, v1, _) in zip(self.points, self.points[1:]):
            (ox, oy), (ix, iy) = EASES[ease]
            out.append({
                "t": t0, "s": _as_list(v0), "e": _as_list(v1),
                "o": {"x": [ox], "y": [oy]}, "i": {"x": [ix], "y": [iy]},
            })
        out.append({"t": self.points[-1][0]})
        return {"a": 1, "k": out}


def cycle(length, points, phase=0.0, ease="inout", times=1):
    """A value that repeats `times` times over `length` frames, shifted by `phase` (a fraction
    of one period).

    `points` are (u, value[, ease]) with u from 0 to 1 and equal values at 0 and 1. The
    segments that the loop's ends cut are sampled on their eased curve, so the loop is
    seamless whatever the phase.
    """
    pts = [(p[0], p[1], p[2] if len(p) > 2 else ease) for p in points]
    if pts[0][0] != 0 or pts[-1][0] != 1:
        raise ValueError("cycle points must run from u=0 to u=1")
    period = length / times
    shift = phase % 1.0
    absolute = []
    for k in range(-1, times + 1):
        for u, v, e in pts[:-1]:
            absolute.append(((u + shift + k) * period, v, e))
    absolute.append(((times + 1 + shift) * period, pts[-1][1], pts[-1][2]))
    out = []
    for (t0, v0, e), (t1, v1, _) in zip(absolute, absolute[1:]):
        if t1 <= 0 or t0 >= length:
            continue
        if t0 < 0 or t1 > length:
            # Cut this segment at the loop boundary: sample the eased curve, go linear inside.
            def at(t, t0=t0, t1=t1, v0=v0, v1=v1, e=e):
                return _mix(v0, v1, _bezier_progress(e, (t - t0) / (t1 - t0)))

            a, b = max(t0, 0), min(t1, length)
            steps = max(2, int(round((b - a) / 4)))
            for i in range(steps):
                t = a + (b - a) * i / steps
                out.append((t, at(t), "linear"))
            if t1 > length:
                out.append((length, at(length), "linear"))
            continue
        out.append((t0, v0, e))
        if abs(t1 - length) < 1e-9:
            out.append((length, v1, e))
    # Drop points that rounding to whole frames would merge.
    cleaned = []
    for t, v, e in out:
        frame = int(math.floor(t + 0.5))
        if cleaned and cleaned[-1][0] == frame:
            continue
        cleaned.append((frame, v, e))
    return Keys(*cleaned)


def prop(value):
    if isinstance(value, Keys):
        return value.to_json()
    return {"a": 0, "k": value}


def rgb(hex_colour, alpha=1.0):
    hex_colour = hex_colour.lstrip("#")
    r, g, b = (int(hex_colour[i:i + 2], 16) / 255 for i in (0, 2, 4))
    return [round(r, 4), round(g, 4), round(b, 4), alpha]


# ---- shapes -------------------------------------------------------------------------------


def transform(p=(0, 0), a=(0, 0), s=(100, 100), r=0, o=100):
    return {"ty": "tr", "p": prop(p), "a": prop(a), "s": prop(s), "r": prop(r), "o": prop(o),
            "sk": prop(0), "sa": prop(0), "nm": "Transform"}


def group(name, items, **tr):
    return {"ty": "gr", "nm": name, "it": list(items) + [transform(**tr)]}


def rect(size, p=(0, 0), r=0):
    return {"ty": "rc", "d": 1, "s": prop(size), "p": prop(p), "r": prop(r), "nm": "Rect"}


def ellipse(size, p=(0, 0)):
    return {"ty": "el", "d": 1, "s": prop(size), "p": prop(p), "nm": "Ellipse"}


def path(vertices, closed=True, ins=None, outs=None):
    """A Bezier path; tangents are relative to their vertex (zero: straight corners)."""
    n = len(vertices)
    data = {
        "c": closed,
        "v": [list(v) for v in vertices],
        "i": [list(t) for t in ins] if ins else [[0, 0]] * n,
        "o": [list(t) for t in outs] if outs else [[0, 0]] * n,
    }
    return {"ty": "sh", "ks": {"a": 0, "k": data}, "nm": "Path"}


def smooth_path(vertices, closed=True, tension=0.35):
    """A path through the points with smooth (Catmull-Rom-like) tangents."""
    n = len(vertices)
    ins, outs = [], []
    for i, (x, y) in enumerate(vertices):
        if not closed and i in (0, n - 1):
            ins.append((0, 0))
            outs.append((0, 0))
            continue
        px, py = vertices[(i - 1) % n]
        nx, ny = vertices[(i + 1) % n]
        dx, dy = (nx - px) * tension, (ny - py) * tension
        ins.append((-dx, -dy))
        outs.append((dx, dy))
    return path(vertices, closed, ins, outs)


def arc_path(radius, start_deg, end_deg, centre=(0, 0)):
    """An open circular arc (angles clockwise from 3 o'clock, screen coordinates)."""
    segments = max(1, int(math.ceil(abs(end_deg - start_deg) / 90)))
    step = (end_deg - start_deg) / segments
    k = 4 / 3 * math.tan(math.radians(step) / 4) * radius
    vertices, ins, outs = [], [], []
    cx, cy = centre
    for i in range(segments + 1):
        angle = math.radians(start_deg + step * i)
        x, y = cx + radius * math.cos(angle), cy + radius * math.sin(angle)
        tx, ty = -math.sin(angle) * k, math.cos(angle) * k
        vertices.append((round(x, 3), round(y, 3)))
        ins.append((0, 0) if i == 0 else (round(-tx, 3), round(-ty, 3)))
        outs.append((0, 0) if i == segments else (round(tx, 3), round(ty, 3)))
    return path(vertices, False, ins, outs)


def fill(colour, o=100):
    """A solid fill. Qt Lottie 6.4 ignores the opacity ("o") of fills and strokes but honours
    the alpha of their colour, so a see-through fill carries its opacity in the colour. An
    opacity that changes belongs on the enclosing group (group(..., o=Keys(...)))."""
    return {"ty": "fl", "c": prop(rgb(colour, round(o / 100, 3))), "o": prop(100), "r": 1,
            "nm": "Fill"}


def stroke(colour, width, o=100, cap=2, join=2):
    """A stroke with round caps and joins; like fill(), its opacity travels in the colour."""
    return {"ty": "st", "c": prop(rgb(colour, round(o / 100, 3))), "o": prop(100),
            "w": prop(width), "lc": cap, "lj": join, "ml": 4, "nm": "Stroke"}


def gradient(stops, start, end, o=100):
    """A linear gradient fill; stops are (position 0..1, "#rrggbb")."""
    flat = []
    for position, colour in stops:
        flat += [position] + rgb(colour)[:3]
    return {"ty": "gf", "o": prop(o), "r": 1, "s": prop(list(start)), "e": prop(list(end)),
            "t": 1, "g": {"p": len(stops), "k": prop(flat)}, "nm": "Gradient"}


def trim(start=0, end=100, offset=0):
    return {"ty": "tm", "s": prop(start), "e": prop(end), "o": prop(offset), "m": 1,
            "nm": "Trim"}


# ---- layers and files ---------------------------------------------------------------------


def layer(name, shapes, length, p=(200, 200), a=(0, 0), s=(100, 100), r=0, o=100):
    return {
        "ddd": 0, "ty": 4, "nm": name, "sr": 1, "ao": 0, "bm": 0,
        "ks": {"o": prop(o), "r": prop(r), "p": prop(p), "a": prop(a), "s": prop(s)},
        "shapes": list(shapes), "ip": 0, "op": length, "st": 0,
    }


def animation(name, length, layers, fps=60, size=400):
    """Layers are given back to front (the way one paints); Lottie lists the front first."""
    ordered = list(reversed(layers))
    for index, item in enumerate(ordered, start=1):
        item["ind"] = index
    return {"v": "5.5.2", "fr": fps, "ip": 0, "op": length, "w": size, "h": size, "nm": name,
            "ddd": 0, "assets": [], "layers": ordered}
