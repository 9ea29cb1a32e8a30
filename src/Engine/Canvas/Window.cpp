/*
 * Creates and destroys the SDL window, its renderer and the render device as one set, and converts
 * points between window units, output pixels and design units. Open begins with Close, so it can
 * be called again, and a failed Open leaves neither window nor renderer. _Device is never null:
 * without a renderer it is a default RenderDevice, so Present and Capture need no check here. Both
 * conversions use the same ratio and viewport, which makes one the inverse of the other.
 */
#include "Engine/Canvas/Window.h"

#include "Engine/Core/EngineLog.h"

#include <atomic>

namespace Engine {

namespace {
// Relaxed order is enough, as the counter guards no other data.
std::atomic<int> realWindowsOpened{0};
} // namespace

int Window::RealWindowsOpened() { return realWindowsOpened.load(std::memory_order_relaxed); }

Window::~Window() { Close(); }

ErrorCode Window::Open(const WindowOptions& o) {
    Close();
    // At least 1 on each axis, because ViewportRect and the conversions divide by it.
    _Design = {std::max(1, o.designSize.x), std::max(1, o.designSize.y)};
    _Open = true;
    if (o.headless) {
        _Device = std::make_unique<RenderDevice>();
        return ErrorCode::Ok;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        EngineLog::Error("Canvas", std::string("Cannot start video: ") + SDL_GetError());
        _Open = false;
        return ErrorCode::CantCreate;
    }
    // SDL counts the starts of a subsystem, so Close must quit video once for each start that
    // succeeded, also on the failure path below.
    _OwnsVideo = true;
    // SDL reads this hint when a texture is created, so it has to be set before the device makes
    // one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE | (o.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    _Window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(1, o.size.x),
                               std::max(1, o.size.y), flags);
    if (_Window) _Renderer = SDL_CreateRenderer(_Window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (_Window && !_Renderer) _Renderer = SDL_CreateRenderer(_Window, -1, SDL_RENDERER_SOFTWARE);
    // Covers both failures, since without a window no renderer is tried.
    if (!_Renderer) {
        // The error text is read before Close, whose own SDL calls could replace it.
        EngineLog::Error("Canvas", std::string("Cannot create the window: ") + SDL_GetError());
        Close();
        return ErrorCode::CantCreate;
    }
    realWindowsOpened.fetch_add(1, std::memory_order_relaxed);
    SDL_RenderSetLogicalSize(_Renderer, _Design.x, _Design.y);
    _Device = std::make_unique<RenderDevice>(_Renderer);
    _Open = true;
    SetVSync(o.vsync);
    SetMode(o.mode);
    return ErrorCode::Ok;
}

void Window::Close() {
    _Device = std::make_unique<RenderDevice>(); // textures let go of their GPU copies first
    // The renderer draws into the window, so it is destroyed first. Clearing both pointers and
    // _OwnsVideo lets the destructor call Close again after an explicit one.
    if (_Renderer) SDL_DestroyRenderer(_Renderer);
    if (_Window) SDL_DestroyWindow(_Window);
    _Renderer = nullptr;
    _Window = nullptr;
    if (_OwnsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    _OwnsVideo = false;
    _Open = false;
}

Vector2i Window::Size() const {
    if (!_Window) return _Design;
    Vector2i s;
    SDL_GetWindowSize(_Window, &s.x, &s.y);
    return s;
}

void Window::SetSize(Vector2i size) {
    if (!_Window || size.x <= 0 || size.y <= 0) return;
    SDL_SetWindowSize(_Window, size.x, size.y);
}

Rect2 Window::ViewportRect() const {
    Vector2i out = _Design;
    if (_Renderer) SDL_GetRendererOutputSize(_Renderer, &out.x, &out.y);
    // The smaller ratio makes the whole design fit: 1680 x 900 in an output of 1920 x 1080 scales
    // by 1920 / 1680 = 1.143, giving about 1029 pixels of height and bars of about 26 above and
    // below.
    const float scale = std::min(float(out.x) / float(_Design.x), float(out.y) / float(_Design.y));
    const Vector2 size(float(_Design.x) * scale, float(_Design.y) * scale);
    return {Vector2((float(out.x) - size.x) * 0.5f, (float(out.y) - size.y) * 0.5f), size};
}

Vector2 Window::OutputPixelsPerWindowUnit() const {
    if (!_Window || !_Renderer) return Vector2(1, 1);
    const Vector2i w = Size();
    int ox = 0, oy = 0;
    SDL_GetRendererOutputSize(_Renderer, &ox, &oy);
    return {float(ox) / float(std::max(1, w.x)), float(oy) / float(std::max(1, w.y))};
}

Vector2 Window::WindowToDesign(Vector2 p) const {
    // window coordinates to output pixels (high DPI), then out of the letterbox
    const Vector2 ratio = OutputPixelsPerWindowUnit();
    const Rect2 vp = ViewportRect();
    // One factor serves both axes because the scale is uniform. In that 1920 x 1080 example, with
    // a ratio of 1, the window's centre (960, 540) becomes (840, 450), the centre of the design.
    return (p * ratio - vp.position) * (float(_Design.x) / vp.size.x);
}

Vector2 Window::DesignToWindow(Vector2 p) const {
    const Vector2 ratio = OutputPixelsPerWindowUnit();
    const Rect2 vp = ViewportRect();
    return (p * (vp.size.x / float(_Design.x)) + vp.position) / ratio;
}

void Window::SetMode(WindowMode mode) {
    // Kept even without a window, where GetMode has only this value to return.
    _Mode = mode;
    if (!_Window) return;
    switch (mode) {
        case WindowMode::Fullscreen: SDL_SetWindowFullscreen(_Window, SDL_WINDOW_FULLSCREEN); break;
        case WindowMode::Borderless: SDL_SetWindowFullscreen(_Window, SDL_WINDOW_FULLSCREEN_DESKTOP); break;
        case WindowMode::Maximized:
            SDL_SetWindowFullscreen(_Window, 0);
            SDL_MaximizeWindow(_Window);
            break;
        case WindowMode::Minimized:
            SDL_SetWindowFullscreen(_Window, 0);
            SDL_MinimizeWindow(_Window);
            break;
        case WindowMode::Windowed:
            SDL_SetWindowFullscreen(_Window, 0);
            SDL_RestoreWindow(_Window);
            break;
    }
}

WindowMode Window::GetMode() const {
    if (!_Window) return _Mode;
    const Uint32 f = SDL_GetWindowFlags(_Window);
    // The desktop flag contains the plain full-screen bit, so the whole mask is compared first;
    // the other order would report Borderless as Fullscreen.
    if ((f & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP) return WindowMode::Borderless;
    if (f & SDL_WINDOW_FULLSCREEN) return WindowMode::Fullscreen;
    if (f & SDL_WINDOW_MINIMIZED) return WindowMode::Minimized;
    if (f & SDL_WINDOW_MAXIMIZED) return WindowMode::Maximized;
    return WindowMode::Windowed;
}

void Window::SetVSync(VSyncMode mode) {
    // The requested mode is kept for GetVSync, though the renderer is only told on or off.
    _VSync = mode;
    if (_Renderer) SDL_RenderSetVSync(_Renderer, mode == VSyncMode::Disabled ? 0 : 1);
}

void Window::SetTitle(const std::string& title) {
    if (_Window) SDL_SetWindowTitle(_Window, title.c_str());
}

ErrorCode Window::SaveScreenshot(const std::string& path) {
    Image frame;
    if (!Capture(frame)) return ErrorCode::Unavailable;
    return frame.SavePng(path);
}

void Window::Present() { _Device->Present(); }

} // namespace Engine
