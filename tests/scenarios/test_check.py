"""The expectation language of check.py on canned runner output: a checker that cannot fail would let
every scenario pass, so each form is shown to fail when the output disagrees."""
import hashlib
import json
import os
import tempfile
import unittest

import check

DUMP_1 = {
    "scene": None, "screen": "LoadLayer", "transition": None,
    "global": {"WinZeroX": 50, "WinScaleX": 0.84375, "SGMode": False, "CenterPos": [320, 480]},
    "countdown": 300, "store": {"leftTime": 0, "exitGameTime": ""},
    "sounds": [{"op": "playEffect", "file": "ob_fanshu.mp3", "id": 1}],
    "log": ["首次访问游戏。", "开机时间：2023-11-14 00:00:00"],
    "sprites": ["ld_hewenzi.png", "ld_wenzidot.png", "ld_wenzidot.png"], "loaded": ["a.png"],
    "frame": 10, "time": 0.16666666666666666,
}
DUMP_2 = dict(DUMP_1, scene=99, screen="TitlePage", log=[], sounds=[])


def output(*objects):
    return "".join(json.dumps(o, ensure_ascii=False) + "\n" for o in objects)


def scenario(text):
    f = tempfile.NamedTemporaryFile("w", suffix=".sim", delete=False, encoding="utf-8")
    f.write(text)
    f.close()
    try:
        return check.read_scenario(f.name)
    finally:
        os.unlink(f.name)


class ExpectationTests(unittest.TestCase):
    def failures(self, script, out=None, code=0):
        _, expectations = scenario(script)
        return check.check_output(expectations, output(DUMP_1, DUMP_2) if out is None else out, code)

    def test_each_form_holds_on_matching_output(self):
        script = """
wait 1
dump
#expect dump.scene == null
#expect dump.screen == LoadLayer
#expect dump.global.WinZeroX == 50
#expect dump.global.WinScaleX ~= 0.8437
#expect dump.global.CenterPos == [320, 480]
#expect dump.global.SGMode == false
#expect dump.countdown >= 300
#expect dump.store.exitGameTime == ""
#expect dump.sprites[0] == "ld_hewenzi.png"
#expect dump.sprites[-1] == ld_wenzidot.png
#expect count(dump.sprites, "ld_wenzidot.png") == 2
#expect len(dump.loaded) == 1
#expect dump.sounds contains {"op": "playEffect", "file": "ob_fanshu.mp3"}
#expect dump.log[1] contains 开机时间
#expect dump.store contains leftTime
#expect dump.sprites !contains "mingtai_logo.png"
#expect-log 首次访问游戏。
#expect-no-log 玩家重启
#expect-sound playEffect ob_fanshu.mp3
#expect-no-sound playMusic ob_fanshu.mp3
dump   # a comment after the command
#expect dump.scene == 99
#expect-no-log 首次访问游戏。
"""
        self.assertEqual(self.failures(script), [])

    def test_each_form_fails_on_disagreeing_output(self):
        cases = [
            "#expect dump.scene == 99",
            "#expect dump.screen == TitlePage",
            "#expect dump.global.WinZeroX == 49",
            "#expect dump.global.WinScaleX ~= 0.83",
            "#expect dump.global.SGMode == 0",        # false is not 0
            "#expect dump.countdown < 300",
            "#expect dump.store.missing == 1",        # a missing member never holds
            "#expect dump.sprites[5] == x",
            "#expect count(dump.sprites, \"ld_wenzidot.png\") == 3",
            "#expect len(dump.loaded) == 62",
            "#expect dump.sounds contains {\"op\": \"playMusic\"}",
            "#expect dump.sprites !contains ld_hewenzi.png",
            "#expect-log 玩家重启",
            "#expect-no-log 首次访问游戏。",
            "#expect-sound playEffect other.mp3",
            "#expect-no-sound playEffect ob_fanshu.mp3",
        ]
        for line in cases:
            with self.subTest(line=line):
                self.assertEqual(len(self.failures("dump\n" + line + "\n")), 1)

    def test_expectations_belong_to_the_dump_above_them(self):
        self.assertEqual(len(self.failures("#expect dump.scene == null\ndump\n")), 1)
        self.assertEqual(len(self.failures("dump\ndump\ndump\n#expect dump.scene == 99\n")), 1)

    def test_runs_that_stop_fail_unless_the_error_is_expected(self):
        err = {"error": "unknown command 'jump'", "line": 2, "command": "jump"}
        out = output(DUMP_1, err)
        self.assertEqual(len(self.failures("dump\n#expect dump.frame == 10\n", out, 1)), 1)
        self.assertEqual(self.failures("#expect-error unknown command\n", out, 1), [])
        self.assertEqual(len(self.failures("#expect-error tap-sprite\n", out, 1)), 1)
        self.assertTrue(self.failures("#expect-error unknown\n", output(DUMP_1), 0))
        self.assertEqual(len(self.failures("dump\n", "not json\n", 0)), 1)

    def test_the_hash_is_of_the_whole_output(self):
        out = output(DUMP_1)
        digest = hashlib.sha256(out.encode("utf-8")).hexdigest()
        self.assertEqual(self.failures(f"#expect-sha256 {digest}\n", out), [])
        self.assertTrue(self.failures(f"#expect-sha256 {digest}\n", out + "{}\n"))

    def test_malformed_scenarios_are_refused(self):
        for text in ["#expect dump.scene 99\ndump\n", "#expect scene == 99\n", "#expect-nothing x\n",
                     "#expect dump.a..b == 1\n", "#args --data /tmp\n", "#expect dump.x == [1,\n"]:
            with self.subTest(text=text):
                with self.assertRaises(check.ScenarioError):
                    _, expectations = scenario("dump\n" + text)
                    check.check_output(expectations, output(DUMP_1, DUMP_2), 0)

    def test_options_come_from_args_lines(self):
        args, _ = scenario("#args --window 1080x1920 --seed 3\n#args --scene 100\n")
        self.assertEqual(args, ["--window", "1080x1920", "--seed", "3", "--scene", "100"])


if __name__ == "__main__":
    unittest.main()
