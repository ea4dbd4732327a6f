/*
 * Feeds hand-made SDL events to the input translator and checks what a layer in the running scene
 * receives. Each test passes its events through feed(), runs a frame with step() and then reads
 * the touches and keys the layer has recorded, in order. Background and foreground changes are
 * counted through the translator's two callbacks, which have already run when handle() returns.
 * The return value of handle() tells whether the main loop should go on.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "EngineWorld.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "sdl/SdlInput.h"

namespace {
// Records every touch and key the game would see.
class Recorder : public engine::Layer {
  public:
    // Plain values copied during the callback, so the checks made after the frame do not depend on
    // the engine's touch objects.
    struct Seen {
        engine::TouchPhase phase;
        int id;
        engine::Vec2 at;
    };
    std::vector<Seen> touches;
    std::vector<engine::Key> keys;
    static Recorder* create() {
        auto* r = engine::createDefault<Recorder>();
        r->setTouchEnabled(true);
        r->setKeypadEnabled(true);
        return r;
    }
    void ccTouchesBegan(const engine::TouchSet& t, engine::TouchEvent*) override {
        note(engine::TouchPhase::Began, t);
    }
    void ccTouchesMoved(const engine::TouchSet& t, engine::TouchEvent*) override {
        note(engine::TouchPhase::Moved, t);
    }
    void ccTouchesEnded(const engine::TouchSet& t, engine::TouchEvent*) override {
        note(engine::TouchPhase::Ended, t);
    }
    void ccTouchesCancelled(const engine::TouchSet& t, engine::TouchEvent*) override {
        note(engine::TouchPhase::Cancelled, t);
    }
    void keyBackClicked() override { keys.push_back(engine::Key::Back); }
    void keyMenuClicked() override { keys.push_back(engine::Key::Menu); }

  private:
    // The phase is given by the callback that was called, not read from the touch, so a touch
    // delivered to the wrong callback shows up as a wrong phase.
    void note(engine::TouchPhase p, const engine::TouchSet& t) {
        for (engine::Touch* touch : t) touches.push_back({p, touch->getID(), touch->getLocation()});
    }
};

// A real mouse has 0 as its device here; SDL_TOUCH_MOUSEID marks the mouse events SDL makes up
// from a finger.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event mouseMotion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// SDL gives finger positions as fractions of the window, from 0 to 1 and with y downwards, unlike
// the mouse's pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
SDL_Event key(SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.repeat = repeat;
    return e;
}
// For a size change the two data fields carry the new width and height; the other events used here
// leave them at 0.
SDL_Event windowEvent(Uint8 what, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
}

class SdlInputTest : public testing_support::EngineWorld {
  protected:
    engine::SdlInput input;
    Recorder* rec = nullptr;
    int backgrounds = 0, foregrounds = 0;
    void SetUp() override {
        EngineWorld::SetUp();
        engine::Scene* scene = engine::Scene::create();
        rec = Recorder::create();
        scene->addChild(rec);
        run(scene);
        input.onEnterBackground = [this] { ++backgrounds; };
        input.onEnterForeground = [this] { ++foregrounds; };
    }
    // Also asserts that the event does not end the loop, so closing events have to go to
    // input.handle() directly.
    void feed(const SDL_Event& e) { EXPECT_TRUE(input.handle(e)); }
};
}  // namespace

TEST_F(SdlInputTest, TheMouseIsTouchZeroInWindowPixels) {
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 60));
    feed(mouseMotion(110, 70));
    feed(mouseButton(SDL_MOUSEBUTTONUP, 120, 80));
    feed(mouseMotion(130, 90));  // no button held: not a touch
    step();
    // Four events give three touches: the last motion comes after the release and is dropped.
    ASSERT_EQ(rec->touches.size(), 3u);
    EXPECT_EQ(rec->touches[0].phase, engine::TouchPhase::Began);
    EXPECT_EQ(rec->touches[0].id, 0);
    // The design is 960 high and its y runs upwards: 960 - 60 = 900.
    EXPECT_EQ(rec->touches[0].at, engine::Vec2(100, 900));  // y flipped into design units
    EXPECT_EQ(rec->touches[1].phase, engine::TouchPhase::Moved);
    EXPECT_EQ(rec->touches[2].phase, engine::TouchPhase::Ended);
    EXPECT_EQ(rec->touches[2].at, engine::Vec2(120, 880));
}

TEST_F(SdlInputTest, FingersGetTheirOwnIdsApartFromTheMouseAndSyntheticMouseEventsAreIgnored) {
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10));
    feed(finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f));
    feed(finger(SDL_FINGERDOWN, 42, 0.75f, 0.5f));
    // The finger already produces a touch of its own, so counting its mirror too would report one
    // press twice. Seven events are fed and six touches expected.
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID));  // SDL's mirror of a finger
    feed(finger(SDL_FINGERMOTION, 42, 0.75f, 0.25f));
    feed(finger(SDL_FINGERUP, 9001, 0.25f, 0.5f));
    feed(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));  // takes the freed id
    step();
    ASSERT_EQ(rec->touches.size(), 6u);
    EXPECT_EQ(rec->touches[0].id, 0);
    EXPECT_EQ(rec->touches[1].id, engine::SdlInput::kFirstFingerId);
    // 0.25 * 640 = 160 and 0.5 * 960 = 480.
    EXPECT_EQ(rec->touches[1].at, engine::Vec2(160, 480));
    EXPECT_EQ(rec->touches[2].id, engine::SdlInput::kFirstFingerId + 1);
    EXPECT_EQ(rec->touches[3].phase, engine::TouchPhase::Moved);
    // 0.75 * 640 = 480, and y is flipped: (1 - 0.25) * 960 = 720.
    EXPECT_EQ(rec->touches[3].at, engine::Vec2(480, 720));
    EXPECT_EQ(rec->touches[4].phase, engine::TouchPhase::Ended);
    EXPECT_EQ(rec->touches[4].id, engine::SdlInput::kFirstFingerId);
    EXPECT_EQ(rec->touches[5].phase, engine::TouchPhase::Began);
    // SDL's finger ids can be any number, such as 9001, so they are mapped to small ones. Finger 7
    // gets the lowest free id, the one finger 9001 gave up, while finger 42 keeps its own.
    EXPECT_EQ(rec->touches[5].id, engine::SdlInput::kFirstFingerId);
    EXPECT_EQ(input.activeFingers(), 2u);
}

TEST_F(SdlInputTest, EscapeAndBackspaceAreBackAndF1IsMenu) {
    feed(key(SDLK_ESCAPE));
    feed(key(SDLK_BACKSPACE));
    feed(key(SDLK_BACKSPACE, true));  // auto-repeat is not a second press
    feed(key(SDLK_F1));
    feed(key(SDLK_a));
    step();
    // Of the five key events, the repeat and the letter leave no trace.
    EXPECT_EQ(rec->keys, (std::vector<engine::Key>{engine::Key::Back, engine::Key::Back, engine::Key::Menu}));
}

TEST_F(SdlInputTest, MinimisingOrLosingFocusGoesToTheBackgroundOnceAndCancelsHeldTouches) {
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    feed(finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f));
    feed(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    feed(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    // Losing the focus and being minimised often come together, so the second must not count
    // again. The same holds for the way back, where restoring and regaining the focus make one
    // return.
    EXPECT_EQ(backgrounds, 1);
    EXPECT_TRUE(input.isInBackground());
    feed(windowEvent(SDL_WINDOWEVENT_RESTORED));
    feed(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    EXPECT_EQ(foregrounds, 1);
    feed(mouseButton(SDL_MOUSEBUTTONUP, 100, 100));  // its touch was already cancelled
    step();
    // Two began and two cancelled. The late mouse release adds no Ended, since no press is held
    // any more.
    ASSERT_EQ(rec->touches.size(), 4u);
    EXPECT_EQ(rec->touches[2].phase, engine::TouchPhase::Cancelled);
    EXPECT_EQ(rec->touches[2].at, engine::Vec2(100, 860));  // where the mouse last was
    EXPECT_EQ(rec->touches[3].phase, engine::TouchPhase::Cancelled);
    EXPECT_EQ(input.activeFingers(), 0u);
}

TEST_F(SdlInputTest, ResizingRelaysTheNewSizeAndClosingEndsTheLoop) {
    feed(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 320, 480));
    EXPECT_EQ(director().getWindowSize(), engine::Size(320, 480));
    // 320 window pixels for 640 design units.
    EXPECT_FLOAT_EQ(director().getScaleX(), 0.5f);
    // False asks the loop to stop; closing the window and SDL's quit event both do so.
    EXPECT_FALSE(input.handle(windowEvent(SDL_WINDOWEVENT_CLOSE)));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(input.handle(quit));
}
