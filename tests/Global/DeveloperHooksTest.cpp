// The developer hooks are called only when set and only in developer builds; the input handler
// offers them the key presses nothing else handled.
#include <gtest/gtest.h>

#include "Engine/Core/SceneTree.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/OS/OSTestAccess.h"
#include "Global/DeveloperHooks.h"
#include "Global/InputHandler.h"

namespace {
// Drives a real input handler in a scene tree and records what reaches the developer hooks. The
// hooks are static, so each test installs its own and clears them afterwards.
class DeveloperHooksTest : public ::testing::Test {
protected:
    void SetUp() override {
        hooks = InputHandler::GetHooks();
        // The handler's own hooks are emptied for the test and put back in TearDown.
        InputHandler::GetHooks() = {};
        tree.GetRoot()->AddNew<InputHandler>();
        DeveloperHooks::KeyPressed = [this](const Engine::InputEventKey& key) {
            seen.push_back(key.Keycode);
            return take;
        };
        DeveloperHooks::RunStarted = [this] { ++runs; };
    }
    // The installed lambdas capture this fixture, so they must be gone before it is destroyed.
    void TearDown() override {
        DeveloperHooks::KeyPressed = nullptr;
        DeveloperHooks::RunStarted = nullptr;
        InputHandler::GetHooks() = hooks;
        Engine::OSTestAccess::Reset();
    }
    // The handled mark stays on the event, so each press in the tests uses a new one.
    bool Press(Engine::InputEvent& event) {
        tree.PushInput(event);
        return event.IsHandled();
    }

    Engine::SceneTree tree;
    InputHandler::Hooks hooks;
    std::vector<int> seen;
    // The answer the key hook gives: true claims the key and marks it handled.
    bool take = true;
    int runs = 0;
};
} // namespace

TEST_F(DeveloperHooksTest, UnhandledKeyPressesReachTheHookOnlyInDeveloperBuilds) {
    Engine::OSTestAccess::SetDeveloperBuild(false);
    Engine::InputEventKey f1(Engine::Key::F1, true);
    EXPECT_FALSE(Press(f1));
    // The run hook is set but must stay silent too, since the build check covers both hooks.
    DeveloperHooks::CallRunStarted();
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(runs, 0);

    Engine::OSTestAccess::SetDeveloperBuild(true);
    Engine::InputEventKey f2(Engine::Key::F2, true);
    EXPECT_TRUE(Press(f2)) << "a key the tools took is handled";
    // The hook still sees F3 but declines it, so the event stays unhandled.
    take = false;
    Engine::InputEventKey f3(Engine::Key::F3, true);
    EXPECT_FALSE(Press(f3));
    Engine::InputEventKey release(Engine::Key::F4, false);
    Engine::InputEventKey echo(Engine::Key::F5, true);
    echo.Echo = true;
    Engine::InputEventMouseButton click(Engine::MouseButton::Left, true, {10, 10});
    Press(release);
    Press(echo);
    Press(click);
    EXPECT_EQ(seen, (std::vector<int>{Engine::Key::F2, Engine::Key::F3})) << "presses only, no repeats";
    DeveloperHooks::CallRunStarted();
    EXPECT_EQ(runs, 1);

    DeveloperHooks::KeyPressed = nullptr;
    Engine::InputEventKey f6(Engine::Key::F6, true);
    EXPECT_FALSE(Press(f6)) << "an empty hook does nothing";
}

TEST_F(DeveloperHooksTest, AKeySomethingElseHandledNeverReachesTheHook) {
    Engine::OSTestAccess::SetDeveloperBuild(true);
    // Marks events handled in the Input callback, before the handler is offered what is left over.
    struct Taker : Engine::Node {
        Taker() : Engine::Node("Taker") { SetProcessInput(true); }
        void Input(Engine::InputEvent& event) override { event.SetHandled(); }
    };
    tree.GetRoot()->AddNew<Taker>();
    Engine::InputEventKey f1(Engine::Key::F1, true);
    EXPECT_TRUE(Press(f1));
    // The hook would also have marked the key handled, so only the empty list shows that it was
    // not called.
    EXPECT_TRUE(seen.empty());
}
