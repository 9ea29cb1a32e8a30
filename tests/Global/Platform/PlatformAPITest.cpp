// The platform layer: choosing and installing the implementation, the defaults of the static
// queries, and the input-device tracking with its pad-loss pause.
#include "Global/Platform/PlatformTestSupport.h"

#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventJoypadMotion.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Translation/TranslationServer.h"
#include "Global/GameConfig.h"
#include "Global/Platform/Implementations/iOS/GameCenterPlugin.h"
#include "UI/Components/ToastRunner.h"

using namespace Engine;

namespace {

// The complete log line with level and origin, because one test compares it with whole lines and
// not just with a part.
constexpr const char* FallbackLine =
    "[WRN][PlatformAPI.GetPlatformAPIImplementation]: Failed to find viable platform, falling back on default.";

// The chooser cases need a plugin that is registered, nothing more. It reports no pending events,
// so there is nothing to fetch from it.
class PresentPlugin : public GameCenterPlugin {
public:
    bool IsAuthenticated() override { return false; }
    ErrorCode Authenticate() override { return ErrorCode::Ok; }
    void RequestAchievements() override {}
    void AwardAchievement(const nlohmann::json&) override {}
    void ResetAchievements() override {}
    void ShowGameCenter(const nlohmann::json&) override {}
    int GetPendingEventCount() override { return 0; }
    nlohmann::json PopPendingEvent() override { return {}; }
};

struct ChooserCase {
    const char* system;
    std::vector<std::string> tags;
    bool developer;
    bool plugin;
    const char* expected;
    // Kept apart from the expected name, since the base can be the proper choice: on Web it is
    // picked without the warning, on Linux with it.
    bool fallback;
    const char* notViable; // the "Platform not viable" name, or null
};

} // namespace

using PlatformChooserTest = PlatformTest;

TEST_F(PlatformChooserTest, ChoosesBySystemTagsAndDeveloperFlag) {
    // The rows vary one condition at a time. Web ignores tags and plugin. Android needs its store
    // tag. iOS needs both tag and plugin, and a developer build does not replace the tag. macOS
    // takes Game Center with the plugin in a developer build, without a tag. The iOS row with tag
    // but no plugin is the one that logs a "not viable" line before falling back; without the tag
    // that line is missing, so the candidate was not even tried.
    const std::vector<ChooserCase> cases = {
        {"Web", {"steam", "googleplay"}, true, true, "BasePlatformAPI", false, nullptr},
        {"Linux", {}, false, false, "BasePlatformAPI", true, nullptr},
        {"Linux", {"googleplay", "iosappstore"}, true, true, "BasePlatformAPI", true, nullptr},
        {"Windows", {}, false, false, "BasePlatformAPI", true, nullptr},
        {"Windows", {"steam"}, false, false, "BasePlatformAPI", true, nullptr},
        {"Windows", {}, true, false, "BasePlatformAPI", true, nullptr},
        {"Android", {"googleplay"}, false, false, "Google Play", false, nullptr},
        {"Android", {}, false, false, "BasePlatformAPI", true, nullptr},
        {"iOS", {"iosappstore"}, false, true, "Game Center", false, nullptr},
        {"iOS", {"iosappstore"}, false, false, "BasePlatformAPI", true, "Game Center"},
        {"iOS", {}, true, true, "BasePlatformAPI", true, nullptr},
        {"macOS", {}, true, true, "Game Center", false, nullptr},
        {"macOS", {}, false, true, "BasePlatformAPI", true, nullptr},
    };
    for (const ChooserCase& c : cases) {
        SCOPED_TRACE(std::string(c.system) + (c.developer ? " developer" : "") + (c.plugin ? " plugin" : ""));
        OSTestAccess::SetName(c.system);
        OSTestAccess::SetBuildTags(c.tags);
        OSTestAccess::SetDeveloperBuild(c.developer);
        // Registering null removes the plugin of the previous row. The registration outlasts the
        // test, which is why it is cleared once more after the loop.
        GameCenterPlugin::Register(GameCenterPlugin::RegisteredName, c.plugin ? std::make_shared<PresentPlugin>() : nullptr);
        // The counts below are per row, so lines of earlier rows have to go first.
        log.Clear();
        // Choosing does not install: the result belongs to the caller and dies at the end of the
        // pass, so the next row can choose again without a conflict.
        const std::unique_ptr<PlatformAPI> chosen = PlatformAPI::GetPlatformAPIImplementation();
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(chosen->GetName(), c.expected);
        EXPECT_EQ(log.Count(FallbackLine), c.fallback ? 1 : 0);
        EXPECT_EQ(log.Count("Platform not viable: "), c.notViable ? 1 : 0);
        // The guard is needed because the name is null in the other rows, and a null pointer must
        // not be appended to a string.
        if (c.notViable) {
            EXPECT_EQ(log.Count(std::string("Platform not viable: ") + c.notViable), 1);
        }
    }
    GameCenterPlugin::Register(GameCenterPlugin::RegisteredName, nullptr);
}

TEST_F(PlatformChooserTest, LinuxFallsBackToTheBaseWithTheWarningLine) {
    OSTestAccess::SetName("Linux");
    const auto chosen = PlatformAPI::GetPlatformAPIImplementation();
    EXPECT_TRUE(chosen->IsDefaultImplementation());
    const auto lines = log.Lines();
    // Compares whole lines, so a changed prefix or trailing text fails here even where a count of
    // partial matches would still pass.
    EXPECT_NE(std::find(lines.begin(), lines.end(), FallbackLine), lines.end());
}

TEST_F(PlatformChooserTest, NullIsRefusedAndASecondInstallAlertsAndEndsTheProcess) {
    // Null is an error but not a fatal one: it is logged, an installed platform stays, and no quit
    // is requested. The same call is repeated after the install to show that.
    EXPECT_EQ(PlatformAPI::SetPlatformAPI(nullptr), nullptr);
    EXPECT_EQ(log.Count("[ERR][PlatformAPI.SetPlatformAPI]: Tried to use 'null' as the PlatformAPI!"), 1);
    EXPECT_EQ(PlatformAPI::Instance(), nullptr);

    PlatformAPI* first = InstallBase();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PlatformAPI::Instance(), first);
    EXPECT_EQ(log.Count("PlatformAPI set to BasePlatformAPI"), 1);
    EXPECT_EQ(PlatformAPI::SetPlatformAPI(nullptr), nullptr);
    EXPECT_EQ(PlatformAPI::Instance(), first);
    EXPECT_FALSE(os->quitCode.has_value());

    // A second platform is fatal even if it is of the same kind. The first one stays installed,
    // and the alert and the exit code 1 are recorded by the test's OS object, so the test itself
    // runs on.
    EXPECT_EQ(PlatformAPI::SetPlatformAPI(std::make_unique<PlatformAPI>()), nullptr);
    EXPECT_EQ(PlatformAPI::Instance(), first);
    // ASSERT instead of EXPECT, because the next lines index the first alert.
    ASSERT_EQ(os->alerts.size(), 1u);
    EXPECT_EQ(os->alerts[0].title, "Conflicting Platform APIs!");
    EXPECT_EQ(os->alerts[0].text,
              "BAD EXPORT! Attempting to use 2 conflicting back-end platform APIs!\n\nFirst : BasePlatformAPI\n"
              "Second: BasePlatformAPI\n\nPlease contact the game developer!");
    EXPECT_EQ(os->quitCode, 1);
    EXPECT_EQ(log.Count("Fatal error!"), 1);
}

TEST_F(PlatformChooserTest, StaticQueriesGiveTheirDefaultsWithoutAnInstance) {
    // With no instance the phone answer follows the developer flag, while the PC answer is true in
    // both passes, so phone and PC can both be true at once.
    for (const bool developer : {false, true}) {
        OSTestAccess::SetDeveloperBuild(developer);
        EXPECT_EQ(PlatformAPI::IsUsingPhone(), developer);
        EXPECT_TRUE(PlatformAPI::IsUsingPC());
        EXPECT_FALSE(PlatformAPI::IsEmbeddedWeb());
        EXPECT_FALSE(PlatformAPI::IsUsingController());
        EXPECT_FALSE(PlatformAPI::GetShouldIgnoreInputs());
        EXPECT_EQ(PlatformAPI::GetCurrentControllerDevice(), -1);
        EXPECT_EQ(PlatformAPI::GetPlatformName(), "BasePlatformAPI");
    }
    // An installed base on Linux is a computer, whatever the developer flag.
    OSTestAccess::SetName("Linux");
    // The developer flag is still true from the last pass of the loop, so the false below shows
    // that an installed platform no longer looks at it.
    InstallBase();
    EXPECT_FALSE(PlatformAPI::IsUsingPhone());
    // The name changes after the install and the answers follow at once: the system is looked up
    // per query, not remembered from the installation.
    OSTestAccess::SetName("Android");
    EXPECT_TRUE(PlatformAPI::IsUsingPhone());
    EXPECT_FALSE(PlatformAPI::IsUsingPC());
    OSTestAccess::SetName("Web");
    EXPECT_TRUE(PlatformAPI::IsEmbeddedWeb());
    EXPECT_FALSE(PlatformAPI::IsUsingPC());
}

// ---------------------------------------------------------------------------------------
// Device tracking

class DeviceTrackingTest : public PlatformTest {
protected:
    // The signal is connected last, so whatever the platform announces while starting up is not in
    // changes. Each test begins with an empty list.
    void SetUp() override {
        PlatformTest::SetUp();
        OSTestAccess::SetName("Linux");
        platform = InstallBase();
        ASSERT_TRUE(platform->Initialize());
        Attach(*platform);
        platform->InputDeviceChanged.Connect([this](InputDeviceType type, int device) { changes.push_back({type, device}); });
    }
    // Hands the event straight to the static handler and bypasses the tree; the last test covers
    // the way through the tree.
    void Feed(const InputEvent& event) { PlatformAPI::HandleInput(event); }
    void Motion(float dx, float dy = 0.0f) { Feed(InputEventMouseMotion({}, {dx, dy})); }
    void PadButton(int device, int button = JoyButton::A) { Feed(InputEventJoypadButton(button, true, device)); }

    // Not owned. A test that installs a new base has to point this to it, and the connection made
    // in SetUp() belongs to the old one, so changes no longer records anything after that.
    PlatformAPI* platform = nullptr;
    std::vector<std::pair<InputDeviceType, int>> changes;
};

TEST_F(DeviceTrackingTest, MouseMotionCountsOnlyMoreThanTwentyPixelsInOneWindow) {
    struct Case {
        const char* name;
        std::vector<std::pair<double, float>> moves; // real seconds to wait, then pixels moved
        double timeScale;
        bool paused;
        bool switches;
    };
    // A gap of 0.05 s stays inside one window and 0.15 s ends it. At 3x a scaled clock would turn
    // 0.05 s into 0.15 s and miss the switch. While paused, a stopped clock would add 10 + 11 = 21
    // and switch wrongly.
    const std::vector<Case> cases = {
        {"exactly 20 px", {{0.2, 20.0f}}, 1.0, false, false},
        {"21 px", {{0.2, 21.0f}}, 1.0, false, true},
        {"10 + 11 px in one window", {{0.2, 10.0f}, {0.05, 11.0f}}, 1.0, false, true},
        {"10 + 11 px in two windows", {{0.2, 10.0f}, {0.15, 11.0f}}, 1.0, false, false},
        {"game at 3x: the window is real time", {{0.2, 10.0f}, {0.05, 11.0f}}, 3.0, false, true},
        {"paused: the clock still runs", {{0.2, 10.0f}, {0.15, 11.0f}}, 1.0, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree->SetTimeScale(c.timeScale);
        tree->SetPaused(c.paused);
        // Puts every case back on the controller; the change this may emit is cleared before the
        // mouse moves.
        PadButton(0);
        changes.clear();
        for (const auto& [wait, pixels] : c.moves) {
            Step(wait);
            // Half goes right and half goes up, so the distance has to be the sum of the absolute
            // parts. 21 px become (10.5, -10.5): that sums to 21 and switches, whereas a
            // straight-line length would be about 14.8 and a signed sum 0.
            Motion(pixels * 0.5f, -pixels * 0.5f);
        }
        EXPECT_EQ(platform->GetCurrentInputDeviceType(),
                  c.switches ? InputDeviceType::MouseAndKeyboard : InputDeviceType::Controller);
        EXPECT_EQ(changes.size(), c.switches ? 1u : 0u);
        Step(0.2); // the next case starts a new window
    }
}

TEST_F(DeviceTrackingTest, ClassifiesEachKindOfEvent) {
    struct Case {
        const char* name;
        std::shared_ptr<InputEvent> event;
        InputDeviceType type;
        int device;
    };
    // The axis limit is 0.3 inclusive and applies to the magnitude, so -0.3 counts and 0.29 is
    // taken as stick noise. A button release counts like a press. The device number comes from the
    // event itself; no pad was connected in this test.
    const std::vector<Case> cases = {
        {"axis 0.3", std::make_shared<InputEventJoypadMotion>(JoyAxis::LeftX, 0.3f, 2), InputDeviceType::Controller, 2},
        {"axis -0.3", std::make_shared<InputEventJoypadMotion>(JoyAxis::LeftY, -0.3f, 3), InputDeviceType::Controller, 3},
        {"axis 0.29", std::make_shared<InputEventJoypadMotion>(JoyAxis::LeftX, 0.29f, 2), InputDeviceType::MouseAndKeyboard, -1},
        {"pad button", std::make_shared<InputEventJoypadButton>(JoyButton::B, true, 5), InputDeviceType::Controller, 5},
        {"pad button release", std::make_shared<InputEventJoypadButton>(JoyButton::B, false, 4), InputDeviceType::Controller, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Feed(InputEventKey(Key::Letter('a'), true)); // start from mouse and keyboard
        changes.clear();
        Feed(*c.event);
        EXPECT_EQ(platform->GetCurrentInputDeviceType(), c.type);
        EXPECT_EQ(PlatformAPI::GetCurrentControllerDevice(), c.device);
        // The 0.29 row is the one that expects no change, so it must not emit either.
        const bool changed = c.type != InputDeviceType::MouseAndKeyboard;
        ASSERT_EQ(changes.size(), changed ? 1u : 0u);
        if (changed) {
            EXPECT_EQ(changes[0], std::make_pair(c.type, c.device));
        }
    }
    // A key or a mouse button brings mouse and keyboard back, with the cursor.
    PadButton(1);
    EXPECT_EQ(Input::Get().GetMouseMode(), MouseMode::Hidden);
    EXPECT_TRUE(PlatformAPI::IsUsingController());
    Feed(InputEventMouseButton(MouseButton::Left, true));
    EXPECT_EQ(platform->GetCurrentInputDeviceType(), InputDeviceType::MouseAndKeyboard);
    EXPECT_EQ(Input::Get().GetMouseMode(), MouseMode::Visible);
    EXPECT_TRUE(platform->IsKeyboardSeen());
    // The four lines come from the keys that open rows 2, 3 and 5 and from the mouse click above.
    // Row 1 starts on mouse and keyboard already, and row 4 follows the ignored axis, so their
    // keys change nothing.
    EXPECT_EQ(log.Count("Input device changed to Mouse & Keyboard"), 4);
}

TEST_F(DeviceTrackingTest, TheSamePadAgainEmitsNothingAnotherPadEmitsItsDevice) {
    PadButton(0, JoyButton::A);
    // Another button on the same pad is no change. Below, the type stays Controller but the device
    // number differs, and that alone is enough to emit.
    PadButton(0, JoyButton::X);
    ASSERT_EQ(changes.size(), 1u);
    PadButton(1, JoyButton::A);
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1], std::make_pair(InputDeviceType::Controller, 1));
}

TEST_F(DeviceTrackingTest, TheFirstTouchSwitchesTouchModeOnOnlyWithoutKeyboardOrPads) {
    Feed(InputEventScreenTouch(0, true, {}));
    EXPECT_TRUE(ControllerGlyphs::Get().IsTouchMode());
    EXPECT_EQ(platform->GetCurrentInputDeviceType(), InputDeviceType::Touch);
    // The glyph component's own announcement must not swallow the change.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(InputDeviceType::Touch, -1));

    for (const bool afterKey : {true, false}) {
        SCOPED_TRACE(afterKey ? "after a key" : "with a pad connected");
        // The glyph component and the input state are global and outlive a platform. Without the
        // reset, touch mode would still be on from the first touch and the check at the end of the
        // pass would fail.
        ControllerGlyphs::Get().Reset();
        Input::Get().Reset();
        Feed(InputEventKey(Key::Letter('a'), true));
        if (!afterKey) {
            // A fresh platform that has seen no key, but a pad is connected.
            tree->Shutdown();
            tree.reset();
            PlatformAPITestAccess::Uninstall();
            platform = InstallBase();
            platform->Initialize();
            Attach(*platform);
            Input::Get().JoyConnected(7, "Pad");
        }
        Feed(InputEventScreenTouch(0, true, {}));
        // Keyboard or pad stop the switch to touch mode, not the device change: the type becomes
        // Touch in both passes.
        EXPECT_EQ(platform->GetCurrentInputDeviceType(), InputDeviceType::Touch);
        EXPECT_FALSE(ControllerGlyphs::Get().IsTouchMode());
    }
}

TEST_F(DeviceTrackingTest, TheGlyphComponentsTouchAnnouncementSetsTouchSilently) {
    // Here the component announces touch by itself, without a touch event. The platform follows
    // and logs it but emits nothing, unlike the real touch in the test above, which has to emit
    // once.
    ControllerGlyphs::Get().SetTouchMode(true);
    EXPECT_EQ(platform->GetCurrentInputDeviceType(), InputDeviceType::Touch);
    EXPECT_TRUE(changes.empty());
    EXPECT_EQ(log.Count("Internal input device type set to 'Touch'."), 1);
}

TEST_F(DeviceTrackingTest, LosingThePadInUsePausesARunningGameOnceWithTheToast) {
    ToastRunner runner;
    ToastRunner::SetInstance(&runner);
    const std::string toast = "Toast: " + Tr("TOAST_JOYPAD_DISC");
    struct Case {
        const char* name;
        bool running, paused, setting, padInUse;
        bool pauses;
    };
    // The first row meets all conditions; each other row breaks exactly one of them, so a failing
    // row names the condition that is not respected.
    const std::vector<Case> cases = {
        {"running, unpaused", true, false, true, true, true},
        {"main menu", false, false, true, true, false},
        {"already paused", true, true, true, true, false},
        {"setting off", true, false, false, true, false},
        {"pad not in use", true, false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        running = c.running;
        paused = c.paused;
        pauses = 0;
        log.Clear();
        Global::Config().SetValue("pause_joypad_disc", c.setting, "Gameplay");
        Input::Get().JoyConnected(3, "Pad");
        // Connecting the pad has already made it the device in use, so the "not in use" row needs
        // a key press to move away from it.
        if (c.padInUse) PadButton(3);
        else Feed(InputEventKey(Key::Letter('a'), true));
        // Drops the changes from connecting and pressing, so what is counted below comes from the
        // disconnect alone.
        changes.clear();
        Input::Get().JoyDisconnected(3);
        EXPECT_EQ(pauses, c.pauses ? 1 : 0);
        EXPECT_EQ(log.Count(toast), c.pauses ? 1 : 0);
        EXPECT_EQ(log.Count("Joypad Connection Changed: 3, false"), 1);
        // No pad is left: mouse and keyboard, with the cursor.
        EXPECT_EQ(platform->GetCurrentInputDeviceType(), InputDeviceType::MouseAndKeyboard);
        EXPECT_EQ(PlatformAPI::GetCurrentControllerDevice(), -1);
        EXPECT_EQ(Input::Get().GetMouseMode(), MouseMode::Visible);
        // If the pad was not in use, mouse and keyboard were active already and the disconnect has
        // nothing to announce.
        EXPECT_EQ(changes.size(), c.padInUse ? 1u : 0u);
    }
    // Both the setting and the runner pointer are global. The setting goes back to true, and the
    // pointer is cleared before the local runner goes out of scope.
    Global::Config().SetValue("pause_joypad_disc", true, "Gameplay");
    ToastRunner::SetInstance(nullptr);
}

TEST_F(DeviceTrackingTest, ConnectingAPadMakesItTheDeviceInUse) {
    // No button is pressed: the connection alone switches the device and hides the cursor.
    Input::Get().JoyConnected(4, "Pad");
    EXPECT_EQ(platform->GetCurrentInputDeviceType(), InputDeviceType::Controller);
    EXPECT_EQ(PlatformAPI::GetCurrentControllerDevice(), 4);
    EXPECT_EQ(Input::Get().GetMouseMode(), MouseMode::Hidden);
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(InputDeviceType::Controller, 4));
}

TEST_F(DeviceTrackingTest, WithTwoPadsUnpluggingTheOtherKeepsTheDeviceAndUnpluggingTheOneInUseMovesOn) {
    Input::Get().JoyConnected(1, "Pad one");
    Input::Get().JoyConnected(2, "Pad two");
    // Pad 2 took over when it was connected, so pad 1 has to be pressed to be the one in use. The
    // same step is repeated below after pad 2 returns.
    PadButton(1);
    changes.clear();
    Input::Get().JoyDisconnected(2);
    EXPECT_EQ(PlatformAPI::GetCurrentControllerDevice(), 1);
    EXPECT_TRUE(changes.empty());

    Input::Get().JoyConnected(2, "Pad two");
    PadButton(1);
    changes.clear();
    Input::Get().JoyDisconnected(1);
    EXPECT_EQ(platform->GetCurrentInputDeviceType(), InputDeviceType::Controller);
    EXPECT_EQ(PlatformAPI::GetCurrentControllerDevice(), 2);
    // One change, straight to pad 2: there must be no detour over mouse and keyboard while another
    // pad is connected.
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_EQ(changes[0], std::make_pair(InputDeviceType::Controller, 2));
}

TEST_F(DeviceTrackingTest, APhoneStartsInTouchAndFallsBackToTouchWhenThePadsAreGone) {
    // The name is set before the new base is installed, because the starting device is settled
    // while the platform starts up. With the last pad gone a phone returns to touch, where Linux
    // returns to mouse and keyboard.
    OSTestAccess::SetName("Android");
    tree->Shutdown();
    tree.reset();
    PlatformAPITestAccess::Uninstall();
    platform = InstallBase();
    platform->Initialize();
    Attach(*platform);
    EXPECT_EQ(platform->GetCurrentInputDeviceType(), InputDeviceType::Touch);
    Input::Get().JoyConnected(1, "Pad");
    Input::Get().JoyDisconnected(1);
    EXPECT_EQ(platform->GetCurrentInputDeviceType(), InputDeviceType::Touch);
}

TEST_F(DeviceTrackingTest, EventsReachTheTrackingThroughThePausedTree) {
    tree->SetPaused(true);
    InputEventJoypadButton press(JoyButton::Start, true, 6);
    // Sent through the tree and not through Feed(), so this fails if the platform's node stops
    // receiving input during a pause. The event must stay unhandled, or the game behind it would
    // miss the press.
    tree->PushInput(press);
    EXPECT_EQ(PlatformAPI::GetCurrentControllerDevice(), 6);
    EXPECT_FALSE(press.IsHandled()); // the tracking only watches
}
