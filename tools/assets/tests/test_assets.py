"""Tests of the placeholder asset generator and checker.

They read the set the build generated (AFTERBELL_ASSETS_DIR, set by CTest); run by hand without it,
they generate a set of their own first.
"""

import base64
import collections
import gzip
import hashlib
import io
import os
import plistlib
import shutil
import subprocess
import sys
import tempfile
import unittest
import wave

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.dirname(HERE)
sys.path.insert(0, TOOL)
import manifest  # noqa: E402

from PIL import Image  # noqa: E402

GENERATE = os.path.join(TOOL, "generate.py")
CHECK = os.path.join(TOOL, "check")
ENTRIES = manifest.load()
BY_NAME = {e.name: e for e in ENTRIES}

_scratch = []
_generated = []


def generated_dir():
    if not _generated:
        path = os.environ.get("AFTERBELL_ASSETS_DIR")
        if not path:
            path = os.path.join(scratch(), "assets")
            run([GENERATE, path])
        _generated.append(path)
    return _generated[0]


def scratch():
    path = tempfile.mkdtemp(prefix="afterbell-assets-test-")
    _scratch.append(path)
    return path


def tearDownModule():
    for path in _scratch:
        shutil.rmtree(path, ignore_errors=True)


def run(cmd):
    return subprocess.run(cmd, capture_output=True, text=True, check=False)


def file_of(name):
    e = BY_NAME[name]
    return os.path.join(generated_dir(), e.folder, e.name)


def checker_sections(output):
    """Maps each group heading of the checker's report to the file names listed under it."""
    sections = collections.OrderedDict()
    current = None
    for line in output.splitlines():
        if line.startswith("  "):
            sections[current].append(line.split()[0])
        elif not line.startswith("check:"):
            current = line.split(" ", 1)[0]
            sections[current] = []
    return sections


class CheckerTests(unittest.TestCase):
    def test_generated_set_is_complete(self):
        result = run([CHECK, generated_dir()])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        sections = checker_sections(result.stdout)
        self.assertEqual(list(sections), list(manifest.GROUPS))
        self.assertTrue(all(not names for names in sections.values()), result.stdout)

    def test_removed_files_are_named_under_their_scenes_only(self):
        copy = os.path.join(scratch(), "assets")
        shutil.copytree(generated_dir(), copy)
        # A game backdrop used by one scene and a button click shared by several screens.
        removed = {"dm_bg.png": {"101"}, "btnEff.mp3": {"99", "100", "common", "dialogs", "timemode"}}
        for name in removed:
            self.assertEqual(set(BY_NAME[name].scenes), removed[name], "fixture out of step with the manifest")
            os.remove(os.path.join(copy, BY_NAME[name].folder, name))
        result = run([CHECK, copy])
        self.assertEqual(result.returncode, 1, result.stdout)
        sections = checker_sections(result.stdout)
        for group, names in sections.items():
            expected = sorted(n for n, groups in removed.items() if group in groups)
            self.assertEqual(sorted(names), expected, f"group {group}:\n{result.stdout}")
        self.assertIn("2 of %d files missing" % len(ENTRIES), result.stdout)

    def test_a_file_in_another_search_folder_still_counts(self):
        # A real asset folder may sort its files differently; the game finds a name in any search path.
        copy = os.path.join(scratch(), "assets")
        shutil.copytree(generated_dir(), copy)
        e = BY_NAME["TP_BG.png"]
        shutil.move(os.path.join(copy, e.folder, e.name), os.path.join(copy, "PicUniver", e.name))
        result = run([CHECK, copy])
        self.assertEqual(result.returncode, 0, result.stdout)

    def test_file_outside_the_search_folders_is_missing(self):
        copy = os.path.join(scratch(), "assets")
        shutil.copytree(generated_dir(), copy)
        e = BY_NAME["ld_wenzi.png"]
        shutil.move(os.path.join(copy, e.folder, e.name), os.path.join(copy, e.name))
        result = run([CHECK, copy])
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertEqual(checker_sections(result.stdout)["loading"], ["ld_wenzi.png"])

    def test_usage_errors(self):
        self.assertEqual(run([CHECK, os.path.join(scratch(), "absent")]).returncode, 2)
        bad = os.path.join(scratch(), "manifest.tsv")
        with open(bad, "w", encoding="utf-8") as f:
            f.write("\t".join(manifest.HEADER) + "\nx.png\tNowhere/\tpicture\t10x10\t-\t99\t-\n")
        result = run([CHECK, generated_dir(), "--manifest", bad])
        self.assertEqual(result.returncode, 2)
        self.assertIn("manifest.tsv:2", result.stderr)


class DeterminismTests(unittest.TestCase):
    def test_two_runs_write_identical_bytes(self):
        base = scratch()
        first, second = os.path.join(base, "first"), os.path.join(base, "second")
        # One worker against several: the split of the work must not show in the files.
        for out, jobs in ((first, "1"), (second, "3")):
            result = run([GENERATE, out, "--jobs", jobs])
            self.assertEqual(result.returncode, 0, result.stderr)
        listing = [sorted(os.path.relpath(os.path.join(d, f), root) for d, _, fs in os.walk(root) for f in fs)
                   for root in (first, second)]
        self.assertEqual(listing[0], listing[1])
        self.assertEqual(len(listing[0]), len(ENTRIES) + 1)  # every row, and the ownership marker
        for rel in listing[0]:
            with open(os.path.join(first, rel), "rb") as a, open(os.path.join(second, rel), "rb") as b:
                self.assertEqual(a.read(), b.read(), rel)

    def test_refuses_to_replace_a_folder_it_did_not_write(self):
        real = os.path.join(scratch(), "real-art")
        os.makedirs(real)
        with open(os.path.join(real, "TP_BG.png"), "wb") as f:
            f.write(b"artist's work")
        result = run([GENERATE, real])
        self.assertNotEqual(result.returncode, 0)
        with open(os.path.join(real, "TP_BG.png"), "rb") as f:
            self.assertEqual(f.read(), b"artist's work")


class PictureTests(unittest.TestCase):
    def test_every_picture_has_its_manifest_size(self):
        for e in ENTRIES:
            if e.kind in manifest.PICTURE_KINDS:
                with Image.open(file_of(e.name)) as img:
                    self.assertEqual(img.format, "PNG", e.name)
                    self.assertEqual(img.size, (e.width, e.height), e.name)

    def test_a_windowed_frame_is_see_through_only_in_its_window(self):
        e = BY_NAME["chg_dianshi.png"]
        x, y, w, h = e.window
        with Image.open(file_of(e.name)) as img:
            alpha = img.convert("RGBA").getchannel("A")
        # Image rows run down, the window's fractions up from the lower-left corner.
        inside = (round((x + w / 2) * e.width), round((1 - y - h / 2) * e.height))
        below = (inside[0], round((1 - y / 2) * e.height))
        left = (round(x / 2 * e.width), inside[1])
        self.assertEqual(alpha.getpixel(inside), 0)
        self.assertEqual(alpha.getpixel(below), 255)
        self.assertEqual(alpha.getpixel(left), 255)

    def test_manifest_rejects_a_window_outside_its_picture(self):
        for detail in ("window=0.5,0.1,0.6,0.5", "window=0.1,0.1,0,0.5", "window=a,b,c,d", "windows"):
            path = os.path.join(scratch(), "manifest.tsv")
            with open(path, "w", encoding="utf-8") as f:
                f.write("\t".join(manifest.HEADER) + "\n")
                f.write(f"n.png\tcommon/\tpicture\t100x100\t{detail}\t99\t-\n")
            with self.assertRaises(manifest.ManifestError, msg=detail) as caught:
                manifest.load(path)
            self.assertIn("manifest.tsv:2", str(caught.exception))

    def test_strip_widths_divide_into_their_glyphs(self):
        strips = [e for e in ENTRIES if e.kind == "strip"]
        expected = {"time_label.png": "0123456789:", "sl_deifenNum.png": "./0123456789",
                    "sl_deifenNumb.png": "./0123456789", "gn_anniushuzi.png": "0123456789",
                    "timeNum.png": "0123456789", "scroNum.png": "0123456789", "missNum.png": "0123456789",
                    "sl_huoquNum.png": "0123456789", "tm_huoquNum.png": "0123456789",
                    "comboNum.png": "0123456789"}
        for name, glyphs in expected.items():
            self.assertEqual(BY_NAME[name].detail, glyphs, name)
        for e in strips:
            with Image.open(file_of(e.name)) as img:
                self.assertEqual(img.width % len(e.detail), 0, e.name)

    def test_each_glyph_is_inked_and_centred_in_its_cell(self):
        for e in ENTRIES:
            if e.kind not in ("strip", "glyph"):
                continue
            with Image.open(file_of(e.name)) as img:
                alpha = img.convert("RGBA").getchannel("A")
            cell = e.glyph_width
            for i, c in enumerate(e.detail):
                box = alpha.crop((i * cell, 0, (i + 1) * cell, e.height)).getbbox()
                self.assertIsNotNone(box, f"{e.name}: glyph {c!r} is empty")
                left, top, right, bottom = box
                # Ink may not touch the cell's sides, or a label would show slivers of its neighbours.
                self.assertTrue(left > 0 and right < cell, f"{e.name}: glyph {c!r} reaches its cell edge")
                self.assertLessEqual(abs((left + right) / 2 - cell / 2), 1.5, f"{e.name}: glyph {c!r} off centre")
                if c.isdigit():
                    self.assertLessEqual(abs((top + bottom) / 2 - e.height / 2), 1.5, f"{e.name}: {c!r} too high/low")

    def test_manifest_rejects_strips_a_label_could_not_cut(self):
        # A width that leaves a remainder, and a glyph order whose codes do not run on ('4' before '3').
        cases = {"281x40\t0123456789": "does not divide", "280x40\t0124356789": "not consecutive"}
        for cells, message in cases.items():
            path = os.path.join(scratch(), "manifest.tsv")
            with open(path, "w", encoding="utf-8") as f:
                f.write("\t".join(manifest.HEADER) + "\n")
                f.write(f"n.png\tcommon/\tstrip\t{cells}\t99\t-\n")
            with self.assertRaises(manifest.ManifestError) as caught:
                manifest.load(path)
            self.assertIn(message, str(caught.exception))
            self.assertIn("manifest.tsv:2", str(caught.exception))


class SoundTests(unittest.TestCase):
    def test_sounds_are_distinct_audible_wav_tones_of_their_length(self):
        seen = {}
        for e in ENTRIES:
            if e.kind not in manifest.SOUND_KINDS:
                continue
            with open(file_of(e.name), "rb") as f:
                data = f.read()
            self.assertEqual((data[:4], data[8:12]), (b"RIFF", b"WAVE"), e.name)
            key = hashlib.sha256(data).digest()
            self.assertNotIn(key, seen, f"{e.name} sounds the same as {seen.get(key)}")
            seen[key] = e.name
            with wave.open(io.BytesIO(data)) as w:
                self.assertEqual(w.getnframes(), w.getframerate() * e.duration_ms // 1000, e.name)
                frames = w.readframes(w.getnframes())
            samples = memoryview(frames).cast("h")
            self.assertGreater(max(abs(s) for s in samples), 3000, f"{e.name} is silent")
            if e.detail == "loop":
                # The end must run into the start without a jump, or every loop clicks.
                self.assertLess(abs(samples[-1] - samples[0]), 1500, e.name)


class ParticleTests(unittest.TestCase):
    REQUIRED = {"maxParticles": int, "duration": float, "emitterType": int, "particleLifespan": float,
                "startParticleSize": float, "finishParticleSize": float, "speed": float, "angle": float,
                "startColorAlpha": float, "blendFuncSource": int, "blendFuncDestination": int}

    def test_every_particle_file_is_an_emitter_plist(self):
        particles = [e for e in ENTRIES if e.kind == "particle"]
        self.assertTrue(any(e.detail == "embedded" for e in particles))
        self.assertTrue(any(e.detail != "embedded" for e in particles))
        for e in particles:
            with open(file_of(e.name), "rb") as f:
                head = f.read(64)
                f.seek(0)
                emitter = plistlib.load(f, fmt=plistlib.FMT_XML)
            self.assertTrue(head.startswith(b"<?xml"), e.name)
            for key, kind in self.REQUIRED.items():
                self.assertIsInstance(emitter.get(key), kind, f"{e.name}: {key}")
            self.assertIn(emitter["emitterType"], (0, 1), e.name)
            self.assertGreater(emitter["maxParticles"], 0, e.name)
            self.assertTrue(emitter["duration"] == -1 or emitter["duration"] > 0, e.name)
            self.assertIsInstance(emitter.get("textureFileName"), str, e.name)
            if e.detail == "embedded":
                packed = base64.b64decode(emitter["textureImageData"], validate=True)
                self.assertEqual(packed[:2], b"\x1f\x8b", f"{e.name}: texture is not gzip")
                self.assertEqual(packed[4:8], b"\0\0\0\0", f"{e.name}: gzip header carries a time")
                with Image.open(io.BytesIO(gzip.decompress(packed))) as img:
                    self.assertEqual(img.format, "PNG", e.name)
                    self.assertEqual(img.mode, "RGBA", e.name)
            else:
                self.assertNotIn("textureImageData", emitter, e.name)
                self.assertEqual(emitter["textureFileName"], e.detail)
                texture = os.path.join(generated_dir(), "Particle", e.detail)
                self.assertTrue(os.path.isfile(texture), f"{e.name}: {e.detail} not beside it")


if __name__ == "__main__":
    unittest.main()
