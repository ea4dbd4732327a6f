"""A conversation with afterbell-sim: commands go in on its standard input one at a time and the driver
reads the objects it answers with, so a moment can look at the screen (a dump) before it decides what to
tap next. Any error object, or the runner ending early, raises SimError with the runner's last lines."""

import json
import subprocess
import tempfile


class SimError(Exception):
    pass


class Sim:
    def __init__(self, program, window=(640, 960), scene=None, seed=1, extra=()):
        args = [program, "--window", "%dx%d" % window, "--seed", str(seed)]
        if scene is not None:
            args += ["--scene", str(scene)]
        args += list(extra)
        self.args = args
        self.window = window
        self.lines = []  # every command sent, so a failure can be replayed as a script
        # The runner logs on standard error: into a file (a pipe nobody reads could fill and stall it),
        # kept for a failure's message.
        self._log = tempfile.TemporaryFile(mode="w+", encoding="utf-8")
        self._proc = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                      stderr=self._log, text=True, encoding="utf-8", bufsize=1)
        self._last = None

    # -- commands that answer nothing; an error they cause shows at the next answer -----------------
    def send(self, line):
        self.lines.append(line)
        try:
            self._proc.stdin.write(line + "\n")
            self._proc.stdin.flush()
        except BrokenPipeError:
            self._fail("the runner ended before '%s'" % line)

    def wait(self, seconds):
        self.send("wait %g" % seconds)

    def frames(self, n):
        self.send("frames %d" % n)

    def tap(self, x, y):
        self.send("tap %g %g" % (x, y))

    def tap_item(self, picture, n=1):
        self.send("tap-item %s %d" % (picture, n))

    def tap_sprite(self, picture):
        self.send("tap-sprite %s" % picture)

    def store(self, key, value):
        self.send("store %s %s" % (key, json.dumps(value) if isinstance(value, str) else
                                   ("true" if value is True else "false" if value is False else value)))

    def set(self, name, value):
        self.send("set %s %s" % (name, value))

    # -- commands that answer ---------------------------------------------------------------------
    def dump(self):
        self.send("dump")
        self._last = self._answer("dump")
        return self._last

    def screenshot(self, path):
        self.send("screenshot " + path)
        return self._answer("screenshot")

    def close(self):
        """Ends the script; raises if the runner failed on the way."""
        out, _ = self._proc.communicate(timeout=120)
        for line in out.splitlines():
            obj = json.loads(line)
            if "error" in obj:
                self._fail(obj["error"])
        if self._proc.returncode != 0:
            self._fail("the runner exited with %d" % self._proc.returncode)
        self._log.close()

    def kill(self):
        if self._proc.poll() is None:
            self._proc.kill()
            self._proc.communicate()

    # -- what the screen shows, from the last dump ------------------------------------------------
    @staticmethod
    def has_item(dump, picture):
        return any(i["picture"] == picture and i["visible"] and i["enabled"] for i in dump["items"])

    def _answer(self, what):
        line = self._proc.stdout.readline()
        if not line:
            self._fail("the runner ended without answering '%s'" % what)
        obj = json.loads(line)
        if "error" in obj:
            self._fail("%s (line %s: %s)" % (obj["error"], obj.get("line"), obj.get("command")))
        return obj

    def _fail(self, message):
        self.kill()
        self._log.seek(0)
        tail = "\n".join(self._log.read().splitlines()[-8:])
        raise SimError("%s\n  command line: %s\n  script so far:\n    %s\n  runner log (end):\n%s" %
                       (message, " ".join(self.args), "\n    ".join(self.lines[-12:]), tail))
