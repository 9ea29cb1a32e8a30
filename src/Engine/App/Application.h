// The run loop that ties the engine's services together: it owns the scene tree, polls the
// platform's events, steps a frame and draws it, until something asks to quit. Headless runs
// (no window, no audio device) step fixed 1/60 s frames without sleeping; windowed runs step
// by the real time between frames. The same loop and tree serve both.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Signal.h"

namespace Engine {

struct ApplicationOptions {
    bool headless = false;
    std::int64_t quitAfterFrames = -1;      // -1: run until asked to quit
    std::optional<std::uint64_t> seed;      // seeds the process-wide generator
    double headlessFrameDelta = 1.0 / 60.0;
    const char* windowTitle = "Clattermoor";
};

class Application {
public:
    explicit Application(ApplicationOptions options);
    ~Application();

    static Application* Instance();

    SceneTree& GetTree() { return *_Tree; }
    const ApplicationOptions& GetOptions() const { return _Options; }
    bool IsHeadless() const { return _Options.headless; }

    // Runs frames until Quit is called (or the frame limit is reached); returns the exit code.
    int Run();
    // Ends the loop after the current frame.
    void Quit(int exitCode = 0);
    bool IsQuitting() const { return _Quitting; }

    // Engine services plug in here: event polling before each frame, drawing after it.
    std::function<void()> PollEvents;
    std::function<void()> Render;

    // Emitted when the frame limit of --quit-after-frames is reached. Without a receiver
    // the loop quits at once; with one, the receiver decides (the game closes as when the
    // player closes the window).
    Signal<> FrameLimitReached;
    // The window's close button (or the OS) asks to quit; without a receiver the loop quits.
    Signal<> CloseRequested;
    void RequestClose();

private:
    ApplicationOptions _Options;
    std::unique_ptr<SceneTree> _Tree;
    bool _Quitting = false;
    int _ExitCode = 0;
    Application* _Previous = nullptr;
};

} // namespace Engine
