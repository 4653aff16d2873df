#!/usr/bin/env python3
"""Draws the item pictures of content/art/items/.

Every item is drawn once, as a motif in a 100 x 100 box (-50 ... 50, y down), and written three
times: the bar icon (iconNN, 64 x 64), the pick-up sprite (pickNN, 64 x 64, with contact shadow and
invite edge) and the examination picture (aboutNN, 280 x 280, more detail, its name below).
Line weights are given in the units of the finished picture and divided by the motif's scale, so
that every picture keeps the weights of STYLE.md.

Run from anywhere: python3 make_items.py   (it writes next to itself).
"""
import math
import os

OUT = os.path.dirname(os.path.abspath(__file__))

# Palette (STYLE.md section 2)
VER, VERs = '#E0532F', '#B03A1E'
CRI, CRIs = '#A3182E', '#6F0F1F'
GOLD, GOLDs, GOLDh = '#D8A83A', '#A87D22', '#F2D98A'
PINE, PINEs = '#2F5E3B', '#1E3F27'
BAM, BAMs = '#7DA35A', '#587C3E'
IND, INDs = '#2A4470', '#1A2C4C'
WASHI, WASHIs = '#F4ECD8', '#E3D7BB'
WOOD, WOODs = '#5C3B25', '#3D2617'
TAT, TATs = '#D8CB8F', '#BDAE6F'
CLAY, CLAYs = '#C9B48E', '#AE9872'
PW, PWs = '#E2C79A', '#C3A373'
MOCHI, MOCHIs = '#FBF7EE', '#E6DDCB'
ORA, ORAs = '#E8891E', '#BF6A10'
STONE, STONEs = '#8E9094', '#6C6F74'
MOSS, MOSSs = '#5F6D4B', '#46523A'
BR, BRs = '#4B3B31', '#33281F'
POND, PONDs = '#5B7F97', '#3E5F75'
SNOW, SNOWs = '#FAFCFF', '#D6E2EE'
CAM, CAMs = '#C8273A', '#931A2A'
INK = '#2A1E18'
INV = '#FFF6DC'
M_RED, M_BLUE, M_GREEN, M_GOLD = '#D8402A', '#2F62B5', '#2E8B4F', '#E3B52F'
WHITE = '#FFFFFF'


def f(v):
    s = ('%.2f' % v).rstrip('0').rstrip('.')
    return '0' if s in ('-0', '') else s


class C:
    """Drawing context: collects SVG elements of a motif."""

    def __init__(self, kind, scale):
        self.kind = kind            # 'icon', 'pick', 'about'
        self.big = kind == 'about'  # more detail on the examination picture
        self.k = scale
        weights = {'icon': (2.5, 1.5, 1.5), 'pick': (3, 1.5, 1), 'about': (4, 2, 1.2)}[kind]
        self.S, self.I, self.F = (w / scale for w in weights)
        self.els = []
        self.sil = []   # (d, transform) of silhouettes, for the invite edge
        self.tf = []    # transform stack
        self.n = 0
        self.defs = []

    # --- low level
    def raw(self, s):
        self.els.append(s)

    def w(self, w):
        if w is None:
            return None
        return {'s': self.S, 'i': self.I, 'f': self.F}.get(w, w)

    def path(self, d, fill='none', stroke=INK, w='i', extra=''):
        sw = self.w(w)
        st = '' if sw is None or stroke is None else ' stroke="%s" stroke-width="%s"' % (stroke, f(sw))
        self.raw('<path d="%s" fill="%s"%s%s/>' % (d, fill, st, extra))
        if w == 's' and fill != 'none':
            self.sil.append((d, ' '.join(self.tf)))

    def push(self, t):
        self.raw('<g transform="%s">' % t)
        self.tf.append(t)

    def pop(self):
        self.raw('</g>')
        self.tf.pop()

    def clip(self, d):
        self.n += 1
        cid = 'c%d' % self.n
        self.defs.append('<clipPath id="%s"><path d="%s"/></clipPath>' % (cid, d))
        return cid

    # --- shapes
    def solid(self, d, base, shade=None, k=6, w='s', dx=None, dy=None, stroke=INK):
        """A surface: base colour, a shade band along its lower right (the shape shifted up left,
        clipped to itself), then the outline."""
        if shade:
            cid = self.clip(d)
            self.raw('<g clip-path="url(#%s)">' % cid)
            self.path(d, shade, None, None)
            ddx = -k if dx is None else dx
            ddy = -k if dy is None else dy
            self.raw('<path d="%s" fill="%s" transform="translate(%s %s)"/>' % (d, base, f(ddx), f(ddy)))
            self.raw('</g>')
            self.path(d, 'none', stroke, w)
            if w == 's':
                self.sil.append((d, ' '.join(self.tf)))
        else:
            self.path(d, base, stroke, w)

    def highlight(self, d, col, width):
        self.raw('<path d="%s" fill="none" stroke="%s" stroke-width="%s"/>' % (d, col, f(width)))

    def text(self, x, y, s, size, col=INK, anchor='middle'):
        self.raw('<text x="%s" y="%s" font-family="IPAGothic" font-size="%s" fill="%s" text-anchor="%s">%s</text>'
                 % (f(x), f(y), f(size), col, anchor, s))


def circ(cx, cy, r):
    return 'M %s %s A %s %s 0 1 0 %s %s A %s %s 0 1 0 %s %s Z' % (
        f(cx - r), f(cy), f(r), f(r), f(cx + r), f(cy), f(r), f(r), f(cx - r), f(cy))


def ell(cx, cy, rx, ry):
    return 'M %s %s A %s %s 0 1 0 %s %s A %s %s 0 1 0 %s %s Z' % (
        f(cx - rx), f(cy), f(rx), f(ry), f(cx + rx), f(cy), f(rx), f(ry), f(cx - rx), f(cy))


def rect(x, y, w, h, r=0):
    if r == 0:
        return 'M %s %s H %s V %s H %s Z' % (f(x), f(y), f(x + w), f(y + h), f(x))
    return ('M %s %s H %s A %s %s 0 0 1 %s %s V %s A %s %s 0 0 1 %s %s H %s A %s %s 0 0 1 %s %s V %s '
            'A %s %s 0 0 1 %s %s Z') % (
        f(x + r), f(y), f(x + w - r), f(r), f(r), f(x + w), f(y + r), f(y + h - r), f(r), f(r), f(x + w - r),
        f(y + h), f(x + r), f(r), f(r), f(x), f(y + h - r), f(y + r), f(r), f(r), f(x + r), f(y))


def poly(pts, close=True):
    s = 'M ' + ' L '.join('%s %s' % (f(x), f(y)) for x, y in pts)
    return s + (' Z' if close else '')


def star_pts(cx, cy, r1, r2, n, rot=-90):
    pts = []
    for i in range(2 * n):
        a = math.radians(rot + i * 180 / n)
        r = r1 if i % 2 == 0 else r2
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


# ---------------------------------------------------------------- marks (STYLE section 6)

# ---------------------------------------------------------------- items 1 to 16

def grip(c):
    # red lacquer grip with a gold band; a socket at its right end
    c.push('translate(4 2) rotate(-35) scale(1.2)')
    d = 'M -44 -13 Q -48 0 -44 13 L 14 11 Q 18 0 14 -11 Z'
    c.solid(d, CRI, CRIs, k=5)
    c.solid(rect(-2, -12.5, 10, 25, 2), GOLD, GOLDs, k=3)
    c.solid(rect(14, -9, 14, 18, 3), GOLD, GOLDs, k=3)
    c.path(ell(28, 0, 3, 5), INK, None, None)
    if c.big:
        for x in (-34, -24, -14):
            c.path('M %d -11.5 Q %d 0 %d 11.5' % (x, x - 2, x), 'none', CRIs, 'f')
    c.pop()


def tip(c, alone=True):
    # iron tip: round shaft, flat blade
    d = 'M -30 -5 L 30 -5 L 40 -8 L 44 -8 L 44 8 L 40 8 L 30 5 L -30 5 Z'
    c.solid(d, STONE, STONEs, k=3)
    c.path('M 30 -5 L 30 5', 'none', INK, 'i')
    # the square tang that fits the grip
    c.solid(rect(-44, -5, 14, 10, 1), STONE, STONEs, k=3)


def item_tip(c):
    c.push('rotate(-35) scale(1.1)')
    tip(c)
    c.pop()


def screwdriver(c):
    c.push('translate(-10 8) scale(0.7)')
    c.push('rotate(-38)')
    c.push('translate(70 0)')
    tip(c)
    c.pop()
    d = 'M -44 -13 Q -48 0 -44 13 L 14 11 Q 18 0 14 -11 Z'
    c.solid(d, CRI, CRIs, k=5)
    c.solid(rect(-2, -12.5, 10, 25, 2), GOLD, GOLDs, k=3)
    c.solid(rect(14, -9, 14, 18, 3), GOLD, GOLDs, k=3)
    if c.big:
        for x in (-34, -24, -14):
            c.path('M %d -11.5 Q %d 0 %d 11.5' % (x, x - 2, x), 'none', CRIs, 'f')
    c.pop()
    c.pop()


def coin_base(c):
    d = circ(0, 0, 42) + ' ' + rect(-8, -8, 16, 16)
    c.raw('<g fill-rule="evenodd">')
    c.solid(d, GOLD, GOLDs, k=4)
    c.raw('</g>')
    c.path(circ(0, 0, 35), 'none', GOLDs, 'i')
    c.path(rect(-12, -12, 24, 24), 'none', GOLDs, 'i')


def coin_bamboo(c):
    coin_base(c)
    # two stalks left of the hole with their joints, a spray of leaves to the right
    for x, top in ((-25, -26), (-17, -30)):
        c.path('M %d %d L %d 28' % (x, top, x), 'none', GOLDs, c.I * 2.4)
        for y in (-16, 0, 16):
            c.path('M %d %d L %d %d' % (x - 3, y, x + 3, y), 'none', INK, 'i')
    for rot, cx, cy in ((-40, 16, -20), (-10, 20, -14), (30, 17, 18), (60, 12, 24)):
        c.push('translate(%d %d) rotate(%d)' % (cx, cy, rot))
        c.path('M -11 0 Q 0 -6 11 0 Q 0 6 -11 0 Z', GOLDs, INK, 'i')
        c.pop()


def coin_plum(c):
    coin_base(c)
    # five round petals around the hole: the hole is the flower's heart
    for i in range(5):
        a = math.radians(-90 + i * 72)
        c.path(circ(19 * math.cos(a), 19 * math.sin(a), 10.5), GOLDs, INK, 'i')
    for i in range(5):
        a = math.radians(-54 + i * 72)
        c.path(circ(25 * math.cos(a), 25 * math.sin(a), 2.2), INK, None, None)


def coin_pine(c):
    coin_base(c)
    # a pine tree of flat layered boughs, as on the 百 card: trunk and branches, three tiers of needles
    c.path('M 1 34 Q -2 24 0 12 M 0 26 Q -10 24 -16 20 M 0 22 Q 10 20 16 16 M -8 -8 L -18 -2 M 8 -8 L 18 -2 '
           'M 0 -12 L 0 -20', 'none', INK, c.I * 1.6)
    for cx, cy, rx in ((0, -25, 14), (-23, -4, 10), (23, -4, 10), (-16, 17, 11), (16, 14, 11)):
        c.path('M %s %s Q %s %s %s %s Z' % (f(cx - rx), f(cy + 2), f(cx), f(cy - 11), f(cx + rx), f(cy + 2)),
               GOLDs, INK, 'i')
        n = 5
        for j in range(n):
            x = cx - rx * 0.7 + j * (rx * 1.4 / (n - 1))
            c.path('M %s %s L %s %s' % (f(x), f(cy + 2), f(x), f(cy - 3)), 'none', INK, c.F)


def key_bow(c, big_ring=True):
    # brass ring with a pine crest and a socket
    c.raw('<g fill-rule="evenodd">')
    c.solid(circ(-14, 0, 26) + ' ' + circ(-14, 0, 15), GOLD, GOLDs, k=4)
    c.raw('</g>')
    c.solid(rect(10, -8, 26, 16, 3), GOLD, GOLDs, k=3)
    c.path(rect(30, -4, 6, 8, 1), INK, None, None)
    # pine crest on the ring: three little fans
    for a in (-90, 30, 150):
        r = math.radians(a)
        x, y = -14 + 20.5 * math.cos(r), 20.5 * math.sin(r)
        c.path('M %s %s A 5 4.5 0 0 1 %s %s Z' % (f(x - 5), f(y + 2), f(x + 5), f(y + 2)), PINE, INK, 'i')


def key_shaft(c):
    # iron shaft with its bit; a square tang at the left that fits the bow
    c.solid(rect(-40, -4, 10, 8, 1), STONE, STONEs, k=2)
    c.solid('M -30 -5 L 30 -5 L 30 5 L -30 5 Z', STONE, STONEs, k=3)
    c.solid('M 22 5 L 42 5 L 42 24 L 36 24 L 36 18 L 31 18 L 31 24 L 22 24 Z', STONE, STONEs, k=3)
    c.path(circ(42, 0, 5.5), STONE, INK, 's')


def item_bow(c):
    c.push('translate(4 0)')
    key_bow(c)
    c.pop()


def item_shaft(c):
    c.push('rotate(-30) translate(2 -6)')
    key_shaft(c)
    c.pop()


def whole_key(c):
    c.push('rotate(-35) scale(0.66) translate(-38 2)')
    c.push('translate(75 0)')
    key_shaft(c)
    c.pop()
    key_bow(c)
    c.pop()


def stone_ball(c):
    c.solid(circ(0, 2, 34), STONE, STONEs, k=9)
    if c.big:
        for (x, y) in ((-12, -10), (8, -18), (14, 8), (-6, 16), (-20, 6)):
            c.path(circ(x, y, 1.6), STONEs, None, None)


def tile_sun(c):
    c.solid(circ(0, 0, 38), PW, PWs, k=5)
    c.path(circ(0, 0, 31), 'none', PWs, 'i')
    # the red ● mark, with its white keyline
    c.path(circ(0, 0, 18), 'none', WHITE, c.I + 4 / c.k)
    c.path(circ(0, 0, 18), M_RED, INK, 'i')
    if c.big:
        for a in range(0, 360, 30):
            r = math.radians(a)
            c.path('M %s %s L %s %s' % (f(22 * math.cos(r)), f(22 * math.sin(r)), f(28 * math.cos(r)),
                                        f(28 * math.sin(r))), 'none', VERs, 'i')


def tile_sail(c):
    d = 'M 0 -40 L 42 34 Q 42 38 38 38 L -38 38 Q -42 38 -42 34 Z'
    c.solid(d, PW, PWs, k=5)
    # the boat and its white sail
    c.path('M -2 -18 L -2 22', 'none', INK, 'i')
    c.path('M 1 -16 Q 20 2 17 20 L 1 20 Z', MOCHI, INK, 'i')
    c.path('M -5 -10 Q -16 6 -14 20 L -5 20 Z', MOCHI, INK, 'i')
    c.path('M -22 24 L 22 24 L 16 31 L -16 31 Z', WOOD, INK, 'i')


def tile_wave(c):
    c.solid(rect(-38, -38, 76, 76, 4), PW, PWs, k=5)
    c.path(rect(-30, -30, 60, 60, 2), IND, INK, 'i')
    cid = c.clip(rect(-30, -30, 60, 60, 2))
    c.raw('<g clip-path="url(#%s)">' % cid)
    for row in range(3):
        y = -14 + row * 18
        for col in range(-1, 3):
            x = -30 + col * 24 + (12 if row % 2 else 0)
            for r in (11, 7, 3):
                c.path('M %d %d A %d %d 0 0 1 %d %d' % (x - r, y, r, r, x + r, y), 'none', WASHI, c.F * 1.3)
    c.raw('</g>')
    c.path(rect(-30, -30, 60, 60, 2), 'none', INK, 'i')


def ladle(c, water=False):
    # handle: a long bamboo rod set into the side of the cup, running down to the left
    c.push('rotate(28)')
    c.solid(rect(-50, -4, 62, 8, 4), BAM, BAMs, k=2.5)
    for x in (-34, -12):
        c.path('M %d -4 L %d 4' % (x, x), 'none', INK, 'i')
    c.pop()
    # cup: an upright section of thick bamboo, seen a little from above
    c.solid('M 12 -22 L 44 -22 L 44 18 Q 28 26 12 18 Z', BAM, BAMs, k=4)
    c.path('M 12 10 Q 28 18 44 10', 'none', INK, 'i')
    c.path(ell(28, -22, 16, 6), PONDs if water else BAMs, INK, 'i')
    if water:
        c.path(ell(28, -21.5, 12.5, 4), POND, None, None)
        c.path('M 22 -22 Q 27 -24 32 -22', 'none', MOCHI, c.F)
        # drops falling from the brim
        c.path('M 44 -6 Q 40 2 44 5 Q 48 2 44 -6 Z', POND, INK, 'i')
        c.path('M 40 26 Q 36 33 40 36 Q 44 33 40 26 Z', POND, INK, 'i')


def token(c, which):
    c.solid(circ(0, 0, 40), PW, PWs, k=5)
    c.path(circ(0, 0, 33), 'none', PWs, 'i')
    c.path(circ(0, -36, 3), INK, None, None)  # the hole for its cord
    if which == 'crane':
        # a crane with spread wings and a red crown
        c.path('M -26 -2 Q -14 -22 2 -10 Q 14 -26 28 -12 Q 14 -6 8 4 Q 2 10 -6 6 Q -16 8 -26 -2 Z',
               MOCHI, INK, 'i')
        c.path('M -6 6 Q -14 16 -22 20', 'none', INK, 'i')
        c.path(circ(-22, 20, 2.6), VER, INK, c.F)
        c.path('M -24 20 L -30 23', 'none', INK, 'i')
        c.path('M 0 8 L -2 22 M 6 6 L 8 21', 'none', INK, 'i')
        c.path('M 18 -12 L 26 -12', 'none', INK, 'f')
    else:
        # a turtle from above with its long tail of weed
        c.path(ell(-2, 2, 16, 13), BAM, INK, 'i')
        c.path(poly([(-2, -6), (7, -1), (4, 9), (-8, 9), (-11, -1)]), BAMs, INK, c.F)
        for (x, y) in ((-14, -10), (10, -10), (-14, 14), (10, 14)):
            c.path(ell(x, y, 4.5, 3.5), BAM, INK, c.F)
        c.path(circ(-2, -16, 5), BAM, INK, c.F)
        c.path('M -2 15 Q 6 26 20 22 Q 26 20 28 26', 'none', INK, 'i')
        c.path('M 2 17 Q 10 28 24 26', 'none', INK, c.F)


def stencil(c):
    # washi sheet with four boxes of slits, a corner curled
    d = 'M -44 -30 L 44 -30 L 44 18 L 30 30 L -44 30 Z'
    c.solid(d, WASHI, WASHIs, k=4)
    c.path('M 44 18 L 32 18 L 30 30', WASHIs, INK, 'i')
    for i in range(4):
        x = -38 + i * 19
        c.path(rect(x, -20, 15, 38, 1.5), 'none', INK, 'i')
        for j in range(4 if not c.big else 6):
            n = 4 if not c.big else 6
            y = -16 + j * (32 / (n - 1))
            c.path('M %s %s L %s %s' % (f(x + 3), f(y), f(x + 12), f(y)), 'none', INK, c.I * 1.2)


def stencil_back(c):
    # the back: a small daruma on its cushion, and a hagoita
    d = 'M -44 -30 L 44 -30 L 44 30 L -30 30 L -44 18 Z'
    c.solid(d, WASHI, WASHIs, k=4)
    c.path('M -44 18 L -32 18 L -30 30', WASHIs, INK, 'i')
    # daruma on a striped cushion
    c.path('M -40 14 L -6 14 L -8 22 L -38 22 Z', IND, INK, 'i')
    for x in (-32, -24, -16):
        c.path('M %d 14 L %d 22' % (x, x - 1), 'none', WASHI, c.F)
    c.path('M -23 -21 Q -12 -21 -10 -8 Q -6 4 -9 10 Q -14 14 -23 14 Q -32 14 -37 10 Q -40 4 -36 -8 '
           'Q -34 -21 -23 -21 Z', CRI, INK, 'i')
    c.path(ell(-23, -9, 7.5, 6.5), MOCHI, INK, c.F)
    c.path(circ(-26, -10, 1.5) + ' ' + circ(-20, -10, 1.5), INK, None, None)
    c.path('M -27 -5 Q -23 -3 -19 -5', 'none', INK, c.F)
    c.path('M -30 5 Q -23 8 -16 5', 'none', GOLD, c.I * 1.4)
    # hagoita with stripes on its back
    c.push('translate(22 0) rotate(12)')
    c.path('M -10 -24 L 10 -24 Q 13 -24 12 -18 L 9 12 L 3 12 L 3 26 L -3 26 L -3 12 L -9 12 L -12 -18 '
           'Q -13 -24 -10 -24 Z', PW, INK, 'i')
    for y in (-18, -11, -4, 3):
        c.path('M -10 %d L 10 %d' % (y, y), 'none', VER, c.I * 1.6)
    c.pop()


def gate_key(c):
    c.push('translate(0 -7) rotate(-30) scale(0.95)')
    # the red tassel on its cord, tied through the ring
    c.path('M -40 -8 Q -52 6 -45 20', 'none', VER, c.I * 1.6)
    c.solid('M -47 20 Q -45 18 -43 20 L -37 42 Q -45 45 -53 42 Z', VER, VERs, k=2.5)
    c.path('M -48.5 25 L -41.5 25', 'none', GOLD, c.I * 1.8)
    for x in (-47, -45, -43):
        c.path('M %d 30 L %d 41' % (x, x + (x + 45) * 2), 'none', VERs, c.F)
    c.raw('<g fill-rule="evenodd">')
    c.solid(circ(-32, 0, 14) + ' ' + circ(-32, 0, 7), STONE, STONEs, k=3)
    c.raw('</g>')
    c.solid(rect(-19, -5, 52, 10, 2), STONE, STONEs, k=2.5)
    c.solid('M 24 5 L 46 5 L 46 24 L 41 24 L 41 16 L 36 16 L 36 24 L 31 24 L 31 16 L 24 16 Z', STONE, STONEs, k=2.5)
    c.path(rect(-14, -7, 5, 14, 1), STONE, INK, 'i')
    if c.big:
        c.path('M 0 -1.5 L 28 -1.5', 'none', STONEs, c.F)
    c.pop()


# ---------------------------------------------------------------- the twelve clay bells

def bell_body(c, base, shade, slit=True):
    # a round clay bell sitting on a flat base, the cord loop on top
    c.path('M -4 -40 Q 0 -50 4 -40', 'none', VER, c.I * 2)
    d = 'M -30 24 Q -38 -4 -26 -24 Q -14 -38 0 -38 Q 14 -38 26 -24 Q 38 -4 30 24 Q 0 32 -30 24 Z'
    c.solid(d, base, shade, k=6)
    if slit:
        c.path('M -12 20 Q 0 23 12 20', 'none', INK, c.I * 1.6)
    return d


def eyes(c, y, dx, r=3.2, col=INK):
    c.path(circ(-dx, y, r) + ' ' + circ(dx, y, r), col, None, None)


def bell_rat(c):
    c.path(circ(-20, -30, 10), MOCHI, INK, 's')
    c.path(circ(20, -30, 10), MOCHI, INK, 's')
    c.path(circ(-20, -30, 5), VER, None, None)
    c.path(circ(20, -30, 5), VER, None, None)
    bell_body(c, MOCHI, MOCHIs)
    eyes(c, -10, 10)
    c.path(poly([(-4, 0), (4, 0), (0, 6)]), VER, INK, c.F)
    for s in (-1, 1):
        for dy in (-2, 4):
            c.path('M %d 3 L %d %d' % (8 * s, 24 * s, dy), 'none', INK, c.F)
    c.path('M -22 14 Q 0 8 22 14', 'none', PINE, c.I * 1.5)


def bell_ox(c):
    c.path('M -22 -26 Q -40 -30 -38 -46 Q -30 -36 -18 -34 Z', PW, INK, 's')
    c.path('M 22 -26 Q 40 -30 38 -46 Q 30 -36 18 -34 Z', PW, INK, 's')
    bell_body(c, INK, INK)
    c.path(ell(0, 4, 16, 10), CLAY, INK, 'i')
    c.path(circ(-6, 4, 2.2) + ' ' + circ(6, 4, 2.2), INK, None, None)
    eyes(c, -12, 11, 3.4, MOCHI)
    c.path('M -16 16 Q 0 20 16 16', 'none', VER, c.I * 2)


def bell_tiger(c):
    c.path(circ(-20, -30, 8), ORA, INK, 's')
    c.path(circ(20, -30, 8), ORA, INK, 's')
    bell_body(c, ORA, ORAs)
    for s in (-1, 1):
        c.path('M %d -20 L %d -16 L %d -12' % (28 * s, 18 * s, 26 * s), 'none', INK, c.I * 1.4)
        c.path('M %d 0 L %d 3 L %d 7' % (32 * s, 22 * s, 30 * s), 'none', INK, c.I * 1.4)
    c.path('M -6 -32 L -4 -24 M 0 -34 L 0 -25 M 6 -32 L 4 -24', 'none', INK, c.I * 1.4)
    eyes(c, -12, 10)
    c.path(ell(0, 4, 10, 7), MOCHI, INK, c.F)
    c.path(poly([(-3, 0), (3, 0), (0, 4)]), INK, None, None)


def bell_rabbit(c):
    c.path(ell(-11, -44, 7, 18), MOCHI, INK, 's')
    c.path(ell(11, -44, 7, 18), MOCHI, INK, 's')
    c.path(ell(-11, -44, 3, 12), VER, None, None)
    c.path(ell(11, -44, 3, 12), VER, None, None)
    bell_body(c, MOCHI, MOCHIs)
    eyes(c, -12, 11, 3.4, CAM)
    c.path('M -3 -2 L 3 -2 L 0 2 Z M 0 2 Q -4 7 -8 5 M 0 2 Q 4 7 8 5', 'none', INK, c.F)
    c.path('M -24 12 Q -14 6 -8 14 M 8 14 Q 14 6 24 12', 'none', BAM, c.I * 1.6)


def bell_dragon(c):
    c.path('M -14 -32 L -24 -50 L -16 -46 L -18 -56 L -8 -36 Z', GOLD, INK, 's')
    c.path('M 14 -32 L 24 -50 L 16 -46 L 18 -56 L 8 -36 Z', GOLD, INK, 's')
    bell_body(c, PINE, PINEs)
    eyes(c, -12, 11, 4.5, GOLD)
    eyes(c, -12, 11, 1.8, INK)
    c.path(ell(0, 4, 12, 7), BAM, INK, c.F)
    c.path('M -12 2 Q -30 0 -36 -10 M 12 2 Q 30 0 36 -10', 'none', GOLD, c.I * 1.6)
    for x in (-16, -8, 0, 8, 16):
        c.path('M %d 17 l 3 -4 l 3 4' % (x - 3), 'none', GOLD, c.F)


def bell_snake(c):
    # a white snake coiled into the bell's shape
    d = bell_body(c, MOCHI, MOCHIs, slit=False)
    cid = c.clip(d)
    c.raw('<g clip-path="url(#%s)">' % cid)
    for y in (-6, 8):
        c.path('M -40 %d Q 0 %d 40 %d' % (y, y + 8, y), 'none', MOCHIs, c.I * 1.4)
        c.path('M -40 %d Q 0 %d 40 %d' % (y, y + 8, y), 'none', INK, c.F)
    c.raw('</g>')
    c.path('M -12 20 Q 0 23 12 20', 'none', INK, c.I * 1.6)
    c.path(ell(0, -22, 11, 8), MOCHI, INK, 'i')
    eyes(c, -24, 5, 2.2, CAM)
    c.path('M 0 -15 L 0 -10 L -3 -7 M 0 -10 L 3 -7', 'none', VER, c.F)


def bell_horse(c):
    c.path('M -16 -30 L -20 -46 L -8 -36 Z', CLAY, INK, 's')
    c.path('M 16 -30 L 20 -46 L 8 -36 Z', CLAY, INK, 's')
    bell_body(c, CLAY, CLAYs)
    c.path('M -8 -38 Q -4 -22 0 -10 Q 4 -22 8 -38', INK, INK, 'i')
    eyes(c, -10, 13)
    c.path(ell(0, 8, 11, 8), MOCHI, INK, c.F)
    c.path(circ(-4, 8, 1.8) + ' ' + circ(4, 8, 1.8), INK, None, None)
    c.path('M -28 2 Q -20 20 0 18 Q 20 20 28 2', 'none', VER, c.I * 1.8)


def bell_sheep(c):
    bell_body(c, MOCHI, MOCHIs)
    for s in (-1, 1):
        c.path('M %d -24 Q %d -30 %d -20 Q %d -8 %d -12 Q %d -16 %d -18' % (
            14 * s, 34 * s, 38 * s, 34 * s, 26 * s, 24 * s, 26 * s), CLAYs, INK, 'i')
    for x in (-12, -4, 4, 12):
        c.path(circ(x, -33, 5), MOCHI, INK, c.F)
    eyes(c, -8, 9)
    c.path('M -4 6 Q 0 9 4 6', 'none', INK, c.I)
    c.path('M -22 14 L -14 12 L -6 14 L 2 12 L 10 14 L 18 12', 'none', BAM, c.I * 1.4)


def bell_monkey(c):
    c.path(circ(-32, -12, 8), CLAY, INK, 's')
    c.path(circ(32, -12, 8), CLAY, INK, 's')
    bell_body(c, WOOD, WOODs)
    c.path('M -20 -10 Q -20 -26 -8 -24 Q 0 -30 8 -24 Q 20 -26 20 -10 Q 22 12 0 12 Q -22 12 -20 -10 Z',
           VER, INK, 'i')
    eyes(c, -12, 7)
    c.path(circ(-3, -1, 1.4) + ' ' + circ(3, -1, 1.4), INK, None, None)
    c.path('M -7 5 Q 0 9 7 5', 'none', INK, c.I)


def bell_rooster(c):
    c.path('M -10 -34 Q -14 -48 -6 -46 Q -4 -56 2 -48 Q 8 -56 10 -44 Q 16 -44 10 -34 Z', VER, INK, 's')
    bell_body(c, MOCHI, MOCHIs)
    eyes(c, -18, 10)
    c.path('M -6 -10 L 6 -10 L 0 -2 Z', GOLD, INK, c.F)
    c.path('M -3 -2 Q 0 8 3 -2', VER, INK, c.F)
    for s in (-1, 1):
        c.path('M %d 2 Q %d -4 %d 14' % (14 * s, 30 * s, 20 * s), 'none', INK, c.I)
        c.path('M %d 6 Q %d 2 %d 16' % (16 * s, 26 * s, 22 * s), 'none', INK, c.F)


def bell_dog(c):
    c.path('M -18 -32 Q -34 -30 -32 -10 Q -24 -16 -20 -24 Z', ORA, INK, 's')
    c.path('M 18 -32 Q 34 -30 32 -10 Q 24 -16 20 -24 Z', ORA, INK, 's')
    bell_body(c, MOCHI, MOCHIs)
    eyes(c, -14, 10)
    c.path(ell(0, -2, 5, 3.5), INK, None, None)
    c.path('M 0 1 L 0 5 Q -4 8 -7 6 M 0 5 Q 4 8 7 6', 'none', INK, c.F)
    c.path('M -20 10 Q 0 24 20 10 L 14 18 Q 0 26 -14 18 Z', VER, INK, c.F)


def bell_boar(c):
    c.path(poly([(-24, -26), (-26, -42), (-12, -34)]), BR, INK, 's')
    c.path(poly([(24, -26), (26, -42), (12, -34)]), BR, INK, 's')
    bell_body(c, BR, BRs)
    c.path('M -10 -36 L -6 -28 M 0 -38 L 0 -29 M 10 -36 L 6 -28', 'none', CLAY, c.I)
    eyes(c, -14, 11, 3, MOCHI)
    c.path(ell(0, 2, 12, 8), CLAY, INK, 'i')
    c.path(ell(-4, 2, 2, 3) + ' ' + ell(4, 2, 2, 3), INK, None, None)
    c.path('M -12 8 Q -18 4 -18 -2 M 12 8 Q 18 4 18 -2', 'none', MOCHI, c.I * 1.8)


# ---------------------------------------------------------------- the twelve treasures

def mallet(c):
    c.push('rotate(-28)')
    c.solid(rect(-6, -2, 12, 48, 3), WOOD, WOODs, k=2.5)
    c.solid('M -34 -34 L 34 -34 Q 40 -20 34 -6 L -34 -6 Q -40 -20 -34 -34 Z', GOLD, GOLDs, k=5)
    c.path(ell(-34, -20, 5, 14), VER, INK, 'i')
    c.path(ell(34, -20, 5, 14), VER, INK, 'i')
    # the treasure crest on its side
    c.path('M -8 -26 Q 0 -32 8 -26 Q 10 -18 0 -12 Q -10 -18 -8 -26 Z', VER, INK, 'i')
    c.path('M 0 -14 Q 2 -22 0 -28', 'none', GOLD, c.F)
    c.path('M -6 40 Q 10 46 12 36', 'none', VER, c.I * 1.6)
    c.pop()


def jewel(c):
    # the wish-granting jewel: a pointed pearl in flames, on a little stand
    for s in (-1, 1):
        c.path('M %d 8 Q %d -10 %d -26 Q %d -14 %d -10 Q %d -30 %d -42 Q %d -18 %d 8 Z' % (
            8 * s, 30 * s, 26 * s, 38 * s, 36 * s, 28 * s, 14 * s, 4 * s, 8 * s), VER, INK, 's')
    c.solid('M 0 -36 Q 6 -24 18 -14 Q 28 -2 22 10 Q 14 22 0 22 Q -14 22 -22 10 Q -28 -2 -18 -14 '
            'Q -6 -24 0 -36 Z', MOCHI, MOCHIs, k=5)
    c.solid('M -24 22 L 24 22 L 18 36 L -18 36 Z', GOLD, GOLDs, k=3)
    c.path('M -22 40 L 22 40', 'none', INK, 'i')


def cloak(c):
    # the straw cloak: layered straw fringes
    d = 'M -12 -40 L 12 -40 Q 30 -10 40 38 L -40 38 Q -30 -10 -12 -40 Z'
    c.solid(d, TAT, TATs, k=6)
    for i, y in enumerate((-22, -4, 14, 30)):
        half = 14 + (y + 40) * 0.42
        pts = []
        n = 7
        for j in range(n + 1):
            x = -half + 2 * half * j / n
            pts.append('%s %s' % (f(x), f(y + (4 if j % 2 else 0))))
        c.path('M ' + ' L '.join(pts), 'none', INK, 'i')
    c.path('M -8 -40 Q 0 -34 8 -40', 'none', VER, c.I * 1.6)
    c.path('M -4 -36 L -10 -28 M 4 -36 L 10 -28', 'none', VER, c.I * 1.3)


def hat(c):
    # the hat of invisibility: a wide pointed straw hat with its chin cord
    d = 'M 0 -30 Q 4 -30 10 -22 L 44 14 Q 46 20 38 20 L -38 20 Q -46 20 -44 14 L -10 -22 Q -4 -30 0 -30 Z'
    c.solid(d, TAT, TATs, k=6)
    for x in (-28, -14, 14, 28):
        c.path('M 0 -26 L %d 18' % x, 'none', TATs, c.F)
    c.path('M -40 14 L 40 14', 'none', INK, 'i')
    c.path(circ(0, -30, 4), GOLD, INK, c.F)
    c.path('M -22 20 Q -10 38 0 34 Q 10 38 22 20', 'none', VER, c.I * 1.6)


def money_bag(c):
    # a money bag tied at the neck, a coin peeping out
    d = ('M -8 -22 Q -40 -6 -38 18 Q -36 38 0 38 Q 36 38 38 18 Q 40 -6 8 -22 Q 14 -30 12 -38 '
         'Q 0 -32 -12 -38 Q -14 -30 -8 -22 Z')
    c.solid(d, CRI, CRIs, k=6)
    c.path('M -12 -24 Q 0 -18 12 -24', 'none', GOLD, c.I * 2)
    c.path('M 4 -22 Q 14 -14 18 -6', 'none', GOLD, c.I * 1.4)
    c.path(circ(18, -4, 3), GOLD, INK, c.F)
    # crest: a coin with a square hole
    c.raw('<g fill-rule="evenodd">')
    c.path(circ(0, 12, 12) + ' ' + rect(-3.5, 8.5, 7, 7), GOLD, INK, 'i')
    c.raw('</g>')


def weight(c):
    # the gold weight: a waisted shape with a dip on each side
    d = 'M -38 -30 L 38 -30 Q 18 -12 18 0 Q 18 12 38 30 L -38 30 Q -18 12 -18 0 Q -18 -12 -38 -30 Z'
    c.solid(d, GOLD, GOLDs, k=6)
    c.path('M -24 -22 L 24 -22', 'none', GOLDs, c.I)
    c.path(rect(-8, -6, 16, 12, 2), 'none', INK, 'i')


def scroll(c):
    c.push('rotate(-18)')
    c.solid(rect(-30, -14, 60, 28, 2), WASHI, WASHIs, k=4)
    c.path(rect(-30, -14, 60, 28, 2), 'none', INK, 's')
    c.solid(rect(-40, -16, 12, 32, 5), GOLD, GOLDs, k=3)
    c.solid(rect(28, -16, 12, 32, 5), GOLD, GOLDs, k=3)
    c.path(rect(-30, -14, 58, 28), 'none', INK, 'i')
    c.path('M -20 -14 L -20 14', 'none', CRI, c.I * 2.4)
    c.path('M -10 0 Q 0 -10 10 0 Q 0 10 -10 0 Z', 'none', CRI, c.I)
    c.path('M 0 14 Q -4 26 2 34 M 4 14 Q 8 26 6 36', 'none', VER, c.I * 1.4)
    c.pop()


def ship(c):
    # the treasure ship: hull with waves, a sail with 宝
    c.path('M -2 -42 L -2 8', 'none', INK, 'i')
    c.solid(rect(-26, -38, 48, 38, 2), WASHI, WASHIs, k=4)
    c.text(-2, -12, '宝', 26 if not c.big else 26, INK)
    c.solid('M -44 4 L 44 4 Q 40 28 22 30 L -22 30 Q -40 28 -44 4 Z', CRI, CRIs, k=5)
    c.path('M -40 12 L 40 12', 'none', GOLD, c.I * 1.6)
    c.path(circ(-30, 0, 5) + ' ' + circ(-18, -2, 5), GOLD, INK, c.F)
    c.path(circ(24, 0, 5), VER, INK, c.F)
    for x in (-30, -6, 18):
        c.path('M %d 40 Q %d 32 %d 40 Q %d 32 %d 40' % (x - 6, x, x + 6, x + 12, x + 18), 'none', IND, c.I * 1.6)


def arrow(c):
    c.push('rotate(-35)')
    c.solid(rect(-40, -2.5, 78, 5, 2), MOCHI, MOCHIs, k=1.5)
    c.path('M 38 -6 L 48 0 L 38 6 Z', STONE, INK, 's')
    for y0 in (-1, 1):
        c.path('M -44 0 L -30 %d L -18 %d L -26 0 Z' % (12 * y0, 12 * y0), MOCHI, INK, 'i')
    # the bell and the plaque tied near the head
    c.path('M 20 2 Q 22 12 18 18', 'none', VER, c.I * 1.4)
    c.path(circ(18, 20, 4.5), GOLD, INK, c.F)
    c.path('M 8 2 L 8 12', 'none', VER, c.I * 1.4)
    c.solid(rect(0, 12, 16, 13, 1), PW, PWs, k=2, w='i')
    c.pop()


def rake(c):
    c.push('rotate(-20)')
    c.solid(rect(-3.5, -4, 7, 50, 2), BAM, BAMs, k=2)
    # the fan of tines
    pts = []
    for i in range(9):
        a = math.radians(-150 + i * 15)
        pts.append((36 * math.cos(a), -2 + 36 * math.sin(a)))
    c.path(poly([(0, -2)] + pts), PW, INK, 's')
    for x, y in pts:
        c.path('M 0 -2 L %s %s' % (f(x), f(y)), 'none', INK, 'i')
    # lucky things tied on: a gold coin, a red plaque
    c.path(circ(-10, -18, 7), GOLD, INK, 'i')
    c.path(rect(4, -26, 12, 14, 1), VER, INK, 'i')
    c.path(circ(0, -32, 5), MOCHI, INK, c.F)
    c.pop()


def shippo(c):
    # cloisonné ring: the interlocking circles pattern inside a gold ring
    c.raw('<g fill-rule="evenodd">')
    c.solid(circ(0, 0, 40) + ' ' + circ(0, 0, 29), GOLD, GOLDs, k=4)
    c.raw('</g>')
    for i in range(4):
        a = math.radians(45 + i * 90)
        c.path(circ(16 * math.cos(a), 16 * math.sin(a), 14), 'none', IND, c.I * 1.6)
    c.path(circ(0, 0, 6), VER, INK, c.F)
    for i in range(8):
        a = math.radians(i * 45)
        c.path(circ(34.5 * math.cos(a), 34.5 * math.sin(a), 2.4), VER, None, None)


def fan(c):
    c.push('translate(0 -6)')
    fan_open(c)
    c.pop()


def fan_open(c):
    # folding fan, half open, red sun on gold
    d = 'M 0 34 L -44 -8 A 50 50 0 0 1 44 -8 Z'
    c.solid(d, GOLD, GOLDs, k=5)
    c.path('M -26 8 A 26 26 0 0 1 26 8', 'none', INK, 'i')
    for i in range(9):
        a = math.radians(-136 + i * 11.5)
        c.path('M %s %s L %s %s' % (f(44 * math.cos(a) * 0 + 0), f(34), f(60 * math.cos(a)), f(34 + 60 * math.sin(a))),
               'none', GOLDs, c.F)
    cid = c.clip(d)
    c.raw('<g clip-path="url(#%s)">' % cid)
    c.path(circ(0, -14, 13), VER, INK, 'i')
    c.raw('</g>')
    c.path(d, 'none', INK, 's')
    c.path(circ(0, 34, 3.5), WOOD, INK, c.F)
    c.path('M 0 36 Q -6 46 -2 50', 'none', VER, c.I * 1.6)


# ---------------------------------------------------------------- the list
# number: (name, english, motif, surface shade under the pick-up, where it lies)
BELLS = [
    ('子', 'rat', bell_rat), ('丑', 'ox', bell_ox), ('寅', 'tiger', bell_tiger), ('卯', 'rabbit', bell_rabbit),
    ('辰', 'dragon', bell_dragon), ('巳', 'snake', bell_snake), ('午', 'horse', bell_horse),
    ('未', 'sheep', bell_sheep), ('申', 'monkey', bell_monkey), ('酉', 'rooster', bell_rooster),
    ('戌', 'dog', bell_dog), ('亥', 'boar', bell_boar),
]

ITEMS = {
    1: ('ねじ回しの柄', 'screwdriver grip, red lacquer with a gold band', grip, CRIs, 'DARUMAPASSOPEN'),
    2: ('ねじ回しの先', 'iron screwdriver tip', item_tip, PWs, 'KAGAMIPASSOPEN'),
    3: ('竹の銭', 'gold coin with a bamboo design, square hole', coin_bamboo, PWs, 'OTOSIPASSOPEN'),
    4: ('梅の銭', 'gold coin with a plum blossom', coin_plum, PWs, 'KOMAPASSOPEN'),
    5: ('松の銭', 'gold coin with a pine', coin_pine, PWs, 'SUGOROKUPASSOPEN'),
    6: ('鍵の頭', 'brass key bow with a pine crest', item_bow, PWs, 'NIDAN1OPEN'),
    7: ('鍵の軸', 'iron key shaft with its bit', item_shaft, STONEs, 'ISIUP and ISI'),
    8: ('石の玉', 'smooth grey stone ball', stone_ball, INDs, 'BOUPASSOPEN'),
    9: ('日の出の駒', 'round wooden tile with the red rising sun', tile_sun, STONEs, 'TAMAPASSOPEN'),
    10: ('帆の駒', 'triangular wooden tile with a white sail', tile_sail, WOODs, 'NIDAN2UEOPEN'),
    11: ('波の駒', 'square wooden tile with indigo waves', tile_wave, WOODs, 'NIDAN2SITAOPEN'),
    12: ('柄杓', 'bamboo ladle', ladle, PWs, 'NIDANSITAOPEN'),
    13: ('鶴の札', 'round wooden token with a crane', lambda c: token(c, 'crane'), WASHIs, 'KAMIPASSOPEN'),
    14: ('亀の札', 'round wooden token with a turtle', lambda c: token(c, 'turtle'), PWs, 'TUBO2, on the float'),
    15: ('透かし紙', 'washi stencil sheet with four boxes of slits', stencil, PWs, 'HANAPASSOPEN'),
    16: ('門の鍵', 'big iron gate key with a red tassel', gate_key, WOODs, 'LASTPASSOPEN'),
}
BELL_PLACES = {17: 'OTOSI2', 18: 'OTOSI3', 19: 'HANAPASSOPEN', 20: 'NIDANSITAOPEN', 21: 'HANAPASSOPEN',
               22: 'TUBO2, on the float', 23: 'LASTPASSOPEN', 24: 'LASTPASSOPEN', 25: 'KAMIPASSOPEN',
               26: 'DEBUG', 27: 'OTOSI4', 28: 'TUBO'}
BELL_SHADE = {17: TATs, 18: TATs, 19: PWs, 20: PWs, 21: PWs, 22: PWs, 23: WOODs, 24: WOODs, 25: WASHIs,
              26: TATs, 27: TATs, 28: TATs}
def seated(fn):
    # the bells with their ears and horns fit the box: a little smaller, a little lower
    def draw(c):
        c.push('translate(0 7) scale(0.86)')
        fn(c)
        c.pop()
    return draw


for i, (kan, en, fn) in enumerate(BELLS):
    n = 17 + i
    ITEMS[n] = ('%sの土鈴' % kan, 'clay bell of the %s' % en, seated(fn), BELL_SHADE[n], BELL_PLACES[n])
ITEMS.update({
    29: ('打ち出の小槌', 'lucky mallet', mallet, WASHIs, 'KAMIPASSOPEN'),
    30: ('宝珠', 'wish-granting jewel', jewel, PWs, 'TUBO2, on the float'),
    31: ('隠れ蓑', 'straw cloak of invisibility', cloak, PWs, 'NIDANSITAOPEN'),
    32: ('隠れ笠', 'hat of invisibility', hat, WOODs, 'LASTPASSOPEN'),
    33: ('金嚢', 'money bag', money_bag, WOODs, 'LASTPASSOPEN'),
    34: ('分銅', 'gold weight', weight, WOODs, 'LASTPASSOPEN'),
    35: ('巻物', 'treasure scroll', scroll, WASHIs, 'KAMIPASSOPEN'),
    36: ('宝船', 'treasure ship', ship, TATs, 'DEBUG'),
    37: ('破魔矢', 'New Year arrow', arrow, WOODs, 'NIDAN2UEOPEN'),
    38: ('熊手', 'lucky rake', rake, WOODs, 'NIDAN2SITAOPEN'),
    39: ('七宝', 'cloisonné ring', shippo, PWs, 'HANAPASSOPEN'),
    40: ('扇', 'folding fan', fan, PWs, 'NIDANSITAOPEN'),
})

# contact shadows matched to the floors of the opened views as drawn
SHADOW_ON = {4: CRIs, 6: WOODs, 9: WOODs, 12: WOODs, 20: WOODs, 31: WOODs, 40: WOODs, 26: WOODs, 36: WOODs}
for n in (15, 19, 21, 39, 16, 23, 24, 32, 33, 34):
    SHADOW_ON[n] = CRIs
for n, sh in SHADOW_ON.items():
    ITEMS[n] = ITEMS[n][:3] + (sh,) + ITEMS[n][4:]

# changed pictures: sprite suffix, name, english, motif, about entry
CHANGED = {
    1: ('ねじ回し', 'the screwdriver: grip and tip put together', screwdriver, 59),
    7: ('鍵', 'the husuma key: bow and shaft put together', whole_key, 58),
    12: ('水の入った柄杓', 'the ladle full of water', lambda c: ladle(c, True), 57),
}


# The names under the examination pictures in English (aboutNN.en, shown in place of aboutNN in
# English): short, so that a line of 24-unit letters fits under the picture.
ENGLISH_NAMES = {
    1: 'Screwdriver grip', 2: 'Screwdriver tip', 3: 'Bamboo coin', 4: 'Plum coin', 5: 'Pine coin',
    6: 'Key bow', 7: 'Key shaft', 8: 'Stone ball', 9: 'Sunrise tile', 10: 'Sail tile', 11: 'Wave tile',
    12: 'Ladle', 13: 'Crane token', 14: 'Turtle token', 15: 'Stencil paper', 16: 'Gate key',
    29: 'Lucky mallet', 30: 'Wish jewel', 31: 'Magic straw cloak', 32: 'Magic straw hat', 33: 'Money bag',
    34: 'Gold weight', 35: 'Treasure scroll', 36: 'Treasure ship', 37: 'New Year arrow', 38: 'Lucky rake',
    39: 'Cloisonné ring', 40: 'Folding fan',
    59: 'Screwdriver', 58: 'Key', 57: 'Ladle of water', 56: 'Stencil (back)',
}
for i, (kan, en, fn) in enumerate(BELLS):
    ENGLISH_NAMES[17 + i] = '%s clay bell' % en.capitalize()


def slot_of(n):
    return (n - 1) % 10 + 1, (n - 1) // 10 + 1


# ---------------------------------------------------------------- writers

def svg(size, title, desc, body, defs):
    W, H = size if isinstance(size, tuple) else (size, size)
    d = ('<defs>' + ''.join(defs) + '</defs>\n  ') if defs else ''
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" version="1.1"\n'
            '     width="%s" height="%s" viewBox="%s %s %s %s">\n'
            '  <title>%s</title>\n  <desc>%s</desc>\n  %s<g id="art" stroke-linejoin="round" stroke-linecap="round">\n'
            '%s\n  </g>\n</svg>\n') % (f(W), f(H), f(-W / 2), f(-H / 2), f(W), f(H), title, desc, d, body)


def write(name, text):
    with open(os.path.join(OUT, name + '.svg'), 'w', encoding='utf-8') as fh:
        fh.write(text)


def draw(kind, scale, motif, tx=0, ty=0):
    c = C(kind, scale)
    motif(c)
    inner = '\n'.join('    ' + e for e in c.els)
    return c, '    <g transform="translate(%s %s) scale(%s)">\n%s\n    </g>' % (f(tx), f(ty), f(scale), inner)


def icon(name, label, motif, what):
    c, g = draw('icon', 0.54, motif)
    bg = ('    <rect x="-31" y="-31" width="62" height="62" rx="6" fill="#E3D7BB"/>\n'
          '    <path d="M -30 24 V -24 A 6 6 0 0 1 -24 -30 H 24" fill="none" stroke="#A87D22" stroke-width="2"/>\n')
    write(name, svg(64, 'items/' + name, '%s (%s). Bar icon: %s.' % (label, what[0], what[1]), bg + g, c.defs))


# pick-ups whose place in their view asks for another box: number: (width, height, scale, motif)
def shaft_flat(c):
    c.push('rotate(-12) translate(2 -4)')
    key_shaft(c)
    c.pop()


def gate_key_flat(c):
    c.push('rotate(20) translate(4 -10)')
    gate_key(c)
    c.pop()


PICK_BOX = {7: (90, 60, 0.8, shaft_flat), 6: (72, 60, 0.72, item_bow), 12: (80, 60, 0.66, ladle),
            15: (100, 80, 1.0, stencil), 16: (120, 64, 0.85, gate_key_flat)}


def pick(name, label, motif, shade, place, n=0):
    scale = 0.6
    W, H = 64, 64
    if n in PICK_BOX:
        W, H, scale, motif = PICK_BOX[n]
    c = C('pick', scale)
    motif(c)
    # contact shadow to the lower right, in the shade of the surface the item lies on
    sh = '    <ellipse cx="5" cy="%s" rx="%s" ry="8" fill="%s"/>' % (f(H / 4), f(W / 3), shade)
    # invite edge: the silhouettes again in invite light, shifted 2 units up left, under the item
    rim = []
    for d, tf in c.sil:
        rim.append('      <g transform="%s"><path d="%s" fill="%s" stroke="%s" stroke-width="%s"/></g>' % (
            tf, d, INV, INV, f(c.S)) if tf else
            '      <path d="%s" fill="%s" stroke="%s" stroke-width="%s"/>' % (d, INV, INV, f(c.S)))
    k = scale
    rimg = '    <g transform="translate(%s %s) scale(%s)">\n%s\n    </g>' % (f(-2), f(-4), f(k), '\n'.join(rim))
    inner = '\n'.join('    ' + e for e in c.els)
    g = '    <g transform="translate(0 -2) scale(%s)">\n%s\n    </g>' % (f(k), inner)
    write(name, svg((W, H), 'items/' + name, '%s lying in view %s: pick-up sprite, %d x %d tap area, with its '
                    'contact shadow and invite edge.' % (label, place, W, H), sh + '\n' + rimg + '\n' + g, c.defs))


def about(name, label, motif, desc):
    entry = int(name[len('about'):])
    if entry in ENGLISH_NAMES:
        english = ENGLISH_NAMES[entry]
        write(name + '.en', about_svg(name + '.en', english, motif, desc.replace(label, english, 1) +
                                      ' In English, in place of %s.' % name))
    write(name, about_svg(name, label, motif, desc))


def about_svg(name, label, motif, desc):
    c, g = draw('about', 2.0, motif, 0, -22)
    bg = '    <rect x="-140" y="-140" width="280" height="280" fill="%s"/>\n' % WASHI
    if label:
        bg += '    <ellipse cx="10" cy="72" rx="96" ry="16" fill="%s"/>\n' % WASHIs
    cap = ''
    if label:
        cap = ('\n    <path d="M -100 100 H 100" fill="none" stroke="%s" stroke-width="2"/>\n'
               '    <text x="0" y="128" font-family="IPAGothic" font-size="24" fill="%s" text-anchor="middle">%s</text>'
               % (GOLDs, INK, label))
    return svg(280, 'items/' + name, desc, bg + g + cap, c.defs)


def main():
    for n, (label, en, motif, shade, place) in sorted(ITEMS.items()):
        slot, tier = slot_of(n)
        nn = '%02d' % n
        icon('icon' + nn, label, motif, ('item %d' % n, 'slot %d, tier %d, entry %d of item%d' % (slot, tier, tier, slot)))
        pick('pick' + nn, '%s (item %d, %s)' % (label, n, en), motif, shade, place, n)
        extra = ''
        if n == 15:
            extra = ' Tapping it turns it over (about56).'
        about('about' + nn, label, motif, 'Examination picture of item %d, %s: %s. Entry %d of about_Item.%s'
              % (n, label, en, n, extra))
    for n, (label, en, motif, entry) in CHANGED.items():
        slot, tier = slot_of(n)
        nn = '%02d' % n
        icon('icon%s-b' % nn, label, motif, ('item %d changed' % n, 'slot %d, entry 6 of item%d' % (slot, slot)))
        about('about%d' % entry, label, motif, 'Examination picture: %s (item %d changed). Entry %d of about_Item.'
              % (en, n, entry))
    about('about56', '透かし紙（裏）', stencil_back,
          'Examination picture: the stencil paper (item 15) turned over: on its back a small daruma on a '
          'striped cushion and a hagoita with a striped back, where to lay it. Entry 56 of about_Item.')
    about('about00', '', lambda c: None, 'Examination picture: nothing to show (entry 0 of about_Item).')


if __name__ == '__main__':
    main()
