// The table of routable screens.
#include <gtest/gtest.h>

#include <set>

#include "EngineWorld.h"
#include "SceneRegistry.h"
#include "UnbuildableScreen.h"
#include "engine/Scene.h"

namespace {
using frametest::UnbuildableScreen;

// Returns a scene with no tag of its own, while otherProbeScene() sets tag 7. The shadowing test
// reads the tag to tell from the built scene which of the two factories ran.
engine::Scene* probeScene() {
    return engine::Scene::create();
}
engine::Scene* otherProbeScene() {
    engine::Scene* s = engine::Scene::create();
    s->setTag(7);
    return s;
}
// A factory that is registered but yields null, so that create() fails although find() has an
// entry for the number.
engine::Scene* brokenScene() {
    return nullptr;
}

class SceneRegistryTest : public testing_support::EngineWorld {};

// Every built-in screen; the games fill their numbers as they are written, so no number is free for a probe.
TEST_F(SceneRegistryTest, EveryScreenHasARoutableNumberOnceAndBuildsItsScene) {
    std::set<int> seen;
    for (const SceneEntry& e : SceneRegistry::entries()) {
        SCOPED_TRACE(e.name);
        EXPECT_GE(e.number, 99);
        EXPECT_LE(e.number, 108);
        EXPECT_TRUE(seen.insert(e.number).second) << "scene " << e.number << " listed twice";
        // An ASSERT, since the next line calls through this pointer; a null one ends the test and
        // leaves the later entries unchecked.
        ASSERT_NE(e.create, nullptr);
        engine::RefPtr<engine::Scene> scene(e.create());
        EXPECT_NE(scene.get(), nullptr);
    }
    // Only 99 must be listed; gaps between 100 and 108 pass.
    EXPECT_TRUE(seen.count(99));
}

TEST_F(SceneRegistryTest, UnknownNumbersBuildNothingAndSayWhy) {
    // 98 and 109 lie just outside the range 99 to 108 that the entries are held to above.
    for (int number : {0, 98, 109, -1}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(SceneRegistry::find(number), nullptr);
        // Cleared on each pass, so that a message logged for an earlier number cannot satisfy the
        // check.
        clearLogs();
        EXPECT_EQ(SceneRegistry::create(number), nullptr);
        EXPECT_TRUE(logged("no screen for scene " + std::to_string(number)));
    }
    // Here the number is known and the factory fails, so the log has to name the entry.
    ScopedSceneEntry broken({104, "Broken", &brokenScene});
    clearLogs();
    EXPECT_EQ(SceneRegistry::create(104), nullptr);
    EXPECT_TRUE(logged("Broken"));
}

TEST_F(SceneRegistryTest, AScreenWhoseLayerCannotBeBuiltGivesNoSceneAndTheRegistrySaysSo) {
    EXPECT_EQ(UnbuildableScreen::create(), nullptr);
    ScopedSceneEntry unbuildable({103, "UnbuildableScreen", &UnbuildableScreen::scene});
    clearLogs();
    // Not an empty scene that would pass for the screen.
    EXPECT_EQ(SceneRegistry::create(103), nullptr);
    EXPECT_TRUE(logged("UnbuildableScreen (scene 103) could not be built"));
}

TEST_F(SceneRegistryTest, AnAddedScreenShadowsTheNumberWhileItLivesAndLeavesNoTrace) {
    std::size_t before = SceneRegistry::entries().size();
    const SceneEntry* original = SceneRegistry::find(100);
    {
        ScopedSceneEntry first({100, "First", &probeScene});
        {
            ScopedSceneEntry second({100, "Second", &otherProbeScene});
            ASSERT_NE(SceneRegistry::find(100), nullptr);
            EXPECT_STREQ(SceneRegistry::find(100)->name, "Second");
            engine::RefPtr<engine::Scene> s(SceneRegistry::create(100));
            EXPECT_EQ(s->getTag(), 7);
        }
        EXPECT_STREQ(SceneRegistry::find(100)->name, "First");
    }
    EXPECT_EQ(SceneRegistry::entries().size(), before);
    // Compares only whether 100 has an entry, because it may have had none before; the size check
    // above catches a leftover entry.
    EXPECT_EQ(SceneRegistry::find(100) == nullptr, original == nullptr);
}

}  // namespace
