// The game's own buttons (large image button, feedback button, press sounds of a listed
// group) and the window-type dialog base's closing rules and dialog flag.
#include <gtest/gtest.h>

#include "Global/LogCapture.h"
#include "UI/UiGameFixture.h"
#include "Engine/OS/OS.h"
#include "Engine/OS/RecordingOSSink.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Game.h"
#include "UI/Components/ButtonGroupSounds.h"
#include "UI/Components/ClattermoorButton.h"
#include "UI/Components/FeedbackButton.h"
#include "UI/Dialog/BaseDialog.h"

using namespace Engine;
using ControlsTest = UiTest::GameUiFixture;

// A button that is disabled when it enters the tree is left out of focus for good: enabling it
// later does not bring the focus back, either by mouse or by request.
TEST_F(ControlsTest, ClattermoorButtonDisabledOnEnteringNeverTakesTheFocus) {
    auto* holder = tree.GetRoot()->AddNew<Control>("Holder");
    holder->SetRect(Rect2(0, 0, 600, 600));
    auto made = std::make_unique<ClattermoorButton>("Start");
    made->SetDisabled(true);
    made->SetText("MAIN_MENU_START");
    // The pointer is taken before the button is moved into the tree, which owns it from then on.
    ClattermoorButton* button = made.get();
    button->SetRect(Rect2(0, 0, 300, 100));
    holder->AddChild(std::move(made));
    EXPECT_EQ(button->GetLabel()->GetText(), "MAIN_MENU_START") << "text set before entering is applied";
    EXPECT_EQ(button->GetLabel()->GetThemeFontSize("font_size"), ClattermoorButton::DefaultFontSize);
    button->SetDisabled(false);
    Move({50, 50});
    button->GrabFocus();
    EXPECT_FALSE(button->HasFocus());
    EXPECT_TRUE(sounds.empty());
}

TEST_F(ControlsTest, ClattermoorButtonTakesTheFocusUnderTheMouseAndSounds) {
    auto* holder = tree.GetRoot()->AddNew<Control>("Holder");
    holder->SetRect(Rect2(0, 0, 600, 600));
    // Added while enabled, unlike the button in the test above, so it can take the focus.
    auto* play = holder->AddNew<ClattermoorButton>("Play");
    play->SetRect(Rect2(0, 0, 300, 100));
    auto* back = holder->AddNew<ClattermoorButton>("Back");
    back->SetRect(Rect2(0, 200, 300, 100));
    // Set after the button has entered the tree and still honoured by the press below.
    back->IsCancelButton = true;
    Move({50, 250});
    EXPECT_TRUE(back->HasFocus());
    EXPECT_EQ(sounds, std::vector<std::string>{Sounds::MenuChangeOption});
    // Drops the hover sound, so the list below holds only what the two clicks cause.
    sounds.clear();
    // Back already has the focus, so this click gives only the cancel sound. The next one moves to
    // Play and gives two: first the change of focus, then the selection.
    Click({50, 250});
    Click({50, 50});
    EXPECT_EQ(sounds, (std::vector<std::string>{Sounds::MenuCancelOption, Sounds::MenuChangeOption, Sounds::MenuSelectOption}));
}

TEST_F(ControlsTest, FeedbackButtonOpensOnlyWebAndMailAddresses) {
    LogCapture log;
    auto recorder = std::make_unique<RecordingOSSink>();
    // The OS object takes ownership of the recorder. This pointer stays usable until the sink is
    // replaced at the end of the test.
    RecordingOSSink* seen = recorder.get();
    OS::Get().SetSink(std::move(recorder));
    FeedbackButton button;
    const std::pair<const char*, bool> cases[] = {
        {"https://feedback.example.org/form", true},
        {"mailto:feedback@example.org", true},
        {"file:///etc/passwd", false},
        {"", false},
    };
    for (const auto& [url, opens] : cases) {
        // Each case starts with an empty list, so its count is 1 or 0 whatever the earlier cases
        // opened.
        seen->openedUrls.clear();
        button.Url = url;
        button.OpenFeedbackForm();
        EXPECT_EQ(seen->openedUrls.size(), opens ? 1u : 0u) << url;
    }
    // Exactly one of the four cases logs this line.
    EXPECT_EQ(log.Count("No feedback form address"), 1);
    OS::Get().SetSink(nullptr);
}

TEST_F(ControlsTest, GroupPressSoundsCancelForCancelAndCloseButtons) {
    auto* holder = tree.GetRoot()->AddNew<Control>("Holder");
    holder->SetRect(Rect2(0, 0, 600, 600));
    auto* ok = holder->AddNew<Engine::Button>("Ok", "UI_BUTTON_OK");
    auto* cancel = holder->AddNew<Engine::Button>("Cancel", "UI_BUTTON_CANCEL");
    auto* close = holder->AddNew<Engine::Button>("Close", "Close");
    ok->SetRect(Rect2(0, 0, 100, 40));
    cancel->SetRect(Rect2(0, 100, 100, 40));
    close->SetRect(Rect2(0, 200, 100, 40));
    cancel->SetFocusMode(FocusMode::All);
    auto* group = holder->AddNew<ButtonGroupSounds>();
    // The focus is placed before SetInputs, so the group has to find the control that is already
    // focused: cancel, at index 1 of the list.
    cancel->GrabFocus();
    group->SetInputs({ok, cancel, close});
    group->SetInputs({ok, cancel, close}); // connected once however often it is set
    EXPECT_EQ(group->LastFocusedControl(), cancel);
    EXPECT_EQ(group->LastIdx, 1);
    // The buttons are 40 high and start at 0, 100 and 200, so these heights hit the middle of each
    // in turn.
    for (float y : {20.0f, 120.0f, 220.0f}) Click({50, y});
    // Three presses give three sounds. Had the second SetInputs connected the buttons again, there
    // would be six.
    EXPECT_EQ(sounds, (std::vector<std::string>{Sounds::MenuSelectOption, Sounds::MenuCancelOption, Sounds::MenuCancelOption}));
    EXPECT_EQ(group->LastIdx, 2);
}

namespace {
// Opens a dialog before each test. The tree owns it and frees it after it hides, so a test that
// closes it must not use the pointer after the next frame.
struct DialogTest : UiTest::GameUiFixture {
    BaseDialog* dialog = nullptr;
    void SetUp() override {
        GameUiFixture::SetUp();
        // Cleared before opening, so a raised flag seen by a test comes from this dialog.
        Game::IsDialogOpen = false;
        auto made = std::make_unique<BaseDialog>("TextPrompt");
        dialog = made.get();
        dialog->SetCustomMinimumSize({400, 200});
        tree.GetRoot()->AddChild(std::move(made));
        ASSERT_TRUE(dialog->PopupCentered(tree.GetRoot()));
    }
    void TearDown() override {
        Game::IsDialogOpen = false;
        GameUiFixture::TearDown();
    }
};
} // namespace

TEST_F(DialogTest, OpensCentredAndClearsTheFlagOnHiding) {
    const Rect2 screen = Game::ScreenRect();
    // The minimum size set in SetUp is the dialog's size here. A screen of 1600 by 900 would put
    // it at 600, 350.
    EXPECT_FLOAT_EQ(dialog->GetPosition().x, (screen.size.x - 400) / 2);
    EXPECT_FLOAT_EQ(dialog->GetPosition().y, (screen.size.y - 200) / 2);
    EXPECT_TRUE(Game::IsDialogOpen);
    Game::IsDialogOpen = true; // opened over another dialog: the base still clears it
    int closed = 0;
    dialog->Closed.Connect([&] { ++closed; });
    WeakRef<BaseDialog> ref(dialog);
    dialog->RequestClose();
    // Checked before any frame runs: the flag and the Closed signal change inside RequestClose,
    // while the freeing is checked a frame later.
    EXPECT_FALSE(Game::IsDialogOpen);
    EXPECT_EQ(closed, 1);
    Frame();
    EXPECT_FALSE(ref.IsValid()) << "freed when it hides";
}

TEST_F(DialogTest, EscapeClosesOnlyOnceItIsSafe) {
    WeakRef<BaseDialog> ref(dialog);
    EXPECT_FALSE(Key(Key::Escape)) << "opened while the application has focus: not yet safe";
    EXPECT_TRUE(dialog->IsVisible());
    // The key is released so that the next Escape is a new press and not a repeat.
    Key(Key::Escape, false);
    // Losing and regaining the application's focus is what makes the dialog safe to close, after
    // which the same key works.
    dialog->OnApplicationFocusChanged(false);
    dialog->OnApplicationFocusChanged(true);
    EXPECT_TRUE(Key(Key::Escape)) << "the closing key goes no further";
    EXPECT_FALSE(dialog->IsVisible());
}

TEST_F(DialogTest, LosingFocusClosesWhenSafeUnlessTheApplicationWentToTheBackground) {
    // Set by hand so that the first loss of focus would close the dialog if the application had
    // not gone to the background just before.
    dialog->SafeToClose = true;
    dialog->OnApplicationFocusChanged(false);
    dialog->ReleaseFocus();
    EXPECT_TRUE(dialog->IsVisible()) << "alt-tab made it unsafe to close";
    // Coming back makes closing safe again, so this time the same loss of focus does close the
    // dialog.
    dialog->OnApplicationFocusChanged(true);
    dialog->GrabFocus();
    dialog->ReleaseFocus();
    EXPECT_FALSE(dialog->IsVisible());
}

TEST_F(DialogTest, ClickOutsideReachesNothingBehindAndClosesOnlyWhereClosingIsAllowed) {
    auto* behind = tree.GetRoot()->AddNew<Engine::Button>("Behind", "behind");
    behind->SetRect(Rect2(10, 10, 200, 60));
    behind->SetFocusMode(FocusMode::All);
    // Both counters run across all cases without a reset, so the case that closes has to stay
    // last: its final click brings pressed to 1, and a later case would fail the check for 0.
    int pressed = 0, hovered = 0;
    behind->Pressed.Connect([&] { ++pressed; });
    behind->MouseEntered.Connect([&] { ++hovered; });
    struct Case {
        bool safeToClose, closeOnFocusOut;
        bool closes;
    } cases[] = {{false, true, false}, {true, false, false}, {true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.safeToClose) + std::to_string(c.closeOnFocusOut));
        // The first case uses the dialog from SetUp; each later one needs a new one, because the
        // case before closed its own.
        if (!dialog) {
            auto made = std::make_unique<BaseDialog>("TextPrompt");
            dialog = made.get();
            dialog->SetCustomMinimumSize({400, 200});
            tree.GetRoot()->AddChild(std::move(made));
            ASSERT_TRUE(dialog->PopupCentered(tree.GetRoot()));
        }
        Frame();
        WeakRef<BaseDialog> ref(dialog);
        // Both switches are set after opening, so the case's values and not those left by the
        // opening decide.
        dialog->SafeToClose = c.safeToClose;
        dialog->CloseOnFocusOut = c.closeOnFocusOut;
        ASSERT_TRUE(dialog->HasFocus());
        // The point lies within the button behind, which spans x from 10 to 210 and y from 10 to
        // 70, so a press let through would be counted.
        EXPECT_TRUE(Click({50, 30})) << "the press outside is taken";
        // The wheel arrives as a mouse button press too, and is held back in the same way.
        Engine::InputEventMouseButton wheel(MouseButton::WheelDown, true, {50, 30});
        Push(wheel);
        Frame();
        EXPECT_EQ(pressed, 0) << "the button behind the dialog is never pressed";
        // (once a press has closed the dialog, the mouse rests over the button: that is hover)
        if (!c.closes) {
            EXPECT_EQ(hovered, 0) << "nor hovered while the dialog shows";
        }
        EXPECT_NE(gui.GetFocusOwner(), behind);
        // The weak reference is asked first: once the dialog is freed, the second half is not
        // evaluated and the stale pointer is not touched.
        EXPECT_EQ(ref.IsValid() && dialog->IsVisible(), !c.closes);
        if (c.closes) {
            dialog = nullptr;
            EXPECT_FALSE(Game::IsDialogOpen);
            // with the dialog gone the same click reaches the button again
            Click({50, 30});
            EXPECT_EQ(pressed, 1);
        } else {
            EXPECT_TRUE(dialog->HasFocus()) << "the focus stays in the dialog";
            // A direct request closes the dialog even where a click outside may not, which clears
            // the way for the next case.
            dialog->RequestClose();
            dialog = nullptr;
            Frame();
        }
    }
}
