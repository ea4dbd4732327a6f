"""The sheet's checks on small fixtures: a blank picture is caught, a part outside the visible area is
named unless the shot allows it, and a part inside is not."""

import os
import tempfile
import unittest

from PIL import Image

import sheet


def dump(items=(), labels=(), area=(50, 590, 0, 960)):
    return {"global": {"WinZeroX": area[0], "WinWidthX": area[1], "WinZeroY": area[2], "WinHeighY": area[3]},
            "items": [dict(picture=p, tag=-1, x=x, y=y, w=10, h=10, visible=v, enabled=True)
                      for p, x, y, v in items],
            "labels": [dict(text=t, x=x, y=y, visible=True) for t, x, y in labels]}


class BlankTest(unittest.TestCase):
    def test_one_colour_is_blank_and_one_other_pixel_is_not(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "a.png")
            im = Image.new("RGBA", (64, 96), (0, 0, 0, 255))
            im.save(path)
            self.assertTrue(sheet.is_blank(path))
            im.putpixel((63, 95), (0, 0, 1, 255))
            im.save(path)
            self.assertFalse(sheet.is_blank(path))


class OffscreenTest(unittest.TestCase):
    def test_parts_outside_the_visible_area_are_named(self):
        d = dump(items=[("in.png", 60, 10, True), ("left.png", 40, 480, True), ("hidden.png", -500, 0, False),
                        ("low.png", 320, -1, True)],
                 labels=[("inside", 589, 959), ("below", 320, 1200), ("  ", 320, 2000)])
        found = sheet.offscreen_parts(d)
        text = "\n".join(found)
        for part in ("left.png", "low.png", "below"):
            self.assertIn(part, text)
        for part in ("in.png", "hidden.png", "inside"):
            self.assertNotIn(part, text)

    def test_a_button_mostly_cut_off_is_named_when_it_takes_touches(self):
        d = dump(items=[("edge.png", 55, 480, True), ("inside.png", 100, 480, True)])
        d["items"][0]["w"] = 40  # 55 - 20 = 35: 15 of its 40 units lie left of 50
        d["items"].append(dict(d["items"][0], picture="off.png", enabled=False))
        text = "\n".join(sheet.offscreen_parts(d))
        self.assertIn("edge.png (tag -1) cut: 38%", text)
        self.assertNotIn("inside.png", text)
        self.assertNotIn("off.png", text)

    def test_a_shot_may_allow_parts_outside_by_design(self):
        d = dump(items=[("folded.png", 0, 0, True)], labels=[("other page", 320, 1500)])
        self.assertEqual(sheet.offscreen_parts(d, outside_ok=("folded.png",), labels=False), [])
        self.assertEqual(len(sheet.offscreen_parts(d)), 3)  # the heading and both parts


if __name__ == "__main__":
    unittest.main()
