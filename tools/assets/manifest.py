"""Reads and validates tools/assets/manifest.tsv, the catalogue of every asset file the game names.

The generator and the checker both go through load(), so a malformed row stops both with the row's line
number instead of producing a set of files that only looks complete.
"""

from __future__ import annotations

import dataclasses
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
DEFAULT_MANIFEST = os.path.join(HERE, "manifest.tsv")

# The asset search paths, in the order the game registers them; a bare file name is looked up in each.
SEARCH_PATHS = (
    "Music/", "Particle/", "common/", "PicUniver/", "PicZero/TiltePage/", "PicZero/HireCut/",
    "PicZero/OpenBook/", "PicZero/ZhaiFruit/", "PicZero/TiaoFangZi/", "PicZero/GussesNum/",
    "PicZero/DianMing/", "PicZero/ChioceGame/", "PicZero/ScroLayer/", "PicZero/PropsWait/",
    "PicZero/TimeMode/", "PicZero/loading/", "PicZero/NoteLayer/", "PicZero/LogoSce/",
    "PicZero/ChuiPaoPao/", "PicZero/fish/",
)

SCENES = {
    "99": "title page", "100": "level select", "101": "roll call", "102": "page turning",
    "103": "haircut", "104": "counting", "105": "hopscotch", "106": "fruit picking",
    "107": "bubbles", "108": "pond fishing",
}
SHARED_SETS = {
    "logo": "logo screen", "loading": "loading screen", "common": "round frame of the eight games",
    "dialogs": "props, result, pause and notice overlays", "timemode": "time-mode summary",
}
# Groups in the order the checker reports them.
GROUPS = tuple(SCENES) + tuple(SHARED_SETS)

PICTURE_KINDS = ("picture", "glyph", "strip")
SOUND_KINDS = ("sound", "music")
KINDS = PICTURE_KINDS + SOUND_KINDS + ("particle",)
EXTENSIONS = {
    "picture": (".png",), "glyph": (".png",), "strip": (".png",),
    "sound": (".mp3", ".wav", ".ogg"), "music": (".mp3", ".wav", ".ogg"), "particle": (".plist",),
}
HEADER = ("name", "folder", "kind", "size", "detail", "scenes", "list")
NONE = "-"

_SIZE = re.compile(r"^([1-9][0-9]*)x([1-9][0-9]*)$")
_DURATION = re.compile(r"^([1-9][0-9]*)ms$")


class ManifestError(Exception):
    pass


@dataclasses.dataclass(frozen=True)
class Entry:
    name: str
    folder: str
    kind: str
    width: int  # pixels; 0 for sounds and particles
    height: int
    duration_ms: int  # sounds and music only
    # glyphs (strip, glyph), "once"/"loop" (sounds), "embedded" or a texture name (particle), "window=..." or
    # "-" (picture)
    detail: str
    scenes: tuple
    list: str  # preloading list the name belongs to, or "-"
    line: int

    @property
    def path(self) -> str:
        return self.folder + self.name

    @property
    def glyph_width(self) -> int:
        return self.width // len(self.detail)

    @property
    def window(self):
        """A picture's see-through window as (x, y, w, h) fractions of its size from its lower-left corner,
        or None."""
        return _window_of(self.detail) if self.kind == "picture" else None


def load(path: str = DEFAULT_MANIFEST) -> list:
    entries = []
    seen = {}
    header_seen = False
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, start=1):
            line = raw.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cells = line.split("\t")
            where = f"{path}:{number}"
            if not header_seen:
                if tuple(cells) != HEADER:
                    raise ManifestError(f"{where}: header must be {' '.join(HEADER)}")
                header_seen = True
                continue
            if len(cells) != len(HEADER):
                raise ManifestError(f"{where}: {len(cells)} columns, expected {len(HEADER)}")
            entry = _parse_row(cells, number, where)
            if entry.name in seen:
                raise ManifestError(f"{where}: {entry.name} is already listed on line {seen[entry.name]}")
            seen[entry.name] = number
            entries.append(entry)
    if not header_seen:
        raise ManifestError(f"{path}: no header line")
    _check_particle_textures(path, entries)
    return entries


def _parse_row(cells, number, where) -> Entry:
    name, folder, kind, size, detail, scenes, listname = cells
    if not name or "/" in name or name != name.strip():
        raise ManifestError(f"{where}: bad file name {name!r}")
    if folder not in SEARCH_PATHS:
        raise ManifestError(f"{where}: {name}: folder {folder!r} is not one of the search paths")
    if kind not in KINDS:
        raise ManifestError(f"{where}: {name}: unknown kind {kind!r}")
    if not name.endswith(EXTENSIONS[kind]):
        raise ManifestError(f"{where}: {name}: a {kind} must end in {' or '.join(EXTENSIONS[kind])}")
    width = height = duration = 0
    if kind in PICTURE_KINDS:
        m = _SIZE.match(size)
        if not m:
            raise ManifestError(f"{where}: {name}: size {size!r} is not WIDTHxHEIGHT")
        width, height = int(m.group(1)), int(m.group(2))
    elif kind in SOUND_KINDS:
        m = _DURATION.match(size)
        if not m:
            raise ManifestError(f"{where}: {name}: size {size!r} is not a duration such as 250ms")
        duration = int(m.group(1))
    elif size != NONE:
        raise ManifestError(f"{where}: {name}: a particle file has no size, write {NONE}")
    _check_detail(name, kind, detail, width, where)
    groups = tuple(scenes.split(","))
    unknown = [g for g in groups if g not in GROUPS]
    if unknown or len(set(groups)) != len(groups):
        raise ManifestError(f"{where}: {name}: scenes {scenes!r} must be distinct items of {','.join(GROUPS)}")
    if listname != NONE and not re.match(r"^[A-Za-z][A-Za-z0-9]*$", listname):
        raise ManifestError(f"{where}: {name}: bad list name {listname!r}")
    return Entry(name, folder, kind, width, height, duration, detail, groups, listname, number)


def _check_detail(name, kind, detail, width, where):
    if kind == "strip":
        if not detail:
            raise ManifestError(f"{where}: {name}: a strip needs its glyphs")
        # A character-map label finds glyph i by (character - first character), so the codes must run on.
        codes = [ord(c) for c in detail]
        if codes != list(range(codes[0], codes[0] + len(codes))):
            raise ManifestError(f"{where}: {name}: glyphs {detail!r} are not consecutive characters")
        if width % len(detail):
            raise ManifestError(f"{where}: {name}: width {width} does not divide into {len(detail)} glyphs")
    elif kind == "glyph":
        if len(detail) != 1:
            raise ManifestError(f"{where}: {name}: a glyph picture shows exactly one character")
    elif kind in SOUND_KINDS:
        if detail not in ("once", "loop"):
            raise ManifestError(f"{where}: {name}: a sound is played once or loop, not {detail!r}")
    elif kind == "particle":
        if detail != "embedded" and not detail.endswith(".png"):
            raise ManifestError(f"{where}: {name}: texture {detail!r} must be embedded or a .png name")
    elif detail != NONE and _window_of(detail) is None:
        raise ManifestError(f"{where}: {name}: a picture's detail is {NONE} or window=X,Y,W,H (fractions of its "
                            f"size from the lower-left corner, inside the picture), not {detail!r}")


_WINDOW = re.compile(r"^window=([0-9.]+),([0-9.]+),([0-9.]+),([0-9.]+)$")


def _window_of(detail):
    m = _WINDOW.match(detail)
    if not m:
        return None
    try:
        x, y, w, h = (float(g) for g in m.groups())
    except ValueError:
        return None
    if w <= 0 or h <= 0 or x + w > 1 or y + h > 1:
        return None
    return (x, y, w, h)


def _check_particle_textures(path, entries):
    pictures = {e.name for e in entries if e.kind == "picture"}
    for e in entries:
        if e.kind == "particle" and e.detail != "embedded" and e.detail not in pictures:
            raise ManifestError(f"{path}:{e.line}: {e.name}: texture {e.detail} is not a listed picture")
