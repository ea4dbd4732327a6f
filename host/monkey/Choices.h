#pragma once
// What the monkey does next: one action of a careless player on whatever is on screen (a tap on a
// button, a picture or anywhere, a quick repeat, a swipe, a long press, two or three fingers, the device
// keys, time away in the background, the host's pause call, a clock change, a restart of the app), as
// runner script lines. It knows no screen: it reads the buttons and pictures of the running scene, so a
// screen added later is played without a change here.
#include <string>
#include <vector>

#include "Dice.h"
#include "engine/Geometry.h"
#include "engine/RecordingRenderer.h"

namespace sim {
class SceneContents;
}

namespace monkey {

// The running scene as the monkey sees it before it acts.
struct ScreenView {
    struct Item {
        std::string tap;  // the line that taps it: "tap-item PICTURE N", or "tap X Y" without a picture
        engine::Vec2 centre;
        bool enabled = false;
    };
    std::vector<Item> items;             // visible menu items, in drawing order
    std::vector<engine::Vec2> pictures;  // centres of the visible pictures
    engine::Rect visible;                // the part of the design screen the window shows
    bool transition = false;             // a transition runs: no items, touches are dropped
};

// Reads the running scene into view (contents and renderer are kept by the caller for their capacity).
void look(ScreenView& view, sim::SceneContents& contents, engine::RecordingRenderer& renderer);

class Choices {
  public:
    // screens: the numbers of the scene registry, where a restart may open the app (as a link into a screen
    // does); a game not yet reachable through the screens before it is played that way too.
    Choices(uint64_t seed, std::vector<int> screens) : dice_(seed), screens_(std::move(screens)) {}

    // The lines of one action on the screen seen, then a pause at a player's pace.
    void next(const ScreenView& view, std::vector<std::string>& lines);
    // The app asked the host to end it. Mostly the system ends the process and the player opens the app
    // again later; sometimes the player answers the host's question with "stay".
    void appEnded(std::vector<std::string>& lines);

  private:
    engine::Vec2 anywhere(const ScreenView& view);
    // A point a player would aim at: a button, a picture or anywhere.
    engine::Vec2 aim(const ScreenView& view);
    engine::Vec2 inside(const ScreenView& view, engine::Vec2 p) const;
    void tapItem(const ScreenView& view, bool enabledOnly, std::vector<std::string>& lines);
    void repeatTap(const ScreenView& view, std::vector<std::string>& lines);
    void swipe(const ScreenView& view, std::vector<std::string>& lines);
    void longPress(const ScreenView& view, std::vector<std::string>& lines);
    void fingers(const ScreenView& view, int count, std::vector<std::string>& lines);
    void timeAway(std::vector<std::string>& lines);
    void restart(std::vector<std::string>& lines);
    void relaunch(std::vector<std::string>& lines);
    void pace(std::vector<std::string>& lines);

    Dice dice_;
    std::vector<int> screens_;
};

}  // namespace monkey
