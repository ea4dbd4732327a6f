// Launch: the logo fades in, then the loading screen on its way to the title page; background and
// foreground pause and resume the sound as the music switch allows.
#include <gtest/gtest.h>

#include "AppDelegate.h"
#include "GameWorld.h"
#include "LoadLayer.h"
#include "LogoScene.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Transition.h"

namespace {

// GoogleTest builds a new fixture object per test, so each test has its own AppDelegate and must
// launch it itself.
class LaunchTest : public testing_support::GameWorld {
  protected:
    engine::Node* logo() { return picture("mingtai_logo.png"); }
    AppDelegate app;
};

TEST_F(LaunchTest, TheLogoFadesInThenTheLoadingScreenTakesOverAfterOnePointSixSeconds) {
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    EXPECT_DOUBLE_EQ(director().getAnimationInterval(), 1.0 / 60);
    step();  // the first scene is put on screen in the first frame
    ASSERT_NE(screen<LogoScene>(), nullptr);
    // The countdown runs and the trusted enter time is stored.
    ASSERT_NE(GlobalSchedule::m_pSchedule, nullptr);
    // Only one frame has run, so no whole second has come off the 300 yet.
    EXPECT_EQ(GlobalSchedule::m_pSchedule->getLeftTime(), 300);
    EXPECT_FALSE(engine::SettingsStore::get().getStringForKey(TimeData::kEnterKey).empty());

    // The step above already used one frame, so this ends at 0.05 s and the next wait at 0.15 s,
    // on either side of the 0.1 s mark.
    wait(0.05 - 1.0 / 60);
    EXPECT_EQ(logo(), nullptr) << "the logo shows after 0.1 s";
    wait(0.1);
    engine::Node* shown = logo();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->getPosition(), engine::Vec2(320, 480));
    EXPECT_LT(shown->getOpacity(), 255);
    wait(0.5);
    EXPECT_EQ(shown->getOpacity(), 255);

    // The waits so far add up to 0.05 + 0.1 + 0.5 = 0.65 s. This one stops a frame short of 1.6 s
    // and the next ends a frame past it, which pins the switch to that moment.
    wait(1.6 - 0.65 - 1.0 / 60);
    EXPECT_FALSE(director().isInTransition());
    EXPECT_EQ(Global::toIns()->getNextScene(), 99);
    wait(2.0 / 60);
    ASSERT_TRUE(director().isInTransition());
    // During the fade the transition itself is the running scene, so the loading screen has to be
    // looked up through getInScene.
    auto* fade = dynamic_cast<engine::TransitionFade*>(director().getRunningScene());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.0f);
    EXPECT_NE(screen<LoadLayer>(fade->getInScene()), nullptr);
    EXPECT_EQ(Global::toIns()->getNextScene(), 99);

    // Outlasts the 1 s fade by three frames, so the logo scene is released and its log line can be
    // counted.
    wait(1.05);
    EXPECT_FALSE(director().isInTransition());
    LoadLayer* loading = screen<LoadLayer>();
    ASSERT_NE(loading, nullptr);
    EXPECT_NE(picture(LoadLayer::cardPicture(loading->getCard()), loading), nullptr);
    EXPECT_EQ(countLogged("释放Logo"), 1);
}

TEST_F(LaunchTest, BackgroundAndForegroundPauseAndResumeTheSoundAsTheMusicSwitchAllows) {
    struct Case {
        bool musicOn;
        std::vector<std::string> onReturn;
    } cases[] = {
        {true, {"resumeMusic", "resumeAllEffects"}},
        {false, {"resumeAllEffects"}},
    };
    ASSERT_TRUE(app.applicationDidFinishLaunching());
    engine::Audio::get().playMusic("TP_bg.mp3");
    // The music-on case comes first and ends with the music playing again, so the second pass has
    // running music to pause.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.musicOn ? "music on" : "music off");
        Global::toIns()->setMusicOn(c.musicOn);
        // Drains what playMusic or the previous pass recorded, so the lists below hold only this
        // pass's calls.
        audio().takeRecords();
        clearLogs();

        app.applicationDidEnterBackground();
        EXPECT_FALSE(director().isAnimating());
        std::vector<std::string> ops;
        for (const engine::AudioRecord& r : audio().takeRecords()) ops.push_back(r.op);
        EXPECT_EQ(ops, (std::vector<std::string>{"pauseMusic", "pauseAllEffects"}));
        EXPECT_EQ(countLogged("------------------------------进入后台"), 1);
        EXPECT_FALSE(engine::SettingsStore::get().getStringForKey(TimeData::kExitKey).empty());

        app.applicationWillEnterForeground();
        EXPECT_TRUE(director().isAnimating());
        ops.clear();
        for (const engine::AudioRecord& r : audio().takeRecords()) ops.push_back(r.op);
        EXPECT_EQ(ops, c.onReturn);
        EXPECT_EQ(engine::Audio::get().isMusicPaused(), !c.musicOn);
        EXPECT_EQ(countLogged("------------------------------进入前台"), 1);
    }
}

}  // namespace
