// The window program's exit question, as a player meets it: the back key on the title page asks inside the
// game window, in Chinese and the game's font; the question is answered with its buttons only.
#include <gtest/gtest.h>

#include <memory>

#include "DesktopHost.h"
#include "ExitDialog.h"
#include "GameWorld.h"
#include "engine/Menu.h"
#include "engine/TextLabel.h"
#include "screens/TitlePage.h"

namespace {

class ExitQuestion : public testing_support::GameWorld {
  protected:
    void SetUp() override {
        GameWorld::SetUp();
        // As the window program installs it: the game's request to end the app opens the question.
        HostBridge::install(std::make_unique<DesktopHost>([this] { ExitDialog::ask([this] { ++quits; }); }));
        run(TitlePage::scene());
        wait(2.0);
    }

    void back() {
        director().queueKey(engine::Key::Back);
        step();
    }
    // Every exit question in the running scene.
    int questionsShown() {
        int n = 0;
        for (engine::Node* child : director().getRunningScene()->getChildren())
            n += dynamic_cast<ExitDialog*>(child) != nullptr;
        return n;
    }

    int quits = 0;
};

TEST_F(ExitQuestion, TheBackKeyAsksInsideTheWindowInChineseAndAgainOnlyOnceAnswered) {
    back();
    ExitDialog* question = ExitDialog::current();
    ASSERT_NE(question, nullptr);
    EXPECT_EQ(question->getParent(), director().getRunningScene());
    EXPECT_NE(label<engine::TextLabel>("确定要退出游戏吗？", question), nullptr);
    EXPECT_NE(label<engine::TextLabel>("退出", question->confirmButton()), nullptr);
    EXPECT_NE(label<engine::TextLabel>("取消", question->cancelButton()), nullptr);

    // Escape pressed again and again while it is up: still the one question, and nothing ends.
    back();
    back();
    director().queueKey(engine::Key::Menu);
    step();
    wait(1.0);
    EXPECT_EQ(questionsShown(), 1);
    EXPECT_EQ(quits, 0);
    EXPECT_NE(screen<TitlePage>(), nullptr);
}

TEST_F(ExitQuestion, CancelTakesTheQuestionAwayAndTheNextBackAsksAgain) {
    back();
    wait(1.0);  // the panel has slid in
    ASSERT_NE(ExitDialog::current(), nullptr);
    tapNode(ExitDialog::current()->cancelButton());
    wait(1.0);
    EXPECT_EQ(ExitDialog::current(), nullptr);
    EXPECT_EQ(questionsShown(), 0);
    EXPECT_EQ(quits, 0);

    back();
    EXPECT_EQ(questionsShown(), 1);
}

TEST_F(ExitQuestion, ConfirmEndsTheGameOnceAndTouchesBelowTheQuestionReachNothing) {
    back();
    wait(1.0);
    ExitDialog* question = ExitDialog::current();
    ASSERT_NE(question, nullptr);
    // The title page's buttons lie under the dimming: a tap on the challenge button does nothing.
    engine::Node* challenge = holder<engine::SpriteMenuItem>("TP_cguan.png");
    ASSERT_NE(challenge, nullptr);
    tapNode(challenge);
    wait(0.5);
    EXPECT_NE(screen<TitlePage>(), nullptr);
    EXPECT_EQ(ExitDialog::current(), question);

    tapNode(question->confirmButton());
    tapNode(question->confirmButton());
    EXPECT_EQ(quits, 1);
}

TEST_F(ExitQuestion, DuringATransitionTheRequestIsDroppedAndSaidSo) {
    // The challenge button leaves for the loading screen under a fade.
    tapNode(holder<engine::SpriteMenuItem>("TP_cguan.png"));
    ASSERT_TRUE(stepUntil([&] { return director().getRunningScene()->isTransition(); }, 240));
    EXPECT_FALSE(ExitDialog::ask([this] { ++quits; }));
    EXPECT_TRUE(logged("ExitDialog: no settled scene"));
    EXPECT_EQ(ExitDialog::current(), nullptr);
}

}  // namespace
