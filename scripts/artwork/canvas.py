"""A tiny anti-aliased rasteriser and PNG writer (standard library only).

Shapes are signed distance functions: negative inside, positive outside, in pixels. A shape's coverage of a
pixel is taken from the distance at the pixel centre, which gives smooth edges without supersampling.
"""
import math
import struct
import zlib


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def rgba(hexstr, alpha=1.0):
    """'#rrggbb' -> (r, g, b, a) with components in 0..1."""
    h = hexstr.lstrip('#')
    return (int(h[0:2], 16) / 255.0, int(h[2:4], 16) / 255.0, int(h[4:6], 16) / 255.0, alpha)


def mix(c1, c2, t):
    return tuple(a + (b - a) * t for a, b in zip(c1, c2))


class Shape:
    """A distance function with a bounding box (x0, y0, x1, y1) outside which the shape has no coverage."""

    def __init__(self, dist, bbox):
        self.dist = dist
        self.bbox = bbox

    def union(self, other):
        a, b = self.dist, other.dist
        return Shape(lambda x, y: min(a(x, y), b(x, y)),
                     (min(self.bbox[0], other.bbox[0]), min(self.bbox[1], other.bbox[1]),
                      max(self.bbox[2], other.bbox[2]), max(self.bbox[3], other.bbox[3])))

    def minus(self, other):
        a, b = self.dist, other.dist
        return Shape(lambda x, y: max(a(x, y), -b(x, y)), self.bbox)

    def intersect(self, other):
        a, b = self.dist, other.dist
        return Shape(lambda x, y: max(a(x, y), b(x, y)), self.bbox)


def union(*shapes):
    shapes = [s for s in shapes if s is not None]
    fns = [s.dist for s in shapes]
    bbox = (min(s.bbox[0] for s in shapes), min(s.bbox[1] for s in shapes),
            max(s.bbox[2] for s in shapes), max(s.bbox[3] for s in shapes))
    return Shape(lambda x, y: min(f(x, y) for f in fns), bbox)


def rounded_rect(x0, y0, x1, y1, r):
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    hx, hy = (x1 - x0) / 2.0 - r, (y1 - y0) / 2.0 - r

    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r

    return Shape(d, (x0 - 1, y0 - 1, x1 + 1, y1 + 1))


def rect(x0, y0, x1, y1):
    return rounded_rect(x0, y0, x1, y1, 0.0)


def circle(cx, cy, r):
    return Shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r - 1, cy - r - 1, cx + r + 1, cy + r + 1))


def ring(cx, cy, r, width):
    return Shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - width / 2.0,
                 (cx - r - width, cy - r - width, cx + r + width, cy + r + width))


def segment(ax, ay, bx, by, width):
    """A capsule: the line from a to b with round ends."""
    dx, dy = bx - ax, by - ay
    ll = dx * dx + dy * dy or 1e-9

    def d(x, y):
        t = clamp(((x - ax) * dx + (y - ay) * dy) / ll)
        return math.hypot(x - ax - dx * t, y - ay - dy * t) - width / 2.0

    w = width
    return Shape(d, (min(ax, bx) - w, min(ay, by) - w, max(ax, bx) + w, max(ay, by) + w))


def polyline(points, width):
    return union(*[segment(points[i][0], points[i][1], points[i + 1][0], points[i + 1][1], width)
                   for i in range(len(points) - 1)])


def arc(cx, cy, r, start_deg, end_deg, width):
    """Part of a ring between two angles (degrees, 0 = right, clockwise on screen since y points down)."""
    a0, a1 = math.radians(start_deg), math.radians(end_deg)
    span = (a1 - a0) % (2 * math.pi) or 2 * math.pi
    ex0 = (cx + r * math.cos(a0), cy + r * math.sin(a0))
    ex1 = (cx + r * math.cos(a1), cy + r * math.sin(a1))

    def d(x, y):
        ang = (math.atan2(y - cy, x - cx) - a0) % (2 * math.pi)
        if ang <= span:
            return abs(math.hypot(x - cx, y - cy) - r) - width / 2.0
        return min(math.hypot(x - ex0[0], y - ex0[1]), math.hypot(x - ex1[0], y - ex1[1])) - width / 2.0

    return Shape(d, (cx - r - width, cy - r - width, cx + r + width, cy + r + width))


def polygon(points):
    """Filled polygon (any simple polygon), exact distance to its edges with an even-odd inside test."""
    n = len(points)

    def d(x, y):
        best = float('inf')
        inside = False
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[i - 1]
            ex, ey = bx - ax, by - ay
            wx, wy = x - ax, y - ay
            ll = ex * ex + ey * ey or 1e-9
            t = clamp((wx * ex + wy * ey) / ll)
            best = min(best, math.hypot(wx - ex * t, wy - ey * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (ey or 1e-9):
                inside = not inside
        return -best if inside else best

    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return Shape(d, (min(xs) - 1, min(ys) - 1, max(xs) + 1, max(ys) + 1))


def gear(cx, cy, r_out, r_in, teeth, hole):
    def d(x, y):
        dx, dy = x - cx, y - cy
        ln = math.hypot(dx, dy)
        th = math.atan2(dy, dx)
        wave = clamp(2.2 * math.cos(teeth * th), -1.0, 1.0)
        rr = (r_out + r_in) / 2.0 + wave * (r_out - r_in) / 2.0
        return max(ln - rr, hole - ln)

    return Shape(d, (cx - r_out - 1, cy - r_out - 1, cx + r_out + 1, cy + r_out + 1))


class Canvas:
    def __init__(self, w, h, background=(0.0, 0.0, 0.0, 0.0)):
        self.w, self.h = w, h
        self.px = [list(background) for _ in range(w * h)]

    def _blend(self, i, col, cov):
        a = col[3] * cov
        if a <= 0.0:
            return
        p = self.px[i]
        out_a = a + p[3] * (1.0 - a)
        if out_a <= 0.0:
            return
        for k in range(3):
            p[k] = (col[k] * a + p[k] * p[3] * (1.0 - a)) / out_a
        p[3] = out_a

    def fill(self, shape, color):
        """color: an (r, g, b, a) tuple or a function (x, y) -> (r, g, b, a)."""
        x0, y0, x1, y1 = shape.bbox
        x0, y0 = max(0, int(math.floor(x0))), max(0, int(math.floor(y0)))
        x1, y1 = min(self.w, int(math.ceil(x1)) + 1), min(self.h, int(math.ceil(y1)) + 1)
        dist = shape.dist
        flat = not callable(color)
        for y in range(y0, y1):
            for x in range(x0, x1):
                cx, cy = x + 0.5, y + 0.5
                cov = clamp(0.5 - dist(cx, cy))
                if cov > 0.0:
                    self._blend(y * self.w + x, color if flat else color(cx, cy), cov)

    def fill_all(self, color_fn):
        for y in range(self.h):
            for x in range(self.w):
                self._blend(y * self.w + x, color_fn(x + 0.5, y + 0.5), 1.0)

    def png(self):
        raw_rows = []
        for y in range(self.h):
            row = bytearray()
            for x in range(self.w):
                p = self.px[y * self.w + x]
                row += bytes(int(round(clamp(c) * 255)) for c in p)
            raw_rows.append(bytes(row))
        return encode_png(self.w, self.h, raw_rows)

    def save(self, path):
        with open(path, 'wb') as f:
            f.write(self.png())


def _chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)


def encode_png(w, h, rows):
    """RGBA, 8 bits per channel; per row the cheaper of the None, Sub and Up filters."""
    bpp = 4
    out = bytearray()
    prev = bytes(len(rows[0])) if rows else b''
    for row in rows:
        sub = bytes((row[i] - (row[i - bpp] if i >= bpp else 0)) & 0xff for i in range(len(row)))
        up = bytes((row[i] - prev[i]) & 0xff for i in range(len(row)))
        candidates = [(0, row), (1, sub), (2, up)]
        ftype, data = min(candidates, key=lambda c: sum(b if b < 128 else 256 - b for b in c[1]))
        out.append(ftype)
        out += data
        prev = row
    return (b'\x89PNG\r\n\x1a\n' + _chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)) +
            _chunk(b'IDAT', zlib.compress(bytes(out), 9)) + _chunk(b'IEND', b''))
