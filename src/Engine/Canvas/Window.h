// The game's one window and its renderer. The game is drawn at its design size (1680 x 900)
// and scaled to the window keeping its aspect, with bars where they differ (letterbox); the
// window is high-DPI aware. Headless windows create nothing (no SDL video at all) and hand out
// a headless render device, so the same tree and loop run in tests and with --headless.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "Engine/Canvas/RenderDevice.h"
#include "Engine/Core/ErrorCode.h"

namespace Engine {

// Values as the settings store them: windowed 0, minimised 1, maximised 2, borderless full
// screen 3, exclusive full screen 4.
enum class WindowMode { Windowed = 0, Minimized = 1, Maximized = 2, Borderless = 3, Fullscreen = 4 };
// Values as the settings store them: disabled 0, enabled 1, adaptive 2, mailbox 3.
enum class VSyncMode { Disabled = 0, Enabled = 1, Adaptive = 2, Mailbox = 3 };

struct WindowOptions {
    std::string title = "Game";
    Vector2i designSize{1680, 900};
    Vector2i size{1680, 900};   // initial window size
    bool headless = false;
    bool hidden = false;        // created but not shown (screenshot tests)
    WindowMode mode = WindowMode::Windowed;
    VSyncMode vsync = VSyncMode::Disabled;
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Headless always succeeds; otherwise CantCreate when SDL cannot open a window.
    ErrorCode Open(const WindowOptions& options);
    void Close();

    bool IsHeadless() const { return _Window == nullptr; }
    bool IsOpen() const { return _Open; }
    RenderDevice& Device() { return *_Device; }
    SDL_Window* Native() const { return _Window; }
    // 0 without a window.
    std::uint32_t Id() const { return _Window ? SDL_GetWindowID(_Window) : 0; }

    Vector2i DesignSize() const { return _Design; }
    // The window's size in screen coordinates (the design size headless).
    Vector2i Size() const;
    void SetSize(Vector2i size);
    // The rectangle of the window that shows the game (letterbox), in output pixels.
    Rect2 ViewportRect() const;
    // Window pixels to design coordinates (mouse positions) and back.
    Vector2 WindowToDesign(Vector2 point) const;
    Vector2 DesignToWindow(Vector2 point) const;

    void SetMode(WindowMode mode);
    WindowMode GetMode() const;
    // Adaptive and mailbox are shown as plain vertical sync (the renderer knows no other).
    void SetVSync(VSyncMode mode);
    VSyncMode GetVSync() const { return _VSync; }
    void SetTitle(const std::string& title);

    // Draw the frame, then capture it before Present. Headless: false / Unavailable.
    bool Capture(Image& out) { return _Device->ReadPixels(out); }
    ErrorCode SaveScreenshot(const std::string& path);
    void Present();

    // How many real (not headless) windows this process has opened so far.
    static int RealWindowsOpened();

private:
    // Output pixels per window unit on each axis (high DPI); 1 without a window.
    Vector2 OutputPixelsPerWindowUnit() const;

    WindowMode _Mode = WindowMode::Windowed;
    VSyncMode _VSync = VSyncMode::Disabled;
    Vector2i _Design{1680, 900};
    SDL_Window* _Window = nullptr;
    SDL_Renderer* _Renderer = nullptr;
    std::unique_ptr<RenderDevice> _Device = std::make_unique<RenderDevice>();
    bool _Open = false;
    bool _OwnsVideo = false;
};

} // namespace Engine
