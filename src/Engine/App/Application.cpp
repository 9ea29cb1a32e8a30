#include "Engine/App/Application.h"

#include <SDL.h>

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
    _Previous = g_App;
    g_App = this;
    if (_Options.seed) RandomGenerator::Global().SetSeed(*_Options.seed);
    _Tree = std::make_unique<SceneTree>();
}

Application::~Application() {
    if (_Tree) _Tree->Shutdown();
    _Tree.reset();
    CloseFallbackWindow();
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

void Application::OpenFallbackWindow() {
    if (_Options.headless || _Window || Render) return;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        EngineLog::Warn("Application", std::string("no video device, running without a window: ") + SDL_GetError());
        return;
    }
    SDL_Window* window = SDL_CreateWindow(_Options.windowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1260, 675,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window) {
        EngineLog::Warn("Application", std::string("cannot open a window: ") + SDL_GetError());
        return;
    }
    _Window = window;
    _Renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
}

void Application::CloseFallbackWindow() {
    if (_Renderer) SDL_DestroyRenderer(static_cast<SDL_Renderer*>(_Renderer));
    if (_Window) SDL_DestroyWindow(static_cast<SDL_Window*>(_Window));
    _Renderer = nullptr;
    _Window = nullptr;
}

void Application::RenderFallback() {
    if (!_Renderer) return;
    auto* r = static_cast<SDL_Renderer*>(_Renderer);
    SDL_SetRenderDrawColor(r, 24, 26, 33, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (e.type == SDL_QUIT) RequestClose();
}

int Application::Run() {
    OpenFallbackWindow();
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
            if (delta > 0.25) delta = 0.25; // a debugger stop or a dragged window
        }
        _Tree->Step(delta);
        if (Render) Render();
        else if (!_Options.headless) RenderFallback();
        ++frames;
        if (_Options.quitAfterFrames >= 0 && frames >= _Options.quitAfterFrames && !limitSignalled) {
            limitSignalled = true;
            if (FrameLimitReached.GetConnectionCount() == 0) Quit(0);
            else FrameLimitReached.Emit();
        }
        if (!_Options.headless && !_Renderer && !Render)
            std::this_thread::sleep_for(std::chrono::milliseconds(16)); // no vsync to pace us
    }
    return _ExitCode;
}

} // namespace Engine
