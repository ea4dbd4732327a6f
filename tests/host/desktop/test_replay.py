"""A session played in the window program on a virtual display (Xvfb, with real mouse and key events from
xdotool) and recorded with --record replays in the runner to the same state: the recording's own #expect
lines (the state the window ended in) hold in the replay, and the store the window left on disk is the
store of the replay's last dump. A second session on the same data folder starts from the stored values
the first left, and replays too.

    test_replay.py --desktop afterbell --sim afterbell-sim --check tests/scenarios/check.py"""

import argparse
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "..", "tools", "screens"))

from desktopshot import DesktopUnavailable, VirtualDisplay, find_window, wait_for_log  # noqa: E402

ARGS = None
WINDOW = (640, 960)  # design units are window pixels at this size
SKIP = 77
QUESTION_PANEL = (252, 242, 218)  # the exit question's panel colour (host/desktop/ExitDialog.cpp)


def runner_dump(script, *options):
    """The runner's last dump after `script`, for where things are on the screen."""
    out = subprocess.run([ARGS.sim, "--window", "%dx%d" % WINDOW, *options], input=script, text=True,
                         capture_output=True, check=True).stdout
    return json.loads(out.splitlines()[-1])


def item_at(dump, picture):
    for i in dump["items"]:
        if i["picture"] == picture and i["visible"]:
            return i["x"], i["y"]
    raise AssertionError("no %s on the screen: %s" % (picture, [i["picture"] for i in dump["items"]]))


def stored_values(data):
    """The store the window program left, read from its database file as any tool would."""
    db = sqlite3.connect("file:%s?mode=ro" % os.path.join(data, _database_name(data)), uri=True)
    try:
        # Texts are kept as their UTF-8 bytes.
        return {key: value.decode("utf-8") if isinstance(value, bytes) else value
                for key, value in db.execute("SELECT key, value FROM settings")}
    finally:
        db.close()


def _database_name(data):
    names = [n for n in os.listdir(data) if not n.endswith(("-wal", "-shm", "-journal")) and
             os.path.isfile(os.path.join(data, n))]
    if len(names) != 1:
        raise AssertionError("expected one database file in the data folder, found %s" % names)
    return names[0]


class Session:
    """The window program on a virtual display, recording; clicks at design points of the window."""

    started = []  # every program started, so a failing test leaves none running

    def __init__(self, display, data, record):
        self.display, self.log = display, os.path.join(data, "..", os.path.basename(record) + ".log")
        with open(self.log, "w") as log:
            self.proc = subprocess.Popen([ARGS.desktop, "--window", "%dx%d" % WINDOW, "--data", data,
                                          "--record", record], env=display.env(), stdout=log,
                                         stderr=subprocess.STDOUT)
        Session.started.append(self.proc)
        if not wait_for_log(self.log, "释放加载", 120, self.proc):
            raise AssertionError("the title page did not come up:\n" + open(self.log).read()[-3000:])
        try:
            self.window = find_window(display, "Afterbell", 60, self.proc.pid)
        except RuntimeError as e:
            raise AssertionError("%s\nthe window program said:\n%s" % (e, self.output()[-3000:]))
        geometry = dict(line.split("=", 1) for line in
                        display.xdotool("getwindowgeometry", "--shell", self.window).split())
        self.x0, self.y0 = int(geometry["X"]), int(geometry["Y"])
        display.xdotool("windowfocus", "--sync", self.window)
        time.sleep(0.5)

    def pixel(self, x, y):
        return str(self.x0 + int(round(x))), str(self.y0 + WINDOW[1] - int(round(y)))

    def click(self, x, y):
        self.display.xdotool("mousemove", *self.pixel(x, y), "click", "1")

    def drag(self, x0, y0, x1, y1):
        self.display.xdotool("mousemove", *self.pixel(x0, y0), "mousedown", "1")
        for k in range(1, 6):
            time.sleep(0.03)
            self.display.xdotool("mousemove", *self.pixel(x0 + (x1 - x0) * k / 5, y0 + (y1 - y0) * k / 5))
        self.display.xdotool("mouseup", "1")

    def key(self, name):
        self.display.xdotool("key", name)

    def colour_at(self, x, y):
        from PIL import ImageGrab
        px, py = (int(v) for v in self.pixel(x, y))
        return ImageGrab.grab(bbox=(px, py, px + 1, py + 1), xdisplay=self.display.name).getpixel((0, 0))[:3]

    def until(self, holds, seconds, what):
        deadline = time.monotonic() + seconds
        while not holds():
            if time.monotonic() > deadline:
                raise AssertionError("%s: not within %g s\n%s" % (what, seconds, self.output()[-2000:]))
            time.sleep(0.1)

    def output(self):
        with open(self.log, encoding="utf-8", errors="replace") as f:
            return f.read()

    def question_open(self):
        # The exit question's panel, between its question and its buttons, in the middle of the window.
        return self.colour_at(WINDOW[0] / 2, WINDOW[1] / 2) == QUESTION_PANEL

    def away(self, seconds):
        """Focus goes to another window (the app to the background) and comes back."""
        others = [w for w in self.display.xdotool("search", "--name", "").split() if w != self.window]
        if not others:
            raise AssertionError("no other window on the display to take the focus")
        self.display.xdotool("windowfocus", others[0])
        time.sleep(seconds)
        self.display.xdotool("windowfocus", "--sync", self.window)
        time.sleep(0.5)

    def close(self):
        self.proc.terminate()  # the window manager's close
        status = self.proc.wait(timeout=120)
        if status != 0:
            raise AssertionError("the window program exited with %d:\n%s" % (status, open(self.log).read()[-3000:]))


class ReplayTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        try:
            cls.display = VirtualDisplay(WINDOW[0] + 60, WINDOW[1] + 60)
        except DesktopUnavailable as e:
            raise unittest.SkipTest(str(e))
        cls.folder = tempfile.mkdtemp(prefix="afterbell-replay-")

    def tearDown(self):
        # A session that failed midway is still running: end it before its display goes.
        for proc in Session.started:
            if proc.poll() is None:
                proc.kill()
                proc.wait(timeout=30)
        Session.started.clear()

    @classmethod
    def tearDownClass(cls):
        cls.display.close()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def replay(self, record):
        """Runs the recording through the checker (its #expect lines) and returns the replay's last dump."""
        out = os.path.join(self.folder, os.path.basename(record) + ".out")
        checked = subprocess.run([sys.executable, ARGS.check, "--sim", ARGS.sim, "--keep-output", out, record],
                                 capture_output=True, text=True)
        with open(record) as f:
            recorded = f.read()
        self.assertEqual(checked.returncode, 0, "the replay did not reach the recorded state:\n%s%s\n%s" %
                         (checked.stdout[-6000:], checked.stderr[-2000:], recorded[:3000]))
        with open(out) as f:
            dumps = [json.loads(line) for line in f if line.startswith("{")]
        return [d for d in dumps if "store" in d][-1]

    def assert_store_on_disk(self, data, dump):
        on_disk = stored_values(data)
        self.assertEqual(set(on_disk), set(dump["store"]))
        for key, value in dump["store"].items():
            # The database keeps booleans as integers: compared by value.
            self.assertEqual(on_disk[key], int(value) if isinstance(value, bool) else value, key)

    @staticmethod
    def enter_the_level_map(session, challenge):
        """Taps challenge mode until the level map is on (the title page takes touches once it has come in)."""
        for _ in range(10):
            session.click(*challenge)
            try:
                session.until(lambda: "nextScene === 100" in session.output(), 3, "the level map asked for")
                break
            except AssertionError:
                continue
        # The loading screen is released once the map has taken over.
        session.until(lambda: session.output().count("释放加载") >= 2, 30, "the level map")

    def test_a_recorded_session_replays_to_the_same_state(self):
        data = os.path.join(self.folder, "data")
        os.mkdir(data)
        title = runner_dump("wait 2\ndump\n", "--scene", "99")
        challenge = item_at(title, "TP_btnU.png")
        welcome = runner_dump("wait 4\ndump\n", "--scene", "100")
        gift = item_at(welcome, "nl_btnrU.png")

        record = os.path.join(self.folder, "first.sim")
        session = Session(self.display, data, record)
        time.sleep(1)
        session.key("Escape")               # the exit question, answered "no"
        session.until(session.question_open, 20, "the exit question")
        time.sleep(1)                       # its buttons have come in
        session.click(430, 410)
        session.until(lambda: not session.question_open(), 20, "the exit question closing")
        self.enter_the_level_map(session, challenge)
        time.sleep(4)                       # the first-visit gift's notice slides in
        session.click(*gift)
        time.sleep(2)
        session.drag(285, 400, 285, 470)    # a swipe over the map
        time.sleep(1)
        session.away(3)
        session.drag(285, 470, 285, 400)
        time.sleep(1)
        session.close()

        with open(record) as f:
            script = f.read()
        for line in ("#args --seed ", "touch down 0", "touch move 0", "touch up 0", "key back",
                     "# the exit question is open", "background\nhost-pause\n", "boot ", "foreground",
                     "#expect dump.store == "):
            self.assertIn(line, script)
        after_question = script.split("# the exit question is open", 1)[1]
        self.assertIn("touch down", after_question, "the touches after the question was answered are recorded")
        self.assertIn("#expect dump.screen == \"ChoiceGame\"", script, script[-3000:])
        dump = self.replay(record)
        self.assertTrue(dump["store"].get("firstLI"), "the gift was taken: %s" % dump["store"])
        self.assert_store_on_disk(data, dump)

        # The next session starts from what the first one stored.
        second = os.path.join(self.folder, "second.sim")
        session = Session(self.display, data, second)
        self.enter_the_level_map(session, challenge)
        session.close()
        with open(second) as f:
            script = f.read()
        self.assertIn("store firstLI true\n", script)
        self.assertIn("restart\n", script)
        self.assert_store_on_disk(data, self.replay(second))


if __name__ == "__main__":
    ap = argparse.ArgumentParser()
    ap.add_argument("--desktop", required=True)
    ap.add_argument("--sim", required=True)
    ap.add_argument("--check", required=True)
    ARGS, rest = ap.parse_known_args()
    result = unittest.main(argv=[sys.argv[0], "-v", *rest], exit=False).result
    if result.skipped and result.wasSuccessful() and result.testsRun == len(result.skipped):
        sys.exit(SKIP)
    sys.exit(0 if result.wasSuccessful() else 1)
