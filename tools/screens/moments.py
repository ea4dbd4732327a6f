"""What the sheet shows: every screen of the scene registry, reached as a player reaches it, and a short
list of moments for the dialogs, which no registry names. Each moment runs in its own runner at each window
size and takes its shots through ctx.shot(name, title, dialog), where `dialog` is the class of the dialog
in front (None: the running screen, as the dump names it). A shot lists the visible buttons and texts whose
centre lies outside the visible part of the screen, except those named in `outside_ok` (pictures placed
outside by design) and, with labels=False, every text (the level map's pages scroll: the records of its
other pages lie outside, clipped).

A game (a screen whose dump has a round) is played by the road every game shares: the props screen, the
ready button, a few seconds of play, the pause overlay, then left alone until its result screen. A game
that lands in the registry is on the sheet without a line here."""

from simdriver import Sim

POLL = 0.25  # seconds between looks at the screen while waiting for something


class Moment:
    def __init__(self, key, title, run, scene=None, seed=1):
        self.key, self.title, self.run, self.scene, self.seed = key, title, run, scene, seed


class NotReached(Exception):
    """The moment's road did not lead where it should (a screen changed, or a game plays differently)."""


def round_state(dump):
    return dump["round"]["state"] if dump.get("round") else None


def until(s, holds, seconds, what):
    """Looks at the screen every POLL seconds until holds(dump); raises NotReached after `seconds`."""
    for _ in range(int(seconds / POLL) + 1):
        d = s.dump()
        if holds(d):
            return d
        s.wait(POLL)
    raise NotReached("%s not reached within %g s" % (what, seconds))


def item(picture):
    return lambda d: Sim.has_item(d, picture)


# -- the registry's screens -------------------------------------------------------------------------

def play_game(ctx):
    """The road every game shares, with a shot at each stop."""
    s = ctx.s
    until(s, lambda d: round_state(d) == "props" and Sim.has_item(d, "pw_btnX.png"), 10,
          "the props screen's close button")
    s.wait(0.4)  # the close button grows in
    ctx.shot("props", "the props screen", "PropsWait")
    s.tap_item("pw_btnX.png")
    until(s, item("readyBtn.png"), 15, "the ready button")
    s.wait(0.5)
    ctx.shot("ready", "the ready screen", None)
    s.tap_item("readyBtn.png")
    until(s, lambda d: round_state(d) == "playing", 10, "play")
    s.wait(3)
    ctx.shot("playing", "three seconds into play, nothing tapped", None)
    d = s.dump()
    if Sim.has_item(d, "zt_btnpause.png") and round_state(d) == "playing":
        s.tap_item("zt_btnpause.png")
        until(s, item("zt_btnshop.png"), 3, "the pause overlay's continue button")
        s.wait(0.5)
        ctx.shot("paused", "the pause overlay", "PauseLayer")
        s.tap_item("zt_btnshop.png")
    try:
        until(s, item("sl_btnX.png"), 90, "the result screen")
    except NotReached:
        # A game may wait for its player for ever (a tutorial waiting for its first tap): that is
        # shown, not failed.
        ctx.shot("result", "left alone for 90 s more, the game has not ended", None)
        return
    ctx.shot("result", "the game left alone to its end: the result", "ScoreLayer")


# Parts of the title page that lie outside the screen by design: the menu's buttons folded under the menu
# button in the corner (folded out, they fan from that corner), and the two big buttons that move aside
# while the menu is folded out.
FOLDED = ("TP_btnAbout.png", "TP_btnMusOn.png", "TP_btnMusOff.png")
FANNED = ("TP_btnU.png",)


def title_page(ctx):
    ctx.s.wait(2)
    ctx.shot("screen", "the title page", None, outside_ok=FOLDED)
    ctx.s.tap_item("TP_btnmenu.png")
    ctx.s.wait(0.6)
    ctx.shot("fanned", "its menu folded out", None, outside_ok=FOLDED + FANNED)


def level_map(ctx):
    # Reached from the title page as a player does, with the first-visit gift already taken.
    s = ctx.s
    s.store("firstLI", True)
    s.wait(2)
    s.tap_sprite("TP_cguan.png")
    until(s, lambda d: d["screen"] == "ChoiceGame" and (d.get("game") or {}).get("touchEnabled"), 10,
          "the level map taking touches")
    s.wait(0.5)
    ctx.shot("screen", "the level map", None, labels=False)


def other_screen(ctx):
    ctx.s.wait(3)
    ctx.shot("screen", "three seconds after it was opened", None)


# Screens whose road a player takes differently from "open it and look"; every other registered screen
# takes other_screen, or play_game when it turns out to be a game.
SCREEN_ROADS = {"TitlePage": title_page, "ChoiceGame": level_map}


def screen_moment(number, name):
    def run(ctx):
        if name in SCREEN_ROADS:
            # These screens are opened from the title page (scene 99) or directly, as their road says.
            return SCREEN_ROADS[name](ctx)
        ctx.s.wait(0.5)
        if ctx.s.dump().get("round"):
            return play_game(ctx)
        return other_screen(ctx)

    scene = 99 if name == "ChoiceGame" else number
    return Moment("%d-%s" % (number, name), "%s (scene %d)" % (name, number), run, scene=scene)


# -- the dialogs and the launch ------------------------------------------------------------------------

def launch(ctx):
    ctx.s.wait(0.8)
    ctx.shot("logo", "the logo", None)
    ctx.s.wait(2.2)
    ctx.shot("loading", "the loading screen", None)


def title_info(ctx):
    ctx.s.wait(2)
    ctx.s.tap_sprite("TP_lockbg.png")
    ctx.s.wait(0.8)
    ctx.shot("info", "the locked time mode's info panel", "TitleInfoDialog", outside_ok=FOLDED)


def title_about(ctx):
    ctx.s.wait(2)
    ctx.s.tap_item("TP_btnmenu.png")
    ctx.s.wait(0.6)
    # The folded-out about button is turned: the middle of its box lies under the menu button, so the tap
    # aims at its free end, as a finger would: 74 units right of the menu button's middle on a 640-wide
    # screen, scaled with the menu button.
    menu = next(i for i in ctx.s.dump()["items"] if i["picture"] == "TP_btnmenu.png")
    k = menu["w"] / 100.0
    ctx.s.tap(menu["x"] + 74 * k, menu["y"] - 1 * k)
    until(ctx.s, lambda d: "TP_aboutbg.png" in d["sprites"], 2, "the about page")
    ctx.s.wait(0.8)
    ctx.shot("about", "the about page", "TitleAboutDialog", outside_ok=FOLDED + FANNED)


def map_welcome(ctx):
    until(ctx.s, item("nl_btnrU.png"), 6, "the welcome notice's button")
    ctx.shot("welcome", "the first visit's gift notice", "NoteLayer", labels=False)


def map_setup(s, coins=120, hearts=2):
    s.store("firstLI", True)
    s.store("myMoney", coins)
    s.store("aixin", hearts)
    s.wait(2)
    s.tap_sprite("TP_cguan.png")
    until(s, lambda d: d["screen"] == "ChoiceGame" and (d.get("game") or {}).get("touchEnabled"), 10,
          "the level map taking touches")


def map_exchange(ctx):
    map_setup(ctx.s)
    ctx.s.tap_item("chg_aixinBtnUp.png")
    ctx.s.wait(1.2)
    ctx.shot("exchange", "the coin exchange for hearts", "NoteLayer", labels=False)


def map_clock(ctx):
    # The clock's three dialogs: a gift ready, the wait for the next, and the next after it.
    s = ctx.s
    map_setup(s)
    for n, (title, before) in enumerate([("the clock's gift", 0), ("the clock counting down", 0.7),
                                         ("the clock's gift again, five minutes on", 300)], 1):
        if before:
            s.wait(before)
        s.tap_item("clock_gift.png")
        s.wait(0.8)
        ctx.shot("clock%d" % n, title, "ChoiceClockDialog", labels=False)
        s.tap_item("TP_btnU.png")
    s.wait(1)


def map_unlock(ctx):
    # A level just earned: the map plays its unlock once.
    s = ctx.s
    for key, value in (("guanqian1", True), ("guanqian2", True), ("guozi", "37"), ("guozih", 2),
                       ("chg_teach", 2)):
        s.store(key, value)
    s.set("GQSXNUM", 3)
    s.store("firstLI", True)
    s.wait(2)
    s.tap_sprite("TP_cguan.png")
    s.wait(3.9)
    ctx.shot("unlock", "a level unlocking", None, settle=False, labels=False)


def page_turning_won(ctx):
    # Page turning is won by turning to the page on the blackboard and finishing there.
    s = ctx.s
    until(s, item("pw_btnX.png"), 10, "the props screen")
    s.wait(0.4)
    s.tap_item("pw_btnX.png")
    until(s, item("readyBtn.png"), 15, "the ready button")
    s.tap_item("readyBtn.png")
    d = until(s, lambda d: round_state(d) == "playing" and Sim.has_item(d, "ob_btnFanU.png"), 10, "play")
    for _ in range(d["game"]["targetPage"]):
        s.tap_item("ob_btnFanU.png")
    until(s, item("ob_btnFinU.png"), 5, "the finish button")
    s.tap_item("ob_btnFinU.png")
    until(s, item("sl_btnX.png"), 20, "the result screen")
    s.wait(3)
    ctx.shot("won", "a win: the result", "ScoreLayer")
    s.tap_item("sl_btnX.png")
    until(s, item("sl_btnrU.png"), 5, "the result's second page")
    ctx.shot("page2", "the result's second page", "ScoreLayer")
    s.store("aixin", 0)
    s.tap_sprite("replay.png")
    until(s, item("nl_btnX.png"), 5, "the out-of-hearts notice")
    s.wait(0.5)
    ctx.shot("no_hearts", "a replay without hearts: the exchange over the result", "NoteLayer")


def time_mode_summary(points):
    """The chain's third game (page turning, finished at once) ends time mode with `points` booked by the
    two games before it: the summary rates them and pays its reward."""
    def run(ctx):
        s = ctx.s
        s.set("SGMode", "true")
        s.set("SGGQNow", 2)
        s.set("SGScro", points)
        until(s, item("pw_btnX.png"), 10, "the props screen")
        s.wait(0.4)
        s.tap_item("pw_btnX.png")
        until(s, item("readyBtn.png"), 15, "the ready button")
        s.tap_item("readyBtn.png")
        until(s, lambda d: round_state(d) == "playing" and Sim.has_item(d, "ob_btnFinU.png"), 10, "play")
        s.tap_item("ob_btnFinU.png")
        until(s, item("tm_Back.png"), 30, "the summary's back button")
        s.wait(1)
        ctx.shot("summary", "the summary of a chain with %d points, its reward paid" % points, "TimeMode")
    return run


DIALOGS = [
    Moment("launch", "from the logo to the loading screen", launch),
    Moment("title-info", "the title page's info panel", title_info, scene=99),
    Moment("title-about", "the title page's about page", title_about, scene=99),
    Moment("map-welcome", "the level map's first visit", map_welcome, scene=100),
    Moment("map-unlock", "the level map unlocking a level", map_unlock, scene=99),
    Moment("map-exchange", "the level map's coin exchange", map_exchange, scene=99),
    Moment("map-clock", "the level map's clock", map_clock, scene=99),
    Moment("result-win", "page turning won", page_turning_won, scene=102, seed=3),
    Moment("time-mode-2", "time mode's summary: two stars", time_mode_summary(70), scene=102, seed=3),
    Moment("time-mode-5", "time mode's summary: five stars", time_mode_summary(300), scene=102, seed=3),
]


def all_moments(registry):
    """registry: [(number, name)] as the runner lists it. Dialog moments whose scene is not registered yet
    are left out, and said so."""
    numbers = {n for n, _ in registry}
    moments = [DIALOGS[0]]
    moments += [screen_moment(n, name) for n, name in registry]
    skipped = []
    for m in DIALOGS[1:]:
        (moments if m.scene in numbers else skipped).append(m)
    return moments, skipped
