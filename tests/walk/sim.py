"""A persistent afterbell-sim process: commands in on standard input, one JSON object a line out."""
import json
import subprocess


class SimError(Exception):
    pass


class Sim:
    def __init__(self, binary, data, seed, window="640x960", stderr=None, extra=()):
        self.proc = subprocess.Popen(
            [binary, "--data", data, "--seed", str(seed), "--window", window, *extra],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=stderr, text=True, encoding="utf-8", bufsize=1)
        self.history = []  # the commands sent, so a failure can be replayed as a script
        self.last = None

    def send(self, line):
        self.history.append(line)
        self.proc.stdin.write(line + "\n")

    def dump(self):
        """Sends `dump` and returns it; an error object or the end of the output stops the walk."""
        self.send("dump")
        self.proc.stdin.flush()
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise SimError("the runner stopped (exit %s)" % self.proc.wait())
            obj = json.loads(line)
            if "error" in obj:
                raise SimError("runner error: %s" % json.dumps(obj, ensure_ascii=False))
            if "frame" in obj and "store" in obj:
                self.last = obj
                return obj

    def frames(self, n):
        if n > 0:
            self.send("frames %d" % n)

    def wait(self, seconds):
        self.send("wait %g" % seconds)

    def tap(self, x, y):
        self.send("tap %.2f %.2f" % (x, y))

    def tap_item(self, picture, n=1):
        self.send("tap-item %s %d" % (picture, n))

    def close(self):
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        return self.proc.wait(timeout=30)

    def until(self, what, predicate, timeout=30.0, step=6):
        """Runs `step` frames at a time until predicate(dump) holds; fails after `timeout` seconds."""
        frames = 0
        while True:
            d = self.dump()
            if predicate(d):
                return d
            if frames > timeout * 60:
                raise SimError("waited %.0f s for %s; screen %s, round %s" % (
                    timeout, what, d.get("screen"), json.dumps(d.get("round"), ensure_ascii=False)))
            self.frames(step)
            frames += step


def visible_items(d, picture=None):
    return [i for i in d["items"] if i["visible"] and (picture is None or i["picture"] == picture)]
