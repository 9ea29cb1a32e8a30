// Rebinding on the game's own default input map: key names, binding equality, captures that
// swap, the cancel row that takes any key, Enter and keypad Enter together, captures that end
// by time or a second click, save and cancel (also for an action that had no binding of its
// kind), labels on MappingsUpdated, and the tabs driven by keyboard, controller and mouse.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "Engine/Files/FilePaths.h"
#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventJoypadMotion.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Input/KeyCodes.h"
#include "Global/InputConfig.h"
#include "Global/Platform/PlatformAPI.h"
#include "Support/ScreenHarness.h"
#include "UI/Components/ButtonRemapRow.h"
#include "UI/Components/ButtonRemapTabContainer.h"
#include "UI/Components/RemapButton.h"

using Engine::InputEventJoypadButton;
using Engine::InputEventJoypadMotion;
using Engine::InputEventKey;
using Tab = RemapButton::InputType;
namespace Key = Engine::Key;

TEST(RemapButtonText, KeyNamesFollowTheTable) {
    const std::pair<int, const char*> cases[] = {
        {Key::Escape, "Esc"},      {Key::KeypadEnter, "KP Enter"}, {Key::F11, "F11"},       {SDLK_KP_7, "Num 7"},
        {SDLK_KP_PERIOD, "Num ."}, {Key::Letter('a'), "A"},        {Key::Enter, "Enter"},   {SDLK_KP_0, "Num 0"},
        {SDLK_RSHIFT, "Shift"},    {Key::PageDown, "Page Down"},   {Key::Letter('5'), "5"}, {SDLK_KP_MULTIPLY, "Num *"},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(RemapButton::GetKeyEventText(InputEventKey(code, true)), name) << code;
    // Only the physical code is set here, so the name has to come from the key's place on the
    // keyboard, not from its keycode.
    InputEventKey physical;
    physical.PhysicalKeycode = SDL_SCANCODE_Q;
    EXPECT_EQ(RemapButton::GetKeyEventText(physical), "Q") << "a key known only by its place";
}

TEST(RemapButtonText, EqualityComparesKeyCodesButtonsAndExactAxisValues) {
    const InputEventKey a(Key::Letter('a'), true), shiftA(Key::Letter('a'), true, Engine::KeyModifier::Shift);
    const InputEventKey b(Key::Letter('b'), true);
    // otherButton2 shares the index 2 with button2 but differs in its other constructor arguments,
    // so the equality expected below shows that the index alone decides.
    const InputEventJoypadButton button2(2, true), otherButton2(2, false, 3), button3(3, true);
    // The values 0.6 and 0.61 on one axis count as different, so there is no tolerance: a stick
    // bound at 0.75 would not be a duplicate of the same stick at 0.8.
    const InputEventJoypadMotion axis(1, 0.6f), sameAxis(1, 0.6f), nearAxis(1, 0.61f), otherAxis(2, 0.6f);
    struct Case {
        const Engine::InputEvent* x;
        const Engine::InputEvent* y;
        bool equal;
        const char* what;
    };
    const Case cases[] = {
        {&shiftA, &a, true, "modifiers are not compared"},
        {&a, &b, false, "different keys"},
        {&button2, &otherButton2, true, "pad button 2 equals 2"},
        {&button2, &button3, false, "different buttons"},
        {&axis, &sameAxis, true, "same axis, same value"},
        {&axis, &nearAxis, false, "(1, 0.6) differs from (1, 0.61)"},
        {&axis, &otherAxis, false, "different axis"},
        {&a, &button2, false, "a key never equals a pad button"},
        {&button2, &axis, false, "a button never equals an axis"},
        {&a, nullptr, false, "a missing binding"},
    };
    // Each pair is compared in the order listed, so a missing binding is covered as the second
    // argument.
    for (const Case& c : cases) EXPECT_EQ(RemapButton::EventsAreEqual(c.x, c.y), c.equal) << c.what;
}

namespace {

class RebindingTest : public ScreenHarness {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        ASSERT_NE(Boot(), nullptr);
        auto made = ButtonRemapTabContainer::Create();
        ASSERT_NE(made, nullptr);
        // The raw pointer is taken before the move below. From then on the canvas owns the
        // container and tabs only borrows it.
        tabs = made.get();
        tabs->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect, 120);
        Game::Instance()->MainCanvas->AddChild(std::move(made));
        Frames(3);
        // Sounds made while the tabs open are dropped, so a count in a test starts from its own
        // input.
        sounds.clear();
    }

    // Looks through both groups of the given tab. A missing action records a failure and returns
    // null without ending the test, so a caller that dereferences the result at once relies on the
    // row being there.
    RemapButton* Button(std::string_view action, Tab tab = Tab::Keyboard) const {
        for (int group = 0; group < 2; ++group)
            for (ButtonRemapRow* row : tabs->GetRows(tab, group))
                if (row->GetAction() == action) return row->GetButton();
        ADD_FAILURE() << "no row for " << action;
        return nullptr;
    }
    // Reads the live input map rather than the button, so a test sees what the game would answer
    // to. Controller events are skipped, and the codes are sorted so that the order of the
    // bindings does not matter.
    static std::vector<int> Keys(std::string_view action) {
        std::vector<int> keys;
        for (const auto& e : Engine::InputMap::Get().ActionGetEvents(action))
            if (const auto* k = dynamic_cast<const InputEventKey*>(e.get())) keys.push_back(k->Keycode);
        std::sort(keys.begin(), keys.end());
        return keys;
    }
    // Keeps the map's order and leaves sticks out, so an empty result can still mean that an axis
    // is bound.
    static std::vector<int> PadButtons(std::string_view action) {
        std::vector<int> buttons;
        for (const auto& e : Engine::InputMap::Get().ActionGetEvents(action))
            if (const auto* b = dynamic_cast<const InputEventJoypadButton*>(e.get())) buttons.push_back(b->ButtonIndex);
        return buttons;
    }
    // Starts a capture as a click would, and presses a key.
    void Rebind(RemapButton* button, int keycode) {
        ASSERT_NE(button, nullptr);
        button->GrabFocus(); // as a click gives it
        button->SetPressed(true);
        ASSERT_TRUE(button->IsCapturing());
        // Key(...) calls the harness's key press, while Key::Letter still names the namespace,
        // because name lookup before :: passes over functions.
        Key(keycode);
        EXPECT_FALSE(button->IsCapturing()) << "a counted key ends the capture";
    }
    // Puts an expected list in the order Keys returns, so a test need not know which of two key
    // codes is the larger.
    static std::vector<int> Sorted(std::vector<int> v) {
        std::sort(v.begin(), v.end());
        return v;
    }

    ButtonRemapTabContainer* tabs = nullptr;
};

} // namespace

TEST_F(RebindingTest, RowsAreTheSeventeenStoredActionsOnBothTabs) {
    std::vector<std::string> actions;
    for (int group = 0; group < 2; ++group)
        for (ButtonRemapRow* row : tabs->GetRows(Tab::Keyboard, group)) actions.push_back(row->GetAction());
    std::vector<std::string> stored(InputConfig::MappableActions.begin(), InputConfig::MappableActions.end());
    std::sort(actions.begin(), actions.end());
    std::sort(stored.begin(), stored.end());
    // Both lists are sorted and compared whole, so a missing action, an extra one and one that
    // appears twice all fail.
    EXPECT_EQ(actions, stored);
    // The cancel row closes the first group. The keyboard script further down starts there to
    // cross into the second group.
    EXPECT_EQ(tabs->GetRows(Tab::Keyboard, 0).back()->GetAction(), "ui_cancel");
    EXPECT_EQ(tabs->GetRows(Tab::Controller, 1).size(), 11u);
    for (ButtonRemapRow* row : tabs->GetRows(Tab::Controller, 1)) EXPECT_EQ(row->GetType(), Tab::Controller);
    EXPECT_EQ(tabs->GetRows(Tab::Keyboard, 1).front()->GetType(), Tab::Keyboard);
    EXPECT_EQ(ButtonRemapRow::GetLabelByAction("open_chest"), "UI_REMAP_OPEN_CHEST");
    EXPECT_EQ(Button("open_chest")->GetKeyCapText(), "C") << "the key cap shows the binding";
}

TEST_F(RebindingTest, ReadingTheBindingPutsPadButtonsBeforeAxesAndKeysBeforeKeypadEnter) {
    auto* up = Button("ui_up", Tab::Controller);
    const auto current = up->GetCurrentInputEvent();
    ASSERT_NE(dynamic_cast<const InputEventJoypadButton*>(current.get()), nullptr) << "D-pad up before the stick";
    // Keypad Enter first in the map still reads as Enter.
    Engine::InputMap& map = Engine::InputMap::Get();
    // The defaults are erased so that the test sets the order itself. With keypad Enter added
    // first, a reading that simply took the first key would return it and fail.
    map.ActionEraseEvents("ui_accept");
    map.ActionAddEvent("ui_accept", InputEventKey(Key::KeypadEnter, true));
    map.ActionAddEvent("ui_accept", InputEventKey(Key::Enter, true));
    const auto* key = dynamic_cast<const InputEventKey*>(Button("ui_accept")->GetCurrentInputEvent().get());
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(key->Keycode, Key::Enter);
    // No key at all: both error lines in turn.
    map.ActionEraseEvents("destroy_carriage");
    EXPECT_EQ(Button("destroy_carriage")->GetCurrentInputEvent(), nullptr);
    EXPECT_GE(log->Count("[ERR][RemapButton]: No inputs found for action 'destroy_carriage'!"), 1);
    // This action does have a key, N, so its list is not empty. It becomes empty once the keyboard
    // events are filtered out, which is why the message differs from the one for an action with no
    // bindings.
    EXPECT_EQ(Button("skip_song", Tab::Controller)->GetCurrentInputEvent(), nullptr);
    EXPECT_GE(log->Count("[ERR][RemapButton]: No inputs found for action 'skip_song' after filtering!"), 1);
}

TEST_F(RebindingTest, CapturingAUsedKeySwapsBothAndCancelRestoresBoth) {
    // open_chest holds C and open_upgrades holds U. Capturing U for the first hands C to the
    // second, so neither action is left without a key.
    Rebind(Button("open_chest"), Key::Letter('u'));
    EXPECT_EQ(Keys("open_chest"), std::vector<int>{Key::Letter('u')});
    EXPECT_EQ(Keys("open_upgrades"), std::vector<int>{Key::Letter('c')});
    EXPECT_TRUE(Button("open_chest")->HasPendingInputEvent());
    // The row that was not captured is pending too. Without that, cancelling would restore C to
    // open_chest and leave open_upgrades on C as well.
    EXPECT_TRUE(Button("open_upgrades")->HasPendingInputEvent());
    EXPECT_TRUE(tabs->HasPendingChanges());
    EXPECT_EQ(Button("open_upgrades")->GetKeyCapText(), "C") << "the other row's label follows";
    tabs->CancelChanges();
    EXPECT_FALSE(tabs->HasPendingChanges());
    EXPECT_EQ(Keys("open_chest"), std::vector<int>{Key::Letter('c')});
    EXPECT_EQ(Keys("open_upgrades"), std::vector<int>{Key::Letter('u')});
    EXPECT_EQ(Button("open_chest")->GetKeyCapText(), "C");
}

TEST_F(RebindingTest, ShiftWithAKeyIsADuplicateOfThatKey) {
    auto* chest = Button("open_chest");
    // The capture is started by hand because Rebind sends its key without a modifier.
    chest->SetPressed(true);
    Key(Key::Letter('u'), 0, Engine::KeyModifier::Shift);
    EXPECT_EQ(Keys("open_upgrades"), std::vector<int>{Key::Letter('c')}) << "swapped despite the modifier";
}

TEST_F(RebindingTest, TheCancelRowTakesAUsedKeyWithoutASwap) {
    // C belongs to open_chest. In another row this capture would swap the two keys, but the cancel
    // row leaves the other holder alone, so open_chest has nothing pending and nothing to restore.
    Rebind(Button("ui_cancel"), Key::Letter('c'));
    EXPECT_EQ(Keys("ui_cancel"), std::vector<int>{Key::Letter('c')});
    EXPECT_EQ(Keys("open_chest"), std::vector<int>{Key::Letter('c')}) << "both actions answer to it";
    EXPECT_FALSE(Button("open_chest")->HasPendingInputEvent());
}

TEST_F(RebindingTest, EnterBringsKeypadEnterAndReplacingEitherRemovesBoth) {
    auto* cancel = Button("ui_cancel"); // takes keys without looking for duplicates
    Rebind(cancel, Key::Enter);
    EXPECT_EQ(Keys("ui_cancel"), Sorted({Key::Enter, Key::KeypadEnter}));
    // The comparison below is for the whole list, so a keypad Enter left behind by the replacement
    // would show up next to X.
    Rebind(cancel, Key::Letter('x'));
    EXPECT_EQ(Keys("ui_cancel"), std::vector<int>{Key::Letter('x')});
    // The same pair has to come when keypad Enter is the key pressed, not only when Enter is.
    Rebind(cancel, Key::KeypadEnter);
    EXPECT_EQ(Keys("ui_cancel"), Sorted({Key::Enter, Key::KeypadEnter}));
    // Swapping Enter away from the accept action takes keypad Enter with it.
    Rebind(Button("open_chest"), Key::Enter);
    EXPECT_EQ(Keys("open_chest"), Sorted({Key::Enter, Key::KeypadEnter}));
    // The accept action receives C, the old key of open_chest, and has exactly that one key. Had
    // only Enter been moved, keypad Enter would still be listed here.
    EXPECT_EQ(Keys("ui_accept"), std::vector<int>{Key::Letter('c')});
}

TEST_F(RebindingTest, APadButtonOnTheKeyboardTabIsIgnoredAndTheCaptureEndsAfterFiveSeconds) {
    auto* chest = Button("open_chest");
    chest->SetPressed(true);
    EXPECT_EQ(chest->GetText(), "Press a key... 5");
    PadButton(Engine::JoyButton::Y);
    // A controller button is the wrong kind for this tab, so it neither binds nor ends the
    // capture, and the countdown goes on.
    EXPECT_TRUE(chest->IsCapturing());
    EXPECT_EQ(Keys("open_chest"), std::vector<int>{Key::Letter('c')});
    RunFor(2.5);
    EXPECT_TRUE(chest->IsCapturing());
    // After 2.5 of the 5 seconds 2.5 are left, which the text shows as 3.
    EXPECT_EQ(chest->GetText(), "Press a key... 3");
    // At three times the speed one more second counts as three. The total of 5.5 passes the limit
    // of 5, while unscaled time would reach 3.5 and leave the capture running.
    SetTimeScale(3.0); // the menu's frames as they come, whatever the game speed
    RunFor(1.0);
    EXPECT_FALSE(chest->IsCapturing()) << "the frame delta counts: 2.5 s + 3 x 1 s";
    // The time left goes back to its full value when a capture ends, so the next one does not
    // start with a used-up countdown.
    EXPECT_DOUBLE_EQ(chest->GetTimeLeft(), RemapButton::TimerSeconds);
    EXPECT_FALSE(chest->HasPendingInputEvent());
    EXPECT_EQ(chest->GetKeyCapText(), "C");
    EXPECT_EQ(Focus(), chest) << "it takes the focus back";
}

TEST_F(RebindingTest, AControllerRowTakesAStickFromHalfDeflectionWithItsValue) {
    auto* chest = Button("open_chest", Tab::Controller);
    chest->SetPressed(true);
    // The deflections 0.3 and 0.75 lie on either side of the half that is needed. The key pressed
    // after the first is ignored because this row belongs to the controller tab.
    Engine::InputEventJoypadMotion small(Engine::JoyAxis::RightY, 0.3f);
    Push(small);
    Key(Key::Letter('k'));
    EXPECT_TRUE(chest->IsCapturing()) << "a small deflection and a key do not count";
    Engine::InputEventJoypadMotion stick(Engine::JoyAxis::RightY, 0.75f);
    Push(stick);
    EXPECT_FALSE(chest->IsCapturing());
    const auto* bound = dynamic_cast<const InputEventJoypadMotion*>(chest->GetCurrentInputEvent().get());
    ASSERT_NE(bound, nullptr) << "the X button went, the stick came";
    EXPECT_EQ(bound->Axis, Engine::JoyAxis::RightY);
    // The binding keeps the deflection as it was captured, 0.75, and does not round it to a full
    // 1.
    EXPECT_FLOAT_EQ(bound->AxisValue, 0.75f);
    // The old button has to be gone, not merely outranked by the stick. A button left in the map
    // would also be read before the axis.
    EXPECT_TRUE(PadButtons("open_chest").empty());
}

TEST_F(RebindingTest, SaveKeepsTheChangeAndWithNothingPendingIsFalse) {
    EXPECT_FALSE(tabs->SaveChanges());
    Rebind(Button("open_chest"), Key::Letter('k'));
    EXPECT_TRUE(tabs->SaveChanges());
    EXPECT_FALSE(tabs->HasPendingChanges());
    EXPECT_FALSE(tabs->SaveChanges()) << "nothing left pending";
    // Cancelling after a save must change nothing. If saving did not also move the value that
    // cancel goes back to, this call would bring C back.
    tabs->CancelChanges();
    EXPECT_EQ(Keys("open_chest"), std::vector<int>{Key::Letter('k')}) << "the saved binding is the committed one";
    // The file is written here before it is read, so the check below covers the text form of the
    // binding as well as the map.
    ASSERT_EQ(Global::Inputs().Save(), ErrorCode::Ok);
    std::ifstream in(Engine::FilePaths::UserDir() / "input.cfg");
    std::stringstream text;
    text << in.rdbuf();
    // The search starts with the action's name, so the same key code under another action would
    // not satisfy it.
    EXPECT_NE(text.str().find("open_chest={\"keycode\": " + std::to_string(Key::Letter('k'))), std::string::npos) << text.str();
}

// An action with no controller binding when the tabs opened: cancelling takes the new binding
// out again, so the next save of the bindings file does not keep it.
TEST_F(RebindingTest, CancelOnARowThatHadNoBindingRemovesTheNewOne) {
    auto* song = Button("skip_song", Tab::Controller);
    // A null original is the precondition of this test: cancel has no event to put back, so it has
    // to remove the new one.
    ASSERT_EQ(song->OriginalInputEvent, nullptr);
    song->SetPressed(true);
    PadButton(SDL_CONTROLLER_BUTTON_MISC1);
    EXPECT_EQ(PadButtons("skip_song"), std::vector<int>{SDL_CONTROLLER_BUTTON_MISC1});
    tabs->CancelChanges();
    EXPECT_TRUE(PadButtons("skip_song").empty());
    // The action's keyboard binding sits in the same list of the map, so removing the controller
    // button must not clear the whole list.
    EXPECT_EQ(Keys("skip_song"), std::vector<int>{Key::Letter('n')}) << "its key stays";
    ASSERT_EQ(Global::Inputs().Save(), ErrorCode::Ok);
    std::ifstream in(Engine::FilePaths::UserDir() / "input.cfg");
    std::stringstream text;
    text << in.rdbuf();
    // The search covers the whole file, not just this action's entry, so it relies on no other
    // action being bound to that button.
    EXPECT_EQ(text.str().find("\"button_index\": " + std::to_string(SDL_CONTROLLER_BUTTON_MISC1)), std::string::npos);
}

TEST_F(RebindingTest, LabelsRefreshOnMappingsUpdated) {
    Engine::InputMap& map = Engine::InputMap::Get();
    map.ActionEraseEvents("open_chest");
    map.ActionAddEvent("open_chest", InputEventKey(Key::F11, true));
    // Changing the map directly does not reach the label. The cap keeps its old text until the
    // signal is emitted, so code that edits the map has to emit it afterwards.
    EXPECT_EQ(Button("open_chest")->GetKeyCapText(), "C") << "not yet told";
    Global::Inputs().MappingsUpdated.Emit();
    EXPECT_EQ(Button("open_chest")->GetKeyCapText(), "F11");
    // While capturing, the refresh shows the binding and the seconds left.
    auto* chest = Button("open_chest");
    chest->SetPressed(true);
    Global::Inputs().MappingsUpdated.Emit();
    // The text is now the binding with the seconds, not the "Press a key... 5" that a capture
    // begins with, so a refresh in mid-capture replaces the prompt.
    EXPECT_EQ(chest->GetText(), "F11 (5)");
}

TEST_F(RebindingTest, KeyboardScriptCrossesTheGroupsCapturesAndSwaps) {
    Button("ui_cancel")->GrabFocus();
    Frames(2);
    // Cleared after the starting focus has been given, so that its sound is not part of the count
    // of moves below.
    sounds.clear();
    Action("ui_down");
    EXPECT_EQ(Focus(), Button("pause_game")) << "from the last menu row to the first gameplay row";
    Action("ui_up");
    EXPECT_EQ(Focus(), Button("ui_cancel"));
    Action("ui_down");
    Action("ui_down");
    Action("ui_down");
    ASSERT_EQ(Focus(), Button("open_chest"));
    // Down, up, then down three times make five moves, the way back up included.
    EXPECT_EQ(CountSound(Sounds::MenuChangeOption), 5) << "one per focus move";
    Action("ui_accept");
    // The press that starts the capture is not itself taken as the new key. If it were, the
    // capture would already be over.
    EXPECT_TRUE(Button("open_chest")->IsCapturing());
    EXPECT_EQ(CountSound(Sounds::MenuSelectOption), 1);
    // T belongs to change_targeting, so this is a swap, and C goes there.
    Key(Key::Letter('t'));
    EXPECT_EQ(Keys("open_chest"), std::vector<int>{Key::Letter('t')});
    EXPECT_EQ(Keys("change_targeting"), std::vector<int>{Key::Letter('c')});
    EXPECT_EQ(Focus(), Button("open_chest"));
}

TEST_F(RebindingTest, ControllerScriptTheTabFollowsTheDevice) {
    EXPECT_EQ(tabs->GetFocusedTab(), Tab::Keyboard);
    // The controller is picked up while the tabs are hidden, so the press cannot move the focus
    // inside them, and the tab is chosen when they are shown again.
    tabs->Hide();
    PadButton(Engine::JoyButton::DpadDown); // the player picks the controller up
    ASSERT_EQ(PlatformAPI::Instance()->GetCurrentInputDeviceType(), InputDeviceType::Controller);
    tabs->Show();
    Frames(3);
    EXPECT_EQ(tabs->GetFocusedTab(), Tab::Controller);
    EXPECT_EQ(Focus(), Button("ui_up", Tab::Controller));
    sounds.clear();
    PadButton(Engine::JoyButton::A);
    // The A button that starts the capture is not captured by it, so the row is still waiting when
    // X arrives.
    auto* up = Button("ui_up", Tab::Controller);
    EXPECT_TRUE(up->IsCapturing());
    EXPECT_EQ(CountSound(Sounds::MenuSelectOption), 1);
    PadButton(Engine::JoyButton::X); // open_chest's button: a swap
    // PadButtons lists buttons only, so a stick binding on ui_up would not show in this
    // comparison.
    EXPECT_EQ(PadButtons("ui_up"), std::vector<int>{Engine::JoyButton::X});
    EXPECT_EQ(PadButtons("open_chest"), std::vector<int>{Engine::JoyButton::DpadUp});
}

TEST_F(RebindingTest, MouseScriptClickCapturesAndAClickAgainStops) {
    auto* chest = Button("open_chest");
    // The frames let the layout settle before the rectangle is read, since the clicks go to a
    // point on the screen and not to the button object.
    Frames(2);
    const Engine::Rect2 r = chest->GetGlobalRect();
    const Engine::Vector2 centre = r.position + r.size * 0.5f;
    Click(centre);
    EXPECT_TRUE(chest->IsCapturing());
    // The second click lands on the same point and acts as a toggle. It leaves the binding as it
    // was, with nothing pending to save or cancel.
    Click(centre);
    EXPECT_FALSE(chest->IsCapturing()) << "a mouse button is not captured; the click ends it";
    EXPECT_FALSE(chest->HasPendingInputEvent());
    EXPECT_EQ(Keys("open_chest"), std::vector<int>{Key::Letter('c')});
}

TEST_F(RebindingTest, TheTabActionsStepTheTabsWithoutWrappingAndTheFocusFollows) {
    Frames(2);
    // This start is the state the tabs open in: no test step has moved the focus yet, and the
    // keyboard tab is in front.
    ASSERT_EQ(Focus(), Button("ui_up"));
    sounds.clear();
    Action("switch_tab_right");
    EXPECT_EQ(tabs->GetFocusedTab(), Tab::Controller);
    EXPECT_EQ(Focus(), Button("ui_up", Tab::Controller));
    EXPECT_EQ(CountSound(Sounds::MenuChangeOption), 1) << "the tab's sound, not a focus sound as well";
    // The controller tab is the last one, so a second step to the right stays there. The step to
    // the left then has to reach the keyboard tab at once, with no extra step stored up.
    Action("switch_tab_right");
    EXPECT_EQ(tabs->GetFocusedTab(), Tab::Controller) << "no wrap-around";
    Action("switch_tab_left");
    EXPECT_EQ(tabs->GetFocusedTab(), Tab::Keyboard);
    EXPECT_EQ(Focus(), Button("ui_up"));
}
