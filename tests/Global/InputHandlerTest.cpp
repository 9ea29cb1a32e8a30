// The global input step (skip song, guide button) and the shortcut tests of every screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Engine/Input/Input.h"
#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Input/KeyCodes.h"
#include "Global/DefaultInputMap.h"
#include "Global/InputHandler.h"
#include "Global/SettingsEnvironment.h"

using Engine::Input;
using Engine::InputEventJoypadButton;
using Engine::InputEventKey;
using Engine::InputEventMouseButton;
namespace Key = Engine::Key;
namespace Mod = Engine::KeyModifier;
namespace Joy = Engine::JoyButton;

namespace {

// Feeds key, mouse and controller events to the input helpers and records what they trigger.
// Events either go straight to a handler or through the process-wide Input, which remembers what
// is held for later queries. SetUp installs the default bindings and swaps the global hooks for
// two counters; TearDown puts the saved hooks back, so other suites see none of it. The locale
// test needs no events and works through a settings environment that it installs and removes
// itself.
class InputHandlerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Input::Get().Reset();
        Engine::InputMap::Get().Clear();
        DefaultInputMap::Install(Engine::InputMap::Get());
        saved = InputHandler::GetHooks();
        // Emptied as a whole, so a ShouldIgnoreInputs or TrackedController hook set elsewhere
        // cannot decide these tests.
        InputHandler::GetHooks() = {};
        auto& hooks = InputHandler::GetHooks();
        hooks.SkipSong = [this] { ++skips; };
        hooks.OnGuideButtonPressed = [this] { ++guides; };
    }
    void TearDown() override {
        // The counting lambdas point into this fixture, so they must be gone before it is
        // destroyed.
        InputHandler::GetHooks() = saved;
        Input::Get().Reset();
        Engine::InputMap::Get().Clear();
    }
    // A key stays down in Input until it is released with pressed set to false, so several calls
    // build up a combination.
    static void Hold(int key, bool pressed = true) {
        InputEventKey e(key, pressed);
        Input::Get().ParseInputEvent(e);
    }

    InputHandler::Hooks saved;
    int skips = 0, guides = 0;
};

TEST_F(InputHandlerTest, SkipSongAndGuideButtonOnExactPressesOnly) {
    InputHandler handler;
    struct Case {
        std::shared_ptr<Engine::InputEvent> event;
        int skips, guides;
    };
    // The plain n press is the only key case that skips. The guide button comes from device 3, so
    // the hook is not tied to the first controller.
    const std::vector<Case> cases = {
        {std::make_shared<InputEventKey>(Key::Letter('n'), true), 1, 0},
        {std::make_shared<InputEventKey>(Key::Letter('n'), false), 0, 0},           // a release
        {std::make_shared<InputEventKey>(Key::Letter('n'), true, Mod::Shift), 0, 0}, // modifiers must match
        {std::make_shared<InputEventJoypadButton>(Joy::Guide, true, 3), 0, 1},
        {std::make_shared<InputEventJoypadButton>(Joy::Guide, false, 3), 0, 0},
        {std::make_shared<InputEventKey>(Key::Letter('m'), true), 0, 0},
    };
    for (const Case& c : cases) {
        skips = guides = 0;
        handler.Input(*c.event);
        EXPECT_EQ(skips, c.skips) << Engine::InputMap::ToText(*c.event);
        EXPECT_EQ(guides, c.guides) << Engine::InputMap::ToText(*c.event);
    }

    // With this hook answering true, the same press that counted 1 above must count 0.
    InputHandler::GetHooks().ShouldIgnoreInputs = [] { return true; };
    InputEventKey skip(Key::Letter('n'), true);
    handler.Input(skip);
    EXPECT_EQ(skips, 0);
}

TEST_F(InputHandlerTest, KeyTestsRequireEachGivenModifierAndIgnoreOthers) {
    Hold(Key::Ctrl);
    Hold(Key::Alt);
    Hold(Key::Letter('l'));
    struct Case {
        // Modifiers are passed as key codes, and -1 stands for none.
        int key, mod1, mod2;
        bool expected;
    };
    const std::vector<Case> cases = {
        {Key::Letter('l'), -1, -1, true}, // extra modifiers held do not matter
        {Key::Letter('l'), Key::Ctrl, -1, true},
        {Key::Letter('l'), Key::Ctrl, Key::Alt, true},
        {Key::Letter('l'), Key::Shift, -1, false},
        {Key::Letter('l'), Key::Ctrl, Key::Shift, false},
        {Key::Letter('k'), -1, -1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(InputHandler::IsKeyPressed(c.key, c.mod1, c.mod2), c.expected) << c.key << " " << c.mod1 << " " << c.mod2;
    Hold(Key::Letter('l'), false);
    EXPECT_FALSE(InputHandler::IsKeyPressed(Key::Letter('l')));
    EXPECT_FALSE(InputHandler::IsKeyOrJoyButtonPressed(Key::Letter('l'), Joy::LeftShoulder));
    // Ctrl is still held from the start, so the key half is enough although no shoulder button is
    // down.
    EXPECT_TRUE(InputHandler::IsKeyOrJoyButtonPressed(Key::Ctrl, Joy::LeftShoulder));
}

TEST_F(InputHandlerTest, JoyButtonsAreAskedOfTheTrackedControllerOrOfAll) {
    Input::Get().JoyConnected(4, "pad four");
    Input::Get().JoyConnected(7, "pad seven");
    InputEventJoypadButton press(Joy::LeftShoulder, true, 7);
    Input::Get().ParseInputEvent(press);

    // The press comes from controller 7. Without a hook, or with a tracked id of -1 or 0, a button
    // on any controller counts; tracking 7 finds the press and tracking 4 does not.
    struct Case {
        bool hooked;
        int tracked;
        bool expected;
    };
    for (const Case c : {Case{false, 0, true}, Case{true, -1, true}, Case{true, 0, true}, Case{true, 7, true}, Case{true, 4, false}}) {
        InputHandler::GetHooks().TrackedController = nullptr;
        // The lambda copies the number, because the hook can outlive c, which lasts one round.
        if (c.hooked) InputHandler::GetHooks().TrackedController = [t = c.tracked] { return t; };
        EXPECT_EQ(InputHandler::IsJoyButtonPressed(Joy::LeftShoulder), c.expected) << c.hooked << " " << c.tracked;
        // Shift is not held, so the answer is that of the controller half alone.
        EXPECT_EQ(InputHandler::IsKeyOrJoyButtonPressed(Key::Shift, Joy::LeftShoulder), c.expected);
    }
}

TEST_F(InputHandlerTest, LeftClickIsAPressOfTheLeftMouseButton) {
    EXPECT_TRUE(InputHandler::CheckMouseLeftClickEvent(InputEventMouseButton(Engine::MouseButton::Left, true)));
    EXPECT_FALSE(InputHandler::CheckMouseLeftClickEvent(InputEventMouseButton(Engine::MouseButton::Left, false)));
    EXPECT_FALSE(InputHandler::CheckMouseLeftClickEvent(InputEventMouseButton(Engine::MouseButton::Right, true)));
    EXPECT_FALSE(InputHandler::CheckMouseLeftClickEvent(InputEventKey(Key::Enter, true)));
}

class LocaleEnvironment : public SettingsEnvironment {
public:
    std::vector<std::string> locales;
    std::string locale;
    std::string numberLocale;
    std::string GetLocale() const override { return locale; }
    void SetLocale(const std::string& l) override { locale = l; }
    std::vector<std::string> GetLoadedLocales() const override { return locales; }
    void SetNumberFormatLocale(const std::string& l) override { numberLocale = l; }
};

TEST_F(InputHandlerTest, NextLocaleWrapsAndSetsNumberFormatting) {
    auto owned = std::make_unique<LocaleEnvironment>();
    // Install() takes over ownership, but the object stays where it is, so this pointer can be
    // used until Install(nullptr) at the end.
    LocaleEnvironment* env = owned.get();
    SettingsEnvironment::Install(std::move(owned));
    const std::vector<std::string> eleven = {"en", "es", "fr", "de", "pt_BR", "it", "pl", "ja", "zh_CN", "ko", "ru"};
    struct Case {
        std::vector<std::string> locales;
        std::string current, expected, numbers;
    };
    // ru is last in the list and wraps to en; the unknown xx also gives the first entry. With one
    // locale or none the current one stays and no number format is set.
    const std::vector<Case> cases = {
        {eleven, "ru", "en", "en"},
        {eleven, "en", "es", "es"},
        {eleven, "xx", "en", "en"},
        {{"en"}, "en", "en", ""},
        {{}, "de", "de", ""},
    };
    for (const Case& c : cases) {
        env->locales = c.locales;
        env->locale = c.current;
        // Emptied for each case, so a value from the case before cannot pass for a new call.
        env->numberLocale.clear();
        EXPECT_EQ(InputHandler::SwitchToNextLocale(), c.expected) << c.current;
        EXPECT_EQ(env->locale, c.expected);
        EXPECT_EQ(env->numberLocale, c.numbers);
    }
    SettingsEnvironment::Install(nullptr);
}

} // namespace
