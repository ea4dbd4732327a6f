#!/usr/bin/env python3
"""The walkthrough: plays the whole game from a fresh data folder as a good player would.

Logo, title page, challenge mode, the level map's first-visit gift, then every level in the map's order,
each won with three flowers, the result's coins taken, continue; when the hearts run out the player takes
the clock's free heart if it is on offer, else uses the coin exchange if the coins reach, else waits for
the countdown. Then time mode, unlocked by the 24
flowers: a seeded chain of three games won, the summary, back to the title page. The stored state is
checked after every level and at the end, and printed at the end.

A level whose game this build does not have (the loading screen says it has no screen for it), or that
the player has no strategy for, ends the walk there: it says so and exits 0 only if `--allow-partial`.

Usage: walk.py --sim PATH [--seed N] [--allow-partial] [--only SCENE]
  --only SCENE plays that one game from `--scene SCENE` (to try a strategy), not the walk.
"""
import argparse
import json
import sys
import tempfile

from sim import Sim, SimError, visible_items
from strategies import STRATEGIES

# The level map's order, and each game's record key (its flower key appends "h") and three-flower mark.
LEVELS = [106, 102, 103, 104, 105, 101, 107, 108]
RECORD_KEYS = {101: "dianming", 102: "fanshu", 103: "lifa", 104: "caishuzi", 105: "tiaofang", 106: "guozi",
               107: "cpaopao", 108: "fish"}
THREE_FLOWERS = {101: 90, 102: 4, 103: 30, 104: 80, 105: 150, 106: 40, 107: 260, 108: 140}
LESS_IS_BETTER = {102}
START_HEARTS, HEART_PRICE, HEARTS_BOUGHT = 5, 50, 5


class Report(list):
    """The walk's lines, printed as they happen so a time-out still shows how far it got."""

    exchanges = 0  # coin exchanges made on the way

    def append(self, line):
        print(line, flush=True)
        super().append(line)


class Missing(Exception):
    """The build has no screen, or the player no strategy, for a game."""


class WalkFailure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise WalkFailure(what)


def play_round(sim, scene, time_mode=False):
    """From the game's props screen to its result screen: returns the dump on the result."""
    strategy = STRATEGIES.get(scene)
    if strategy is None:
        raise Missing("scene %d: the walkthrough has no strategy for it yet" % scene)
    sim.until("the props screen", lambda d: visible_items(d, "pw_btnX.png"), 10)
    sim.wait(1.2)  # the close button grows in
    sim.tap_item("pw_btnX.png")
    sim.until("the ready button", lambda d: visible_items(d, "readyBtn.png"), 10)
    sim.tap_item("readyBtn.png")
    d = sim.until("the go", lambda d: d["round"] and d["round"]["state"] == "playing", 10, step=1)
    memo = {"goal": THREE_FLOWERS[scene]}
    polls = 0
    while d["round"] and d["round"]["state"] == "playing":
        strategy(sim, d, memo)
        d = sim.dump()
        polls += 1
        check(polls < 60 * 200, "scene %d still playing after 200 s of polls" % scene)
    if time_mode:
        return sim.until("the round's result", lambda d: d["round"] is None or d["round"]["state"] == "result", 20)
    d = sim.until("the result screen", lambda d: visible_items(d, "sl_btnX.png") or
                  visible_items(d, "replay.png"), 20)
    return d


def take_result(sim):
    """Waits for the coins to be paid, closes the first page and continues from the second."""
    sim.wait(9)
    sim.tap_item("sl_btnX.png")
    sim.wait(1.2)
    sim.tap_item("sl_btnrU.png", 2)


def flowers_of(store):
    return sum(int(store.get(RECORD_KEYS[s] + "h", 0)) for s in LEVELS)


def ensure_heart(sim, report):
    """A person out of hearts takes the clock's free heart when it is on offer, else exchanges coins for
    hearts if the coins reach, else waits for the free heart."""
    d = sim.dump()
    hearts, coins = int(d["store"].get("aixin", START_HEARTS)), int(d["store"].get("myMoney", 0))
    if hearts > 0:
        return
    if coins >= HEART_PRICE and d["countdown"] > 0:
        sim.tap_item("chg_aixinBtnUp.png")
        sim.until("the exchange notice", lambda d: visible_items(d, "nl_btnrU.png"), 5)
        sim.wait(1.2)
        sim.tap_item("nl_btnrU.png")
        d = sim.until("the hearts bought", lambda d: int(d["store"].get("aixin", 0)) == HEARTS_BOUGHT, 5)
        check(int(d["store"]["myMoney"]) == coins - HEART_PRICE, "the exchange took %d coins, not %d" % (
            coins - int(d["store"]["myMoney"]), HEART_PRICE))
        sim.until("the notice gone and the counter rolled up", lambda d: not visible_items(d, "nl_btnrU.png")
                  and d["game"]["touchEnabled"] and d["game"]["heartLabel"] == str(HEARTS_BOUGHT), 10)
        report.exchanges += 1
        report.append("out of hearts: exchanged %d coins for %d hearts" % (HEART_PRICE, HEARTS_BOUGHT))
    else:
        # At 0 the clock on the map offers one heart; its dialog's button takes it.
        left = d["countdown"]
        sim.until("the heart countdown's end", lambda d: d["countdown"] == 0, left + 5, step=60)
        sim.tap_item("clock_gift.png")
        sim.until("the clock's gift", lambda d: visible_items(d, "TP_btnU.png"), 5)
        sim.wait(0.5)
        sim.tap_item("TP_btnU.png")
        d = sim.until("the heart given", lambda d: int(d["store"].get("aixin", 0)) == 1, 5)
        check(d["countdown"] == 300, "the countdown restarts at 300 after the gift, not %s" % d["countdown"])
        sim.until("the gift's dialog gone", lambda d: not visible_items(d, "TP_btnU.png"), 5)
        report.append("out of hearts: waited %s s for the clock's free heart" % left)


def play_level(sim, index, scene, report):
    """Plays level `index` (0-based) of the map from the map, and checks what it stored."""
    d = sim.dump()
    check(d["game"]["selected"] == index, "the map selects level %d, not %d" % (d["game"]["selected"] + 1,
                                                                               index + 1))
    ensure_heart(sim, report)
    before = sim.dump()["store"]
    sim.tap_item("chg_btnU.png")
    d = sim.until("the game or the loading screen's verdict", lambda d: d["round"] is not None or
                  any("no screen for scene %d" % scene in line for line in d["log"]), 15)
    if d["round"] is None:
        raise Missing("level %d (scene %d): this build has no screen for it" % (index + 1, scene))
    check(d["global"]["GuanQia"] == scene and d["global"]["GQSXNUM"] == index, "the map started %s" %
          d["global"]["GuanQia"])
    result = play_round(sim, scene)
    take_result(sim)
    d = sim.until("the level map again", lambda d: d["screen"] == "ChoiceGame" and d["game"]["touchEnabled"], 20)
    after = d["store"]
    key = RECORD_KEYS[scene]
    record = float(after.get(key, "nan"))
    good = record <= THREE_FLOWERS[scene] if scene in LESS_IS_BETTER else record >= THREE_FLOWERS[scene]
    check(good, "scene %d: record %s does not earn three flowers" % (scene, after.get(key)))
    check(after.get(key + "h") == 3, "scene %d: %s stored flowers" % (scene, after.get(key + "h")))
    check(int(after["myMoney"]) == int(before["myMoney"]) + 20, "scene %d: coins %s -> %s, not +20" % (
        scene, before["myMoney"], after["myMoney"]))
    check(int(after["aixin"]) == int(before.get("aixin", START_HEARTS)) - 1,
          "scene %d: hearts %s -> %s" % (scene, before.get("aixin", START_HEARTS), after["aixin"]))
    if index + 1 < len(LEVELS):
        check(after.get("guanqian%d" % (index + 1)) is True, "level %d not unlocked" % (index + 2))
    check(flowers_of(after) == 3 * (index + 1), "flowers %d after %d levels" % (flowers_of(after), index + 1))
    report.append("level %d (scene %d, %s): record %s, 3 flowers, coins %s, hearts %s" % (
        index + 1, scene, result["round"]["game"] if result["round"] else "?", after[key], after["myMoney"],
        after["aixin"]))


def walk(sim, report):
    d = sim.until("the title page", lambda d: d["screen"] == "TitlePage", 20)
    sim.wait(2)
    sim.send("tap-sprite TP_cguan.png")
    sim.until("the level map", lambda d: d["screen"] == "ChoiceGame", 10)
    sim.until("the first-visit gift", lambda d: visible_items(d, "nl_btnrU.png"), 5)
    sim.wait(1.5)
    sim.tap_item("nl_btnrU.png")
    d = sim.until("the map taking touches", lambda d: d["game"]["touchEnabled"] and
                  not visible_items(d, "nl_btnrU.png"), 10)
    check(d["store"].get("myMoney") == 20 and d["store"].get("firstLI") is True, "the first-visit gift")
    report.append("first-visit gift: 20 coins")

    for index, scene in enumerate(LEVELS):
        play_level(sim, index, scene, report)
    d = sim.dump()
    check(flowers_of(d["store"]) == 24, "24 flowers after the map")
    coins = 20 + 20 * len(LEVELS) - HEART_PRICE * report.exchanges
    check(int(d["store"]["myMoney"]) == coins, "%s coins after the map, not %d" % (d["store"]["myMoney"], coins))
    check(all(d["store"].get("guanqian%d" % i) is True for i in range(1, len(LEVELS))), "every level unlocked")
    report.append("the map done: 24 flowers, %d coins, %s hearts" % (coins, d["store"]["aixin"]))
    # Back to the title page, which sees the 24 flowers and unlocks time mode.
    sim.tap_item("chg_back.png")
    d = sim.until("the title page", lambda d: d["screen"] == "TitlePage", 10, step=1)
    check(d["store"].get("SGMODE") is True, "time mode unlocked by the 24 flowers")
    sim.until("the unlock played", lambda d: "TP_sguang.png" in d["sprites"] and
              "TP_lockbg.png" not in d["sprites"], 10)
    report.append("time mode unlocked on the title page")
    play_time_mode(sim, report)


def play_time_mode(sim, report):
    """The seeded chain of three games, each won, then the summary and back to the title page."""
    records = {k: v for k, v in sim.dump()["store"].items() if k in RECORD_KEYS.values() or
               k[:-1] in RECORD_KEYS.values()}
    sim.send("tap-sprite TP_sguang.png")
    points = 0
    for place in range(3):
        d = sim.until("game %d of the chain" % (place + 1), lambda d: d["round"] is not None and
                      d["round"]["state"] == "props" and d["global"]["SGGQNow"] == place, 20)
        scene = d["global"]["GuanQia"]
        check(d["global"]["SGMode"] is True, "time mode's game %d runs outside time mode" % (place + 1))
        result = play_round(sim, scene, time_mode=True)
        g = result["global"]
        check(g["GameHua"] >= 1, "time mode's game %d (scene %d) lost" % (place + 1, scene))
        check(g["SGScro"] > points and g["SGGQNow"] == place + 1, "time mode's game %d booked %s points" % (
            place + 1, g["SGScro"] - points))
        points = g["SGScro"]
        report.append("time mode game %d: scene %d (%s), won with %s flowers, %d points so far" % (
            place + 1, scene, RECORD_KEYS[scene], g["GameHua"], points))
    d = sim.until("the summary or the title page", lambda d: d["screen"] == "TitlePage" or
                  (d["game"] is not None and "total" in d["game"] and visible_items(d, "tm_Back.png")), 30)
    if d["screen"] == "TitlePage":
        raise Missing("time mode's summary: this build has none (the chain went back to the title page "
                      "with %d points)" % points)
    check(d["game"]["total"] == points, "the summary's total %s, the chain booked %d" % (d["game"]["total"], points))
    report.append("time mode summary: %d points, %s %%, %s stars, reward %s" % (
        points, d["game"]["percent"], d["game"]["stars"], d["game"]["reward"]))
    sim.tap_item("tm_Back.png")
    d = sim.until("the title page", lambda d: d["screen"] == "TitlePage", 10)
    now = {k: v for k, v in d["store"].items() if k in records}
    check(now == records, "time mode changed the level records: %s -> %s" % (records, now))


def only(sim, scene):
    d = sim.until("the props screen", lambda d: d["round"] is not None, 10)
    result = play_round(sim, scene)
    take_result(sim)
    d = sim.until("the level map", lambda d: d["screen"] == "ChoiceGame", 20)
    key = RECORD_KEYS[scene]
    print("scene %d: record %s, flowers %s, coins %s" % (scene, d["store"].get(key), d["store"].get(key + "h"),
                                                       d["store"].get("myMoney")))
    check(d["store"].get(key + "h") == 3, "scene %d won %s flowers" % (scene, d["store"].get(key + "h")))
    check(d["store"].get("myMoney") == 20, "scene %d paid %s coins for three flowers" % (
        scene, d["store"].get("myMoney")))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sim", required=True)
    ap.add_argument("--seed", type=int, default=17)
    ap.add_argument("--allow-partial", action="store_true")
    ap.add_argument("--only", type=int)
    args = ap.parse_args()
    data = tempfile.mkdtemp(prefix="afterbell-walk-")
    log = open(data + "/runner.log", "w")
    sim = Sim(args.sim, data, args.seed, stderr=log, extra=["--scene", str(args.only)] if args.only else [])
    status = 0
    report = Report()
    try:
        if args.only:
            only(sim, args.only)
        else:
            walk(sim, report)
            print("walkthrough: complete")
    except Missing as m:
        print("walkthrough: PARTIAL - stopped at %s" % m)
        status = 0 if args.allow_partial else 1
    except (SimError, WalkFailure) as e:
        print("walkthrough: FAILED: %s" % e)
        print("the last commands (seed %d):" % args.seed)
        for line in sim.history[-40:]:
            print("  " + line)
        status = 1
    finally:
        if sim.last is not None:
            print("stored state: " + json.dumps(sim.last["store"], ensure_ascii=False, sort_keys=True))
        rc = sim.close()
        if rc != 0:
            print("walkthrough: FAILED: the runner exited with status %d (its log: %s/runner.log)" % (rc, data))
            status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
