"""How a good player plays each game: a function of the latest dump that taps, then lets frames pass.

Each strategy is called once per poll while the round is playing; it may send taps and must let time
pass (the road polls again after it). It reads only what a person sees: the round frame's `dump.round`,
the game's own `dump.game` and the menu items' places.
"""
from sim import visible_items


def roll_call(sim, d, memo):
    """Tap the pupil the teacher called, as soon as the call is armed; past the three-flower mark, let a
    call go by, which ends the round."""
    g, r = d["game"], d["round"]
    if r["score"] + r["pending"] >= memo["goal"] + 10:
        sim.frames(10)  # enough: the next call unanswered ends the round
        return
    if g["armed"] and g["called"] >= 0 and memo.get("answered") != g["callsMade"]:
        for item in visible_items(d):
            if item["tag"] == g["called"] and item["enabled"]:
                sim.tap(item["x"], item["y"])
                memo["answered"] = g["callsMade"]
                break
    sim.frames(2)


def page_turning(sim, d, memo):
    """Turn as many pages as the blackboard asks for, one every other frame, then finish."""
    g = d["game"]
    if g["pagesTurned"] < g["targetPage"]:
        sim.tap_item("ob_btnFanU.png")
        sim.frames(1)
    elif not memo.get("finished"):
        sim.tap_item("ob_btnFinU.png")
        memo["finished"] = True
    else:
        sim.frames(6)


def haircut(sim, d, memo):
    """Keep the boy's head upright: push back whenever it leans more than half a step."""
    g = d["game"]
    angle, step = g["headAngle"], g["pushStep"]
    if abs(angle) > step / 2:
        # The left button turns the head to the left (negative angles), the right one back.
        sim.tap_item("HC_btnLeftU.png" if angle > 0 else "HC_btnRightU.png")
    else:
        sim.frames(1)


def _inside(box, x, y, margin=0.0):
    return abs(x - box["x"]) <= box["w"] / 2 + margin and abs(y - box["y"]) <= box["h"] / 2 + margin


def _safe_point(target, crocodiles):
    """A point well inside the creature's box and clear of every crocodile's (a finger catches all it
    covers), or None when there is none."""
    for fy in (0.0, 0.25, -0.25, 0.4, -0.4):
        for fx in (0.0, 0.25, -0.25, 0.4, -0.4):
            x, y = target["x"] + fx * target["w"], target["y"] + fy * target["h"]
            if not any(_inside(c, x, y, 12) for c in crocodiles):
                return x, y
    return None


def pond_fishing(sim, d, memo):
    """Catch every fish and LinDanDa that is out, never touching a crocodile; past the three-flower mark,
    stop and let five misses end the game."""
    r, g = d["round"], d["game"]
    if r["score"] + r["pending"] >= memo["goal"] + 20:
        sim.frames(10)
        return
    tapped = memo.setdefault("tapped", set())
    crocodiles = [c for c in g["creatures"] if c["kind"] == 1]
    for c in g["creatures"]:
        if c["kind"] != 1 and not c["caught"] and c["id"] not in tapped:
            point = _safe_point(c, crocodiles)
            if point is not None:
                sim.tap(*point)
                tapped.add(c["id"])
                return
    sim.frames(1)


def hopscotch(sim, d, memo):
    """Hop on the numbers in order, one a few frames; in a bonus lap, tap the note markers in order too.
    Past the three-flower mark, stand still: the lap's clock runs out and ends the round."""
    r, g = d["round"], d["game"]
    if r["score"] + r["pending"] >= memo["goal"] + 20 or g["tapsLocked"] and not g["bonusLap"]:
        sim.frames(3)
        return
    want = g["tapsThisLap"] + 1
    markers = g["bonusLap"]
    for item in visible_items(d):
        picture = item["picture"] or ""
        is_marker = picture.startswith("TF_blocknote")
        is_square = picture.startswith("TF_") and not is_marker and item["tag"] == want
        if item["enabled"] and item["tag"] == want and (is_marker if markers else is_square):
            sim.tap(item["x"], item["y"])
            sim.frames(3)
            return
    sim.frames(2)


def bubbles(sim, d, memo):
    """Pop every plain bubble and heart bubble, then catch the heart, never touching a bomb; past the
    three-flower mark, let five escape, which ends the round."""
    r, g = d["round"], d["game"]
    if r["score"] + r["pending"] >= memo["goal"] + 30:
        sim.frames(10)
        return
    tries = memo.setdefault("tries", {})
    bombs = [b for b in g["bubbles"] if b["kind"] == 2]
    for b in g["bubbles"]:
        if b["kind"] == 2:
            continue
        key = (b["id"], b["bubbleOn"])
        # A bubble moves on between the dump and the tap: aim again a few polls later if it is still there.
        if tries.get(key, -99) > memo.setdefault("poll", 0) - 4:
            continue
        clear = all((b["x"] - o["x"]) ** 2 + (b["y"] - o["y"]) ** 2 > (o["r"] + 12) ** 2 for o in bombs)
        if clear:
            tries[key] = memo["poll"]
            memo["poll"] += 1
            sim.tap(b["x"], b["y"])
            return
    memo["poll"] = memo.get("poll", 0) + 1
    sim.frames(1)


def counting(sim, d, memo):
    """When the stick's turn comes, say its number, or pass when the number is a multiple of N or ends in
    N; past the three-flower mark, let a turn's time run out, which ends the round."""
    r, g = d["round"], d["game"]
    if r["score"] + r["pending"] >= memo["goal"] + 10:
        sim.frames(10)
        return
    if not g["hold"] and memo.get("answered") != g["answers"]:
        k, n = g["count"], g["n"]
        sim.tap_item("gn_btntiaoU.png" if k % n == 0 or k % 10 == n else "gn_btnU.png")
        memo["answered"] = g["answers"]
        return
    sim.frames(2)


def fruit_picking(sim, d, memo):
    """Keep both boys between the dog and the wire: a climb tap for a boy in the lower part of his range
    whose lift stays clear of the top. Past the three-flower time, let go: the dog ends the round."""
    r, g = d["round"], d["game"]
    if r["seconds"] >= memo["goal"] + 3:
        sim.frames(10)
        return
    for n, side in ((1, "left"), (2, "right")):
        y, top, bottom = g[side + "Y"], g[side + "Top"], g[side + "Bottom"]
        climb = g[side + "Climb"]
        if not g[side + "Shocked"] and y < bottom + 0.45 * (top - bottom) and y + climb < top - 0.1 * (top - bottom):
            sim.tap_item("zf_btnU.png", n)
            return
    sim.frames(1)


# Scene number -> (strategy, three-flower result: the least points, or the most seconds for page turning)
STRATEGIES = {
    101: roll_call,
    102: page_turning,
    103: haircut,
    104: counting,
    105: hopscotch,
    106: fruit_picking,
    107: bubbles,
    108: pond_fishing,
}
