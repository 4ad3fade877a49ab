"""Pictures with words in them: the localized textures, built-in resources of one language each
(data/Resources/Texture/<iso>/<name>.svg, shown by a LocalizationRawImage whose resName is
<name>). The letters are the Chinese font's outlines (lettering.py)."""

from . import lettering
from .style import PALETTE
from .svg import Svg, num

# The game's title, in each shipped language.
TITLE = {"zh": "吃货宝宝"}


def logo(lang="zh", w=640, h=200):
    """The title as chunky lettering: a dark rim, a cream border, a honey fill and a sheen."""
    svg = Svg(w, h)
    size = 150
    font = lettering.Font(lettering.font_path())
    _, width = lettering.text_path(TITLE[lang], 0, 0, size, num, spacing=0.02, font=font)
    x = (w - width) / 2
    # The em box sits on the baseline; centre the letters' usual height (ascent) in the picture.
    ascent = font.ascent / font.units_per_em * size
    baseline = (h + ascent * 0.78) / 2
    d, _ = lettering.text_path(TITLE[lang], x, baseline, size, num, spacing=0.02, font=font)
    svg.path(d, fill=PALETTE["ink"], stroke=PALETTE["ink"], stroke_width=22, stroke_linejoin="round")
    svg.path(d, fill=PALETTE["cream"], stroke=PALETTE["cream"], stroke_width=12, stroke_linejoin="round")
    fill = svg.lin([(0, PALETTE["butter"]), (0.55, PALETTE["honey"]), (1, PALETTE["orange"])])
    svg.path(d, fill=fill)
    return svg
