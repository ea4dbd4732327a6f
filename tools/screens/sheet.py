#!/usr/bin/env python3
"""Every screen on one sheet: screenshots of every registered screen, every dialog and a moment of every
game at each window size, and build/screens/index.html showing them all with the class of each screen.

    sheet.py --sim build/release/host/sim/afterbell-sim [--desktop .../afterbell] [--out build/screens]

The screens come from the runner's scene registry (afterbell-sim --scenes); the dialogs from moments.py.
With --desktop, the window program's exit question is shot on a virtual display (Xvfb and xdotool).
The sheet is always written; the exit status is 1 when a moment failed or a screenshot is blank (a single
colour), and, with --strict, when a visible button or text sits outside the visible part of the screen."""

import argparse
import concurrent.futures
import html
import json
import os
import subprocess
import sys
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktopshot import DesktopUnavailable, exit_question  # noqa: E402
from moments import NotReached, all_moments  # noqa: E402
from simdriver import Sim, SimError  # noqa: E402

SIZES = [(640, 960), (1080, 1920)]


class Shot:
    def __init__(self, moment, name, title, dialog, size, png):
        self.moment, self.name, self.title, self.dialog, self.size, self.png = (
            moment, name, title, dialog, size, png)
        self.screen = None      # the running screen's class, from the dump
        self.scene = None
        self.problems = []      # what the checks found (blank, off-screen parts)


def visible_area(dump):
    g = dump["global"]
    return g["WinZeroX"], g["WinWidthX"], g["WinZeroY"], g["WinHeighY"]


CUT = 0.25  # a button a player can press, with more than this share of its box outside the window, is cut


def share_outside(item, area):
    x0, x1, y0, y1 = area
    w, h = item["w"], item["h"]
    if w <= 0 or h <= 0:
        return 0.0
    left, right, bottom, top = item["x"] - w / 2, item["x"] + w / 2, item["y"] - h / 2, item["y"] + h / 2
    inside = max(0.0, min(right, x1) - max(left, x0)) * max(0.0, min(top, y1) - max(bottom, y0))
    return 1 - inside / (w * h)


def offscreen_parts(dump, outside_ok=(), labels=True):
    """Visible buttons and texts whose centre lies outside the part of the design screen the window shows,
    and buttons that take touches with a good part of them cut off."""
    area = x0, x1, y0, y1 = visible_area(dump)
    out = []
    for i in dump["items"]:
        if not i["visible"] or i["picture"] in outside_ok:
            continue
        if not (x0 <= i["x"] <= x1 and y0 <= i["y"] <= y1):
            out.append("button %s (tag %d) centred at (%g, %g)" % (i["picture"], i["tag"], i["x"], i["y"]))
        elif i["enabled"] and share_outside(i, area) > CUT:
            out.append("button %s (tag %d) cut: %d%% of its box (%g, %g, %g x %g) is outside" %
                       (i["picture"], i["tag"], round(100 * share_outside(i, area)), i["x"], i["y"], i["w"], i["h"]))
    for label in dump["labels"] if labels else []:
        if label["visible"] and label["text"].strip() and not (x0 <= label["x"] <= x1 and y0 <= label["y"] <= y1):
            out.append("text \"%s\" centred at (%g, %g)" % (label["text"][:20], label["x"], label["y"]))
    if out:
        out.insert(0, "outside the visible area x %g..%g, y %g..%g:" % (x0, x1, y0, y1))
    return out


def is_blank(path):
    from PIL import Image
    with Image.open(path) as im:
        return im.convert("RGB").getcolors(maxcolors=1) is not None


class Context:
    """What a moment sees: the runner, and shot() to keep the current frame."""

    def __init__(self, sim, moment, size, out):
        self.s, self.moment, self.size, self.out = sim, moment, size, out
        self.shots = []

    def settle(self, seconds=4.0, step=0.2):
        """Waits until the buttons stop moving (a dialog has slid in, a button has grown), at most `seconds`:
        a frame in the middle of an entrance is not what the screen looks like."""
        def boxes(d):
            return [(i["picture"], i["x"], i["y"], i["w"], i["h"], i["visible"]) for i in d["items"]]
        before = boxes(self.s.dump())
        for _ in range(int(seconds / step)):
            self.s.wait(step)
            now = boxes(self.s.dump())
            if now == before:
                return
            before = now

    def shot(self, name, title, dialog, settle=True, outside_ok=(), labels=True):
        if settle:
            self.settle()
        png = "%s-%s-%dx%d.png" % (self.moment.key, name, self.size[0], self.size[1])
        shot = Shot(self.moment, name, title, dialog, self.size, png)
        self.s.screenshot(os.path.join(self.out, png))
        dump = self.s.dump()
        shot.screen, shot.scene = dump["screen"], dump["scene"]
        shot.problems += offscreen_parts(dump, outside_ok, labels)
        self.shots.append(shot)


def run_moment(program, moment, size, out):
    sim = Sim(program, window=size, scene=moment.scene, seed=moment.seed)
    ctx = Context(sim, moment, size, out)
    try:
        moment.run(ctx)
        sim.close()
        return ctx.shots, None
    except (SimError, NotReached) as e:
        sim.kill()
        return ctx.shots, "%s at %dx%d: %s" % (moment.key, size[0], size[1], e)
    except Exception:  # a fault of the moment itself: shown on the sheet like any other failure
        sim.kill()
        return ctx.shots, "%s at %dx%d: %s" % (moment.key, size[0], size[1], traceback.format_exc())


def registry(program):
    out = subprocess.run([program, "--scenes"], check=True, capture_output=True, text=True).stdout
    return [(o["scene"], o["screen"]) for o in map(json.loads, out.splitlines())]


def write_sheet(out, groups, failures, notes):
    """groups: [(heading, [(moment, {name: {size: Shot}})])]"""
    e = html.escape
    parts = ["""<!doctype html><html lang="zh"><head><meta charset="utf-8"><title>Afterbell: every screen</title>
<style>
body { font-family: sans-serif; background: #222; color: #eee; margin: 16px; }
h1 { font-size: 20px; } h2 { font-size: 17px; border-bottom: 1px solid #555; margin-top: 28px; }
.row { display: flex; flex-wrap: wrap; gap: 14px; }
figure { background: #333; margin: 0; padding: 8px; border-radius: 6px; }
figure img { height: 360px; margin-right: 4px; border: 1px solid #555; background: #000; }
figcaption { max-width: 560px; font-size: 13px; line-height: 1.4; }
.cls { font-weight: bold; font-size: 15px; color: #fff; }
.over { color: #bbb; }
.size { color: #999; font-size: 12px; }
.problem { color: #ff8a80; }
.failure { background: #5a1f1f; padding: 8px; white-space: pre-wrap; font-family: monospace; font-size: 12px; }
</style></head><body>
<h1>Afterbell: every screen and dialog, at %s</h1>
""" % e(" and ".join("%d x %d" % s for s in SIZES))]
    for note in notes:
        parts.append("<p>%s</p>" % e(note))
    for failure in failures:
        parts.append('<div class="failure">%s</div>' % e(failure))
    for heading, moments in groups:
        parts.append("<h2>%s</h2>" % e(heading))
        for moment, shots in moments:
            parts.append('<h3>%s</h3><div class="row">' % e(moment.title))
            for name, by_size in shots.items():
                any_shot = next(iter(by_size.values()))
                cls = any_shot.dialog or any_shot.screen or "(no screen: a transition)"
                over = ""
                if any_shot.dialog and any_shot.screen:
                    over = ' <span class="over">over %s</span>' % e(any_shot.screen)
                scene = "" if any_shot.scene is None else " &middot; scene %d" % any_shot.scene
                imgs = "".join('<img src="%s" alt="%s" title="%s">' % (e(by_size[s].png), e(by_size[s].png),
                                                                        e("%d x %d" % s))
                               for s in SIZES if s in by_size)
                sizes = " | ".join("%d x %d" % s for s in SIZES if s in by_size)
                problems = "".join('<div class="problem">%d x %d: %s</div>' % (s[0], s[1], e(p))
                                   for s in SIZES if s in by_size for p in by_size[s].problems)
                parts.append('<figure>%s<figcaption><span class="cls">%s</span>%s%s<br>%s'
                             '<br><span class="size">%s</span>%s</figcaption></figure>' %
                             (imgs, e(cls), over, scene, e(any_shot.title), sizes, problems))
            parts.append("</div>")
    parts.append("</body></html>\n")
    with open(os.path.join(out, "index.html"), "w", encoding="utf-8") as f:
        f.write("".join(parts))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--sim", required=True, help="the afterbell-sim program")
    ap.add_argument("--desktop", help="the afterbell window program, for its exit question")
    ap.add_argument("--out", default="build/screens")
    ap.add_argument("--jobs", type=int, default=min(8, os.cpu_count() or 2))
    ap.add_argument("--only", help="only the moments whose key contains this text")
    ap.add_argument("--strict", action="store_true", help="parts outside the visible area fail too")
    args = ap.parse_args()

    os.makedirs(args.out, exist_ok=True)
    # A whole sheet starts clean; a sheet of a few moments (--only) leaves the other pictures be.
    for old in os.listdir(args.out) if not args.only else []:
        if old.endswith(".png") or old == "index.html":
            os.remove(os.path.join(args.out, old))

    screens = registry(args.sim)
    moments, skipped = all_moments(screens)
    if args.only:
        moments = [m for m in moments if args.only in m.key]
    notes = ["Moments left out, their screen is not in the registry yet: %s" % ", ".join(m.key for m in skipped)
             ] if skipped else []

    failures, results = [], {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        jobs = {pool.submit(run_moment, args.sim, m, size, args.out): (m, size) for m in moments for size in SIZES}
        for job in concurrent.futures.as_completed(jobs):
            shots, failure = job.result()
            results[jobs[job]] = shots
            if failure:
                failures.append(failure)

    desktop_shots = []
    if args.desktop and (not args.only or args.only in "exit-question"):
        for size in SIZES:
            png = "exit-question-%dx%d.png" % size
            try:
                try:
                    screen = exit_question(args.desktop, size, os.path.join(args.out, png))
                except RuntimeError as first:
                    # A loaded machine now and then keeps the window from the display's list: once more,
                    # on a new display, before it counts.
                    print("sheet: exit question at %dx%d, trying again: %s" % (size[0], size[1], first))
                    screen = exit_question(args.desktop, size, os.path.join(args.out, png))
                shot = Shot(None, "exit", "the back key on the title page, in the window program", "ExitDialog",
                            size, png)
                shot.screen = screen
                desktop_shots.append(shot)
            except DesktopUnavailable as e:
                notes.append("The exit question is not on the sheet: %s" % e)
                break
            except Exception as e:  # noqa: BLE001 - shown on the sheet
                failures.append("exit-question at %dx%d: %s" % (size[0], size[1], e))

    all_shots = [s for shots in results.values() for s in shots] + desktop_shots
    for shot in all_shots:
        if is_blank(os.path.join(args.out, shot.png)):
            shot.problems.insert(0, "BLANK: the whole picture is one colour")
            failures.append("%s is blank" % shot.png)

    def grouped(ms):
        rows = []
        for m in ms:
            shots = {}
            for size in SIZES:
                for s in results.get((m, size), []):
                    shots.setdefault(s.name, {})[size] = s
            rows.append((m, shots))
        return rows

    registry_keys = {"%d-%s" % (n, name) for n, name in screens}
    groups = [("The launch", grouped([m for m in moments if m.key == "launch"])),
              ("Every screen of the scene registry", grouped([m for m in moments if m.key in registry_keys])),
              ("Dialogs and moments", grouped([m for m in moments
                                              if m.key != "launch" and m.key not in registry_keys]))]
    if desktop_shots:
        from moments import Moment
        exit_moment = Moment("exit-question", "the window program's exit question", None)
        groups.append(("The window program", [(exit_moment, {"exit": {s.size: s for s in desktop_shots}})]))
    write_sheet(args.out, groups, sorted(failures), notes)

    offscreen = [s for s in all_shots if any(p.startswith("outside") for p in s.problems)]
    print("sheet: %d screenshots of %d moments in %s/index.html" % (len(all_shots), len(moments), args.out))
    for note in notes:
        print("sheet: " + note)
    for s in offscreen:
        print("sheet: %s: %s" % (s.png, " ".join(s.problems)))
    for f in sorted(failures):
        print("sheet: FAILED " + f, file=sys.stderr)
    if failures or (args.strict and offscreen):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
