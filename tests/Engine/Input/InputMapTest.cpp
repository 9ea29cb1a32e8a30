// Matching of bound events against incoming ones, and the action queries built on it.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Input/Input.h"
#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventJoypadMotion.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputMap.h"

using namespace Engine;

namespace {

// Tests input binding at two levels. The InputMapMatch tests compare single events through the
// static functions of InputMap, with no stored actions. The InputFixture tests bind actions in the
// InputMap singleton, send events through Input and then ask Input for the state of the action.
// AdvanceFrame marks the frame borders in these, which the "just pressed" and "just released"
// queries depend on. The small helpers that follow build events as shared pointers, so tables can
// mix all kinds.
std::shared_ptr<InputEvent> KeyEv(int key, int mods = 0, bool pressed = true) {
    return std::make_shared<InputEventKey>(key, pressed, mods);
}
// Sets both codes. A keycode of 0 leaves the event with only its place on the keyboard, which is
// how the physical bindings below are made.
std::shared_ptr<InputEvent> PhysEv(int keycode, int physical) {
    auto k = std::make_shared<InputEventKey>(keycode, true);
    k->PhysicalKeycode = physical;
    return k;
}
std::shared_ptr<InputEvent> Mouse(int b) { return std::make_shared<InputEventMouseButton>(b, true); }
std::shared_ptr<InputEvent> Pad(int b, int device) { return std::make_shared<InputEventJoypadButton>(b, true, device); }
// Device -1 in a binding stands for any device; the incoming events in the table name a real one.
std::shared_ptr<InputEvent> Axis(int axis, float v, int device = -1) {
    return std::make_shared<InputEventJoypadMotion>(axis, v, device);
}

// One row: a binding, an incoming event and the expected results. Loose matching lets extra held
// modifiers pass, exact matching does not. The strength is checked for the loose match only.
struct MatchCase {
    const char* name;
    std::shared_ptr<InputEvent> binding;
    std::shared_ptr<InputEvent> event;
    bool pressedLoose;
    bool pressedExact;
    float strength;
};

using KM = int;
constexpr KM Ctrl = KeyModifier::Ctrl, Shift = KeyModifier::Shift, Alt = KeyModifier::Alt;
const int A = Key::Letter('a'), L = Key::Letter('l');

// Each row is matched twice, loosely and exactly, with a dead zone of 0.5. The limit itself counts
// as pressed: -0.5 passes with strength 0.5, while -0.49 gives 0. Strength is the plain size of
// the axis value, not stretched over the range beyond the dead zone, so -0.6 gives 0.6.
TEST(InputMapMatch, TableOfBindingsAndEvents) {
    const MatchCase cases[] = {
        {"plain key", KeyEv(A), KeyEv(A), true, true, 1.0f},
        {"other key", KeyEv(A), KeyEv(L), false, false, 0.0f},
        {"extra modifier held", KeyEv(A), KeyEv(A, Ctrl), true, false, 1.0f},
        {"binding modifier missing", KeyEv(A, Ctrl), KeyEv(A), false, false, 0.0f},
        {"binding modifier held", KeyEv(A, Ctrl), KeyEv(A, Ctrl), true, true, 1.0f},
        {"binding modifier plus one", KeyEv(A, Ctrl), KeyEv(A, Ctrl | Shift), true, false, 1.0f},
        {"wrong modifier", KeyEv(A, Ctrl), KeyEv(A, Alt), false, false, 0.0f},
        {"modifier key sets its own flag", KeyEv(Key::Shift), KeyEv(Key::Shift, Shift), true, true, 1.0f},
        {"Enter is not keypad Enter", KeyEv(Key::Enter), KeyEv(Key::KeypadEnter), false, false, 0.0f},
        {"physical binding", PhysEv(0, SDL_SCANCODE_Q), PhysEv(Key::Letter('a'), SDL_SCANCODE_Q), true, true, 1.0f},
        {"physical binding, other place", PhysEv(0, SDL_SCANCODE_Q), PhysEv(Key::Letter('q'), SDL_SCANCODE_A), false, false, 0.0f},
        {"mouse button", Mouse(MouseButton::Left), Mouse(MouseButton::Left), true, true, 1.0f},
        {"other mouse button", Mouse(MouseButton::Left), Mouse(MouseButton::Right), false, false, 0.0f},
        {"pad button, any device", Pad(JoyButton::A, -1), Pad(JoyButton::A, 3), true, true, 1.0f},
        {"pad button, other device", Pad(JoyButton::A, 2), Pad(JoyButton::A, 3), false, false, 0.0f},
        {"axis past dead zone", Axis(JoyAxis::LeftY, -1.0f), Axis(JoyAxis::LeftY, -0.6f, 0), true, true, 0.6f},
        {"axis at dead zone", Axis(JoyAxis::LeftY, -1.0f), Axis(JoyAxis::LeftY, -0.5f, 0), true, true, 0.5f},
        {"axis inside dead zone", Axis(JoyAxis::LeftY, -1.0f), Axis(JoyAxis::LeftY, -0.49f, 0), false, false, 0.0f},
        {"axis other direction", Axis(JoyAxis::LeftY, -1.0f), Axis(JoyAxis::LeftY, 0.9f, 0), false, false, 0.0f},
        {"other axis", Axis(JoyAxis::LeftY, -1.0f), Axis(JoyAxis::LeftX, -0.9f, 0), false, false, 0.0f},
        {"key binding, pad event", KeyEv(A), Pad(JoyButton::A, 0), false, false, 0.0f},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ActionMatch loose = InputMap::Match(*c.binding, *c.event, false, 0.5f);
        const ActionMatch exact = InputMap::Match(*c.binding, *c.event, true, 0.5f);
        // Takes the two flags together, so the table does not tell "no match" from "match, but not
        // pressed".
        EXPECT_EQ(loose.Matched && loose.Pressed, c.pressedLoose);
        EXPECT_EQ(exact.Matched && exact.Pressed, c.pressedExact);
        EXPECT_FLOAT_EQ(loose.Strength, c.strength);
    }
}

// Equality is what finds duplicates and events to erase, so it has to be stricter than matching.
// An axis compares by direction alone: -1.0 equals -0.3 but not 1.0. Equal numbers in different
// kinds of event, such as mouse button 1 and pad button 1, stay different.
TEST(InputMapMatch, EqualityComparesKindCodesModifiersAndDirection) {
    EXPECT_TRUE(InputMap::EventsEqual(*KeyEv(A, Ctrl), *KeyEv(A, Ctrl)));
    EXPECT_FALSE(InputMap::EventsEqual(*KeyEv(A, Ctrl), *KeyEv(A)));
    // The same keycode is not enough: one of the two also has a physical code.
    EXPECT_FALSE(InputMap::EventsEqual(*KeyEv(A), *PhysEv(A, SDL_SCANCODE_A)));
    EXPECT_TRUE(InputMap::EventsEqual(*Axis(1, -1.0f), *Axis(1, -0.3f)));
    EXPECT_FALSE(InputMap::EventsEqual(*Axis(1, -1.0f), *Axis(1, 1.0f)));
    EXPECT_FALSE(InputMap::EventsEqual(*Pad(0, -1), *Axis(0, 1.0f)));
    EXPECT_FALSE(InputMap::EventsEqual(*Mouse(1), *Pad(1, -1)));
}

// Sends each kind through ToData and FromData and compares with EventsEqual, so a field that is
// lost on the way shows up as soon as equality looks at it.
TEST(InputMapMatch, StoredFormRoundTripsEveryBindableKind) {
    const std::shared_ptr<InputEvent> events[] = {KeyEv(A, Ctrl | Shift), PhysEv(0, SDL_SCANCODE_W), Mouse(MouseButton::Right),
                                                  Pad(JoyButton::Start, -1), Axis(JoyAxis::LeftY, -1.0f)};
    for (const auto& e : events) {
        const InputEventData data = InputMap::ToData(*e);
        // Kind None marks an event that cannot be stored; FromData answers such data with null, as
        // checked below.
        ASSERT_NE(data.kind, InputEventData::Kind::None) << InputMap::ToText(*e);
        const auto back = InputMap::FromData(data);
        ASSERT_TRUE(back);
        EXPECT_TRUE(InputMap::EventsEqual(*e, *back)) << InputMap::ToText(*e);
    }
    EXPECT_EQ(InputMap::FromData(InputEventData{}), nullptr);
    EXPECT_DOUBLE_EQ(InputMap::ToData(*Axis(JoyAxis::LeftY, -1.0f)).axisValue, -1.0);
}

// Empties the action map and resets Input on both sides of each test. Both are singletons, so a
// leftover binding or held key would otherwise change the next result.
class InputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        InputMap::Get().Clear();
        Input::Get().Reset();
    }
    void TearDown() override {
        InputMap::Get().Clear();
        Input::Get().Reset();
    }
    // Takes a non-const reference because ParseInputEvent does, so callers need a named event and
    // not a temporary.
    static void Send(InputEvent& e) { Input::Get().ParseInputEvent(e); }
    static void Key(int key, bool pressed, int mods = 0) {
        InputEventKey k(key, pressed, mods);
        Send(k);
    }
};

// Covers the return values: adding an event that is already there succeeds without storing it
// twice, adding to an unknown action fails, and erasing succeeds only once. An unknown action has
// an empty event list.
TEST_F(InputFixture, AddEraseHasAndNoDuplicates) {
    InputMap& map = InputMap::Get();
    map.AddAction("ui_accept");
    EXPECT_TRUE(map.ActionAddEvent("ui_accept", InputEventKey(Key::Enter, false)));
    // Differs from the first only in being pressed, which equality leaves out, so the count below
    // stays at 2 with the pad button.
    EXPECT_TRUE(map.ActionAddEvent("ui_accept", InputEventKey(Key::Enter, true))); // equal: not added again
    EXPECT_TRUE(map.ActionAddEvent("ui_accept", InputEventJoypadButton(JoyButton::A, false)));
    EXPECT_EQ(map.ActionGetEvents("ui_accept").size(), 2u);
    EXPECT_TRUE(map.ActionHasEvent("ui_accept", InputEventKey(Key::Enter, false)));
    EXPECT_FALSE(map.ActionAddEvent("missing", InputEventKey(Key::Enter, false)));
    EXPECT_TRUE(map.ActionEraseEvent("ui_accept", InputEventKey(Key::Enter, false)));
    EXPECT_FALSE(map.ActionHasEvent("ui_accept", InputEventKey(Key::Enter, false)));
    EXPECT_FALSE(map.ActionEraseEvent("ui_accept", InputEventKey(Key::Enter, false)));
    map.EraseAction("ui_accept");
    EXPECT_FALSE(map.HasAction("ui_accept"));
    EXPECT_TRUE(map.ActionGetEvents("ui_accept").empty());
}

TEST_F(InputFixture, EnterAndKeypadEnterBothTriggerAnActionBoundToBoth) {
    InputMap& map = InputMap::Get();
    map.AddAction("ui_accept");
    map.ActionAddEvent("ui_accept", InputEventKey(Key::Enter, false));
    map.ActionAddEvent("ui_accept", InputEventKey(Key::KeypadEnter, false));
    for (int key : {Key::Enter, Key::KeypadEnter}) {
        // Starts a new frame for each key, so that the query is about this key's press and not the
        // one before.
        Input::Get().AdvanceFrame();
        Key(key, true);
        EXPECT_TRUE(Input::Get().IsActionJustPressed("ui_accept")) << key;
        EXPECT_TRUE(map.EventIsActionPressed(InputEventKey(key, true), "ui_accept", false, true));
        Key(key, false);
        EXPECT_FALSE(Input::Get().IsActionPressed("ui_accept"));
    }
}

TEST_F(InputFixture, JustPressedAndReleasedLastOneFrame) {
    InputMap::Get().AddAction("fire");
    InputMap::Get().ActionAddEvent("fire", InputEventKey(Key::Space, false));
    Input& in = Input::Get();
    // Steps through press, repeat, release and rest, one frame each. The pressed state lasts from
    // press to release, while each "just" answer holds only in the frame of its change.
    in.AdvanceFrame();
    Key(Key::Space, true);
    EXPECT_TRUE(in.IsActionPressed("fire"));
    EXPECT_TRUE(in.IsActionJustPressed("fire"));
    in.AdvanceFrame();
    InputEventKey echo(Key::Space, true);
    echo.Echo = true;
    Send(echo);
    EXPECT_TRUE(in.IsActionPressed("fire"));
    EXPECT_FALSE(in.IsActionJustPressed("fire")); // auto-repeat is no new press
    in.AdvanceFrame();
    Key(Key::Space, false);
    EXPECT_FALSE(in.IsActionPressed("fire"));
    EXPECT_TRUE(in.IsActionJustReleased("fire"));
    in.AdvanceFrame();
    EXPECT_FALSE(in.IsActionJustReleased("fire"));
}

// An action is let go only when its last held binding is. With both keys down, releasing Left
// leaves it pressed through 'a'.
TEST_F(InputFixture, ActionStaysPressedWhileAnyBindingHoldsIt) {
    InputMap::Get().AddAction("left");
    InputMap::Get().ActionAddEvent("left", InputEventKey(Key::Left, false));
    InputMap::Get().ActionAddEvent("left", InputEventKey(Key::Letter('a'), false));
    Key(Key::Left, true);
    Key(Key::Letter('a'), true);
    Key(Key::Left, false);
    EXPECT_TRUE(Input::Get().IsActionPressed("left"));
    Key(Key::Letter('a'), false);
    EXPECT_FALSE(Input::Get().IsActionPressed("left"));
}

// Guards against remembering a held binding by its place in the list. 'x' is pressed at place 1
// and moves to 0 when 'c' goes; a release looked up at 0 would leave the hold at 1 and the action
// stuck.
TEST_F(InputFixture, RebindingWhileAKeyIsHeldStillLetsGoOnRelease) {
    InputMap& map = InputMap::Get();
    map.AddAction("open_chest");
    map.ActionAddEvent("open_chest", InputEventKey(Key::Letter('c'), false));
    map.ActionAddEvent("open_chest", InputEventKey(Key::Letter('x'), false));
    Key(Key::Letter('x'), true);
    map.ActionEraseEvent("open_chest", InputEventKey(Key::Letter('c'), false)); // the held key moves up the list
    Key(Key::Letter('x'), false);
    EXPECT_FALSE(Input::Get().IsActionPressed("open_chest"));
}

// Both pads press the same binding, so holds must be kept per device: after pad 1 lets go, pad 2
// still holds the action.
TEST_F(InputFixture, TwoPadsHoldAnActionApart) {
    InputMap::Get().AddAction("ui_accept");
    InputMap::Get().ActionAddEvent("ui_accept", InputEventJoypadButton(JoyButton::A, false));
    Input& in = Input::Get();
    in.JoyConnected(1, "one");
    in.JoyConnected(2, "two");
    InputEventJoypadButton first(JoyButton::A, true, 1), second(JoyButton::A, true, 2);
    Send(first);
    Send(second);
    first.Pressed = false;
    Send(first);
    EXPECT_TRUE(in.IsActionPressed("ui_accept"));
    second.Pressed = false;
    Send(second);
    EXPECT_FALSE(in.IsActionPressed("ui_accept"));
}

TEST_F(InputFixture, ExactMatchQueriesIgnorePressesWithOtherModifiers) {
    InputMap::Get().AddAction("skip_song");
    InputMap::Get().ActionAddEvent("skip_song", InputEventKey(L, false));
    Input& in = Input::Get();
    in.AdvanceFrame();
    // The binding has no modifier, so this press counts for the loose query and not for the exact
    // one.
    Key(L, true, Ctrl);
    EXPECT_TRUE(in.IsActionJustPressed("skip_song"));
    EXPECT_FALSE(in.IsActionJustPressed("skip_song", true));
    EXPECT_FALSE(InputMap::Get().EventIsActionPressed(InputEventKey(L, true, Ctrl), "skip_song", false, true));
    Key(L, false); // Ctrl released first: the release still lets go
    EXPECT_FALSE(in.IsActionPressed("skip_song"));
    // The new frame clears the earlier press, so the exact query below can only be answered by the
    // press without Ctrl.
    in.AdvanceFrame();
    Key(L, true);
    EXPECT_TRUE(in.IsActionJustPressed("skip_song", true));
}

TEST_F(InputFixture, AxisStrengthFollowsTheStickAndReleasesAtTheCentre) {
    // This action has a dead zone of its own: -0.2 stays below 0.3 and does nothing, -0.8 presses
    // the action.
    InputMap::Get().AddAction("ui_up", 0.3f);
    InputMap::Get().ActionAddEvent("ui_up", InputEventJoypadMotion(JoyAxis::LeftY, -1.0f));
    Input& in = Input::Get();
    in.JoyConnected(0, "pad");
    InputEventJoypadMotion m(JoyAxis::LeftY, -0.2f, 0);
    Send(m);
    EXPECT_FALSE(in.IsActionPressed("ui_up"));
    m.AxisValue = -0.8f;
    Send(m);
    EXPECT_TRUE(in.IsActionPressed("ui_up"));
    // The action's strength has no sign, while the raw axis below keeps it.
    EXPECT_FLOAT_EQ(in.GetActionStrength("ui_up"), 0.8f);
    EXPECT_FLOAT_EQ(in.GetJoyAxis(0, JoyAxis::LeftY), -0.8f);
    // A stick sends no release event, so the value falling back inside the dead zone has to end
    // the press.
    m.AxisValue = 0.0f;
    Send(m);
    EXPECT_FALSE(in.IsActionPressed("ui_up"));
    EXPECT_FLOAT_EQ(in.GetActionStrength("ui_up"), 0.0f);
}

// Asks for raw keys and buttons with no action bound, so this state cannot depend on InputMap. A
// button counts only for the pad that sent it: 7 holds the shoulder, 4 does not.
TEST_F(InputFixture, HeldKeyAndPadButtonPolls) {
    Input& in = Input::Get();
    Key(Key::Shift, true, Shift);
    Key(L, true, Shift);
    EXPECT_TRUE(in.IsKeyPressed(L));
    EXPECT_TRUE(in.IsKeyPressed(Key::Shift));
    Key(L, false, Shift);
    EXPECT_FALSE(in.IsKeyPressed(L));

    in.JoyConnected(4, "first");
    in.JoyConnected(7, "second");
    InputEventJoypadButton b(JoyButton::LeftShoulder, true, 7);
    Send(b);
    EXPECT_TRUE(in.IsJoyButtonPressed(7, JoyButton::LeftShoulder));
    EXPECT_FALSE(in.IsJoyButtonPressed(4, JoyButton::LeftShoulder));
}

// A pad that is pulled out sends no release, so the disconnect itself has to end its holds, or the
// action would stay pressed.
TEST_F(InputFixture, DisconnectingAPadLetsGoOfWhatItHeld) {
    InputMap::Get().AddAction("ui_accept");
    InputMap::Get().ActionAddEvent("ui_accept", InputEventJoypadButton(JoyButton::A, false));
    Input& in = Input::Get();
    std::vector<std::pair<int, bool>> changes;
    in.JoyConnectionChanged.Connect([&](int device, bool connected) { changes.emplace_back(device, connected); });
    in.JoyConnected(2, "pad");
    in.JoyConnected(2, "pad"); // reported twice: one change
    InputEventJoypadButton b(JoyButton::A, true, 2);
    Send(b);
    EXPECT_TRUE(in.IsActionPressed("ui_accept"));
    in.JoyDisconnected(2);
    // The second report finds the pad already gone and must not announce another change.
    in.JoyDisconnected(2);
    EXPECT_FALSE(in.IsActionPressed("ui_accept"));
    EXPECT_TRUE(in.GetConnectedJoypads().empty());
    const std::vector<std::pair<int, bool>> expected{{2, true}, {2, false}};
    EXPECT_EQ(changes, expected);
}

} // namespace
