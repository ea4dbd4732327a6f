// A clipping view asks the renderer to clip its children to its rectangle in design space.
#include <gtest/gtest.h>

#include "EngineWorld.h"
#include "engine/ClipView.h"
#include "engine/RecordingRenderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {
using Command = engine::RecordingRenderer::Command;

// The name given to the texture is what the recorder reports for the sprite, so tests can
// recognise it in the command list.
engine::Sprite* picture(const std::string& name) {
    return engine::Sprite::createWithTexture(engine::Texture::createWithSize(40, 40, name));
}

class ClipViewTest : public testing_support::EngineWorld {
  protected:
    // The base set-up comes first because run() and director() rely on it. The recorder then takes
    // the place of the renderer, so later frames end up in rec.
    void SetUp() override {
        EngineWorld::SetUp();
        scene = engine::Scene::create();
        run(scene);
        director().setRenderer(&rec);
    }
    // The kinds and names of the recorded commands, in order: "[" push, "]" pop, names for sprites.
    std::vector<std::string> sequence() {
        // Draws a frame first, so the result reflects the tree as it is now. The recorder holds
        // just the latest frame, which lets a test call this again after a change.
        step();
        std::vector<std::string> out;
        for (auto& c : rec.commands()) {
            if (c.kind == Command::PushClip)
                out.push_back("[");
            else if (c.kind == Command::PopClip)
                out.push_back("]");
            else if (c.kind == Command::DrawSprite)
                out.push_back(c.name);
        }
        return out;
    }
    // Reads the frame already recorded, so sequence() or step() has to run first. Without a clip
    // it fails the test and returns an empty rectangle.
    engine::Rect firstClip() {
        for (auto& c : rec.commands())
            if (c.kind == Command::PushClip) return c.clip;
        ADD_FAILURE() << "no clip";
        return {};
    }
    engine::Scene* scene = nullptr;
    engine::RecordingRenderer rec;
};

TEST_F(ClipViewTest, ChildrenAreDrawnInsideTheViewsWorldRectangle) {
    auto* holder = engine::Node::create();
    holder->setPosition(100, 200);
    holder->setScale(2);
    scene->addChild(picture("before.png"));
    scene->addChild(holder);
    auto* strip = engine::Node::create();
    strip->addChild(picture("walker.png"));
    auto* view = engine::ClipView::create(engine::Size(50, 30), strip);
    view->setPosition(10, 20);
    holder->addChild(view);
    scene->addChild(picture("after.png"));
    EXPECT_EQ(view->getContent(), strip);
    EXPECT_EQ(sequence(), (std::vector<std::string>{"before.png", "[", "walker.png", "]", "after.png"}));
    // The holder's scale of 2 applies to the view's position and size: x = 100 + 2 * 10, y = 200 +
    // 2 * 20, width 2 * 50 and height 2 * 30.
    EXPECT_EQ(firstClip(), engine::Rect(120, 240, 100, 60));
}

TEST_F(ClipViewTest, NestedViewsClipInTurnAndAHiddenViewAsksForNothing) {
    auto* outer = engine::ClipView::create(engine::Size(300, 300));
    auto* inner = engine::ClipView::create(engine::Size(100, 100));
    inner->setPosition(50, 50);
    inner->addChild(picture("deep.png"));
    outer->addChild(inner);
    scene->addChild(outer);
    // Pushes and pops must pair up like brackets, the inner clip closing before the outer one.
    EXPECT_EQ(sequence(), (std::vector<std::string>{"[", "[", "deep.png", "]", "]"}));
    // Hiding the inner view must drop its push and pop along with its child, leaving the outer
    // pair balanced.
    inner->setVisible(false);
    EXPECT_EQ(sequence(), (std::vector<std::string>{"[", "]"}));
}

}  // namespace
