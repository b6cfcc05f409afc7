"""The project's artwork: icons, toggle images and theme images, drawn with canvas.py and glyphs.py."""
from canvas import Canvas, clamp, mix, rgba, ring, rounded_rect
from glyphs import PICTOGRAMS, text

WHITE = rgba('#ffffff')


def _vertical(top, bottom, y0, y1):
    def color(x, y):
        return mix(top, bottom, clamp((y - y0) / max(1.0, y1 - y0)))

    return color


def glyph_shape(glyph, cx, cy, s):
    """glyph: a pictogram name, or 'text:XY' for letters."""
    if glyph.startswith('text:'):
        label = glyph[5:]
        height = s * (0.46 if len(label) == 1 else 0.36 if len(label) == 2 else 0.26)
        return text(label, cx, cy, height)
    return PICTOGRAMS[glyph](cx, cy, s)


def app_icon(size, top, bottom, glyph, glyph_color=WHITE, gloss=True, corner=0.18):
    """A rounded square with a vertical gradient, a glyph and a soft highlight, as home-screen icons look."""
    c = Canvas(size, size)
    s = float(size)
    body = rounded_rect(0.5, 0.5, s - 0.5, s - 0.5, s * corner)
    c.fill(body, _vertical(rgba(top), rgba(bottom), 0, s))
    c.fill(glyph_shape(glyph, s / 2, s / 2, s * 0.72), glyph_color if isinstance(glyph_color, tuple)
           else rgba(glyph_color))
    if gloss:
        shine = rounded_rect(1.5, 1.5, s - 1.5, s * 0.48, s * (corner - 0.02)).intersect(body)
        c.fill(shine, _vertical(rgba('#ffffff', 0.38), rgba('#ffffff', 0.06), 0, s * 0.48))
    return c


def row_icon(glyph, top, bottom, size=29):
    return app_icon(size, top, bottom, glyph)


def transparent(w, h):
    return Canvas(w, h)


def blank_placeholder(size=57):
    """The image shown where an item has no icon of its own: a faint dashed outline."""
    c = Canvas(size, size)
    s = float(size)
    outline = rounded_rect(2, 2, s - 2, s - 2, s * 0.18).minus(rounded_rect(4, 4, s - 4, s - 4, s * 0.16))
    c.fill(outline, rgba('#9aa3ad', 0.55))
    return c


def checkmark(size=20):
    c = Canvas(size, size)
    c.fill(PICTOGRAMS['check'](size / 2, size / 2, size * 0.9), rgba('#385487'))
    return c


def pinstripes(w=320, h=415):
    """The grouped-table backdrop: thin vertical stripes in two close blue-greys."""
    c = Canvas(w, h)
    a, b = rgba('#c5ccd4'), rgba('#cbd2d8')
    c.fill_all(lambda x, y: a if int(x) % 7 < 4 else b)
    return c


# ---------------------------------------------------------------------------------------------------------------
# Themes

THEMES = {
    'Default': {
        'panel': ('#34465c', '#151d28'), 'slot': '#0c121a', 'edge': '#6f88a6', 'text': '#e8eef5',
        'button': ('#50647e', '#263344'), 'glyph': '#ffffff', 'off': ('#4a4f57', '#2b2e33'), 'off_glyph': '#8f96a0',
        'on_style': 'filled', 'accent': '#4aa3ff',
    },
    'Midnight': {
        'panel': ('#12161c', '#030405'), 'slot': '#000000', 'edge': '#1f6f6a', 'text': '#35e0d0',
        'button': ('#0d1418', '#0d1418'), 'glyph': '#35e0d0', 'off': ('#0d1418', '#0a0f12'), 'off_glyph': '#34424a',
        'on_style': 'outline', 'accent': '#35e0d0',
    },
    'Paper': {
        'panel': ('#f4ecd8', '#ddd0b0'), 'slot': '#efe6cf', 'edge': '#a8936a', 'text': '#5a4a2c',
        'button': ('#fbf6ea', '#e7dcc2'), 'glyph': '#6b5634', 'off': ('#e9e0c9', '#d8ccb0'), 'off_glyph': '#b3a57f',
        'on_style': 'filled', 'accent': '#c0803a',
    },
}

# Toggle name -> (glyph, colour of its "on" state in filled themes).
TOGGLES = {
    'Wi-Fi': ('wifi', '#2f86eb'),
    'Bluetooth': ('bluetooth', '#1b5fd0'),
    '3g': ('text:3G', '#2aa455'),
    'Airplane': ('airplane', '#f08a1c'),
    'Edge': ('text:E', '#3aa876'),
    'SSH': ('terminal', '#3b4452'),
    'Brightness': ('sun', '#f2b705'),
    'Respring': ('respring', '#d84a3a'),
    'Location': ('location', '#1e90c8'),
    'Rotation Lock': ('rotation', '#8a55d8'),
    'Vibrate': ('vibrate', '#c0398e'),
    'Flashlight': ('flashlight', '#e0a21a'),
}


def toggle_image(theme, toggle, on, size=60):
    t = THEMES[theme]
    glyph, colour = TOGGLES[toggle]
    c = Canvas(size, size)
    s = float(size)
    body = rounded_rect(1, 1, s - 1, s - 1, s * 0.2)
    inner = rounded_rect(3, 3, s - 3, s - 3, s * 0.18)
    if on and t['on_style'] == 'filled':
        c.fill(body, _vertical(mix(rgba(colour), WHITE, 0.25), mix(rgba(colour), rgba('#000000'), 0.25), 0, s))
        c.fill(glyph_shape(glyph, s / 2, s / 2, s * 0.66), rgba(t['glyph'] if theme == 'Paper' else '#ffffff'))
        c.fill(rounded_rect(2, 2, s - 2, s * 0.46, s * 0.18).intersect(body),
               _vertical(rgba('#ffffff', 0.35), rgba('#ffffff', 0.05), 0, s * 0.46))
    elif on:
        c.fill(body, _vertical(*[rgba(x) for x in t['off']], 0, s))
        c.fill(body.minus(inner), rgba(t['accent']))
        c.fill(glyph_shape(glyph, s / 2, s / 2, s * 0.66), rgba(t['accent']))
    else:
        c.fill(body, _vertical(*[rgba(x) for x in t['off']], 0, s))
        c.fill(body.minus(inner), rgba(t['edge'], 0.6))
        c.fill(glyph_shape(glyph, s / 2, s / 2, s * 0.66), rgba(t['off_glyph']))
    return c


def theme_button(theme, glyph, size=30, dim=False):
    t = THEMES[theme]
    c = Canvas(size, size)
    s = float(size)
    disc = rounded_rect(1, 1, s - 1, s - 1, s * 0.5 - 1)
    top, bottom = t['button']
    c.fill(disc, _vertical(rgba(top), rgba(bottom), 0, s))
    c.fill(disc.minus(rounded_rect(2.2, 2.2, s - 2.2, s - 2.2, s * 0.5 - 2.2)), rgba(t['edge']))
    colour = rgba(t['off_glyph'] if dim else t['glyph'])
    c.fill(glyph_shape(glyph, s / 2, s / 2, s * 0.62), colour)
    return c


def theme_close(theme, size=25):
    c = Canvas(size, size)
    s = float(size)
    c.fill(rounded_rect(1, 1, s - 1, s - 1, s / 2 - 1), _vertical(rgba('#f0605a'), rgba('#a8201a'), 0, s))
    c.fill(ring(s / 2, s / 2, s / 2 - 1.5, 1.6), rgba('#ffffff', 0.85))
    c.fill(PICTOGRAMS['close'](s / 2, s / 2, s * 0.8), WHITE)
    return c


def theme_no_use(theme, size=60):
    t = THEMES[theme]
    c = Canvas(size, size)
    s = float(size)
    body = rounded_rect(1, 1, s - 1, s - 1, s * 0.2)
    c.fill(body, rgba(t['slot'], 0.35))
    c.fill(body.minus(rounded_rect(2.5, 2.5, s - 2.5, s - 2.5, s * 0.19)), rgba(t['edge'], 0.5))
    return c


def theme_background(theme, rows, w=320):
    """The window: a rounded panel with a slot area per toggle row, the button bar and the information panel."""
    t = THEMES[theme]
    slots_h = rows * 81
    h = 35 + slots_h + 12 + 45 + 12 + 90 + 25
    c = Canvas(w, h)
    panel = rounded_rect(2, 2, w - 2, h - 2, 14)
    c.fill(panel, _vertical(rgba(t['panel'][0]), rgba(t['panel'][1]), 0, h))
    c.fill(panel.minus(rounded_rect(3.5, 3.5, w - 3.5, h - 3.5, 12.5)), rgba(t['edge']))
    slot_area = rounded_rect(14, 35, w - 14, 35 + slots_h, 10)
    c.fill(slot_area, rgba(t['slot'], 0.45))
    bar_y = 35 + slots_h + 12
    c.fill(rounded_rect(14, bar_y, w - 14, bar_y + 45, 10), rgba(t['slot'], 0.3))
    info_y = bar_y + 45 + 12
    c.fill(rounded_rect(14, info_y, w - 14, info_y + 90, 10), rgba(t['slot'], 0.22))
    c.fill(rounded_rect(w / 2 - 24, h - 16, w / 2 + 24, h - 10, 3), rgba(t['edge'], 0.9))
    c.fill(text('TOGGLEPANE', w / 2 + 10, 18, 8), rgba(t['text'], 0.8))
    return c


def theme_slider_frame(theme, w=300, h=34, variant=1):
    t = THEMES[theme]
    c = Canvas(w, h)
    outer = rounded_rect(1, 1, w - 1, h - 1, h / 2 - 1)
    c.fill(outer, _vertical(rgba(t['panel'][1]), rgba(t['panel'][0]), 0, h))
    c.fill(outer.minus(rounded_rect(2.5, 2.5, w - 2.5, h - 2.5, h / 2 - 2.5)), rgba(t['edge']))
    track = rounded_rect(h / 2, h / 2 - 2, w - h / 2, h / 2 + 2, 2)
    c.fill(track, rgba(t['slot'], 0.8))
    for i in range(variant):
        x = w - h / 2 - 8 - i * 9
        c.fill(rounded_rect(x - 2, h / 2 - 6, x + 2, h / 2 + 6, 2), rgba(t['accent'], 0.8))
    c.fill(PICTOGRAMS['sun'](h / 2 + 2, h / 2, h * 0.6), rgba(t['text'], 0.7))
    return c


def theme_images(theme):
    """The fifteen images every theme needs, by file name."""
    return {
        'BackgroundImage1Row.png': lambda: theme_background(theme, 1),
        'BackgroundImage2Row.png': lambda: theme_background(theme, 2),
        'BackgroundImage3Row.png': lambda: theme_background(theme, 3),
        'Close.png': lambda: theme_close(theme),
        'Dock.png': lambda: theme_button(theme, 'dock'),
        'DockNoUse.png': lambda: theme_button(theme, 'dock', dim=True),
        'NoUse.png': lambda: theme_no_use(theme),
        'Power.png': lambda: theme_button(theme, 'power'),
        'Refresh.png': lambda: theme_button(theme, 'respring'),
        'Respring.png': lambda: theme_button(theme, 'house'),
        'Settings.png': lambda: theme_button(theme, 'cog'),
        'SettingsNoUse.png': lambda: theme_button(theme, 'cog', dim=True),
        'SliderFrame.png': lambda: theme_slider_frame(theme, variant=1),
        'SliderFrame2Row.png': lambda: theme_slider_frame(theme, variant=2),
        'SliderFrame3Row.png': lambda: theme_slider_frame(theme, variant=3),
    }

