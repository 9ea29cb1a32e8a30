// The tutorial bubbles and their runner, and the more-info hint beside the side bar: what each
// hint shows, the one-at-a-time queue, real-time lengths, hover and clicks, and the pause hint's
// inputs for the device in use.
#include <gtest/gtest.h>

#include <numbers>
#include <string>

#include "Engine/Core/SceneTree.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/Input.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/ProgressBar.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/TextureRect.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/LogCapture.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Components/TutorialBubble.h"
#include "UI/Components/TutorialShowMoreInfo.h"
#include "UI/Dialog/MoreInfoPopup.h"
#include "UI/Game/InGameSideBarUI.h"
#include "UI/Game/InRunNoticesTestSupport.h"
#include "UI/Game/TutorialRunner.h"

using NoticeTest::RealSeconds;

namespace {
// Gives each test its own match, and puts back the state that lives outside it: the dialog flag,
// the glyph device and the connected pads. Tests that change these can therefore stop at a failed
// assertion without affecting the next one.
struct TutorialTest : ::testing::Test {
    MatchHarness match;
    // A desktop player on keys and mouse, whatever an earlier test in this process left.
    void SetUp() override { Engine::ControllerGlyphs::Get().Reset(); }
    void TearDown() override {
        Game::IsDialogOpen = false;
        match.SetSpeed(1.0);
        Engine::ControllerGlyphs::Get().Reset();
        // Pads belong to the shared Input object, so one connected by a test that stopped early
        // would otherwise still be there for the next.
        for (int pad : Engine::Input::Get().GetConnectedJoypads()) Engine::Input::Get().JoyDisconnected(pad);
    }
    // Plays a bubble to its end: fade in, its seconds, fade out.
    void PlayOut(double seconds = 10.0) { RealSeconds(match, seconds + 2 * TutorialBubble::FadeDuration + 0.1); }
};

// Looks up the expected picture through the same resource loader the game uses, so that tests can
// compare texture pointers instead of paths.
Engine::TexturePtr Glyph(const char* action, Engine::GlyphFamily family) {
    return Global::Resources().GetAs<Engine::Texture>(Engine::ControllerGlyphs::Get().GetGlyph(action, family).TexturePath);
}
} // namespace

// Each case runs through a bubble's whole life. The last check, that the bubble is freed, also
// prepares the next case: the runner plays one at a time, so a bubble left over would keep the
// next one waiting.
TEST_F(TutorialTest, EachHintShowsAtItsPlaceForItsSecondsWithItsArrowTurnedToItsTarget) {
    // The arrow picture points left. A positive quarter turn, with y running down the screen, is
    // clockwise and makes it point up.
    constexpr float quarter = float(std::numbers::pi / 2);
    struct Case {
        const char* key;
        Engine::Vector2 position;
        double seconds;
        bool arrow;
        float rotation;
        bool side_picture;
    } cases[] = {
        {"TUTORIAL_GEM", {425, 550}, 10, false, 0, false},
        {"TUTORIAL_PAUSE", {325, 500}, 10, true, quarter, false}, // points up
        {"TUTORIAL_MINERS", {730, 620}, 10, true, 0, false},      // points left, as drawn
        {"TUTORIAL_LEVEL", {425, 0}, 10, false, 0, false},
        {"TUTORIAL_IMMUNE", {0, 0}, 10, false, 0, false},
        {"TUTORIAL_ENEMY_BONUS", {425, 600}, 10, false, 0, false},
        {"TUTORIAL_SHIELD", {125, 450}, 15, false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        TutorialBubble* bubble = TutorialRunner::Show(c.key);
        ASSERT_NE(bubble, nullptr);
        EXPECT_EQ(bubble->GetParent(), Game::Instance()->NotificationCanvasLayer) << "above the match's interface";
        EXPECT_EQ(bubble->GetZIndex(), 101);
        EXPECT_EQ(bubble->GetPosition(), c.position);
        EXPECT_EQ(bubble->Text->GetText(), Engine::Tr(c.key));
        EXPECT_DOUBLE_EQ(bubble->GetDuration(), c.seconds);
        EXPECT_EQ(bubble->Arrow->IsVisible(), c.arrow);
        if (c.arrow) {
            EXPECT_FLOAT_EQ(bubble->Arrow->GetRotation(), c.rotation);
        }
        EXPECT_EQ(bubble->SidePicture->IsVisible(), c.side_picture);
        if (c.side_picture) {
            EXPECT_EQ(bubble->SidePicture->GetTexture(), Global::Resources().GetAs<Engine::Texture>(TutorialBubble::ShieldPicture));
        }
        // The bubble frees itself when it ends, so the raw pointer may be used only after the weak
        // reference has been found alive.
        Engine::WeakRef<TutorialBubble> ref(bubble);
        // The seconds count from the end of the fade-in. For a 10 second hint this stops at 9.9,
        // which leaves 0.1 on the bar.
        RealSeconds(match, TutorialBubble::FadeDuration + c.seconds - 0.1);
        ASSERT_TRUE(ref.Get());
        EXPECT_FALSE(bubble->IsClosing());
        EXPECT_NEAR(bubble->TimeBar->GetValue(), 0.1, 0.05) << "the bar shows the seconds left";
        // Now 0.1 past the hint's seconds: the fade-out has begun but the bubble still exists.
        RealSeconds(match, 0.2);
        ASSERT_TRUE(ref.Get());
        EXPECT_TRUE(bubble->IsClosing());
        // With the 0.1 already spent fading, this ends 0.15 after the fade-out should be over.
        RealSeconds(match, TutorialBubble::FadeDuration + 0.05);
        EXPECT_EQ(ref.Get(), nullptr);
    }
}

TEST_F(TutorialTest, TheArrowPointsAlongItsWayInEveryDirection) {
    using O = TutorialBubble::ArrowOrientation;
    // The larger of the two distances picks the axis and its sign picks the way. From (100, 100)
    // to (0, 50) is 100 left and 50 up, so left wins; to (50, 0) is 50 left and 100 up, so up
    // wins.
    struct Case {
        Engine::Vector2 start, end;
        O expected;
    } cases[] = {
        {{1400, 550}, {1300, 550}, O::AsDrawn},              // moves left
        {{1200, 775}, {1200, 675}, O::Rotated90},            // moves up
        {{1300, 550}, {1400, 550}, O::MirroredHorizontally}, // moves right
        {{1200, 675}, {1200, 775}, O::Rotated270},           // moves down
        {{100, 100}, {0, 50}, O::AsDrawn},                   // mostly left
        {{100, 100}, {50, 0}, O::Rotated90},                 // mostly up
    };
    for (const Case& c : cases)
        EXPECT_EQ(TutorialBubble::ArrowOrientationFor(c.start, c.end), c.expected) << c.start.x << "," << c.start.y << " to " << c.end.x << "," << c.end.y;
}

TEST_F(TutorialTest, AnUnknownKeyShowsNothingAndSaysSo) {
    // The layer's children are counted before the call, so the check holds whatever else the layer
    // already contains.
    const std::size_t before = Game::Instance()->NotificationCanvasLayer->GetChildCount();
    EXPECT_EQ(TutorialRunner::Show("TUTORIAL_FOO"), nullptr);
    EXPECT_EQ(match.Log().Count("Invalid tutorial key: TUTORIAL_FOO"), 1);
    EXPECT_EQ(Game::Instance()->NotificationCanvasLayer->GetChildCount(), before);
    EXPECT_EQ(TutorialRunner::Instance()->GetQueueLength(), 0u);
}

TEST_F(TutorialTest, HintsPlayOneAtATimeAndNoneStartsWhileADialogIsOpen) {
    TutorialRunner* runner = TutorialRunner::Instance();
    ASSERT_NE(runner, nullptr);
    TutorialBubble* first = TutorialRunner::Show("TUTORIAL_GEM");
    TutorialBubble* second = TutorialRunner::Show("TUTORIAL_MINERS");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(runner->GetNowPlaying(), first);
    // The queue counts waiting bubbles only; the one now playing has already left it.
    EXPECT_EQ(runner->GetQueueLength(), 1u);
    // A waiting bubble exists but is not in the tree until its turn comes.
    EXPECT_FALSE(second->IsInsideTree());
    // The first bubble's ten seconds do not free the runner: its fade-out counts as playing too.
    RealSeconds(match, 10.5);
    EXPECT_EQ(runner->GetNowPlaying(), first) << "the second waits for the first's Finished";
    // With zero seconds this runs for two fades and 0.1 more. Together with the 10.5 above, that
    // is 0.6 beyond the first bubble's full length of ten seconds and two fades.
    PlayOut(0.0);
    EXPECT_EQ(runner->GetNowPlaying(), second);
    EXPECT_TRUE(second->IsInsideTree());

    second->Close();
    RealSeconds(match, 1.0);
    // The flag goes up before Show, while nothing is playing, so the dialog alone is what keeps
    // the new bubble waiting.
    Game::IsDialogOpen = true;
    TutorialBubble* waiting = TutorialRunner::Show("TUTORIAL_LEVEL");
    ASSERT_NE(waiting, nullptr);
    RealSeconds(match, 2.0);
    EXPECT_EQ(runner->GetNowPlaying(), nullptr);
    EXPECT_FALSE(waiting->IsInsideTree());
    Game::IsDialogOpen = false;
    // A single step is enough: the runner notices that the flag is down without being told.
    match.Step();
    EXPECT_EQ(runner->GetNowPlaying(), waiting);
}

TEST_F(TutorialTest, HoveringHoldsABubbleAndAClickClosesItOnce) {
    TutorialBubble* bubble = TutorialRunner::Show("TUTORIAL_GEM");
    ASSERT_NE(bubble, nullptr);
    Engine::WeakRef<TutorialBubble> ref(bubble);
    int finished = 0;
    // Counts the signal so that the second click, made during the fade-out, can be shown not to
    // end the bubble twice.
    bubble->Finished.Connect([&finished] { ++finished; });
    RealSeconds(match, 1.0);
    NoticeTest::MoveMouse(match, NoticeTest::Centre(bubble));
    EXPECT_TRUE(bubble->IsHoverPaused());
    const double counted = bubble->GetCounter();
    // Three times the hint's ten seconds, so a counter that kept running would have closed and
    // freed the bubble.
    RealSeconds(match, 30.0);
    ASSERT_TRUE(ref.Get()) << "held while the mouse is over it";
    EXPECT_DOUBLE_EQ(bubble->GetCounter(), counted);
    // A point away from the bubble, so the hover ends and the count goes on from where it stopped.
    NoticeTest::MoveMouse(match, {1600, 880});
    RealSeconds(match, 1.0);
    EXPECT_GT(bubble->GetCounter(), counted + 0.9) << "counts again once the mouse leaves";

    EXPECT_TRUE(NoticeTest::Click(match, NoticeTest::Centre(bubble)));
    EXPECT_TRUE(bubble->IsClosing());
    EXPECT_FALSE(bubble->TimeBar->IsVisible());
    // This click lands while the bubble is already fading out, and must neither restart the fade
    // nor send Finished again.
    NoticeTest::Click(match, NoticeTest::Centre(bubble));
    RealSeconds(match, TutorialBubble::FadeDuration + 0.1);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_EQ(finished, 1);
}

TEST_F(TutorialTest, ATapClosesABubble) {
    TutorialBubble* bubble = TutorialRunner::Show("TUTORIAL_IMMUNE");
    ASSERT_NE(bubble, nullptr);
    RealSeconds(match, 1.0);
    EXPECT_TRUE(NoticeTest::Tap(match, NoticeTest::Centre(bubble)));
    EXPECT_TRUE(bubble->IsClosing());
}

TEST_F(TutorialTest, ABubbleShownAtTwiceTheSpeedLastsItsSecondsOfRealTimeAlsoAfterTheSpeedChanges) {
    // The speed is set before the bubble is shown and changed while it runs, so both a fixed and a
    // changing game speed are covered.
    match.SetSpeed(2.0);
    TutorialBubble* bubble = TutorialRunner::Show("TUTORIAL_GEM");
    ASSERT_NE(bubble, nullptr);
    RealSeconds(match, 3.0);
    match.SetSpeed(1.0);
    // Together with the 3 seconds above this is the fade-in plus 9.9 seconds of real time. Counted
    // in game time, those 3 seconds at double speed would be 6, and the bubble would close about 3
    // seconds early.
    RealSeconds(match, TutorialBubble::FadeDuration + 10.0 - 3.0 - 0.1);
    EXPECT_FALSE(bubble->IsClosing());
    RealSeconds(match, 0.2);
    EXPECT_TRUE(bubble->IsClosing());
}

// Walks one open bubble through keyboard, pad, pad unplugged and touch. The checks follow each
// change without a step of the match in between, so the bubble has to update its buttons and its
// size at once.
TEST_F(TutorialTest, ThePauseHintsInputsFollowTheDeviceAndSizeTheBubble) {
    Engine::ControllerGlyphs& glyphs = Engine::ControllerGlyphs::Get();
    TutorialBubble* gem = TutorialRunner::Show("TUTORIAL_GEM");
    ASSERT_NE(gem, nullptr);
    const float gemText = gem->Text->GetSize().y;
    EXPECT_GE(gem->GetSize().x, TutorialBubble::MinWidth);
    EXPECT_FLOAT_EQ(gem->GetSize().y, gemText + 35) << "no buttons";
    // The pause hint would wait behind this one, so it is closed and given time to go before the
    // next Show.
    gem->Close();
    RealSeconds(match, 1.0);

    TutorialBubble* bubble = TutorialRunner::Show("TUTORIAL_PAUSE");
    ASSERT_NE(bubble, nullptr);
    const float text = bubble->Text->GetSize().y;
    const float textWidth = bubble->Text->GetSize().x - 2;
    auto* icon1 = bubble->ExtraInfo1->GetNode<Engine::TextureRect>("Icon", true);
    auto* icon2 = bubble->ExtraInfo2->GetNode<Engine::TextureRect>("Icon", true);

    // Keyboard, no pad: the pause key only.
    EXPECT_TRUE(bubble->ExtraInfo1->IsVisible());
    EXPECT_FALSE(bubble->ExtraInfo2->IsVisible());
    EXPECT_EQ(icon1->GetTexture(), Glyph("pause_game", Engine::GlyphFamily::Keyboard));
    // The buttons' column adds 156 to the text and its 35 of margin, but the bubble is never
    // narrower than 350. A text 100 wide gives 291 and so 350; a text 200 wide gives 391.
    EXPECT_FLOAT_EQ(bubble->GetSize().x, std::max(350.0f, textWidth + 35 + 156));
    // Each visible button adds 65 to the height: one gives the text plus 100, two give the text
    // plus 165.
    EXPECT_FLOAT_EQ(bubble->GetSize().y, text + 35 + 65);

    // A pad connected: the interface button's pad glyph joins, whatever device is in use.
    Engine::Input::Get().JoyConnected(0, "Xbox Wireless Controller");
    EXPECT_TRUE(bubble->ExtraInfo2->IsVisible());
    EXPECT_EQ(icon2->GetTexture(), Glyph("focus_interface_buttons", Engine::GlyphFamily::Xbox));
    EXPECT_FLOAT_EQ(bubble->GetSize().y, text + 35 + 2 * 65);

    // The pause glyph is the device's in use: keys, then the pad.
    glyphs.SetInputType(Engine::ControllerGlyphs::InputType::KeyboardMouse);
    EXPECT_EQ(icon1->GetTexture(), Glyph("pause_game", Engine::GlyphFamily::Keyboard));
    EXPECT_TRUE(bubble->ExtraInfo2->IsVisible()) << "the pad's button shows while a pad is connected";
    glyphs.SetInputType(Engine::ControllerGlyphs::InputType::Controller, 0);
    EXPECT_EQ(icon1->GetTexture(), Glyph("pause_game", Engine::GlyphFamily::Xbox));

    // The pad unplugged: its button goes.
    Engine::Input::Get().JoyDisconnected(0);
    // The pad was the device in use, so the input type goes back to the keys together with the
    // unplugging.
    glyphs.SetInputType(Engine::ControllerGlyphs::InputType::KeyboardMouse);
    EXPECT_FALSE(bubble->ExtraInfo2->IsVisible());
    EXPECT_FLOAT_EQ(bubble->GetSize().y, text + 35 + 65);

    // Touch: no buttons at all.
    glyphs.SetTouchMode(true);
    // Touch mode hides the pause key as well, and the height falls back to that of a hint without
    // buttons.
    EXPECT_FALSE(bubble->ExtraInfo1->IsVisible());
    EXPECT_FALSE(bubble->ExtraInfo2->IsVisible());
    EXPECT_FLOAT_EQ(bubble->GetSize().y, text + 35);
}

// ---- the more-info hint beside the side bar ----

namespace {
// Runs the hint as on a phone. The system's name is set for the whole suite because the match is a
// member: it is built with the fixture, before SetUp runs, and has to find the name already in
// place.
struct PhoneHintTest : ::testing::Test {
    static void SetUpTestSuite() { Engine::OSTestAccess::SetName("Android"); }
    static void TearDownTestSuite() {
        // Runs after the last test's match is gone, and gives later suites back the real system
        // and the default glyphs.
        Engine::OSTestAccess::Reset();
        Engine::ControllerGlyphs::Get().Reset();
    }
    MatchHarness match;
    void SetUp() override { match.StartQuietField(); }
};
} // namespace

TEST_F(PhoneHintTest, ShowsTheMobileTextBesideTheSideBarForSevenSecondsAndOnlyOnce) {
    InGameSideBarUI* bar = match.Scene()->side_bar;
    ASSERT_NE(bar, nullptr);
    // The runner has no bubble to return for this key, yet the hint is there right after the call:
    // it lives outside the runner's queue.
    EXPECT_EQ(TutorialRunner::Show(TutorialShowMoreInfo::TutorialKeyMobile), nullptr) << "no bubble for the swap-view keys";
    TutorialShowMoreInfo* hint = TutorialShowMoreInfo::Instance();
    ASSERT_NE(hint, nullptr);
    // Asking again hands back the hint already showing instead of making a second one. The single
    // alert counted below shows that the repeat is silent too.
    EXPECT_EQ(TutorialShowMoreInfo::Show(), hint) << "at most one";
    EXPECT_EQ(hint->Text->GetText(), Engine::Tr("TUTORIAL_SWAP_VIEW_MOBILE"));
    // The hint's right edge touches the side bar's left edge.
    EXPECT_FLOAT_EQ(hint->GetPosition().x + hint->GetSize().x, bar->GetPosition().x);
    EXPECT_FLOAT_EQ(hint->GetPosition().y, bar->GetPosition().y + 15);
    int alerts = 0;
    // The comparison adds 1 for each alert and 0 for any other sound.
    for (const std::string& s : match.Sounds()) alerts += s == Sounds::TutorialAlert;
    EXPECT_EQ(alerts, 1);
    Engine::WeakRef<TutorialShowMoreInfo> ref(hint);
    // At triple speed, seven seconds of game time would pass in under two and a half real ones, so
    // the times below hold only if the hint counts real time.
    match.SetSpeed(3.0);
    RealSeconds(match, TutorialShowMoreInfo::FadeTimeSeconds + 3.5);
    // This bar shows the share of time left, not seconds: 3.5 of 7 gives 0.5.
    EXPECT_NEAR(hint->Bar->GetValue(), 0.5, 0.02);
    // Reaches 6.9 of the seven seconds; the next wait passes the end at 7.1.
    RealSeconds(match, 3.4);
    EXPECT_FALSE(hint->IsFading());
    RealSeconds(match, 0.2);
    EXPECT_TRUE(hint->IsFading()) << "seven seconds of real time";
    RealSeconds(match, 0.3);
    EXPECT_EQ(ref.Get(), nullptr);
    match.SetSpeed(1.0);
}

TEST_F(PhoneHintTest, APressEndsTheHintAndAPressDuringTheFadeInEndsItRightAfter) {
    // The first press comes after the fade-in and the second during it. The hint has to be gone at
    // the end of each pass, since Show would otherwise return the old one.
    for (double pressAt : {1.0, 0.1}) {
        SCOPED_TRACE(pressAt);
        TutorialShowMoreInfo* hint = TutorialShowMoreInfo::Show();
        ASSERT_NE(hint, nullptr);
        Engine::WeakRef<TutorialShowMoreInfo> ref(hint);
        RealSeconds(match, pressAt);
        EXPECT_TRUE(NoticeTest::Tap(match, NoticeTest::Centre(hint)));
        RealSeconds(match, TutorialShowMoreInfo::FadeTimeSeconds + 0.1);
        // Pressed at 0.1, the hint first finishes its fade-in and only then starts to fade out.
        // The wait above ends 0.2 after the fade-in, so the hint is still there and fading.
        if (pressAt < TutorialShowMoreInfo::FadeTimeSeconds) {
            ASSERT_TRUE(ref.Get()) << "the fade-in runs to its end first";
            EXPECT_TRUE(hint->IsFading());
            RealSeconds(match, 0.2);
        }
        EXPECT_EQ(ref.Get(), nullptr);
    }
}

TEST_F(PhoneHintTest, OpeningTheMoreInfoPanelHidesTheHint) {
    TutorialShowMoreInfo* hint = TutorialShowMoreInfo::Show();
    ASSERT_NE(hint, nullptr);
    Engine::WeakRef<TutorialShowMoreInfo> ref(hint);
    RealSeconds(match, 1.0);
    // Calls the side bar's own press handler, so the hint has to go as a result of the panel
    // opening and not of a press on the hint.
    match.Scene()->side_bar->_OnTopPanelPressed();
    ASSERT_NE(match.Scene()->side_bar->GetMoreInfoPopup(), nullptr);
    RealSeconds(match, TutorialShowMoreInfo::FadeTimeSeconds + 0.1);
    EXPECT_EQ(ref.Get(), nullptr);
}

// Uses no fixture, because a match would bring a runner with it. Show has to cope with none and
// return null.
TEST(TutorialRunnerWithoutAShell, ShowsNothingAndSaysTheRunnerIsMissing) {
    ASSERT_EQ(TutorialRunner::Instance(), nullptr);
    LogCapture log;
    // Set before Show so that the call runs as in a developer build, and reset at the end because
    // the setting outlives this test.
    Engine::OSTestAccess::SetDeveloperBuild(true);
    EXPECT_EQ(TutorialRunner::Show("TUTORIAL_GEM"), nullptr);
    EXPECT_EQ(log.Count("Instance not started."), 1);
    Engine::OSTestAccess::Reset();
}
