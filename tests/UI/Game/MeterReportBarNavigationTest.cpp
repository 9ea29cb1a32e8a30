// The damage meter, the boss damage report and the power-up bar driven as a player drives them:
// by keyboard ("toggle_dps" alone and with a modifier), by controller (pause and resume, the
// report's focused close button), by mouse (a click on the report button and on the close
// button, hovering the power-up icons for their tooltips, dragging the lists) and by touch
// (dragging the lists, the phone's stay-open button). Every event goes through the input layer.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Engine/Input/Input.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/KeyCodes.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputEventScreenDrag.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/ScrollContainer.h"
#include "Game.h"
#include "GameObjects/Items/PowerUp.h"
#include "GameObjects/Items/PowerUps.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Sounds.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/QuietFieldMatchTest.h"
#include "UI/Components/DamageReportViewerButton.h"
#include "UI/Components/PowerUpIcon.h"
#include "UI/Dialog/DamageReportViewer.h"
#include "UI/Game/DPSMeter.h"
#include "UI/Game/PowerUpBar.h"
#include "Util/Effects/DamageReport.h"

namespace {

// Each test builds real input events, hands them to the engine's input singleton, steps the match
// by whole frames and then reads the meter, the report viewer or the power-up bar. The helpers
// that click, tap and drag aim at global coordinates taken from a control's rectangle, so a
// control has to reach its place before it is used as a target. The fixture keeps the scene's
// meter for the tests. The open dialog, the pause and the power-up bonuses are static state that
// outlives a match, so the teardown puts them back.
constexpr int SlideFrames = 16; // 0.2 s at 60 frames a second, the tween's start and end frames and one more

// The point is computed once from the rectangle as it stands now, so step the frames of a slide or
// a layout first. A rectangle at (100, 40) of size (60, 20) gives (130, 50).
Engine::Vector2 Centre(const Engine::Control* c) {
    const Engine::Rect2 r = c->GetGlobalRect();
    return r.position + r.size * 0.5f;
}

// Whether the input layer's handling of the event took it.
bool Push(Engine::InputEvent& event) {
    // The event goes in by reference and its handled flag is read straight after, so the result
    // covers only what was handled during this call.
    Engine::Input::Get().ParseInputEvent(event);
    return event.IsHandled();
}
void MoveMouse(Engine::Vector2 to) {
    // The relative motion is zero: the pointer is placed, but no drag distance is reported.
    Engine::InputEventMouseMotion move(to, {});
    Push(move);
}
// The pointer moves first so that the control under it is the hovered one when the press comes.
// The release is pushed whatever became of the press, so no button stays held for the next event.
bool Click(Engine::Vector2 at) {
    MoveMouse(at);
    Engine::InputEventMouseButton press(Engine::MouseButton::Left, true, at);
    // Only the press decides the result; what happens to the release is not reported.
    const bool handled = Push(press);
    Engine::InputEventMouseButton release(Engine::MouseButton::Left, false, at);
    Push(release);
    return handled;
}
// A finger has no hover, so no move goes ahead of the press. Press and release share index 0,
// which makes them one finger.
bool Tap(Engine::Vector2 at) {
    Engine::InputEventScreenTouch press(0, true, at);
    const bool handled = Push(press);
    Engine::InputEventScreenTouch release(0, false, at);
    Push(release);
    return handled;
}
// A drag in two moves, by mouse (left button held) or by finger.
enum class By { Mouse, Finger };
// Each move reports its distance from the point before it, so the two add up to the whole way.
// From y = 500 to y = 440 the middle is 470 and each move carries -30.
void Drag(By by, Engine::Vector2 from, Engine::Vector2 to) {
    const Engine::Vector2 mid = (from + to) * 0.5f;
    if (by == By::Mouse) {
        MoveMouse(from);
        Engine::InputEventMouseButton press(Engine::MouseButton::Left, true, from);
        Push(press);
        for (const auto& [at, rel] : {std::pair{mid, mid - from}, std::pair{to, to - mid}}) {
            Engine::InputEventMouseMotion move(at, rel);
            // Bit 1 says that the left button is down during the motion; without it the event
            // would describe a plain hover.
            move.ButtonMask = 1;
            Push(move);
        }
        Engine::InputEventMouseButton release(Engine::MouseButton::Left, false, to);
        Push(release);
    } else {
        Engine::InputEventScreenTouch press(0, true, from);
        Push(press);
        for (const auto& [at, rel] : {std::pair{mid, mid - from}, std::pair{to, to - mid}}) {
            // The index matches the press above, so the drag belongs to the same finger.
            Engine::InputEventScreenDrag move(0, at, rel);
            Push(move);
        }
        Engine::InputEventScreenTouch release(0, false, to);
        Push(release);
    }
}

// A report with a row for each of the first `rows` carriage kinds of the catalogue.
std::shared_ptr<DamageReport> Report(std::size_t rows = 1) {
    auto report = std::make_shared<DamageReport>();
    report->Key = "orc";
    report->MaxHealth = 5000.0;
    const std::vector<std::string> keys = TrainDb::GetAllNonMergeOnlyCarriageKeys();
    // A different carriage key for each hit gives each its own row, and the amounts rise by 10:
    // three rows get 100, 110 and 120. A request for more rows than the catalogue has keys stops
    // at the last key.
    for (std::size_t i = 0; i < rows && i < keys.size(); ++i) report->ReportDamageInflicted(100.0 + 10.0 * i, keys[i]);
    return report;
}

// Base of the desktop and the phone tests. It takes the match and the scene from the quiet-field
// fixture and adds the meter, a sound counter and access to the GUI of the match's tree.
class NavigationTest : public QuietFieldMatchTest {
protected:
    void SetUp() override {
        QuietFieldMatchTest::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so this line still
        // runs. The check turns a null scene into a failed assertion below instead of a null
        // dereference.
        meter = scene ? scene->dps_meter : nullptr;
        ASSERT_NE(meter, nullptr);
        match->Step(2);
    }
    void TearDown() override {
        // The dialog is closed and the pause lifted while the match still exists; the power-up
        // statics are reset last, once the match has been taken down.
        DamageReportViewer::CloseDialog();
        Game::UnpauseGame();
        QuietFieldMatchTest::TearDown();
        PowerUps::Reset();
    }
    // Counts exact name matches in the sounds the harness recorded. Tests compare a count from
    // before an action with one from after it, so earlier sounds do no harm.
    int SoundCount(std::string_view sound) const {
        int n = 0;
        for (const std::string& s : match->Sounds()) n += s == sound;
        return n;
    }
    Engine::Gui& Gui() { return Engine::Gui::Of(match->Tree()); }

    DPSMeter* meter = nullptr;
};

// The same key has three effects, by precedence: it closes an open report, else opens the report
// of a waiting button, else toggles the meter. The test walks through them from the last to the
// first.
TEST_F(NavigationTest, TheMeterKeyAloneOpensTheReportOnceAButtonIsThereAndWithAModifierDoesNothing) {
    // Alone, the key toggles the meter.
    ASSERT_TRUE(match->PressAction("toggle_dps"));
    match->Step(SlideFrames);
    EXPECT_TRUE(meter->IsVisible());
    // An x of 0 is the slid-in position, reached only after the slide's frames have been stepped.
    EXPECT_FLOAT_EQ(meter->GetPosition().x, 0.0f);
    ASSERT_TRUE(match->PressAction("toggle_dps"));
    match->Step(SlideFrames);
    EXPECT_FALSE(meter->IsVisible());

    // The button frees itself some time after its report opens, so it is held by a weak reference,
    // which turns null where a raw pointer would dangle.
    Engine::WeakRef<DamageReportViewerButton> button = DamageReportViewerButton::Create(Report());
    ASSERT_TRUE(button.IsValid());
    match->Step(SlideFrames);
    // With Control or Shift held it is another key: neither the button nor the meter takes it.
    for (int modifier : {Engine::KeyModifier::Ctrl, Engine::KeyModifier::Shift}) {
        EXPECT_FALSE(match->PressAction("toggle_dps", modifier)) << modifier;
        EXPECT_FALSE(DamageReportViewer::IsOpen()) << modifier;
        EXPECT_FALSE(meter->IsActive()) << modifier;
        ASSERT_TRUE(button.IsValid());
        EXPECT_FALSE(button->IsLeaving()) << modifier;
    }
    // Alone again: the button's report opens and the meter stays as it was.
    ASSERT_TRUE(match->PressAction("toggle_dps"));
    EXPECT_TRUE(DamageReportViewer::IsOpen());
    EXPECT_FALSE(meter->IsActive());
    // Directly after the key press the button may be gone already or still be sliding out; both
    // are accepted here. The frames stepped next are what make the strict null check at the end
    // valid.
    EXPECT_TRUE(!button.IsValid() || button->IsLeaving());
    match->Step(SlideFrames);
    // And closes it.
    ASSERT_TRUE(match->PressAction("toggle_dps"));
    EXPECT_FALSE(DamageReportViewer::IsOpen());
    EXPECT_FALSE(meter->IsActive());
    EXPECT_EQ(button.Get(), nullptr) << "the button went when its report opened";
}

// The report is opened on top of a meter that the pause brought in, so the test also shows that
// closing the one leaves the other alone.
TEST_F(NavigationTest, AControllerPausesIntoTheMeterClosesTheReportByItsFocusedButtonAndResumes) {
    ASSERT_TRUE(match->PressJoypadAction("pause_game"));
    ASSERT_TRUE(Game::IsPaused());
    match->Step(SlideFrames);
    EXPECT_TRUE(meter->IsVisible());
    EXPECT_FLOAT_EQ(meter->GetPosition().x, 0.0f);
    EXPECT_FALSE(meter->StayOpenButton()->IsVisible()) << "the stay-open button is the phone's";

    DamageReportViewer* viewer = DamageReportViewer::FromDamageReportData(Report(3));
    ASSERT_NE(viewer, nullptr);
    match->Step(2);
    ASSERT_NE(viewer->CloseButton(), nullptr);
    EXPECT_EQ(Gui().GetFocusOwner(), viewer->CloseButton()) << "the close button takes the focus";
    // The accept action carries no position and reaches the close button through the focus checked
    // above.
    EXPECT_TRUE(match->PressJoypadAction("ui_accept"));
    EXPECT_FALSE(DamageReportViewer::IsOpen());
    EXPECT_TRUE(Game::IsPaused()) << "the report never paused or resumed the game";
    EXPECT_TRUE(meter->IsActive());

    ASSERT_TRUE(match->PressJoypadAction("pause_game"));
    ASSERT_FALSE(Game::IsPaused());
    match->Step(SlideFrames);
    EXPECT_FALSE(meter->IsVisible());
}

TEST_F(NavigationTest, AClickOnTheReportButtonOpensTheReportAndAClickOnItsCloseButtonClosesIt) {
    Engine::WeakRef<DamageReportViewerButton> button = DamageReportViewerButton::Create(Report(2));
    ASSERT_TRUE(button.IsValid());
    match->Step(SlideFrames); // slid in to its place
    // Copied before the click, because the click can free the button. Comparing the shared
    // pointers later shows that the viewer holds this very report and not an equal one.
    const std::shared_ptr<DamageReport> report = button->Report;
    EXPECT_TRUE(Click(Centre(button.Get())));
    ASSERT_TRUE(DamageReportViewer::IsOpen());
    DamageReportViewer* viewer = DamageReportViewer::Instance();
    ASSERT_NE(viewer, nullptr);
    EXPECT_EQ(viewer->Report, report);
    EXPECT_TRUE(!button.IsValid() || button->IsLeaving());
    // The frames let the viewer settle before its rows are counted and the close button's
    // rectangle becomes a click target.
    match->Step(2);
    EXPECT_EQ(viewer->Entries().size(), 2u);
    ASSERT_NE(viewer->CloseButton(), nullptr);
    EXPECT_TRUE(Click(Centre(viewer->CloseButton())));
    EXPECT_FALSE(DamageReportViewer::IsOpen());
    EXPECT_EQ(DamageReportViewer::OpenCount(), 0);
    EXPECT_FALSE(meter->IsActive()) << "the clicks are not the meter's";
}

// The icons are hovered once with the game running and once paused, with the tooltip cleared in
// between so that the second round cannot pass on a leftover.
TEST_F(NavigationTest, HoveringAPowerUpIconShowsItsNameAndDescriptionAlsoWhilePaused) {
    ASSERT_NE(scene->power_up_bar, nullptr);
    for (const char* key : {"double_damage", "life_regen"}) {
        // The far-off position keeps the item away from the field; it is activated directly and
        // not picked up.
        PowerUp* power_up = scene->CreatePowerUpOnMap(key, {-5000.0f, -5000.0f});
        ASSERT_NE(power_up, nullptr) << key;
        power_up->Activate();
    }
    match->Step(2);
    const std::vector<PowerUpIcon*> icons = scene->power_up_bar->Icons();
    ASSERT_EQ(icons.size(), 2u);
    // A missing tooltip or text label gives an empty string. The expected text holds at least a
    // line feed, so an empty result can never match it.
    const auto tooltip = [this]() -> std::string {
        Engine::Control* tip = Gui().GetTooltip();
        auto* text = tip ? dynamic_cast<Engine::Label*>(tip->FindChild("Text")) : nullptr;
        return text ? text->GetText() : std::string();
    };
    for (bool paused : {false, true}) {
        SCOPED_TRACE(paused);
        if (paused) Game::PauseGame();
        for (PowerUpIcon* icon : icons) {
            const PowerUp* shown = icon->GetPowerUp();
            ASSERT_NE(shown, nullptr);
            MoveMouse(Centre(icon));
            // Forty frames are about 0.67 s at 60 frames a second.
            match->Step(40); // past the tooltip delay
            EXPECT_EQ(tooltip(), shown->DisplayName() + "\n" + shown->Description()) << shown->Key;
        }
        // A point away from the icons, which ends the hover.
        MoveMouse({5.0f, 895.0f});
        match->Step(2);
        EXPECT_EQ(Gui().GetTooltip(), nullptr);
    }
}

// Both lists run the same script with both kinds of pointer, four passes in all, each from offset
// 0.
TEST_F(NavigationTest, TheReportAndTheMeterScrollByMouseAndFingerDrags) {
    // The report: twelve rows in a list that shows five.
    DamageReportViewer* viewer = DamageReportViewer::FromDamageReportData(Report(12));
    ASSERT_NE(viewer, nullptr);
    match->Step(3);
    ASSERT_EQ(viewer->Entries().size(), 12u);
    // The meter: twenty rows, more than its greatest height holds.
    const Engine::Vector2 far = GameScene::GetObjectivePosition() + Engine::Vector2{5000.0f, 0.0f};
    for (int i = 0; i < 20; ++i) {
        // The carriages stand 40 apart, starting 5000 to the right of the objective, so the last
        // is at 5760.
        TrainCarriage* carriage = match->PlaceCarriage("sniper", 1, far + Engine::Vector2{40.0f * i, 0.0f});
        ASSERT_NE(carriage, nullptr);
        meter->AddCarriage(carriage);
    }
    meter->Show();
    match->Step(3);
    // Reaching the height limit shows that the rows no longer fit, which gives the list something
    // to scroll.
    ASSERT_FLOAT_EQ(meter->GetSize().y, DPSMeter::MaxHeight);

    Engine::ScrollContainer* viewerScroll = viewer->Scroll();
    // The cast gives null when the node is missing or of another type, and the assertion below
    // catches both.
    auto* meterScroll = dynamic_cast<Engine::ScrollContainer*>(meter->GetNodeOrNull("Scroll"));
    ASSERT_TRUE(viewerScroll && meterScroll);
    for (Engine::ScrollContainer* scroll : {viewerScroll, meterScroll})
        for (By by : {By::Mouse, By::Finger}) {
            SCOPED_TRACE(std::string(scroll == viewerScroll ? "report" : "meter") + (by == By::Mouse ? " by mouse" : " by finger"));
            scroll->SetVScroll(0.0f);
            const Engine::Rect2 r = scroll->GetGlobalRect();
            // The drag starts 20 above the list's lower edge and ends 80 above it, which stays
            // inside a list taller than that.
            const Engine::Vector2 from = r.position + Engine::Vector2{r.size.x * 0.5f, r.size.y - 20.0f};
            Drag(by, from, from - Engine::Vector2{0.0f, 60.0f});
            match->Step();
            EXPECT_NEAR(scroll->GetVScroll(), 60.0f, 0.5f) << "dragged up by 60, the list moves 60";
            Drag(by, from - Engine::Vector2{0.0f, 60.0f}, from - Engine::Vector2{0.0f, 30.0f});
            match->Step();
            // The way back is half as long: 60 - 30 leaves 30.
            EXPECT_NEAR(scroll->GetVScroll(), 30.0f, 0.5f);
            // A drag that starts outside the list leaves it.
            Drag(by, {r.position.x + r.size.x + 300.0f, from.y}, {r.position.x + r.size.x + 300.0f, from.y - 60.0f});
            match->Step();
            // The offset left by the drag before is still there. Had the list followed this one,
            // it would have moved on towards 90.
            EXPECT_NEAR(scroll->GetVScroll(), 30.0f, 0.5f);
        }
}

// A phone: the stay-open button shows while paused, and a tap on it keeps the meter open when
// the game resumes.
class PhoneNavigationTest : public NavigationTest {
protected:
    // The system name is set before the match is built, so whatever asks for the platform during
    // the build already sees a phone.
    void SetUp() override {
        Engine::OSTestAccess::SetName("Android");
        NavigationTest::SetUp();
    }
    void TearDown() override {
        // The match comes down first and the real system name returns after it, so the whole life
        // of the match is spent under one name.
        NavigationTest::TearDown();
        Engine::OSTestAccess::Reset();
    }
};

// Two pauses, one tap in each: the first tap sets the scene's sticky flag, which outlasts the
// resume, and the second clears it, so the next resume hides the meter.
TEST_F(PhoneNavigationTest, ATapOnTheStayOpenButtonKeepsTheMeterOpenAfterThePauseAndASecondLetsItGo) {
    Engine::Button* stay = meter->StayOpenButton();
    ASSERT_NE(stay, nullptr);
    // Visibility in the tree also takes the parents into account, so a button inside a hidden
    // meter counts as hidden.
    EXPECT_FALSE(stay->IsVisibleInTree());
    Game::PauseGame();
    match->Step(SlideFrames);
    ASSERT_TRUE(meter->IsVisible());
    ASSERT_TRUE(stay->IsVisibleInTree()) << "paused, on a phone";

    // Taken before the tap, since the list may already hold this sound.
    const int on = SoundCount(Sounds::MenuSelectOption);
    EXPECT_TRUE(Tap(Centre(stay)));
    EXPECT_TRUE(stay->IsPressed());
    EXPECT_TRUE(scene->sticky_dps);
    EXPECT_EQ(SoundCount(Sounds::MenuSelectOption), on + 1);
    Game::UnpauseGame();
    match->Step(SlideFrames);
    EXPECT_TRUE(meter->IsVisible()) << "kept open";
    EXPECT_TRUE(meter->IsActive());
    EXPECT_FALSE(stay->IsVisibleInTree()) << "hidden while the game runs";

    Game::PauseGame();
    match->Step(SlideFrames);
    // Switching off plays a different sound from switching on, so it gets a count of its own.
    const int off = SoundCount(Sounds::MenuCancelOption);
    EXPECT_TRUE(Tap(Centre(stay)));
    EXPECT_FALSE(scene->sticky_dps);
    EXPECT_EQ(SoundCount(Sounds::MenuCancelOption), off + 1);
    Game::UnpauseGame();
    match->Step(SlideFrames);
    EXPECT_FALSE(meter->IsVisible());
}

} // namespace
