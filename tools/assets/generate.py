#!/usr/bin/python3
# Debian's own interpreter on purpose: python3-pil is installed for it, not for other pythons on PATH.
"""Writes the complete placeholder asset set that manifest.tsv describes.

Usage: generate.py OUT_DIR [--manifest PATH] [--jobs N]

Every listed file is written under OUT_DIR/<folder>/<name>: pictures as labelled coloured panels, digit
strips with real glyphs, sounds as short WAV tones (under the names the game uses; the audio backend
recognises WAV by its content), particle files as XML property lists. The same manifest always gives
byte-identical files: no timestamps, no randomness that is not derived from the file's name.
"""

from __future__ import annotations

import argparse
import array
import base64
import colorsys
import concurrent.futures
import functools
import gzip
import hashlib
import io
import math
import os
import plistlib
import re
import shutil
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import manifest  # noqa: E402

try:
    from PIL import Image, ImageDraw, ImageFont
except ImportError:  # pragma: no cover - depends on the machine
    sys.exit("generate.py: Python imaging (Debian package python3-pil) is missing; run scripts/setup")

LATIN_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"  # fonts-dejavu-core
CJK_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"  # fonts-wqy-microhei
MARKER = ".afterbell-placeholders"
SAMPLE_RATE = 22050

# A caption per folder, so a stray picture on screen says which screen it came from.
SCREEN_CAPTIONS = {
    "common/": "通用", "PicUniver/": "公共", "PicZero/TiltePage/": "标题页", "PicZero/HireCut/": "理发",
    "PicZero/OpenBook/": "翻书", "PicZero/ZhaiFruit/": "摘果子", "PicZero/TiaoFangZi/": "跳房子",
    "PicZero/GussesNum/": "猜数字", "PicZero/DianMing/": "点名", "PicZero/ChioceGame/": "选关",
    "PicZero/ScroLayer/": "评价", "PicZero/PropsWait/": "道具", "PicZero/TimeMode/": "时光模式",
    "PicZero/loading/": "加载", "PicZero/NoteLayer/": "提示", "PicZero/LogoSce/": "标志",
    "PicZero/ChuiPaoPao/": "吹泡泡", "PicZero/fish/": "捕鱼", "Particle/": "粒子",
}

# Emitters that run while something lasts (a finger trail, a suction) rather than bursting once.
STREAM_PARTICLES = {"touchMove.plist", "popxifu.plist"}
# Emitters that pull particles towards their centre.
RADIAL_PARTICLES = {"popxifu.plist"}


def digest(name: str) -> bytes:
    return hashlib.sha256(name.encode("utf-8")).digest()


@functools.lru_cache(maxsize=None)
def font(path: str, size: int):
    return ImageFont.truetype(path, size)


def require_fonts():
    for path, package in ((LATIN_FONT, "fonts-dejavu-core"), (CJK_FONT, "fonts-wqy-microhei")):
        if not os.path.isfile(path):
            sys.exit(f"generate.py: font {path} is missing (Debian package {package}); run scripts/setup")


# ---------------------------------------------------------------- pictures


def panel_colour(name: str):
    d = digest(name)
    hue = int.from_bytes(d[0:2], "big") / 65536.0
    sat = 0.35 + d[2] / 255.0 * 0.3
    val = 0.72 + d[3] / 255.0 * 0.23
    return tuple(round(c * 255) for c in colorsys.hsv_to_rgb(hue, sat, val))


def shade(rgb, factor):
    return tuple(max(0, min(255, round(c * factor))) for c in rgb)


def ink_for(rgb):
    return (20, 20, 20) if (0.299 * rgb[0] + 0.587 * rgb[1] + 0.114 * rgb[2]) > 110 else (245, 245, 245)


def fitted_font(path, text, max_w, max_h, largest):
    """Largest font size (down to 6) at which text fits into max_w x max_h."""
    size = max(6, int(min(largest, max_h)))
    while size > 6:
        left, top, right, bottom = font(path, size).getbbox(text)
        if right - left <= max_w and bottom - top <= max_h:
            break
        size -= 1
    return font(path, size)


def draw_centred(draw, box, text, fnt, fill):
    left, top, right, bottom = fnt.getbbox(text)
    x = (box[0] + box[2]) / 2 - (left + right) / 2
    y = (box[1] + box[3]) / 2 - (top + bottom) / 2
    draw.text((round(x), round(y)), text, font=fnt, fill=fill)


def make_picture(e: manifest.Entry) -> Image.Image:
    w, h = e.width, e.height
    base = panel_colour(e.name)
    img = Image.new("RGB", (w, h), shade(base, 0.55))
    draw = ImageDraw.Draw(img)
    border = max(1, min(4, min(w, h) // 40))
    if w > 2 * border and h > 2 * border:
        radius = max(0, min(16, min(w, h) // 8))
        draw.rounded_rectangle((border, border, w - 1 - border, h - 1 - border), radius=radius, fill=base,
                               outline=shade(base, 1.18), width=1)
    ink = ink_for(base)
    stem = e.name.rsplit(".", 1)[0]
    if w >= 600 and h >= 900:
        # Full-screen backdrops carry a faint 80-unit grid so layouts can be judged by eye.
        grid = shade(base, 0.9)
        for x in range(80, w, 80):
            draw.line((x, 0, x, h), fill=grid)
        for y in range(80, h, 80):
            draw.line((0, y, w, y), fill=grid)
    frame = re.search(r"([0-9]+)$", stem)
    margin = border + 2
    inner_w, inner_h = w - 2 * margin, h - 2 * margin
    if inner_w < 4 or inner_h < 4:
        return img
    caption = SCREEN_CAPTIONS.get(e.folder)
    caption_h = int(min(22, inner_h * 0.14)) if caption and inner_h >= 90 and inner_w >= 60 else 0
    if frame:
        # Frames of one animation are told apart at a glance by a big number.
        name_h = max(6, min(24, inner_h * 0.22))
        name_font = fitted_font(LATIN_FONT, stem, inner_w, name_h, 24)
        draw_centred(draw, (margin, margin, w - margin, margin + name_h), stem, name_font, ink)
        top = margin + name_h
        bottom = h - margin - caption_h
        if bottom - top >= 6:
            number_font = fitted_font(LATIN_FONT, frame.group(1), inner_w, bottom - top, 200)
            draw_centred(draw, (margin, top, w - margin, bottom), frame.group(1), number_font, shade(ink, 1.0))
    else:
        name_font = fitted_font(LATIN_FONT, stem, inner_w, (inner_h - caption_h) * 0.6, 48)
        draw_centred(draw, (margin, margin, w - margin, h - margin - caption_h), stem, name_font, ink)
    if caption_h >= 8:
        cjk = fitted_font(CJK_FONT, caption, inner_w, caption_h, caption_h)
        draw_centred(draw, (margin, h - margin - caption_h, w - margin, h - margin), caption, cjk, ink)
    if e.window:
        # A frame that other pictures are seen through (the television's screen): the window is cleared.
        img = img.convert("RGBA")
        x, y, ww, wh = e.window
        left, right = round(x * w), round((x + ww) * w)
        top, bottom = round((1 - y - wh) * h), round((1 - y) * h)
        img.paste((0, 0, 0, 0), (left, top, right, bottom))
    return img


def glyph_colour(name: str):
    if "hong" in name:  # the red-digit strips
        return (225, 35, 35, 255)
    d = digest(name)
    rgb = colorsys.hsv_to_rgb(int.from_bytes(d[4:6], "big") / 65536.0, 0.75, 1.0)
    return tuple(round(c * 255) for c in rgb) + (255,)


def make_strip(e: manifest.Entry) -> Image.Image:
    """One cell per glyph, each glyph centred in its cell; digits share one baseline."""
    glyphs = e.detail
    cell_w, cell_h = e.glyph_width, e.height
    img = Image.new("RGBA", (e.width, cell_h), (0, 0, 0, 0))
    draw = ImageDraw.Draw(img)
    size = max(6, int(cell_h * 0.85))
    while size > 6:
        stroke = max(1, size // 14)
        boxes = [font(LATIN_FONT, size).getbbox(c, stroke_width=stroke, anchor="ls") for c in glyphs + "0"]
        if all(b[2] - b[0] <= cell_w * 0.9 and b[3] - b[1] <= cell_h * 0.85 for b in boxes):
            break
        size -= 1
    stroke = max(1, size // 14)
    fnt = font(LATIN_FONT, size)
    zero = fnt.getbbox("0", stroke_width=stroke, anchor="ls")
    baseline = cell_h / 2 - (zero[1] + zero[3]) / 2
    fill = glyph_colour(e.name)
    for i, c in enumerate(glyphs):
        left, _, right, _ = fnt.getbbox(c, stroke_width=stroke, anchor="ls")
        x = i * cell_w + cell_w / 2 - (left + right) / 2
        draw.text((round(x), round(baseline)), c, font=fnt, fill=fill, anchor="ls", stroke_width=stroke,
                  stroke_fill=(25, 25, 25, 255))
    return img


def make_particle_texture(e: manifest.Entry) -> Image.Image:
    """White textures with alpha, so an emitter's colours tint them."""
    w, h = e.width, e.height
    img = Image.new("RGBA", (w, h), (255, 255, 255, 0))
    if "star" in e.name:
        cx, cy, outer, inner = w / 2, h / 2, min(w, h) / 2 - 1, min(w, h) / 5
        points = []
        for k in range(10):
            r = outer if k % 2 == 0 else inner
            a = -math.pi / 2 + k * math.pi / 5
            points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        ImageDraw.Draw(img).polygon(points, fill=(255, 255, 255, 255))
    else:
        px = img.load()
        radius = min(w, h) / 2
        for y in range(h):
            for x in range(w):
                d = math.hypot(x + 0.5 - w / 2, y + 0.5 - h / 2) / radius
                px[x, y] = (255, 255, 255, max(0, round(255 * (1 - d) ** 1.5)) if d < 1 else 0)
    return img


def png_bytes(img: Image.Image) -> bytes:
    out = io.BytesIO()
    img.save(out, format="PNG", optimize=False, compress_level=6)
    return out.getvalue()


# ---------------------------------------------------------------- sounds

PENTATONIC = (0, 2, 4, 7, 9)


def note_hz(step: int) -> float:
    """Pentatonic steps upwards from A3, so tones stay pleasant however they are drawn."""
    octave, degree = divmod(step, len(PENTATONIC))
    return 220.0 * 2 ** ((12 * octave + PENTATONIC[degree]) / 12)


def make_sound(e: manifest.Entry) -> bytes:
    d = digest(e.name)
    count = SAMPLE_RATE * e.duration_ms // 1000
    samples = array.array("h", bytes(2 * count))
    if e.kind == "music":
        synth_melody(samples, d)
    elif e.detail == "loop":
        synth_loop(samples, d, e.duration_ms)
    else:
        synth_blip(samples, d)
    out = io.BytesIO()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(SAMPLE_RATE)
        w.writeframes(samples.tobytes() if sys.byteorder == "little" else _swapped(samples))
    return out.getvalue()


def _swapped(samples):
    copy = array.array("h", samples)
    copy.byteswap()
    return copy.tobytes()


def synth_blip(samples, d):
    """Two short notes with a decaying envelope; name hash picks pitch, interval and timbre."""
    n = len(samples)
    # Pitch from 16 bits of the hash, so no two names share a tone; the second note a musical step away.
    first = 300.0 + int.from_bytes(d[0:2], "big") % 900
    second = first * (1.25, 1.333, 1.5, 0.75, 0.667, 2.0)[d[2] % 6]
    overtone = 0.15 + (d[3] % 4) * 0.1
    attack = max(1, SAMPLE_RATE // 200)
    phase = 0.0
    for i in range(n):
        hz = first if i < n // 2 else second
        phase += 2 * math.pi * hz / SAMPLE_RATE
        env = min(1.0, i / attack) * (1 - i / n) ** 2
        value = math.sin(phase) + overtone * math.sin(3 * phase)
        samples[i] = round(9000 * env * value)


def synth_loop(samples, d, duration_ms):
    """A steady buzzing tone whose periods fit the length exactly, so it loops without a click."""
    seconds = duration_ms / 1000
    carrier = round((150 + int.from_bytes(d[0:2], "big") % 500) * seconds) / seconds
    wobble = (3 + d[2] % 6) / seconds
    for i in range(len(samples)):
        t = i / SAMPLE_RATE
        env = 0.6 + 0.4 * math.sin(2 * math.pi * wobble * t)
        samples[i] = round(7000 * env * math.sin(2 * math.pi * carrier * t))


def synth_melody(samples, d):
    """Eight notes, each faded in and out, so the end meets the start in silence and the track loops."""
    n = len(samples)
    notes = 8
    per = n // notes
    fade_in, fade_out = SAMPLE_RATE // 100, SAMPLE_RATE // 16
    for k in range(notes):
        hz = note_hz(5 + d[k] % 10)
        bass = note_hz(d[8 + k // 2] % 5)
        for j in range(per):
            t = j / SAMPLE_RATE
            env = min(1.0, j / fade_in, (per - 1 - j) / fade_out)
            value = 0.7 * math.sin(2 * math.pi * hz * t) + 0.3 * math.sin(2 * math.pi * bass * t)
            samples[k * per + j] = round(8000 * env * value)


# ---------------------------------------------------------------- particle files

PARTICLE_TINTS = (
    ("heart", (1.0, 0.3, 0.45)), ("folwer", (1.0, 0.2, 0.25)), ("flower", (1.0, 0.55, 0.75)),
    ("gold", (1.0, 0.82, 0.2)), ("star", (1.0, 0.9, 0.3)), ("people", (1.0, 0.85, 0.4)),
    ("pop", (0.6, 0.9, 1.0)), ("boom2", (0.55, 0.55, 0.55)), ("boom", (1.0, 0.55, 0.15)),
    ("blue", (0.3, 0.6, 1.0)), ("colud", (0.95, 0.95, 0.95)), ("xifu", (0.7, 0.95, 1.0)),
    ("Move", (1.0, 1.0, 0.8)),
)


def particle_tint(name: str):
    for key, rgb in PARTICLE_TINTS:
        if key in name:
            return rgb
    return (1.0, 1.0, 1.0)


def make_particle(e: manifest.Entry, embedded_texture: bytes) -> bytes:
    d = digest(e.name)

    def spread(i, low, high):  # a value in [low, high] drawn from byte i of the name's hash
        return round(low + (high - low) * d[i] / 255.0, 2)

    stream = e.name in STREAM_PARTICLES
    radial = e.name in RADIAL_PARTICLES
    red, green, blue = particle_tint(e.name)
    plist = {
        "configName": e.name.rsplit(".", 1)[0],
        "maxParticles": 60 if stream else int(spread(0, 24, 80)),
        "duration": -1.0 if stream else spread(1, 0.1, 0.3),
        "emitterType": 1 if radial else 0,
        "particleLifespan": spread(2, 0.5, 1.1),
        "particleLifespanVariance": spread(3, 0.1, 0.3),
        "startParticleSize": spread(4, 18, 40),
        "startParticleSizeVariance": spread(5, 4, 10),
        "finishParticleSize": spread(6, 2, 12),
        "finishParticleSizeVariance": 2.0,
        "angle": 90.0,
        "angleVariance": 30.0 if stream else 360.0,
        "speed": 20.0 if stream else spread(7, 80, 200),
        "speedVariance": spread(8, 10, 50),
        "gravityx": 0.0,
        "gravityy": 0.0 if stream else -spread(9, 50, 200),
        "radialAcceleration": 0.0,
        "radialAccelVariance": 0.0,
        "tangentialAcceleration": 0.0,
        "tangentialAccelVariance": 0.0,
        "sourcePositionx": 0.0,
        "sourcePositiony": 0.0,
        "sourcePositionVariancex": spread(10, 2, 12),
        "sourcePositionVariancey": spread(11, 2, 12),
        "startColorRed": red, "startColorGreen": green, "startColorBlue": blue, "startColorAlpha": 1.0,
        "startColorVarianceRed": 0.1, "startColorVarianceGreen": 0.1, "startColorVarianceBlue": 0.1,
        "startColorVarianceAlpha": 0.0,
        "finishColorRed": red, "finishColorGreen": green, "finishColorBlue": blue, "finishColorAlpha": 0.0,
        "finishColorVarianceRed": 0.0, "finishColorVarianceGreen": 0.0, "finishColorVarianceBlue": 0.0,
        "finishColorVarianceAlpha": 0.0,
        "rotationStart": 0.0, "rotationStartVariance": spread(12, 0, 180),
        "rotationEnd": 0.0, "rotationEndVariance": spread(13, 0, 360),
        "maxRadius": 150.0 if radial else 0.0, "maxRadiusVariance": 20.0 if radial else 0.0,
        "minRadius": 0.0, "minRadiusVariance": 0.0,
        "rotatePerSecond": 90.0 if radial else 0.0, "rotatePerSecondVariance": 0.0,
        "blendFuncSource": 770,  # source alpha
        "blendFuncDestination": 1 if "boom2" not in e.name else 771,  # additive; smoke blends normally
    }
    if e.detail == "embedded":
        # The usual form of an embedded texture: base64 of a gzip stream (no timestamp) of a PNG.
        plist["textureFileName"] = plist["configName"] + ".png"
        plist["textureImageData"] = base64.b64encode(gzip.compress(embedded_texture, 9, mtime=0)).decode("ascii")
    else:
        plist["textureFileName"] = e.detail
    return plistlib.dumps(plist, fmt=plistlib.FMT_XML, sort_keys=True)


EMBEDDED_TEXTURE = manifest.Entry("embedded_round.png", "Particle/", "picture", 32, 32, 0, "-", ("common",), "-", 0)


# ---------------------------------------------------------------- driver


def render(e: manifest.Entry) -> bytes:
    if e.kind == "strip" or e.kind == "glyph":
        return png_bytes(make_strip(e))
    if e.kind == "picture":
        if e.folder == "Particle/":
            return png_bytes(make_particle_texture(e))
        return png_bytes(make_picture(e))
    if e.kind in manifest.SOUND_KINDS:
        return make_sound(e)
    return make_particle(e, png_bytes(make_particle_texture(EMBEDDED_TEXTURE)))


def write_all(root: str, entries, jobs: int):
    for folder in sorted({e.folder for e in entries}):
        os.makedirs(os.path.join(root, folder), exist_ok=True)

    def write(e, data):
        with open(os.path.join(root, e.folder, e.name), "wb") as f:
            f.write(data)

    if jobs <= 1:
        for e in entries:
            write(e, render(e))
        return
    # Each file depends only on its own row, so rendering in parallel cannot change a byte.
    with concurrent.futures.ProcessPoolExecutor(max_workers=jobs) as pool:
        for e, data in zip(entries, pool.map(render, entries, chunksize=16)):
            write(e, data)


def replace_dir(out_dir: str, build: callable):
    """Builds the set beside OUT_DIR and swaps it in, so a failed run never leaves half a set."""
    out_dir = os.path.abspath(out_dir)
    if os.path.isdir(out_dir) and os.listdir(out_dir) and not os.path.exists(os.path.join(out_dir, MARKER)):
        sys.exit(f"generate.py: {out_dir} holds files this tool did not write; refusing to replace it")
    staging = out_dir + ".generating"
    retired = out_dir + ".old"
    for path in (staging, retired):
        shutil.rmtree(path, ignore_errors=True)
    os.makedirs(staging)
    build(staging)
    with open(os.path.join(staging, MARKER), "w", encoding="utf-8") as f:
        f.write("Placeholder assets written by tools/assets/generate.py; the whole folder is replaced on each run.\n")
    if os.path.exists(out_dir):
        os.rename(out_dir, retired)
    os.rename(staging, out_dir)
    shutil.rmtree(retired, ignore_errors=True)


def main(argv=None) -> int:
    parser = argparse.ArgumentParser(description="Write the placeholder asset set of the manifest.")
    parser.add_argument("out_dir", help="folder to (re)create; it receives the twenty asset folders")
    parser.add_argument("--manifest", default=manifest.DEFAULT_MANIFEST)
    parser.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1),
                        help="worker processes (default: up to 4)")
    args = parser.parse_args(argv)
    require_fonts()
    try:
        entries = manifest.load(args.manifest)
    except (OSError, manifest.ManifestError) as err:
        print(f"generate.py: {err}", file=sys.stderr)
        return 2
    replace_dir(args.out_dir, lambda root: write_all(root, entries, args.jobs))
    print(f"generate.py: wrote {len(entries)} files to {os.path.abspath(args.out_dir)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
