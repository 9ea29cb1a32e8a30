// Events injected through Input reach the scene tree in the documented order, and SDL's
// events arrive on the same path, translated.
#include <cstdio>
#include <gtest/gtest.h>

#include <SDL2/SDL.h>
#include <string>
#include <vector>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Input/Input.h"
#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventJoypadMotion.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Input/SdlEventPump.h"
#include "Engine/Input/InputEventTextComposition.h"
#include "Engine/OS/OS.h"

using namespace Engine;

namespace {

// Sends input through the Input singleton, either directly or by handing SDL events to
// SdlEventPump, and records what comes out at the other end. Receiver nodes, watchers and signal
// callbacks write down what they got, and each test compares that record with an exact expected
// list, so order and count matter as much as content. This pointer lets Receiver nodes reach the
// log of the running test; it is set only between SetUp and TearDown.
std::vector<std::string>* g_Log = nullptr;

// A node that writes its tag and the stage for each event it gets and, if told to, marks the event
// handled at that stage. The entry is written first, so the node that stops an event still shows
// up in the log.
class Receiver : public Node {
public:
    // The base class is built before the members, so Node reads the name before it is moved into
    // _Tag.
    Receiver(std::string name, bool handleInput, bool handleUnhandled)
        : Node(name), _Tag(std::move(name)), _HandleInput(handleInput), _HandleUnhandled(handleUnhandled) {
        SetProcessInput(true);
        SetProcessUnhandledInput(true);
    }

protected:
    void Input(InputEvent& e) override {
        g_Log->push_back(_Tag + ".Input");
        if (_HandleInput) e.SetHandled();
    }
    void UnhandledInput(InputEvent& e) override {
        g_Log->push_back(_Tag + ".Unhandled");
        if (_HandleUnhandled) e.SetHandled();
    }

private:
    std::string _Tag;
    bool _HandleInput, _HandleUnhandled;
};

// Gives each test a new SceneTree and an empty action map, with Input and Deferred reset around
// it. Input is a singleton, so a key left down by one test would otherwise be held in the next.
class InputDelivery : public ::testing::Test {
protected:
    void SetUp() override {
        Deferred::Restart();
        InputMap::Get().Clear();
        Input::Get().Reset();
        // Set before the tree exists, because Receiver uses the pointer without a check.
        g_Log = &log;
        tree = std::make_unique<SceneTree>();
    }
    void TearDown() override {
        // The tree goes while g_Log still points at a living log; the pointer is cleared last.
        tree->Shutdown();
        tree.reset();
        Deferred::Restart();
        Input::Get().Reset();
        g_Log = nullptr;
    }
    // Has the same name as the type that holds the key codes. Both can be used side by side, since
    // a name in front of "::" is never looked up as a function.
    static void Key(int key, bool pressed) {
        InputEventKey k(key, pressed);
        Input::Get().ParseInputEvent(k);
    }
    std::vector<std::string> log;
    std::unique_ptr<SceneTree> tree;
};

// Runs one key press through the whole chain per case. The expected lists show that a handled
// event stops at once: later nodes of the same stage and all later stages get nothing.
TEST_F(InputDelivery, WatcherThenInterfaceThenInputThenUnhandledStoppingWhenHandled) {
    struct Case {
        const char* name;
        bool guiHandles, topHandlesInput, bottomHandlesUnhandled;
        std::vector<std::string> expected;
    };
    // B is added after A and gets events first, in both stages. Both handling flags go to B, so
    // the last case still has "A.Input" but no "A.Unhandled".
    const Case cases[] = {
        {"nobody handles", false, false, false,
         {"watch", "gui", "B.Input", "A.Input", "B.Unhandled", "A.Unhandled"}},
        {"interface handles", true, false, false, {"watch", "gui"}},
        {"topmost node handles in Input", false, true, false, {"watch", "gui", "B.Input"}},
        {"first unhandled receiver handles", false, false, true, {"watch", "gui", "B.Input", "A.Input", "B.Unhandled"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree->Shutdown();
        tree.reset(); // trees must go before the next one comes: the current-tree pointer is a stack
        tree = std::make_unique<SceneTree>();
        Deferred::Restart();
        log.clear();
        tree->GetRoot()->AddChild(new Receiver("A", false, false));
        tree->GetRoot()->AddChild(new Receiver("B", c.topHandlesInput, c.bottomHandlesUnhandled));
        tree->AddInputWatcher([&](const InputEvent&) { log.push_back("watch"); });
        // Copies the flag into the handler, which the tree keeps, while the log is reached by
        // reference.
        tree->SetGuiInputHandler([&, handles = c.guiHandles](InputEvent& e) {
            log.push_back("gui");
            if (handles) e.SetHandled();
        });
        InputEventKey key(Key::Space, true);
        Input::Get().ParseInputEvent(key);
        EXPECT_EQ(log, c.expected);
    }
}

// Pausing holds back delivery to nodes, not the tracking in Input: the Pausable node logs nothing,
// yet the key counts as pressed. Without that, code that polls keys would have a wrong picture
// during a pause.
TEST_F(InputDelivery, PausedNodesGetNothingButStateStillUpdates) {
    auto* paused = tree->GetRoot()->AddNew<Receiver>("P", false, false);
    // Stays reachable through ProcessMode::Always and shows that the event did travel through the
    // tree.
    auto* always = tree->GetRoot()->AddNew<Receiver>("W", false, false);
    always->SetProcessMode(ProcessMode::Always);
    paused->SetProcessMode(ProcessMode::Pausable);
    tree->SetPaused(true);
    InputEventKey key(Key::Space, true);
    Input::Get().ParseInputEvent(key);
    EXPECT_EQ(log, (std::vector<std::string>{"W.Input", "W.Unhandled"}));
    EXPECT_TRUE(Input::Get().IsKeyPressed(Key::Space));
}

TEST_F(InputDelivery, TouchEmulatesTheLeftMouseButtonOnlyWhenAskedAndOnlyForTheFirstFinger) {
    std::vector<bool> leftPresses;
    tree->AddInputWatcher([&](const InputEvent& e) {
        if (auto* mb = dynamic_cast<const InputEventMouseButton*>(&e); mb && mb->ButtonIndex == MouseButton::Left)
            leftPresses.push_back(mb->Pressed);
    });
    Input& in = Input::Get();
    // Finger 0 goes down while emulation is off, so no mouse button follows.
    InputEventScreenTouch first(0, true, {10, 20});
    in.ParseInputEvent(first);
    EXPECT_TRUE(leftPresses.empty());
    in.SetEmulateMouseFromTouch(true);
    // Emulation is on now, but index 1 is not the first finger and stays without a mouse event.
    InputEventScreenTouch second(1, true, {30, 40});
    in.ParseInputEvent(second);
    EXPECT_TRUE(leftPresses.empty());
    // Only the release of finger 0 is emulated, and it carries the mouse position along to (12,
    // 22).
    InputEventScreenTouch up(0, false, {12, 22});
    in.ParseInputEvent(up);
    ASSERT_EQ(leftPresses, std::vector<bool>{false});
    EXPECT_EQ(in.GetMousePosition(), (Vector2{12, 22}));
}

TEST_F(InputDelivery, SdlWheelBecomesAPressAndReleasePair) {
    std::vector<std::pair<int, bool>> seen;
    tree->AddInputWatcher([&](const InputEvent& e) {
        if (auto* mb = dynamic_cast<const InputEventMouseButton*>(&e)) seen.emplace_back(mb->ButtonIndex, mb->Pressed);
    });
    // SDL reports a wheel step as one event with no release. The pump makes a press and a release
    // of it, so a step can be bound like a button and does not stay held afterwards.
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -1;
    e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    SdlEventPump::Translate(e);
    const std::vector<std::pair<int, bool>> expected{{MouseButton::WheelDown, true}, {MouseButton::WheelDown, false}};
    EXPECT_EQ(seen, expected);
    EXPECT_FALSE(Input::Get().IsMouseButtonPressed(MouseButton::WheelDown));
}

TEST_F(InputDelivery, SdlKeysControllerAxesAndTouchMouseEvents) {
    InputMap::Get().AddAction("shoot");
    // Bound to the plain Shift key. The press below comes from the right Shift with its own
    // modifier flag set, and even the exact query has to accept it.
    InputMap::Get().ActionAddEvent("shoot", InputEventKey(Key::Shift, false));
    std::vector<const char*> kinds;
    float axis = 0;
    tree->AddInputWatcher([&](const InputEvent& ev) {
        if (auto* k = dynamic_cast<const InputEventKey*>(&ev)) {
            EXPECT_EQ(k->Keycode, Key::Shift); // the right Shift is reported as Shift
            EXPECT_EQ(k->PhysicalKeycode, SDL_SCANCODE_RSHIFT);
            EXPECT_TRUE(k->ShiftPressed);
            kinds.push_back("key");
        } else if (auto* m = dynamic_cast<const InputEventJoypadMotion*>(&ev)) {
            axis = m->AxisValue;
            kinds.push_back("axis");
        } else {
            // The mouse event made from a touch would end up here as "other" if the pump let it
            // through.
            kinds.push_back("other");
        }
    });
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_RSHIFT;
    e.key.keysym.scancode = SDL_SCANCODE_RSHIFT;
    e.key.keysym.mod = KMOD_RSHIFT;
    SdlEventPump::Translate(e);
    EXPECT_TRUE(Input::Get().IsActionPressed("shoot", true));

    // SDL_Event is a union, so each new kind of event starts from a fresh one and does not read
    // the last kind's fields.
    e = SDL_Event{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    // The lowest 16-bit value has to become exactly -1; the positive end reaches only 32767, so
    // the two sides are not symmetrical.
    e.caxis.value = -32768;
    SdlEventPump::Translate(e);
    EXPECT_FLOAT_EQ(axis, -1.0f);

    // SDL's own mouse copies of touches are dropped: Input emulates the mouse itself.
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    SdlEventPump::Translate(e);
    EXPECT_EQ(kinds, (std::vector<const char*>{"key", "axis"}));
}

TEST_F(InputDelivery, QuitEventIsACloseRequestThatAReceiverCanTakeOver) {
    OS& os = OS::Get();
    int requests = 0;
    // Having a receiver is what counts here: with one connected, SDL_QUIT raises the signal and no
    // quit request is stored.
    auto c = os.CloseRequested.Connect([&] { ++requests; });
    SDL_Event e{};
    e.type = SDL_QUIT;
    SdlEventPump::Translate(e);
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(os.GetQuitRequest().has_value()); // taken over: nothing quits by itself
    // OS outlives the test and the callback refers to a local counter, so the connection must end
    // here.
    c.Disconnect();
}

// Sends seven SDL events and expects five signals: the second report of lost focus is swallowed,
// and so is the release of the back key.
TEST_F(InputDelivery, SdlWindowAndAppEventsBecomeOSSignals) {
    OS& os = OS::Get();
    std::vector<std::string> seen;
    os.FocusChanged.Connect([&](bool in) { seen.push_back(in ? "focus in" : "focus out"); });
    os.LowMemory.Connect([&] { seen.push_back("low memory"); });
    os.BackRequested.Connect([&] { seen.push_back("back"); });
    os.WindowResized.Connect([&](int w, int h) { seen.push_back("size " + std::to_string(w) + "x" + std::to_string(h)); });
    // Held down before the focus goes, so that the loss has something to release.
    Key(Key::Space, true);

    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SdlEventPump::Translate(e);
    EXPECT_FALSE(Input::Get().IsKeyPressed(Key::Space)); // a key let go while away does not stay held
    e.type = SDL_APP_WILLENTERBACKGROUND; // the same loss, told twice on a phone
    SdlEventPump::Translate(e);
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SdlEventPump::Translate(e);
    // Type and window fields are still those of the focus event; only the sub-event and its two
    // data values change.
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 1680;
    e.window.data2 = 900;
    SdlEventPump::Translate(e);
    e = SDL_Event{};
    e.type = SDL_APP_LOWMEMORY;
    SdlEventPump::Translate(e);
    e = SDL_Event{};
    e.type = SDL_KEYDOWN;
    // The back key arrives as an ordinary key but is turned into BackRequested, on the press only.
    e.key.keysym.sym = SDLK_AC_BACK;
    SdlEventPump::Translate(e);
    e.type = SDL_KEYUP;
    SdlEventPump::Translate(e);
    EXPECT_EQ(seen, (std::vector<std::string>{"focus out", "focus in", "size 1680x900", "low memory", "back"}));
    // The callbacks write into a local vector, while the signals belong to the OS singleton and
    // live on.
    os.FocusChanged.DisconnectAll();
    os.LowMemory.DisconnectAll();
    os.BackRequested.DisconnectAll();
    os.WindowResized.DisconnectAll();
}

// SDL finger ids can be any number, while the game sees small indices. Finger 9001 gets 0 and 42
// gets 1; once 9001 lifts, 0 is free and goes to finger 7, while 42 keeps 1 until it lifts.
TEST_F(InputDelivery, SdlFingersGetTheLowestFreeIndex) {
    std::vector<std::pair<int, bool>> touches;
    tree->AddInputWatcher([&](const InputEvent& ev) {
        if (auto* t = dynamic_cast<const InputEventScreenTouch*>(&ev)) touches.emplace_back(t->Index, t->Pressed);
    });
    auto finger = [](Uint32 type, SDL_FingerID id) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        SdlEventPump::Translate(e);
    };
    finger(SDL_FINGERDOWN, 9001);
    finger(SDL_FINGERDOWN, 42);
    finger(SDL_FINGERUP, 9001);
    finger(SDL_FINGERDOWN, 7);
    finger(SDL_FINGERUP, 12345); // never went down: ignored
    finger(SDL_FINGERUP, 42);
    finger(SDL_FINGERUP, 7);
    const std::vector<std::pair<int, bool>> expected{{0, true}, {1, true}, {0, false}, {0, true}, {1, false}, {0, false}};
    EXPECT_EQ(touches, expected);
}

// A virtual controller goes through SDL's real hot-plug path: added, pressed, removed.
TEST_F(InputDelivery, ControllerHotPlugThroughSdl) {
    // This test needs SDL itself running, unlike those that only call Translate with events they
    // made up.
    ASSERT_TRUE(SdlEventPump::Init());
    std::vector<std::pair<int, bool>> changes;
    Input::Get().JoyConnectionChanged.Connect([&](int device, bool connected) { changes.emplace_back(device, connected); });
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    // The device may take a few polls to show up. The loop ends with the first change, or gives up
    // after 20 rounds of 5 ms, so a failure cannot hang the test.
    for (int i = 0; i < 20 && changes.empty(); ++i) {
        SdlEventPump::PollEvents();
        SDL_Delay(5);
    }
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_TRUE(changes[0].second);
    const int device = changes[0].first;
    EXPECT_EQ(Input::Get().GetConnectedJoypads(), std::vector<int>{device});

    // Works only if the device number in the signal is SDL's instance id and the pump has opened
    // the device, as SDL finds opened joysticks alone this way.
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(device);
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualButton(stick, SDL_CONTROLLER_BUTTON_A, 1);
    for (int i = 0; i < 20 && !Input::Get().IsJoyButtonPressed(device, JoyButton::A); ++i) {
        // SDL applies a virtual button's new state on the next joystick update, so the update
        // comes before the poll.
        SDL_JoystickUpdate();
        SdlEventPump::PollEvents();
    }
    EXPECT_TRUE(Input::Get().IsJoyButtonPressed(device, JoyButton::A));

    // Detaching takes the device index from the attach call, not the instance id used above.
    SDL_JoystickDetachVirtual(index);
    for (int i = 0; i < 20 && changes.size() < 2; ++i) {
        SdlEventPump::PollEvents();
        SDL_Delay(5);
    }
    // Exactly two: one for the arrival and one for the removal, with the same device number.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], std::make_pair(device, false));
    EXPECT_TRUE(Input::Get().GetConnectedJoypads().empty());
    SdlEventPump::Shutdown();
}

} // namespace

TEST_F(InputDelivery, SdlTextEditingBecomesACompositionEvent) {
    std::string composing;
    // A value the event does not carry, so a missing event cannot pass as a caret at the start.
    int caret = -1;
    tree->AddInputWatcher([&](const InputEvent& e) {
        if (auto* c = dynamic_cast<const InputEventTextComposition*>(&e)) {
            composing = c->Text;
            caret = c->Caret;
        }
    });
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::snprintf(e.edit.text, sizeof e.edit.text, "%s", "にほ");
    // The caret counts characters: 1 stands between the two kana, though the first takes three
    // bytes in UTF-8.
    e.edit.start = 1;
    SdlEventPump::Translate(e);
    EXPECT_EQ(composing, "にほ");
    EXPECT_EQ(caret, 1);
}
