// A harness for the screens outside a run: the main layout (or a layout under it) in a headless
// tree with the base platform layer and the profile the test prepares, driven as a player
// would: actions, keys, controller buttons, clicks and touches go through SceneTree::PushInput
// (watchers, the interface, then the nodes), frames advance in real time with a settable game
// speed. Read back: the interface sounds in order, what was asked of the OS, the log lines, the
// focus, the toasts and whether the last event was handled. With OpenWindow the same tree
// draws into a hidden game window (software renderer) for picture tests.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/Image.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/InputMap.h"
#include "Engine/OS/OS.h"
#include "Engine/OS/RecordingOSSink.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/Gui.h"
#include "Game.h"
#include "Global/DefaultInputMap.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/LogCapture.h"
#include "Global/MetaData.h"
#include "Global/Sounds.h"
#include "Support/ReferencePicture.h"
#include "UI/Components/ToastRunner.h"

class ScreenHarness : public ::testing::Test {
public:
    static constexpr double FrameSeconds = 1.0 / 60.0;

    void SetUp() override {
        // The game's own actions and bindings, whatever an earlier test in this process left.
        DefaultInputMap::Install(Engine::InputMap::Get());
        log = std::make_unique<LogCapture>();
        auto recorder = std::make_unique<Engine::RecordingOSSink>();
        os = recorder.get();
        Engine::OS::Get().SetSink(std::move(recorder));
        Sounds::SetSink([this](const Sounds::Stream&, bool, const std::string& path) { sounds.push_back(path); });
        tree = std::make_unique<Engine::SceneTree>();
    }
    void TearDown() override {
        renderer.reset();
        if (tree) tree->Shutdown();
        tree.reset();
        Game::IsDialogOpen = false;
        Sounds::SetSink(nullptr);
        Engine::OS::Get().SetSink(nullptr);
        log.reset();
    }

    // ---- start ----
    // The profile the game loads at start-up: `prepare` fills the live profile, which is saved
    // as the fixture before the game starts.
    void UseProfile(const std::function<void(MetaData&)>& prepare) {
        MetaData& meta = Global::Meta();
        prepare(meta);
        meta.MarkChanges();
        ASSERT_EQ(meta.Save(), ErrorCode::Ok);
    }
    // Builds the layout (the main one by default) and runs its first frames.
    Engine::Node* Boot(const std::string& layout_path = Game::MainLayoutPath, int frames = 3) {
        auto layout = Global::Resources().GetAs<Engine::Layout>(layout_path);
        EXPECT_TRUE(layout) << layout_path;
        if (!layout) return nullptr;
        Engine::Node* root = tree->GetRoot()->AddChild(layout->Instantiate());
        Frames(frames);
        return root;
    }
    // A layout instanced on the shell's main canvas, as a screen opened over the menu.
    Engine::Node* ShowOnMainCanvas(const std::string& layout_path) {
        auto layout = Global::Resources().GetAs<Engine::Layout>(layout_path);
        Game* game = Game::Instance();
        EXPECT_TRUE(layout && game && game->MainCanvas) << layout_path;
        if (!layout || !game || !game->MainCanvas) return nullptr;
        return game->MainCanvas->AddChild(layout->Instantiate());
    }
    Engine::Gui& GetGui() { return Engine::Gui::Of(*tree); }

    // ---- time ----
    void Frame() {
        tree->Step(FrameSeconds);
        if (renderer) renderer->Draw(tree->GetRoot());
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) Frame();
    }
    // Real seconds in whole frames.
    void RunFor(double seconds) { Frames(static_cast<int>(seconds / FrameSeconds + 0.5)); }
    void SetTimeScale(double scale) { ASSERT_TRUE(tree->SetTimeScale(scale)); }

    // ---- input (each returns whether the event was handled) ----
    bool Push(Engine::InputEvent& event) {
        tree->PushInput(event);
        handled = event.IsHandled();
        return handled;
    }
    // The first binding of the action, pressed and released.
    bool Action(const std::string& action) {
        const auto& events = Engine::InputMap::Get().ActionGetEvents(action);
        EXPECT_FALSE(events.empty()) << action << " has no binding";
        for (const auto& bound : events) {
            if (const auto* k = dynamic_cast<const Engine::InputEventKey*>(bound.get())) return Key(k->Keycode, 0, k->GetModifiers());
            if (const auto* b = dynamic_cast<const Engine::InputEventJoypadButton*>(bound.get())) return PadButton(b->ButtonIndex);
        }
        return false;
    }
    // A key pressed and released; `scancode` is its place on the keyboard (0: none).
    bool Key(int keycode, int scancode = 0, int modifiers = 0) {
        Engine::InputEventKey press(keycode, true, modifiers);
        press.PhysicalKeycode = scancode;
        const bool down = Push(press);
        Engine::InputEventKey release(keycode, false, modifiers);
        release.PhysicalKeycode = scancode;
        Push(release);
        handled = down;
        return down;
    }
    // Letters by their keys (a-z; the key's meaning and place are the letter's).
    void Type(const std::string& letters, int modifiers = 0) {
        for (const char c : letters) {
            const int index = c - 'a';
            Key('a' + index, SDL_SCANCODE_A + index, modifiers);
        }
    }
    bool PadButton(int button, int device = 0) {
        Engine::InputEventJoypadButton press(button, true, device);
        const bool down = Push(press);
        Engine::InputEventJoypadButton release(button, false, device);
        Push(release);
        handled = down;
        return down;
    }
    bool Click(Engine::Vector2 position, int button = Engine::MouseButton::Left) {
        Engine::InputEventMouseMotion move(position, {});
        Push(move);
        Engine::InputEventMouseButton press(button, true, position);
        const bool down = Push(press);
        Engine::InputEventMouseButton release(button, false, position);
        Push(release);
        handled = down;
        return down;
    }
    // The left mouse button pressed at `from`, moved to `to` while held and released there.
    void MouseDrag(Engine::Vector2 from, Engine::Vector2 to) {
        Engine::InputEventMouseButton press(Engine::MouseButton::Left, true, from);
        Push(press);
        Engine::InputEventMouseMotion move(to, to - from);
        move.ButtonMask = 1;
        Push(move);
        Engine::InputEventMouseButton release(Engine::MouseButton::Left, false, to);
        Push(release);
    }
    bool Touch(Engine::Vector2 position, int index = 0) {
        Engine::InputEventScreenTouch press(index, true, position);
        const bool down = Push(press);
        Engine::InputEventScreenTouch release(index, false, position);
        Push(release);
        handled = down;
        return down;
    }

    // The middle of a control on the screen, where a click or a tap lands.
    static Engine::Vector2 Centre(const Engine::Control* c) {
        const Engine::Rect2 r = c->GetGlobalRect();
        return r.position + r.size * 0.5f;
    }

    // ---- read back ----
    Engine::Control* Focus() { return GetGui().GetFocusOwner(); }
    int CountSound(const char* sound) const {
        int n = 0;
        for (const auto& s : sounds) n += s == sound;
        return n;
    }
    std::vector<Engine::Node*> Toasts() const {
        ToastRunner* runner = ToastRunner::Instance();
        return runner ? runner->GetChildren() : std::vector<Engine::Node*>{};
    }

    // ---- windowed ----
    // Opens the hidden game window (at `size` when given); false (the test should skip)
    // without a display.
    bool OpenWindow(Engine::Vector2i size = {0, 0}) {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        const Engine::ErrorCode opened = size.x > 0 && size.y > 0
                                             ? ReferencePicture::OpenHiddenWindow(window, "Clattermoor", size)
                                             : ReferencePicture::OpenHiddenGameWindow(window);
        if (opened != Engine::ErrorCode::Ok) return false;
        renderer = std::make_unique<Engine::CanvasRenderer>(window);
        renderer->SetClearColor(Engine::Color(0.09f, 0.1f, 0.13f, 1.0f));
        return true;
    }
    // Draws the tree now and reads the frame back.
    Engine::Image Shot() {
        Engine::Image shot;
        if (!renderer) return shot;
        renderer->Draw(tree->GetRoot());
        EXPECT_TRUE(window.Device().ReadPixels(shot));
        window.Present();
        return shot;
    }

    std::unique_ptr<Engine::SceneTree> tree;
    std::unique_ptr<LogCapture> log;
    Engine::RecordingOSSink* os = nullptr;
    std::vector<std::string> sounds;
    bool handled = false;
    Engine::Window window;
    std::unique_ptr<Engine::CanvasRenderer> renderer;
};
