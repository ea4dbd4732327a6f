// The sound operations against the recording device: what the player hears with each switch.
#include "GameWorld.h"

namespace gamestate {
namespace {

class Sound : public testing_support::GameWorld {
  protected:
    Global* g = Global::toIns();
};

using Rec = engine::AudioRecord;
using Recs = std::vector<engine::AudioRecord>;

TEST_F(Sound, MusicOffPlaysNothingThenOnStartsItAndAPlayingTrackIsKept) {
    g->setMusicOn(false);
    g->playMusic("TP_bgMusic.mp3");
    EXPECT_EQ(sounds(), Recs{});
    EXPECT_FALSE(engine::Audio::get().isMusicPlaying());

    g->setMusicOn(true);
    g->playMusic("TP_bgMusic.mp3");
    EXPECT_EQ(sounds(), (Recs{Rec{"playMusicLoop", "TP_bgMusic.mp3", 0}}));

    // A screen entered while the title music plays does not restart or change the track.
    g->playMusic("other.mp3");
    EXPECT_EQ(sounds(), Recs{});
    EXPECT_EQ(engine::Audio::get().currentMusic(), "TP_bgMusic.mp3");

    g->stopMusci();
    EXPECT_EQ(sounds(), (Recs{Rec{"stopMusic", "TP_bgMusic.mp3", 0}}));
    g->playMusic("other.mp3");
    EXPECT_EQ(sounds(), (Recs{Rec{"playMusicLoop", "other.mp3", 0}}));
}

TEST_F(Sound, StopMusicWorksWithTheSwitchOff) {
    g->playMusic("TP_bgMusic.mp3");
    g->setMusicOn(false);
    g->stopMusci();
    EXPECT_FALSE(engine::Audio::get().isMusicPlaying());
}

// The toggle on the title page and the pause screen: the switch is stored, off silences what plays (a
// game's own track too), on brings the menu music back.
TEST_F(Sound, TheMusicSwitchStoresTheChoiceAndStopsOrStartsTheMenuMusic) {
    g->playMusic("gameMusic.mp3");
    sounds();
    g->switchMusic(false);
    EXPECT_FALSE(g->getMusicOn());
    EXPECT_EQ(sounds(), (Recs{Rec{"stopMusic", "gameMusic.mp3", 0}}));
    g->playMusic("gameMusic.mp3");
    EXPECT_EQ(sounds(), Recs{});

    g->switchMusic(true);
    EXPECT_TRUE(g->getMusicOn());
    EXPECT_EQ(sounds(), (Recs{Rec{"playMusicLoop", "MusicBack2.mp3", 0}}));
}

TEST_F(Sound, EffectsOffReturnMinusOneAndSoundNothing) {
    g->setEffectOn(false);
    EXPECT_EQ(g->playEffect("btnEff.mp3"), -1);
    const int loop = g->playEffectLoop("sl_count.mp3");
    EXPECT_EQ(loop, -1);
    g->stopLoopEff(loop);
    EXPECT_EQ(sounds(), Recs{});
}

TEST_F(Sound, EffectsOnReturnTheEnginesIdsAndALoopStopsById) {
    const int once = g->playEffect("btnEff.mp3");
    const int loop = g->playEffectLoop("sl_count.mp3");
    EXPECT_GT(once, 0);
    EXPECT_GT(loop, once);
    g->stopLoopEff(loop);
    EXPECT_EQ(sounds(),
              (Recs{Rec{"playEffect", "btnEff.mp3", once}, Rec{"playEffectLoop", "sl_count.mp3", loop},
                    Rec{"stopEffect", "sl_count.mp3", loop}}));
    EXPECT_TRUE(engine::Audio::get().activeEffects().empty());
}

TEST_F(Sound, AMissingFileNameIsRefusedWithoutASound) {
    EXPECT_EQ(g->playEffect(nullptr), -1);
    EXPECT_EQ(g->playEffectLoop(""), -1);
    g->playMusic(nullptr);
    EXPECT_EQ(sounds(), Recs{});
}

}  // namespace
}  // namespace gamestate
