#!/usr/bin/env python3
"""Runs one scenario script through afterbell-sim and checks the expectations written in it.

The language is described in README.md beside this file. Usage:
    check.py --sim PATH/afterbell-sim SCENARIO.sim [--print-hash] [--keep-output FILE]
Exit status 0 when every expectation holds, 1 when one fails, 2 for a malformed scenario.
"""
import argparse
import hashlib
import json
import math
import os
import re
import shlex
import subprocess
import sys
import tempfile

TOLERANCE = 1e-3  # of ~=


class ScenarioError(Exception):
    """A scenario that cannot be checked as written."""


# --- expressions -------------------------------------------------------------------------------------

_MISSING = object()


def _split_top(text, sep):
    """Splits at `sep` outside brackets and quotes."""
    parts, depth, quote, start = [], 0, False, 0
    i = 0
    while i < len(text):
        c = text[i]
        if quote:
            if c == "\\":
                i += 1
            elif c == '"':
                quote = False
        elif c == '"':
            quote = True
        elif c in "[{(":
            depth += 1
        elif c in "]})":
            depth -= 1
        elif depth == 0 and text.startswith(sep, i):
            parts.append(text[start:i])
            start = i + len(sep)
            i = start
            continue
        i += 1
    parts.append(text[start:])
    return parts


def parse_value(text):
    """A JSON literal; a bare word that is not JSON is a text (`LoadLayer`, `mingtai_logo.png`)."""
    text = text.strip()
    if not text:
        raise ScenarioError("missing value")
    try:
        return json.loads(text)
    except ValueError:
        if re.fullmatch(r"[^\s\"\[\]{}(),]+", text):
            return text
        raise ScenarioError(f"not a JSON value or a bare word: {text}")


_STEP = re.compile(r"\.([A-Za-z_][A-Za-z0-9_]*)|\[(-?\d+)\]")


def resolve(path, dump):
    """Value of `dump.a.b[2]` in a dump; _MISSING when a step does not exist."""
    path = path.strip()
    if not path.startswith("dump"):
        raise ScenarioError(f"a path starts with 'dump': {path}")
    steps, pos = [], 4
    while pos < len(path):
        m = _STEP.match(path, pos)
        if not m:
            raise ScenarioError(f"bad path step at '{path[pos:]}' in {path}")
        steps.append(m)
        pos = m.end()
    value = dump
    for m in steps:
        if m.group(1) is not None:
            if not isinstance(value, dict) or m.group(1) not in value:
                return _MISSING
            value = value[m.group(1)]
        else:
            index = int(m.group(2))
            if not isinstance(value, list) or not -len(value) <= index < len(value):
                return _MISSING
            value = value[index]
    return value


def matches(element, wanted):
    """Equality, where a wanted object matches any object holding at least its members."""
    if isinstance(wanted, dict) and isinstance(element, dict):
        return all(k in element and matches(element[k], v) for k, v in wanted.items())
    if isinstance(wanted, bool) or isinstance(element, bool):
        return type(wanted) is type(element) and wanted == element
    return wanted == element


def equal(a, b):
    """JSON equality: true is not 1, 2 equals 2.0, objects and lists compare member by member."""
    if isinstance(a, bool) or isinstance(b, bool):
        return type(a) is type(b) and a == b
    if isinstance(a, dict) and isinstance(b, dict):
        return a.keys() == b.keys() and all(equal(a[k], b[k]) for k in a)
    if isinstance(a, list) and isinstance(b, list):
        return len(a) == len(b) and all(equal(x, y) for x, y in zip(a, b))
    return a == b


def evaluate_operand(text, dump):
    text = text.strip()
    m = re.fullmatch(r"(len|count)\((.*)\)", text)
    if m:
        args = _split_top(m.group(2), ",")
        target = resolve(args[0], dump)
        if m.group(1) == "len":
            if len(args) != 1:
                raise ScenarioError("len(PATH) takes one path")
            if not isinstance(target, (list, dict, str)):
                return _MISSING
            return len(target)
        if len(args) != 2:
            raise ScenarioError("count(PATH, VALUE) takes a path and a value")
        if not isinstance(target, list):
            return _MISSING
        wanted = parse_value(args[1])
        return sum(1 for e in target if matches(e, wanted))
    return resolve(text, dump)


_OPERATORS = ["!contains", "contains", "==", "!=", "<=", ">=", "~=", "<", ">"]


def check_expression(expr, dump):
    """Returns (holds, actual) for `OPERAND OP VALUE`."""
    for op in _OPERATORS:
        parts = _split_top(expr, f" {op} ")
        if len(parts) == 2:
            left, right = parts
            break
    else:
        raise ScenarioError(f"no operator ({', '.join(_OPERATORS)}) in: {expr}")
    actual = evaluate_operand(left, dump)
    wanted = parse_value(right)
    if actual is _MISSING:
        return False, "(missing)"
    if op == "==":
        return equal(actual, wanted), actual
    if op == "!=":
        return not equal(actual, wanted), actual
    if op in ("contains", "!contains"):
        if isinstance(actual, list):
            found = any(matches(e, wanted) for e in actual)
        elif isinstance(actual, str) and isinstance(wanted, str):
            found = wanted in actual
        elif isinstance(actual, dict) and isinstance(wanted, str):
            found = wanted in actual
        else:
            raise ScenarioError(f"contains needs a list, a text or an object on the left: {expr}")
        return found == (op == "contains"), actual
    numbers = (int, float)
    if not isinstance(actual, numbers) or isinstance(actual, bool) or not isinstance(wanted, numbers):
        return False, actual
    if op == "~=":
        return math.isclose(actual, wanted, rel_tol=0, abs_tol=TOLERANCE), actual
    return {"<": actual < wanted, "<=": actual <= wanted, ">": actual > wanted, ">=": actual >= wanted}[op], actual


# --- scenarios -------------------------------------------------------------------------------------

class Expectation:
    def __init__(self, line_no, kind, text, dump_index):
        self.line_no, self.kind, self.text, self.dump_index = line_no, kind, text, dump_index


def read_scenario(path):
    """The runner options and the expectations, each tied to the number of dumps printed before it."""
    args, expectations, dumps = [], [], 0
    with open(path, encoding="utf-8") as f:
        for line_no, raw in enumerate(f, 1):
            line = raw.strip()
            if line.startswith("#args"):
                args += shlex.split(line[len("#args"):])
            elif line.startswith("#expect"):
                m = re.match(r"#(expect(?:-[a-z0-9]+)*)\s*(.*)$", line)
                kind, text = m.group(1), m.group(2).strip()
                if kind not in ("expect", "expect-log", "expect-no-log", "expect-sound", "expect-no-sound",
                                "expect-error", "expect-sha256"):
                    raise ScenarioError(f"line {line_no}: unknown expectation #{kind}")
                if not text:
                    raise ScenarioError(f"line {line_no}: #{kind} needs a text")
                expectations.append(Expectation(line_no, kind, text, dumps - 1))
            elif line.split("#", 1)[0].split() == ["dump"]:
                dumps += 1
    for opt in ("--script", "--data"):
        if opt in args:
            raise ScenarioError(f"#args: {opt} is set by the checker")
    return args, expectations


def check_output(expectations, stdout, returncode):
    """Checks the run's output; returns the list of failure messages (empty: all hold)."""
    failures, dumps, errors = [], [], []
    for n, line in enumerate(stdout.splitlines(), 1):
        try:
            obj = json.loads(line)
        except ValueError as e:
            failures.append(f"output line {n} is not JSON ({e}): {line[:200]}")
            continue
        if not isinstance(obj, dict):
            failures.append(f"output line {n} is not a JSON object")
        elif "error" in obj:
            errors.append(obj)
        elif "screenshot" not in obj:
            dumps.append(obj)

    wants_error = [e for e in expectations if e.kind == "expect-error"]
    if errors and not wants_error:
        failures.append(f"the run stopped with {json.dumps(errors[0], ensure_ascii=False)}")
    if returncode != 0 and not wants_error and not errors:
        failures.append(f"afterbell-sim exited with {returncode} without an error object")
    if returncode == 0 and wants_error:
        failures.append("the run was expected to fail but exited with 0")

    digest = hashlib.sha256(stdout.encode("utf-8")).hexdigest()
    for e in expectations:
        where = f"line {e.line_no}: #{e.kind} {e.text}"
        if e.kind == "expect-error":
            if not any(e.text in err.get("error", "") for err in errors):
                failures.append(f"{where}: no error object says that ({errors})")
            continue
        if e.kind == "expect-sha256":
            if digest != e.text.lower():
                failures.append(f"{where}: the output hashes to {digest}")
            continue
        if e.dump_index < 0:
            failures.append(f"{where}: no dump command comes before it")
            continue
        if e.dump_index >= len(dumps):
            failures.append(f"{where}: dump {e.dump_index + 1} was never printed")
            continue
        dump = dumps[e.dump_index]
        if e.kind in ("expect-log", "expect-no-log"):
            found = any(e.text in line for line in dump.get("log", []))
            if found != (e.kind == "expect-log"):
                failures.append(f"{where}: log was {json.dumps(dump.get('log'), ensure_ascii=False)}")
        elif e.kind in ("expect-sound", "expect-no-sound"):
            words = e.text.split()
            if len(words) != 2:
                raise ScenarioError(f"{where}: expected OP FILE")
            found = any(s.get("op") == words[0] and s.get("file") == words[1] for s in dump.get("sounds", []))
            if found != (e.kind == "expect-sound"):
                failures.append(f"{where}: sounds were {json.dumps(dump.get('sounds'), ensure_ascii=False)}")
        else:
            try:
                holds, actual = check_expression(e.text, dump)
            except ScenarioError as err:
                raise ScenarioError(f"{where}: {err}")
            if not holds:
                failures.append(f"{where}: actual {json.dumps(actual, ensure_ascii=False)[:400]}")
    return failures


def run(sim, scenario, extra_args, keep_output=None):
    with tempfile.TemporaryDirectory(prefix="afterbell-scenario-") as data:
        cmd = [sim, "--script", scenario, "--data", data] + extra_args
        # Screenshots named in a script land in the scenario's output folder.
        proc = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600,
                              cwd=os.environ.get("AFTERBELL_SCENARIO_OUT", os.getcwd()))
    stdout = proc.stdout.decode("utf-8", errors="replace")
    if keep_output:
        with open(keep_output, "w", encoding="utf-8") as f:
            f.write(stdout)
    return stdout, proc.stderr.decode("utf-8", errors="replace"), proc.returncode


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--sim", required=True, help="the afterbell-sim program")
    parser.add_argument("--print-hash", action="store_true", help="print the SHA-256 of the output and stop")
    parser.add_argument("--keep-output", help="write the runner's output to this file")
    parser.add_argument("scenario")
    opts = parser.parse_args(argv)
    try:
        args, expectations = read_scenario(opts.scenario)
    except ScenarioError as e:
        print(f"{opts.scenario}: {e}")
        return 2
    stdout, stderr, code = run(opts.sim, opts.scenario, args, opts.keep_output)
    if opts.print_hash:
        print(hashlib.sha256(stdout.encode("utf-8")).hexdigest())
        return 0
    try:
        failures = check_output(expectations, stdout, code)
    except ScenarioError as e:
        print(f"{opts.scenario}: {e}")
        return 2
    name = os.path.basename(opts.scenario)
    if failures:
        print(f"{name}: {len(failures)} of {len(expectations)} expectations failed")
        for f in failures:
            print("  " + f)
        print("--- runner output ---")
        print(stdout[-6000:])
        print("--- runner log (stderr, last lines) ---")
        print("\n".join(stderr.splitlines()[-40:]))
        return 1
    print(f"{name}: all {len(expectations)} expectations hold")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
