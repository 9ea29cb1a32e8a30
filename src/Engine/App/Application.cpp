/*
 * Runs the frame loop and keeps track of the current application. Each pass polls events, steps
 * the scene tree by a time delta, then draws, so input is seen by the step and the step by the
 * drawing. Quit sets a flag tested between passes, which means the frame in progress completes. A
 * close request or the frame limit is passed to receivers of its signal, and turns into Quit(0)
 * when there are none.
 */
#include "Engine/App/Application.h"

#include <chrono>
#include <thread>

#include "Engine/Core/Clock.h"
#include "Engine/Core/EngineLog.h"
#include "Engine/Core/Random.h"

namespace Engine {

namespace {
Application* g_App = nullptr;
}

Application::Application(ApplicationOptions options) : _Options(options) {
    // Remembers the outer instance, so that applications created and destroyed in nested order
    // restore it.
    _Previous = g_App;
    g_App = this;
    if (_Options.seed) RandomGenerator::Global().SetSeed(*_Options.seed);
    _Tree = std::make_unique<SceneTree>();
}

Application::~Application() {
    // The tree goes down while Instance still returns this object, so nodes can reach it during
    // their teardown.
    if (_Tree) _Tree->Shutdown();
    _Tree.reset();
    if (g_App == this) g_App = _Previous;
}

Application* Application::Instance() { return g_App; }

void Application::Quit(int exitCode) {
    _Quitting = true;
    _ExitCode = exitCode;
}

void Application::RequestClose() {
    if (CloseRequested.GetConnectionCount() == 0) Quit(0);
    else CloseRequested.Emit();
}

int Application::Run() {
    std::uint64_t last = Clock::TicksUsec();
    std::int64_t frames = 0;
    bool limitSignalled = false;
    while (!_Quitting) {
        if (PollEvents) PollEvents();
        double delta = _Options.headlessFrameDelta;
        if (!_Options.headless) {
            const std::uint64_t now = Clock::TicksUsec();
            delta = static_cast<double>(now - last) / 1e6;
            last = now;
            // After a three-second stall the tree steps 0.25 s, not 3 s.
            if (delta > 0.25) delta = 0.25; // a debugger stop or a dragged window
        }
        _Tree->Step(delta);
        if (Render) Render();
        ++frames;
        // The flag limits the signal to one emission; a receiver may let the loop run on past the
        // limit.
        if (_Options.quitAfterFrames >= 0 && frames >= _Options.quitAfterFrames && !limitSignalled) {
            limitSignalled = true;
            if (FrameLimitReached.GetConnectionCount() == 0) Quit(0);
            else FrameLimitReached.Emit();
        }
        if (!_Options.headless && !Render)
            std::this_thread::sleep_for(std::chrono::milliseconds(16)); // nothing else paces us
    }
    return _ExitCode;
}

} // namespace Engine
