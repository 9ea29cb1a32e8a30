// The phone's more-info panel: its four values, kept live; its real-time slides out from under
// the side bar and back; and a close button that waits for a running slide.
#include <gtest/gtest.h>

#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RichTextLabel.h"
#include "Global/GameVars.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Dialog/MoreInfoPopup.h"
#include "UI/Game/InGameSideBarUI.h"
#include "UI/Game/InRunNoticesTestSupport.h"
#include "Util/NumberFormat.h"

using NoticeTest::RealSeconds;

namespace {
// Runs the panel inside a match that reports Android for the whole suite: the name is set once
// before the first test and reset after the last. Each test opens the panel through Open(), which
// ties its Closed signal to a counter, then advances the match by steps or real seconds and reads
// labels, position and state. The counter shows when the close is announced, while a weak
// reference shows when the panel is freed, which is checked one step later.
struct MoreInfoPopupTest : ::testing::Test {
    static void SetUpTestSuite() { Engine::OSTestAccess::SetName("Android"); }
    static void TearDownTestSuite() {
        Engine::OSTestAccess::Reset();
        Engine::ControllerGlyphs::Get().Reset();
    }
    MatchHarness match;
    InGameSideBarUI* bar = nullptr;
    int closed = 0;
    void SetUp() override {
        match.StartQuietField(); // no director
        bar = match.Scene()->side_bar;
        ASSERT_NE(bar, nullptr);
    }
    // Puts back the speed that the slide test raises to 3.0, also when an ASSERT ended that test
    // early.
    void TearDown() override { match.SetSpeed(1.0); }
    MoreInfoPopup* Open() {
        MoreInfoPopup* popup = MoreInfoPopup::Show();
        // The count lives in the fixture, so it can still be read after the popup is freed.
        if (popup) popup->Closed.Connect([this] { ++closed; });
        return popup;
    }
};
} // namespace

TEST_F(MoreInfoPopupTest, ShowsTheFourValuesAndKeepsThemLive) {
    GameVars::CreaturesKilled = 4821;
    GameVars::SetScore(LargeNumber::from_int(98765));
    MoreInfoPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Kills->GetText(), "4,821");
    EXPECT_EQ(popup->Score->GetText(), NumberFormat::FormatLargeNumber(LargeNumber::from_int(98765)));
    EXPECT_EQ(popup->NumCarriages->GetText(), InGameSideBarUI::GetCarriageNumText());
    EXPECT_EQ(popup->EnemyBonus->GetText(), "0.0%") << "no director: 0 percent with one decimal";
    GameVars::CreaturesKilled = 5000;
    // 0.6 s is longer than the half-second refresh period, so a refresh falls inside the wait
    // wherever the period began.
    RealSeconds(match, 0.6);
    EXPECT_EQ(popup->Kills->GetText(), "5,000") << "refreshed twice a second";
}

TEST_F(MoreInfoPopupTest, SlidesOutFromUnderTheSideBarInRealTimeAndTheCloseButtonWaitsForTheSlide) {
    match.SetSpeed(3.0);
    MoreInfoPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    Engine::WeakRef<MoreInfoPopup> ref(popup);
    EXPECT_EQ(popup->GetPosition(), bar->GetPosition()) << "it starts under the bar";
    EXPECT_EQ(popup->StartPosition, bar->GetPosition());
    EXPECT_EQ(popup->GetZIndex(), bar->GetZIndex() - 1);
    match.Step();
    EXPECT_TRUE(popup->IsSliding());
    RealSeconds(match, 0.1);
    popup->OnCloseButtonPressed();
    EXPECT_FALSE(popup->IsClosing()) << "ignored while it slides";
    RealSeconds(match, 0.25);
    EXPECT_FALSE(popup->IsSliding()) << "0.33 s of real time at 3x";
    // Fully out, the panel's right edge stands Gap to the left of the bar's left edge.
    EXPECT_FLOAT_EQ(popup->GetPosition().x + popup->GetSize().x + MoreInfoPopup::Gap, bar->GetPosition().x);

    EXPECT_TRUE(NoticeTest::Tap(match, NoticeTest::Centre(popup->CloseButton)));
    EXPECT_TRUE(popup->IsSliding());
    // On game time 0.3 s at 3x would count as 0.9 s and the slide would be over. Closed has to
    // fall between 0.3 s and 0.4 s of real time.
    RealSeconds(match, 0.3);
    EXPECT_EQ(closed, 0) << "Closed comes when the slide is over";
    RealSeconds(match, 0.1);
    EXPECT_EQ(closed, 1);
    match.Step();
    EXPECT_EQ(ref.Get(), nullptr);
}

TEST_F(MoreInfoPopupTest, CloseFreesItAtOnceEvenMidSlide) {
    MoreInfoPopup* popup = Open();
    ASSERT_NE(popup, nullptr);
    Engine::WeakRef<MoreInfoPopup> ref(popup);
    RealSeconds(match, 0.1);
    popup->Close();
    EXPECT_EQ(closed, 1);
    // The second call comes before the step, because the step frees the popup and would leave this
    // pointer dangling.
    popup->Close();
    EXPECT_EQ(closed, 1) << "once";
    match.Step();
    EXPECT_EQ(ref.Get(), nullptr);
}
