"""The window program's own screens, which the headless runner does not have (its host answers the game's
request to end the app without asking): the program runs on a virtual X display, keys go in through
xdotool, and the window is read back from the display."""

import os
import random
import shutil
import signal
import subprocess
import tempfile
import time


class DesktopUnavailable(Exception):
    """No virtual display can be had here (Xvfb or xdotool missing): a note, not a failure."""


class VirtualDisplay:
    def __init__(self, width, height):
        xvfb = shutil.which("Xvfb")
        if not xvfb or not shutil.which("xdotool"):
            raise DesktopUnavailable("Xvfb and xdotool are needed (scripts/setup installs them)")
        # A display number of its own, picked at random among high ones: X clients try the abstract socket
        # of a number first, and another server on this machine (in another sandbox, with a /tmp of its own)
        # may hold a low one that this server's lock files know nothing of.
        rng = random.Random()
        for _ in range(20):
            number = rng.randrange(200, 30000)
            read, write = os.pipe()
            self.proc = subprocess.Popen([xvfb, ":%d" % number, "-displayfd", str(write), "-screen", "0",
                                          "%dx%dx24" % (width, height), "-nolisten", "tcp"], pass_fds=(write,),
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write)
            # Xvfb writes its display number once it takes connections, and nothing when it could not start.
            with os.fdopen(read) as f:
                started = f.readline().strip()
            if started:
                self.name = ":" + started
                return
            self.proc.wait()
        raise DesktopUnavailable("Xvfb did not start")

    def env(self):
        env = dict(os.environ, DISPLAY=self.name, SDL_AUDIODRIVER="dummy")
        for k in ("WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
            env.pop(k, None)
        return env

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env(), check=True, capture_output=True, text=True,
                              timeout=30).stdout

    def grab_window(self, window, path):
        from PIL import ImageGrab
        geometry = dict(line.split("=", 1) for line in self.xdotool("getwindowgeometry", "--shell", window).split())
        x, y, w, h = (int(geometry[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))
        ImageGrab.grab(bbox=(x, y, x + w, y + h), xdisplay=self.name).save(path)

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            self.proc.wait(timeout=10)


def wait_for_log(log_path, marker, seconds, proc):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        with open(log_path, encoding="utf-8", errors="replace") as f:
            if marker in f.read():
                return True
        if proc.poll() is not None:
            return False
        time.sleep(0.1)
    return False


def find_window(display, name, seconds, pid=None):
    """The window of that title (or of that process), as soon as it is on the display."""
    deadline = time.monotonic() + seconds
    searches = [["--name", "^%s$" % name]] + ([["--pid", str(pid)]] if pid else [])
    errors = ""
    while True:
        for how in searches:
            found = subprocess.run(["xdotool", "search", *how], env=display.env(), capture_output=True, text=True,
                                   timeout=30)
            if found.stdout.split():
                return found.stdout.split()[0]
            errors = found.stderr
        if time.monotonic() > deadline:
            every = subprocess.run(["xdotool", "search", "--name", ""], env=display.env(), capture_output=True,
                                   text=True, timeout=30)
            raise RuntimeError("no window named %s on the display %s (%s; windows there: %s %s)" %
                               (name, display.name, errors.strip(), every.stdout.split(), every.stderr.strip()))
        time.sleep(0.2)


def exit_question(program, size, png):
    """Shoots the exit question over the title page at window size `size`; returns the screen under it."""
    display = VirtualDisplay(size[0] + 40, size[1] + 40)
    try:
        with tempfile.TemporaryDirectory() as data:
            log_path = os.path.join(data, "log.txt")
            with open(log_path, "w") as log:
                proc = subprocess.Popen([program, "--window", "%dx%d" % size, "--data", data], env=display.env(),
                                        stdout=log, stderr=subprocess.STDOUT)
            try:
                # The loading screen is released when the title page has taken over.
                if not wait_for_log(log_path, "释放加载", 90, proc):
                    raise RuntimeError("the title page did not come up:\n" + open(log_path).read()[-2000:])
                window = find_window(display, "Afterbell", 60, proc.pid)
                display.xdotool("windowfocus", "--sync", window)
                time.sleep(1.0)
                display.xdotool("key", "Escape")
                time.sleep(2.5)  # the question slides in
                display.grab_window(window, png)
            finally:
                if proc.poll() is None:
                    proc.send_signal(signal.SIGTERM)
                    try:
                        proc.wait(timeout=30)
                    except subprocess.TimeoutExpired:
                        proc.kill()
                        proc.wait()
        return "TitlePage"
    finally:
        display.close()
