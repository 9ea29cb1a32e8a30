// The all-in dialog as the player sees it in a run once a preview has come in, in the game's
// window at the desktop size and at a phone's (the phone layout on): a cannon raised two
// levels, its odds, and a cost sum the run can pay. Compared with stored references inside
// the dialog's window, which lies wholly on the screen. Set CLATTERMOOR_UPDATE_REFERENCES=1
// to write the references again (only on purpose). And its help window, which the first
// opening for a profile shows over it.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Engine/Core/Random.h"
#include "Engine/OS/OSTestAccess.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/SeenFile.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/ScreenCase.h"
#include "UI/Dialog/AllInDialog.h"
#include "UI/Dialog/HowItWorksDialog.h"
#include "UI/Dialog/SelectCarriageDialog.h"

namespace {

const std::string ReferenceDir = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/Dialog/reference/";

class AllInDialogScreenshot : public ScreenCaseTest {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        if (!OpenCaseWindow()) GTEST_SKIP() << "no display to open a window on";
        ASSERT_NE(Boot(), nullptr);
        Frames(10);
    }
    void TearDown() override {
        Engine::OSTestAccess::Reset();
        ScreenHarness::TearDown();
    }
    // Frames until the dialog has its preview (at most 20 s of wall time).
    void AwaitPreview(AllInDialog* dialog) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (dialog->GetState() != AllInDialog::State::Previewed && std::chrono::steady_clock::now() < until) {
            Frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(dialog->GetState(), AllInDialog::State::Previewed);
    }
};

} // namespace

TEST_P(AllInDialogScreenshot, APreviewTwoLevelsUpMatchesTheReference) {
    Game::StartGame(false);
    Frames(5);
    GameScene* scene = GameScene::Instance();
    ASSERT_TRUE(scene && scene->GetTrain());
    Train* train = scene->GetTrain();
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(train->Insert(-1, TrainDb::CreateCarriage("cannon", 2), false, false));
    GameVars::FreeRolls = LargeNumber::from_int(3);
    GameVars::PityChance = 0.0;
    GameVars::GoldCount = LargeNumber::from_int(250'000'000);
    Global::Seen().SetAllInDialogSeen(true);
    Engine::RandomGenerator::Global().SetSeed(99);

    AllInDialog* dialog = AllInDialog::Show();
    ASSERT_NE(dialog, nullptr);
    Frames(2);
    SelectCarriageDialog::AnswerNextShowWith("cannon");
    dialog->_OnSelectedCarriagePressed();
    Frame();
    AwaitPreview(dialog);
    dialog->_OnUpgradePressed();
    AwaitPreview(dialog);
    Frames(20);
    ASSERT_EQ(dialog->GetTargetLevel(), 4);
    ASSERT_FALSE(dialog->GoButton->IsDisabled()) << "the run can pay it";

    const Engine::Control* window = dialog->GetNode<Engine::Control>("Center/Window");
    ASSERT_NE(window, nullptr);
    const Engine::Rect2 area = window->GetGlobalRect();
    EXPECT_GE(area.position.x, 0);
    EXPECT_GE(area.position.y, 0);
    EXPECT_LE(area.position.x + area.size.x, Engine::Gui::DesignSize.x);
    EXPECT_LE(area.position.y + area.size.y, Engine::Gui::DesignSize.y);
    const Engine::Image shot = Shot();
    ASSERT_FALSE(shot.IsEmpty());
    const std::string file = std::string("all_in_dialog-") + GetParam().name;
    ReferencePicture::ExpectMatchesInside(shot, ReferenceDir + file + ".png", {area}, file + "-actual.png");
    dialog->Close();
    Frame();
}

TEST_P(AllInDialogScreenshot, TheHelpOverTheDialogMatchesTheReference) {
    Game::StartGame(false);
    Frames(5);
    Global::Seen().SetAllInDialogSeen(false);
    AllInDialog* dialog = AllInDialog::Show();
    ASSERT_NE(dialog, nullptr);
    Frames(10);
    HowItWorksDialog* help = dialog->GetHelp();
    ASSERT_NE(help, nullptr) << "the first opening shows the help";
    const Engine::Control* window = help->GetNode<Engine::Control>("Center/Window");
    ASSERT_NE(window, nullptr);
    const Engine::Rect2 area = window->GetGlobalRect();
    EXPECT_GE(area.position.x, 0);
    EXPECT_GE(area.position.y, 0);
    EXPECT_LE(area.position.x + area.size.x, Engine::Gui::DesignSize.x);
    EXPECT_LE(area.position.y + area.size.y, Engine::Gui::DesignSize.y);
    const Engine::Image shot = Shot();
    ASSERT_FALSE(shot.IsEmpty());
    const std::string file = std::string("all_in_help-") + GetParam().name;
    ReferencePicture::ExpectMatchesInside(shot, ReferenceDir + file + ".png", {area}, file + "-actual.png");
    dialog->Close();
    Frame();
}

INSTANTIATE_TEST_SUITE_P(Windows, AllInDialogScreenshot, DesktopAndPhoneCases(), ScreenCaseName);
