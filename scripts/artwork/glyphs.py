"""Glyphs drawn as shapes: a stroke font for short labels and one pictogram per idea (Wi-Fi, gear, ...).

Every pictogram takes the centre (cx, cy) and the size s of the square it should fill and returns a Shape.
"""
import math

from canvas import arc, circle, gear, polygon, polyline, rect, ring, rounded_rect, segment, union

# Strokes on a 4 x 6 grid (x right, y down), one list of polylines per character.
_O = [[(1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (1, 6), (0, 5), (0, 1), (1, 0)]]
_P = [[(0, 6), (0, 0), (3, 0), (4, 1), (4, 2), (3, 3), (0, 3)]]
FONT = {
    'A': [[(0, 6), (2, 0), (4, 6)], [(1, 4), (3, 4)]],
    'B': [[(0, 0), (0, 6), (3, 6), (4, 5), (4, 4), (3, 3), (0, 3)], [(0, 0), (3, 0), (4, 1), (4, 2), (3, 3)]],
    'C': [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5)]],
    'D': [[(0, 0), (0, 6), (2, 6), (4, 4), (4, 2), (2, 0), (0, 0)]],
    'E': [[(4, 0), (0, 0), (0, 6), (4, 6)], [(0, 3), (3, 3)]],
    'F': [[(4, 0), (0, 0), (0, 6)], [(0, 3), (3, 3)]],
    'G': [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 3), (2, 3)]],
    'H': [[(0, 0), (0, 6)], [(4, 0), (4, 6)], [(0, 3), (4, 3)]],
    'I': [[(1, 0), (3, 0)], [(2, 0), (2, 6)], [(1, 6), (3, 6)]],
    'J': [[(4, 0), (4, 5), (3, 6), (1, 6), (0, 5)]],
    'K': [[(0, 0), (0, 6)], [(4, 0), (0, 4)], [(1, 3), (4, 6)]],
    'L': [[(0, 0), (0, 6), (4, 6)]],
    'M': [[(0, 6), (0, 0), (2, 3), (4, 0), (4, 6)]],
    'N': [[(0, 6), (0, 0), (4, 6), (4, 0)]],
    'O': _O,
    'P': _P,
    'Q': _O + [[(2, 4), (4, 6)]],
    'R': _P + [[(2, 3), (4, 6)]],
    'S': [[(4, 1), (3, 0), (1, 0), (0, 1), (0, 2), (1, 3), (3, 3), (4, 4), (4, 5), (3, 6), (1, 6), (0, 5)]],
    'T': [[(0, 0), (4, 0)], [(2, 0), (2, 6)]],
    'U': [[(0, 0), (0, 5), (1, 6), (3, 6), (4, 5), (4, 0)]],
    'V': [[(0, 0), (2, 6), (4, 0)]],
    'W': [[(0, 0), (1, 6), (2, 3), (3, 6), (4, 0)]],
    'X': [[(0, 0), (4, 6)], [(4, 0), (0, 6)]],
    'Y': [[(0, 0), (2, 3), (4, 0)], [(2, 3), (2, 6)]],
    'Z': [[(0, 0), (4, 0), (0, 6), (4, 6)]],
    '0': _O + [[(4, 1), (0, 5)]],
    '1': [[(1, 1), (2, 0), (2, 6)], [(1, 6), (3, 6)]],
    '2': [[(0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (0, 6), (4, 6)]],
    '3': [[(0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (3, 3), (4, 4), (4, 5), (3, 6), (1, 6), (0, 5)], [(1, 3), (3, 3)]],
    '4': [[(3, 6), (3, 0), (0, 4), (4, 4)]],
    '5': [[(4, 0), (0, 0), (0, 3), (3, 3), (4, 4), (4, 5), (3, 6), (0, 6)]],
    '6': [[(3, 0), (1, 0), (0, 1), (0, 5), (1, 6), (3, 6), (4, 5), (4, 4), (3, 3), (0, 3)]],
    '7': [[(0, 0), (4, 0), (1, 6)]],
    '8': [[(1, 3), (0, 2), (0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (3, 3), (1, 3), (0, 4), (0, 5), (1, 6), (3, 6),
           (4, 5), (4, 4), (3, 3)]],
    '9': [[(4, 3), (1, 3), (0, 2), (0, 1), (1, 0), (3, 0), (4, 1), (4, 5), (3, 6), (1, 6)]],
    '>': [[(0, 1), (4, 3), (0, 5)]],
    '_': [[(0, 6), (4, 6)]],
    '-': [[(1, 3), (3, 3)]],
    '+': [[(0, 3), (4, 3)], [(2, 1), (2, 5)]],
    '?': [[(0, 1), (1, 0), (3, 0), (4, 1), (4, 2), (2, 3), (2, 4)], [(2, 6), (2, 6)]],
    '.': [[(2, 6), (2, 6)]],
    '/': [[(4, 0), (0, 6)]],
    ' ': [],
}


def text(s, cx, cy, height, weight=None):
    """Centred upper-case text of the given cap height."""
    s = s.upper()
    unit = height / 6.0
    advance = 5.6 * unit
    width = advance * len(s) - 1.6 * unit
    x0 = cx - width / 2.0
    y0 = cy - height / 2.0
    w = weight if weight is not None else max(1.2, unit * 1.05)
    parts = []
    for i, ch in enumerate(s):
        for line in FONT.get(ch, FONT['?']):
            pts = [(x0 + i * advance + px * unit, y0 + py * unit) for px, py in line]
            if len(pts) == 1:
                pts = pts * 2
            parts.append(polyline(pts, w))
    return union(*parts)


def wifi(cx, cy, s):
    base_y = cy + s * 0.32
    w = s * 0.11
    return union(circle(cx, base_y - w * 0.2, w * 0.85),
                 arc(cx, base_y, s * 0.27, 225, 315, w),
                 arc(cx, base_y, s * 0.47, 225, 315, w),
                 arc(cx, base_y, s * 0.67, 228, 312, w))


def bluetooth(cx, cy, s):
    h, w = s * 0.4, s * 0.2
    pts = [(cx - w, cy - h * 0.5), (cx + w, cy + h * 0.5), (cx, cy + h), (cx, cy - h), (cx + w, cy - h * 0.5),
           (cx - w, cy + h * 0.5)]
    return polyline(pts, s * 0.08)


def airplane(cx, cy, s):
    u = s / 10.0
    body = segment(cx, cy - 4.2 * u, cx, cy + 3.6 * u, 1.3 * u)
    wings = polygon([(cx - 0.5 * u, cy - 1.2 * u), (cx - 4.4 * u, cy + 1.2 * u), (cx - 4.4 * u, cy + 1.9 * u),
                     (cx + 4.4 * u, cy + 1.9 * u), (cx + 4.4 * u, cy + 1.2 * u), (cx + 0.5 * u, cy - 1.2 * u)])
    tail = polygon([(cx - 0.4 * u, cy + 2.6 * u), (cx - 2.0 * u, cy + 3.8 * u), (cx - 2.0 * u, cy + 4.3 * u),
                    (cx + 2.0 * u, cy + 4.3 * u), (cx + 2.0 * u, cy + 3.8 * u), (cx + 0.4 * u, cy + 2.6 * u)])
    return union(body, wings, tail)


def sun(cx, cy, s):
    parts = [circle(cx, cy, s * 0.17)]
    for i in range(8):
        a = i * math.pi / 4
        parts.append(segment(cx + math.cos(a) * s * 0.27, cy + math.sin(a) * s * 0.27,
                             cx + math.cos(a) * s * 0.38, cy + math.sin(a) * s * 0.38, s * 0.07))
    return union(*parts)


def circular_arrow(cx, cy, s):
    r = s * 0.3
    w = s * 0.09
    a_end = math.radians(-60)
    tip = (cx + r * math.cos(a_end), cy + r * math.sin(a_end))
    head = polygon([(tip[0] - s * 0.15, tip[1] - s * 0.08), (tip[0] + s * 0.1, tip[1] - s * 0.13),
                    (tip[0] + s * 0.04, tip[1] + s * 0.14)])
    return union(arc(cx, cy, r, -20, 250, w), head)


def location(cx, cy, s):
    u = s / 10.0
    return polygon([(cx + 3.6 * u, cy - 3.6 * u), (cx - 3.8 * u, cy - 0.2 * u), (cx - 0.3 * u, cy + 0.3 * u),
                    (cx + 0.2 * u, cy + 3.8 * u)])


def padlock(cx, cy, s):
    body = rounded_rect(cx - s * 0.2, cy - s * 0.02, cx + s * 0.2, cy + s * 0.28, s * 0.04)
    shackle = arc(cx, cy - s * 0.05, s * 0.13, 180, 360, s * 0.07)
    legs = union(segment(cx - s * 0.13, cy - s * 0.05, cx - s * 0.13, cy, s * 0.07),
                 segment(cx + s * 0.13, cy - s * 0.05, cx + s * 0.13, cy, s * 0.07))
    return union(body, shackle, legs)


def rotation_lock(cx, cy, s):
    return union(arc(cx, cy, s * 0.38, 200, 160 + 360, s * 0.06), padlock(cx, cy, s * 0.7))


def vibrate(cx, cy, s):
    phone = rounded_rect(cx - s * 0.13, cy - s * 0.25, cx + s * 0.13, cy + s * 0.25, s * 0.05)
    screen = rect(cx - s * 0.08, cy - s * 0.18, cx + s * 0.08, cy + s * 0.14)
    waves = []
    for side in (-1, 1):
        for k, off in enumerate((0.22, 0.33)):
            x = cx + side * s * off
            h = s * (0.14 - 0.03 * k)
            waves.append(polyline([(x, cy - h), (x + side * s * 0.04, cy - h / 3), (x - side * s * 0.04, cy + h / 3),
                                   (x, cy + h)], s * 0.045))
    return union(phone.minus(screen), *waves)


def flashlight(cx, cy, s):
    u = s / 10.0
    head = polygon([(cx - 2.4 * u, cy - 3.6 * u), (cx + 2.4 * u, cy - 3.6 * u), (cx + 1.2 * u, cy - 1.0 * u),
                    (cx - 1.2 * u, cy - 1.0 * u)])
    handle = rounded_rect(cx - 1.2 * u, cy - 1.2 * u, cx + 1.2 * u, cy + 4.0 * u, 0.4 * u)
    button = circle(cx, cy + 0.8 * u, 0.45 * u)
    return union(head, handle.minus(button))


def terminal(cx, cy, s):
    frame = rounded_rect(cx - s * 0.36, cy - s * 0.28, cx + s * 0.36, cy + s * 0.28, s * 0.06)
    inner = rect(cx - s * 0.3, cy - s * 0.2, cx + s * 0.3, cy + s * 0.22)
    prompt = polyline([(cx - s * 0.22, cy - s * 0.1), (cx - s * 0.08, cy), (cx - s * 0.22, cy + s * 0.1)],
                      s * 0.06)
    cursor = segment(cx - s * 0.02, cy + s * 0.12, cx + s * 0.16, cy + s * 0.12, s * 0.06)
    return union(frame.minus(inner), prompt, cursor)


def power(cx, cy, s):
    return union(arc(cx, cy + s * 0.03, s * 0.3, -55, 235, s * 0.1),
                 segment(cx, cy - s * 0.35, cx, cy - s * 0.02, s * 0.1))


def close_x(cx, cy, s):
    d = s * 0.22
    return union(segment(cx - d, cy - d, cx + d, cy + d, s * 0.12), segment(cx + d, cy - d, cx - d, cy + d, s * 0.12))


def cog(cx, cy, s):
    return gear(cx, cy, s * 0.42, s * 0.32, 8, s * 0.13)


def dock_grid(cx, cy, s):
    parts = []
    for i in range(2):
        for j in range(2):
            x = cx - s * 0.3 + i * s * 0.33
            y = cy - s * 0.3 + j * s * 0.33
            parts.append(rounded_rect(x, y, x + s * 0.26, y + s * 0.26, s * 0.05))
    return union(*parts)


def house(cx, cy, s):
    u = s / 10.0
    roof = polygon([(cx, cy - 4 * u), (cx + 4 * u, cy - 0.3 * u), (cx - 4 * u, cy - 0.3 * u)])
    body = rect(cx - 2.8 * u, cy - 1 * u, cx + 2.8 * u, cy + 3.8 * u)
    door = rect(cx - 0.9 * u, cy + 1.2 * u, cx + 0.9 * u, cy + 3.9 * u)
    return union(roof, body.minus(door))


def check(cx, cy, s):
    return polyline([(cx - s * 0.32, cy + s * 0.02), (cx - s * 0.08, cy + s * 0.26), (cx + s * 0.34, cy - s * 0.28)],
                    s * 0.14)


def eye(cx, cy, s):
    outline = union(arc(cx, cy + s * 0.32, s * 0.5, 230, 310, s * 0.07),
                    arc(cx, cy - s * 0.32, s * 0.5, 50, 130, s * 0.07))
    return union(outline, circle(cx, cy, s * 0.12))


def window_pane(cx, cy, s):
    frame = rounded_rect(cx - s * 0.38, cy - s * 0.3, cx + s * 0.38, cy + s * 0.3, s * 0.06)
    inner = rect(cx - s * 0.31, cy - s * 0.16, cx + s * 0.31, cy + s * 0.23)
    arrow = polygon([(cx - s * 0.12, cy - s * 0.02), (cx + s * 0.12, cy - s * 0.02), (cx, cy + s * 0.14)])
    return union(frame.minus(inner), arrow)


def toggles_rows(cx, cy, s):
    parts = []
    for i in range(3):
        y = cy - s * 0.26 + i * s * 0.26
        parts.append(rounded_rect(cx - s * 0.36, y - s * 0.08, cx + s * 0.36, y + s * 0.08, s * 0.08)
                     .minus(circle(cx + (s * 0.24 if i != 1 else -s * 0.24), y, s * 0.055)))
    return union(*parts)


def bolt(cx, cy, s):
    u = s / 10.0
    return polygon([(cx + 0.8 * u, cy - 4.2 * u), (cx - 2.6 * u, cy + 0.6 * u), (cx - 0.2 * u, cy + 0.6 * u),
                    (cx - 1.0 * u, cy + 4.2 * u), (cx + 2.6 * u, cy - 0.8 * u), (cx + 0.2 * u, cy - 0.8 * u)])


def palette(cx, cy, s):
    blob = circle(cx, cy, s * 0.38)
    holes = union(circle(cx - s * 0.14, cy - s * 0.16, s * 0.06), circle(cx + s * 0.1, cy - s * 0.2, s * 0.06),
                  circle(cx + s * 0.22, cy + s * 0.02, s * 0.06), circle(cx - s * 0.1, cy + s * 0.2, s * 0.1))
    return blob.minus(holes)


def poof(cx, cy, s):
    parts = [circle(cx, cy, s * 0.12)]
    for i in range(8):
        a = i * math.pi / 4 + math.pi / 8
        r = s * (0.3 if i % 2 else 0.38)
        parts.append(circle(cx + math.cos(a) * r, cy + math.sin(a) * r, s * (0.05 if i % 2 else 0.07)))
    return union(*parts)


def puzzle(cx, cy, s):
    body = rounded_rect(cx - s * 0.3, cy - s * 0.22, cx + s * 0.24, cy + s * 0.32, s * 0.04)
    knob_top = circle(cx - s * 0.03, cy - s * 0.27, s * 0.09)
    knob_right = circle(cx + s * 0.29, cy + s * 0.05, s * 0.09)
    notch = circle(cx - s * 0.3, cy + s * 0.05, s * 0.08)
    return union(body, knob_top, knob_right).minus(notch)


def folder(cx, cy, s):
    tab = rounded_rect(cx - s * 0.38, cy - s * 0.3, cx - s * 0.05, cy - s * 0.1, s * 0.04)
    body = rounded_rect(cx - s * 0.38, cy - s * 0.2, cx + s * 0.38, cy + s * 0.3, s * 0.05)
    return union(tab, body)


def document_lines(cx, cy, s):
    page = rounded_rect(cx - s * 0.28, cy - s * 0.36, cx + s * 0.28, cy + s * 0.36, s * 0.05)
    lines = union(*[rect(cx - s * 0.18, cy - s * 0.22 + i * s * 0.13, cx + s * 0.18, cy - s * 0.17 + i * s * 0.13)
                    for i in range(5)])
    return page.minus(lines)


def info_i(cx, cy, s):
    return ring(cx, cy, s * 0.36, s * 0.08).union(
        union(circle(cx, cy - s * 0.17, s * 0.06), rounded_rect(cx - s * 0.05, cy - s * 0.06, cx + s * 0.05,
                                                                 cy + s * 0.22, s * 0.02)))


def more_dots(cx, cy, s):
    return union(*[circle(cx + (i - 1) * s * 0.27, cy, s * 0.09) for i in range(3)])


def title_bar(cx, cy, s):
    bar = rounded_rect(cx - s * 0.38, cy - s * 0.3, cx + s * 0.38, cy - s * 0.08, s * 0.05)
    body = rounded_rect(cx - s * 0.38, cy - s * 0.02, cx + s * 0.38, cy + s * 0.3, s * 0.05)
    return union(bar, body.minus(rect(cx - s * 0.32, cy + s * 0.04, cx + s * 0.32, cy + s * 0.24)))


def tag_label(cx, cy, s):
    u = s / 10.0
    tag = polygon([(cx - 3.8 * u, cy - 2 * u), (cx + 1.8 * u, cy - 2 * u), (cx + 3.8 * u, cy),
                   (cx + 1.8 * u, cy + 2 * u), (cx - 3.8 * u, cy + 2 * u)])
    return tag.minus(circle(cx + 1.6 * u, cy, 0.6 * u))


def button_labels(cx, cy, s):
    parts = []
    for i in range(3):
        x = cx - s * 0.27 + i * s * 0.27
        parts.append(rounded_rect(x - s * 0.1, cy - s * 0.22, x + s * 0.1, cy - s * 0.02, s * 0.04))
        parts.append(rect(x - s * 0.1, cy + s * 0.08, x + s * 0.1, cy + s * 0.13))
    return union(*parts)


def envelope(cx, cy, s):
    body = rounded_rect(cx - s * 0.36, cy - s * 0.24, cx + s * 0.36, cy + s * 0.24, s * 0.04)
    flap = polyline([(cx - s * 0.33, cy - s * 0.2), (cx, cy + s * 0.04), (cx + s * 0.33, cy - s * 0.2)], s * 0.05)
    return body.minus(flap)


def handset(cx, cy, s):
    return union(arc(cx + s * 0.3, cy - s * 0.3, s * 0.48, 95, 175, s * 0.12),
                 rounded_rect(cx - s * 0.3, cy - s * 0.4, cx - s * 0.08, cy - s * 0.24, s * 0.05),
                 rounded_rect(cx + s * 0.2, cy + s * 0.08, cx + s * 0.36, cy + s * 0.3, s * 0.05))


def bubble(cx, cy, s):
    body = rounded_rect(cx - s * 0.38, cy - s * 0.28, cx + s * 0.38, cy + s * 0.2, s * 0.2)
    tail = polygon([(cx - s * 0.2, cy + s * 0.1), (cx - s * 0.3, cy + s * 0.36), (cx, cy + s * 0.16)])
    return union(body, tail)


def compass(cx, cy, s):
    face = ring(cx, cy, s * 0.36, s * 0.06)
    needle = polygon([(cx + s * 0.2, cy - s * 0.2), (cx + s * 0.05, cy + s * 0.05), (cx - s * 0.2, cy + s * 0.2),
                      (cx - s * 0.05, cy - s * 0.05)])
    return union(face, needle)


def flower(cx, cy, s):
    parts = []
    for i in range(6):
        a = i * math.pi / 3
        parts.append(circle(cx + math.cos(a) * s * 0.2, cy + math.sin(a) * s * 0.2, s * 0.15))
    return union(*parts).minus(circle(cx, cy, s * 0.09))


def camera(cx, cy, s):
    body = rounded_rect(cx - s * 0.38, cy - s * 0.2, cx + s * 0.38, cy + s * 0.28, s * 0.06)
    hump = rounded_rect(cx - s * 0.14, cy - s * 0.3, cx + s * 0.14, cy - s * 0.12, s * 0.04)
    lens = circle(cx, cy + s * 0.04, s * 0.15)
    return union(body, hump).minus(lens).union(circle(cx, cy + s * 0.04, s * 0.08))


def note(cx, cy, s):
    return union(circle(cx - s * 0.12, cy + s * 0.22, s * 0.12), segment(cx - s * 0.01, cy + s * 0.22, cx - s * 0.01,
                                                                         cy - s * 0.32, s * 0.07),
                 polygon([(cx - s * 0.04, cy - s * 0.36), (cx + s * 0.26, cy - s * 0.2), (cx + s * 0.26, cy - s * 0.08),
                          (cx - s * 0.04, cy - s * 0.22)]))


def play(cx, cy, s):
    return polygon([(cx - s * 0.2, cy - s * 0.28), (cx + s * 0.3, cy), (cx - s * 0.2, cy + s * 0.28)])


def clock(cx, cy, s):
    return union(ring(cx, cy, s * 0.36, s * 0.07), segment(cx, cy, cx, cy - s * 0.24, s * 0.07),
                 segment(cx, cy, cx + s * 0.16, cy + s * 0.08, s * 0.07))


def calendar(cx, cy, s):
    page = rounded_rect(cx - s * 0.34, cy - s * 0.32, cx + s * 0.34, cy + s * 0.34, s * 0.06)
    top = rect(cx - s * 0.34, cy - s * 0.32, cx + s * 0.34, cy - s * 0.14)
    return page.minus(top).union(text('9', cx, cy + s * 0.1, s * 0.3))


def globe(cx, cy, s):
    return union(ring(cx, cy, s * 0.36, s * 0.06), segment(cx - s * 0.36, cy, cx + s * 0.36, cy, s * 0.05),
                 arc(cx + s * 0.3, cy, s * 0.42, 136, 224, s * 0.05), arc(cx - s * 0.3, cy, s * 0.42, -44, 44, s * 0.05))


def bars(cx, cy, s):
    return union(*[rect(cx - s * 0.32 + i * s * 0.17, cy + s * 0.3 - (i + 1) * s * 0.14, cx - s * 0.2 + i * s * 0.17,
                        cy + s * 0.3) for i in range(4)])


def cloud(cx, cy, s):
    return union(circle(cx - s * 0.15, cy + s * 0.05, s * 0.17), circle(cx + s * 0.08, cy - s * 0.06, s * 0.22),
                 rounded_rect(cx - s * 0.32, cy + s * 0.02, cx + s * 0.34, cy + s * 0.22, s * 0.1))


def pin(cx, cy, s):
    head = circle(cx, cy - s * 0.1, s * 0.24)
    point = polygon([(cx - s * 0.2, cy - s * 0.0), (cx + s * 0.2, cy - s * 0.0), (cx, cy + s * 0.38)])
    return union(head, point).minus(circle(cx, cy - s * 0.1, s * 0.09))


def microphone(cx, cy, s):
    return union(rounded_rect(cx - s * 0.1, cy - s * 0.36, cx + s * 0.1, cy + s * 0.06, s * 0.1),
                 arc(cx, cy - s * 0.06, s * 0.2, 0, 180, s * 0.06), segment(cx, cy + s * 0.14, cx, cy + s * 0.32,
                                                                          s * 0.06))


def bag(cx, cy, s):
    return union(rounded_rect(cx - s * 0.3, cy - s * 0.14, cx + s * 0.3, cy + s * 0.34, s * 0.05),
                 arc(cx, cy - s * 0.12, s * 0.14, 180, 360, s * 0.06))


def person(cx, cy, s):
    return union(circle(cx, cy - s * 0.16, s * 0.14), rounded_rect(cx - s * 0.28, cy + s * 0.06, cx + s * 0.28,
                                                                   cy + s * 0.36, s * 0.14))


def checklist(cx, cy, s):
    parts = []
    for i in range(3):
        y = cy - s * 0.24 + i * s * 0.24
        parts.append(circle(cx - s * 0.26, y, s * 0.06))
        parts.append(segment(cx - s * 0.1, y, cx + s * 0.32, y, s * 0.06))
    return union(*parts)


PICTOGRAMS = {
    'wifi': wifi, 'bluetooth': bluetooth, 'airplane': airplane, 'sun': sun, 'respring': circular_arrow,
    'location': location, 'rotation': rotation_lock, 'vibrate': vibrate, 'flashlight': flashlight,
    'terminal': terminal, 'power': power, 'close': close_x, 'cog': cog, 'dock': dock_grid, 'house': house,
    'check': check, 'eye': eye, 'window': window_pane, 'toggles': toggles_rows, 'bolt': bolt, 'palette': palette,
    'poof': poof, 'puzzle': puzzle, 'folder': folder, 'document': document_lines, 'info': info_i,
    'more': more_dots, 'title': title_bar, 'tag': tag_label, 'buttons': button_labels, 'envelope': envelope,
    'handset': handset, 'bubble': bubble, 'compass': compass, 'flower': flower, 'camera': camera, 'note': note,
    'play': play, 'clock': clock, 'calendar': calendar, 'globe': globe, 'bars': bars, 'cloud': cloud, 'pin': pin,
    'microphone': microphone, 'bag': bag, 'person': person, 'checklist': checklist, 'padlock': padlock,
}
