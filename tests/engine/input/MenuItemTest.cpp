// What picture items and toggles show in each state, read from a recording renderer.
#include <gtest/gtest.h>

#include <cmath>

#include "EngineWorld.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/RecordingRenderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"

namespace {
using engine::RecordingRenderer;
using engine::SpriteMenuItem;
using engine::ToggleMenuItem;
using engine::TouchPhase;
using engine::Vec2;
using Names = std::vector<std::string>;

engine::Sprite* picture(const std::string& name, int w = 100, int h = 50) {
    // The texture's name is what the recording renderer reports for the sprite, so the tests tell
    // pictures apart by it.
    return engine::Sprite::createWithTexture(engine::Texture::createWithSize(w, h, name));
}

class MenuItemTest : public testing_support::EngineWorld {
  protected:
    void SetUp() override {
        EngineWorld::SetUp();
        scene = engine::Scene::create();
        menu = engine::Menu::create();
        scene->addChild(menu);
        run(scene);
        director().setRenderer(&rec);
    }
    Names drawn() {
        // A frame is run first, so the names show the state after the latest changes. They come in
        // drawing order, which the caption checks depend on.
        step();
        return rec.spriteNames();
    }
    // Runs a frame and returns the first command with that name. The result refers into the
    // recorder, so read it before another frame is drawn.
    const RecordingRenderer::Command& drawnCommand(const std::string& name) {
        step();
        for (auto& c : rec.commands())
            if (c.name == name) return c;
        // Static, so the returned reference stays valid after a miss; the failure is recorded and
        // the test runs on with an empty command.
        static RecordingRenderer::Command none{};
        ADD_FAILURE() << name << " was not drawn";
        return none;
    }
    // The drawn quad's centre in design space.
    static Vec2 centreOf(const RecordingRenderer::Command& c) {
        // The quad starts at the origin of its own space, so half its size is its centre: a 100 x
        // 50 picture gives (50, 25), which the world transform then maps to the screen.
        return c.world.apply(Vec2(c.size.width * 0.5f, c.size.height * 0.5f));
    }
    engine::Scene* scene = nullptr;
    engine::Menu* menu = nullptr;
    RecordingRenderer rec;
};

TEST_F(MenuItemTest, APictureItemShowsThePictureOfItsState) {
    struct Case {
        const char* story;
        bool withSelected, withDisabled, select, disable;
        const char* shown;
    };
    // Disabled wins over pressed, and a state without a picture of its own falls back to the
    // normal one.
    const Case cases[] = {
        {"normal", true, true, false, false, "n.png"},
        {"pressed", true, true, true, false, "s.png"},
        {"disabled", true, true, false, true, "d.png"},
        {"disabled while pressed", true, true, true, true, "d.png"},
        {"pressed without a pressed picture", false, false, true, false, "n.png"},
        {"disabled without a disabled picture", false, false, false, true, "n.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.story);
        auto* item = SpriteMenuItem::create(picture("n.png"), c.withSelected ? picture("s.png") : nullptr,
                                            c.withDisabled ? picture("d.png") : nullptr, {});
        item->setPosition(320, 480);
        menu->addChild(item);
        // The state is set directly, without a touch, so the table depends on the item alone and
        // not on the menu's tracking.
        if (c.select) item->selected();
        if (c.disable) item->setEnabled(false);
        EXPECT_EQ(drawn(), Names{c.shown});
        // The comparison covers the whole frame, so an item left behind would add its picture to
        // the next case.
        item->removeFromParent();
    }
}

TEST_F(MenuItemTest, WithoutAPressedPictureTheNormalOneGrowsAboutTheItemsCentreWhilePressed) {
    engine::Sprite* normal = picture("btn.png", 100, 50);
    normal->setScale(2);  // the picture's own scale is part of the item's size and is kept
    auto* item = SpriteMenuItem::create(normal, nullptr);
    item->setPosition(320, 480);
    menu->addChild(item);
    // The 100 x 50 picture at scale 2 gives an item of 200 x 100.
    EXPECT_EQ(item->getContentSize(), engine::Size(200, 100));

    item->selected();
    const auto& pressed = drawnCommand("btn.png");
    // The pressed factor multiplies the picture's own scale of 2 instead of replacing it.
    EXPECT_FLOAT_EQ(pressed.world.a, 2 * SpriteMenuItem::kSelectedScale);
    // An unmoved centre shows that the growth is even on both sides; growth from a corner would
    // shift it.
    EXPECT_FLOAT_EQ(centreOf(pressed).x, 320);
    EXPECT_FLOAT_EQ(centreOf(pressed).y, 480);

    item->unselected();
    // Letting go has to bring back 2, the picture's own scale, not 1.
    EXPECT_FLOAT_EQ(drawnCommand("btn.png").world.a, 2);
}

TEST_F(MenuItemTest, PicturesOfOtherSizesAreCentredAndCaptionsStayOnTop) {
    auto* item = SpriteMenuItem::create(picture("up.png", 120, 60), picture("down.png", 130, 70));
    item->setPosition(320, 480);
    item->addChild(picture("caption.png", 40, 20));
    menu->addChild(item);
    // The normal picture sets the item's size, even though the pressed one is larger at 130 x 70.
    EXPECT_EQ(item->getContentSize(), engine::Size(120, 60));
    EXPECT_EQ(drawn(), (Names{"up.png", "caption.png"}));
    item->selected();
    EXPECT_EQ(drawn(), (Names{"down.png", "caption.png"}));
    // The item spans x from 260 to 380. A 130 wide picture aligned to its left edge would have its
    // centre at 325, so 320 proves it is centred.
    EXPECT_FLOAT_EQ(centreOf(drawnCommand("down.png")).x, 320);
    // Replacing a picture later keeps it under the caption.
    item->setSelectedImage(picture("down2.png"));
    // The new picture arrives after the caption, so order of arrival alone would draw it on top.
    EXPECT_EQ(drawn(), (Names{"down2.png", "caption.png"}));
}

TEST_F(MenuItemTest, OpacityAndColourOfAnItemReachEveryPicture) {
    auto* item = SpriteMenuItem::create(picture("n.png"), picture("s.png"));
    item->setPosition(320, 480);
    menu->addChild(item);
    item->setOpacity(0);
    item->setColor(engine::Color3{10, 20, 30});
    // An item at opacity 0 is still drawn, with alpha 0, and its colour channels are not scaled by
    // the opacity.
    EXPECT_EQ(drawnCommand("n.png").color, (engine::Color4{10, 20, 30, 0}));
    // The pressed picture was not showing when the colour was set, so this checks that hidden
    // pictures receive it too.
    item->selected();
    EXPECT_EQ(drawnCommand("s.png").color, (engine::Color4{10, 20, 30, 0}));
}

TEST_F(MenuItemTest, APictureItemNeedsANormalPicture) {
    // Creation reports the missing picture with a null result and a log line, so callers can test
    // the pointer.
    EXPECT_EQ(SpriteMenuItem::create(nullptr, picture("s.png")), nullptr);
    EXPECT_TRUE(logged("no normal picture"));
}

struct Listener {
    std::vector<std::size_t> indices;
    ToggleMenuItem* toggle = nullptr;
    void onToggle(engine::Ref* sender) {
        EXPECT_EQ(sender, toggle);
        // The index is read inside the call-back, so the list holds what the toggle reported at
        // that moment, not its state afterwards.
        indices.push_back(toggle->getSelectedIndex());
    }
};

TEST_F(MenuItemTest, AToggleAdvancesOnEachTapAndItsCallbackSeesTheNewState) {
    Listener listener;
    auto* toggle = ToggleMenuItem::create({SpriteMenuItem::create(picture("on.png"), nullptr),
                                           SpriteMenuItem::create(picture("off.png"), nullptr),
                                           SpriteMenuItem::create(picture("mute.png"), nullptr)},
                                          engine::bindCallback(&listener, &Listener::onToggle));
    // The call-back is bound before the toggle exists, so the pointer is filled in here. It must
    // be set before the first tap, since onToggle dereferences it.
    listener.toggle = toggle;
    toggle->setPosition(320, 480);
    menu->addChild(toggle);
    EXPECT_EQ(drawn(), Names{"on.png"});
    for (int i = 0; i < 4; ++i) tap(320, 480);
    // The toggle starts at 0 and moves on before calling back; with three sub-items the third tap
    // wraps to 0 and the fourth gives 1.
    EXPECT_EQ(listener.indices, (std::vector<std::size_t>{1, 2, 0, 1}));
    EXPECT_EQ(drawn(), Names{"off.png"});

    toggle->setSelectedIndex(0);  // set back without a call-back
    // An index out of range is logged and ignored, so the selection stays at 0.
    toggle->setSelectedIndex(7);
    EXPECT_TRUE(logged("index 7 past 3 sub-items"));
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(drawn(), Names{"on.png"});

    toggle->setEnabled(false);
    tap(320, 480);
    // Still the four entries from the taps: neither setSelectedIndex nor the tap on the disabled
    // toggle called back.
    EXPECT_EQ(listener.indices.size(), 4u);
    // Sub-item 2 is not the one showing, so disabling the toggle reaches its hidden sub-items as
    // well.
    EXPECT_FALSE(toggle->getSubItems()[2]->isEnabled());
}

TEST_F(MenuItemTest, APressedToggleShowsItsCurrentPicturePressed) {
    auto* toggle =
        ToggleMenuItem::create({SpriteMenuItem::create(picture("on.png"), nullptr),
                                SpriteMenuItem::create(picture("off.png"), picture("offDown.png"))});
    toggle->setPosition(320, 480);
    menu->addChild(toggle);
    touch(TouchPhase::Began, 0, 320, 480);
    // No step() is needed after touch(), because drawnCommand runs the frame. This sub-item has no
    // pressed picture, so it grows from 1 to kSelectedScale.
    EXPECT_FLOAT_EQ(drawnCommand("on.png").world.a, SpriteMenuItem::kSelectedScale);
    touch(TouchPhase::Ended, 0, 320, 480);
    // The lift advances the toggle, and the newly shown sub-item appears unpressed at scale 1.
    EXPECT_FLOAT_EQ(drawnCommand("off.png").world.a, 1);
    touch(TouchPhase::Began, 0, 320, 480);
    // This sub-item has a pressed picture, so the picture is swapped and not merely enlarged.
    EXPECT_EQ(drawn(), Names{"offDown.png"});
}

}  // namespace
