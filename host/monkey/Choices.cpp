#include "Choices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "SceneContents.h"
#include "engine/Director.h"
#include "engine/Scene.h"

namespace monkey {
namespace {

// How often each action comes, out of the sum. Taps on buttons lead the way through the screens; the rest
// is what players and phones also do to them.
enum class Act {
    Button,     // an enabled, visible menu item
    AnyItem,    // any visible item, disabled or covered ones too
    Picture,    // the centre of a visible picture (game pieces are pictures, not buttons)
    Anywhere,   // a point of the visible screen
    RepeatTap,  // the same point two to four times in quick succession
    Swipe,
    LongPress,
    TwoFingers,
    ThreeFingers,
    Back,
    Menu,
    TimeAway,   // background, time passes, foreground (or the app is ended while away)
    HostPause,  // the host activity's pause call alone
    Idle,       // the player looks on for a while
    Clock,      // the player sets the device's clock
    Restart,    // the app is ended and opened again
};

struct Weight {
    Act act;
    int weight;
};

constexpr Weight kWeights[] = {
    {Act::Button, 340},      {Act::AnyItem, 30}, {Act::Picture, 140},  {Act::Anywhere, 110},
    {Act::RepeatTap, 40},    {Act::Swipe, 80},   {Act::LongPress, 25}, {Act::TwoFingers, 35},
    {Act::ThreeFingers, 20}, {Act::Back, 30},    {Act::Menu, 8},       {Act::TimeAway, 30},
    {Act::HostPause, 6},     {Act::Idle, 25},    {Act::Clock, 3},      {Act::Restart, 10},
};

// A picture name that reads as one word of a script line; anything else is tapped by its point.
bool plainWord(const std::string& name) {
    if (name.empty()) return false;
    for (unsigned char c : name)
        if (c <= ' ' || c == '#' || c == '"' || c >= 0x7f) return false;
    return true;
}

std::string format(const char* pattern, double a, double b) {
    char line[96];
    std::snprintf(line, sizeof line, pattern, a, b);
    return line;
}

std::string tapAt(engine::Vec2 p) {
    return format("tap %.1f %.1f", p.x, p.y);
}

std::string touch(const char* phase, int id, engine::Vec2 p) {
    char line[96];
    std::snprintf(line, sizeof line, "touch %s %d %.1f %.1f", phase, id, double(p.x), double(p.y));
    return line;
}

std::string frames(int n) {
    return "frames " + std::to_string(n);
}

}  // namespace

void look(ScreenView& view, sim::SceneContents& contents, engine::RecordingRenderer& renderer) {
    engine::Director& d = engine::Director::get();
    view.items.clear();
    view.pictures.clear();
    const engine::Vec2 origin = d.getVisibleOrigin();
    const engine::Size size = d.getVisibleSize();
    view.visible = engine::Rect(origin.x, origin.y, size.width, size.height);
    engine::Scene* running = d.getRunningScene();
    view.transition = running && running->isTransition();
    if (!running || view.transition) return;

    contents.collect(running);
    // tap-item counts the visible items showing a picture in drawing order: the same count names each one.
    std::map<std::string, int> seen;
    for (const sim::ItemInfo& item : contents.items()) {
        if (!item.visible) continue;
        ScreenView::Item v;
        v.centre = engine::Vec2(item.box.midX(), item.box.midY());
        v.enabled = item.enabled;
        if (item.picture && plainWord(*item.picture))
            v.tap = "tap-item " + *item.picture + " " + std::to_string(++seen[*item.picture]);
        else
            v.tap = tapAt(v.centre);
        view.items.push_back(std::move(v));
    }
    renderer.clear();
    d.drawScene(renderer);
    for (const auto& c : renderer.commands()) {
        if (c.kind != engine::RecordingRenderer::Command::DrawSprite || c.name.empty()) continue;
        view.pictures.push_back(c.world.apply(engine::Vec2(c.size.width * 0.5f, c.size.height * 0.5f)));
    }
}

engine::Vec2 Choices::inside(const ScreenView& view, engine::Vec2 p) const {
    const engine::Rect& r = view.visible;
    return engine::Vec2(std::clamp(p.x, r.origin.x, r.origin.x + r.size.width),
                        std::clamp(p.y, r.origin.y, r.origin.y + r.size.height));
}

engine::Vec2 Choices::anywhere(const ScreenView& view) {
    const engine::Rect& r = view.visible;
    return engine::Vec2(float(dice_.range(r.origin.x, r.origin.x + r.size.width)),
                        float(dice_.range(r.origin.y, r.origin.y + r.size.height)));
}

engine::Vec2 Choices::aim(const ScreenView& view) {
    const uint64_t pick = dice_.below(3);
    if (pick == 0 && !view.items.empty()) return view.items[dice_.below(view.items.size())].centre;
    if (pick == 1 && !view.pictures.empty()) {
        // A finger is never quite on the middle.
        engine::Vec2 c = view.pictures[dice_.below(view.pictures.size())];
        return inside(view,
                      engine::Vec2(c.x + float(dice_.range(-12, 12)), c.y + float(dice_.range(-12, 12))));
    }
    return anywhere(view);
}

void Choices::tapItem(const ScreenView& view, bool enabledOnly, std::vector<std::string>& lines) {
    std::size_t count = 0;
    for (const auto& item : view.items) count += !enabledOnly || item.enabled;
    if (count == 0) {
        lines.push_back(tapAt(aim(view)));
        return;
    }
    std::size_t n = dice_.below(count);
    for (const auto& item : view.items) {
        if (enabledOnly && !item.enabled) continue;
        if (n-- == 0) {
            lines.push_back(item.tap);
            return;
        }
    }
}

void Choices::repeatTap(const ScreenView& view, std::vector<std::string>& lines) {
    const std::string tap = tapAt(aim(view));
    const int times = dice_.between(2, 4);
    for (int i = 0; i < times; ++i) {
        lines.push_back(tap);
        if (i + 1 < times && dice_.chance(0.6)) lines.push_back(frames(dice_.between(1, 8)));
    }
}

void Choices::swipe(const ScreenView& view, std::vector<std::string>& lines) {
    engine::Vec2 from = aim(view);
    const double length = dice_.range(40, 600);
    const double angle = dice_.range(0, 6.283185307179586);
    engine::Vec2 to = inside(view, engine::Vec2(from.x + float(length * std::cos(angle)),
                                                from.y + float(length * std::sin(angle))));
    const int id = int(dice_.below(3));
    const int steps = dice_.between(2, 12);
    lines.push_back(touch("down", id, from));
    lines.push_back(frames(1));
    for (int i = 1; i <= steps; ++i) {
        const float t = float(i) / float(steps);
        lines.push_back(
            touch("move", id, engine::Vec2(from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t)));
        lines.push_back(frames(dice_.between(1, 3)));
    }
    lines.push_back(touch("up", id, to));
    lines.push_back(frames(1));
}

void Choices::longPress(const ScreenView& view, std::vector<std::string>& lines) {
    engine::Vec2 at = aim(view);
    lines.push_back(touch("down", 0, at));
    lines.push_back(frames(dice_.between(30, 150)));
    if (dice_.chance(0.3)) {
        at = inside(view, engine::Vec2(at.x + float(dice_.range(-8, 8)), at.y + float(dice_.range(-8, 8))));
        lines.push_back(touch("move", 0, at));
        lines.push_back(frames(dice_.between(1, 30)));
    }
    lines.push_back(touch("up", 0, at));
    lines.push_back(frames(1));
}

void Choices::fingers(const ScreenView& view, int count, std::vector<std::string>& lines) {
    struct Finger {
        int id;
        engine::Vec2 at, step;
    };
    std::vector<Finger> down;
    const int firstId = int(dice_.below(4));
    const bool together = dice_.chance(0.5);
    for (int i = 0; i < count; ++i) {
        Finger f{firstId + i, aim(view),
                 engine::Vec2(float(dice_.range(-30, 30)), float(dice_.range(-30, 30)))};
        lines.push_back(touch("down", f.id, f.at));
        if (!together) lines.push_back(frames(dice_.between(1, 6)));
        down.push_back(f);
    }
    lines.push_back(frames(1));
    const int moves = dice_.between(0, 8);
    for (int m = 0; m < moves; ++m) {
        for (Finger& f : down) {
            f.at = inside(view, engine::Vec2(f.at.x + f.step.x, f.at.y + f.step.y));
            lines.push_back(touch("move", f.id, f.at));
        }
        lines.push_back(frames(dice_.between(1, 3)));
    }
    // Fingers leave in any order, some in the same frame.
    while (!down.empty()) {
        std::size_t k = dice_.below(down.size());
        lines.push_back(touch("up", down[k].id, down[k].at));
        down.erase(down.begin() + std::ptrdiff_t(k));
        if (down.empty() || dice_.chance(0.5)) lines.push_back(frames(dice_.between(1, 4)));
    }
}

void Choices::timeAway(std::vector<std::string>& lines) {
    lines.push_back("background");
    // The host's pause call comes with most trips to the background on the device.
    if (dice_.chance(0.6)) lines.push_back("host-pause");
    const uint64_t kind = dice_.below(10);
    if (kind < 4) {
        // A short look at another app: frames go on on the device's clocks, the game stands still.
        lines.push_back(frames(dice_.between(6, 600)));
    } else if (kind < 7) {
        lines.push_back("boot " + std::to_string(dice_.between(10, 900)));
    } else if (kind < 9) {
        lines.push_back("boot " + std::to_string(dice_.between(900, 8 * 3600)));
    } else {
        // The system ended the app while it was away; the player opens it again.
        lines.push_back("boot " + std::to_string(dice_.between(5, 3 * 3600)));
        relaunch(lines);
        return;
    }
    lines.push_back("foreground");
}

void Choices::restart(std::vector<std::string>& lines) {
    const uint64_t kind = dice_.below(10);
    if (kind < 4) {
        lines.push_back("boot " + std::to_string(dice_.between(1, 4 * 3600)));
    } else if (kind < 6) {
        lines.push_back("reboot");
    }
    relaunch(lines);
}

void Choices::relaunch(std::vector<std::string>& lines) {
    // Half the launches open a screen of the registry directly, so the screens deep in the game are played
    // as often as the first ones.
    if (!screens_.empty() && dice_.chance(0.5))
        lines.push_back("restart " + std::to_string(screens_[dice_.below(screens_.size())]));
    else
        lines.push_back("restart");
}

void Choices::appEnded(std::vector<std::string>& lines) {
    if (dice_.chance(0.2)) return;
    lines.push_back("boot " + std::to_string(dice_.between(1, 1800)));
    relaunch(lines);
    pace(lines);
}

void Choices::pace(std::vector<std::string>& lines) {
    const uint64_t kind = dice_.below(20);
    if (kind == 0) return;
    lines.push_back(frames(kind < 15 ? dice_.between(2, 90) : dice_.between(90, 300)));
}

void Choices::next(const ScreenView& view, std::vector<std::string>& lines) {
    int total = 0;
    for (const Weight& w : kWeights) total += w.weight;
    int roll = int(dice_.below(uint64_t(total)));
    Act act = Act::Anywhere;
    for (const Weight& w : kWeights) {
        if (roll < w.weight) {
            act = w.act;
            break;
        }
        roll -= w.weight;
    }
    switch (act) {
        case Act::Button:
            tapItem(view, true, lines);
            break;
        case Act::AnyItem:
            tapItem(view, false, lines);
            break;
        case Act::Picture:
            if (view.pictures.empty()) {
                lines.push_back(tapAt(anywhere(view)));
            } else {
                engine::Vec2 c = view.pictures[dice_.below(view.pictures.size())];
                lines.push_back(tapAt(inside(view, c)));
            }
            break;
        case Act::Anywhere:
            lines.push_back(tapAt(anywhere(view)));
            break;
        case Act::RepeatTap:
            repeatTap(view, lines);
            break;
        case Act::Swipe:
            swipe(view, lines);
            break;
        case Act::LongPress:
            longPress(view, lines);
            break;
        case Act::TwoFingers:
            fingers(view, 2, lines);
            break;
        case Act::ThreeFingers:
            fingers(view, 3, lines);
            break;
        case Act::Back:
            lines.push_back("key back");
            if (dice_.chance(0.2)) lines.push_back("key back");
            break;
        case Act::Menu:
            lines.push_back("key menu");
            break;
        case Act::TimeAway:
            timeAway(lines);
            break;
        case Act::HostPause:
            lines.push_back("host-pause");
            break;
        case Act::Idle:
            lines.push_back("wait " + std::to_string(dice_.between(5, 90)));
            return;
        case Act::Clock: {
            const int seconds = dice_.between(60, 3 * 86400);
            lines.push_back("wall " + std::to_string(dice_.chance(0.5) ? -seconds : seconds));
            break;
        }
        case Act::Restart:
            restart(lines);
            break;
    }
    pace(lines);
}

}  // namespace monkey
