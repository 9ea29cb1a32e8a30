// What the settings and input helpers act on outside the game's own objects: the operating
// system's name and locale text, the window's mode and vertical sync, the frame-rate cap, the
// translation locale and the number-formatting locale. The default binds the engine's services;
// the shell hands it the window and frame pacer once they exist, and tests install a fake.
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Engine {
class Window;
class FramePacer;
} // namespace Engine

class SettingsEnvironment {
public:
    virtual ~SettingsEnvironment() = default;

    static SettingsEnvironment& Get();
    // Null puts the default back.
    static void Install(std::unique_ptr<SettingsEnvironment> environment);

    // "Linux", "Windows", "macOS", "Android", "iOS" or "Web".
    virtual std::string GetOSName() const;
    // The locale text the system gives ("en_US.UTF-8", "de", "C").
    virtual std::string GetOSLocaleText() const;

    // Window modes as the settings store them: windowed 0, minimised 1, maximised 2,
    // borderless full screen 3, exclusive full screen 4. Without a window the last set mode.
    virtual int GetWindowMode(int windowId) const;
    virtual void SetWindowMode(int windowId, int mode);
    // Disabled 0, enabled 1, adaptive 2, mailbox 3.
    virtual void SetVSyncMode(int windowId, int mode);
    // 0 means no cap.
    virtual void SetMaxFps(int fps);

    virtual std::string GetLocale() const;
    virtual void SetLocale(const std::string& locale);
    virtual std::string GetLocaleName(const std::string& locale) const;
    // The locales the translation tables provide, in their order.
    virtual std::vector<std::string> GetLoadedLocales() const;
    virtual void SetNumberFormatLocale(const std::string& locale);
    // Texts and numbers switch together, so they never disagree; an empty code means the
    // system's language (the platform layer's, else the settings' own reading of it).
    void SwitchInterfaceLanguage(const std::string& code);

    // The default binding's targets; not owned, the shell keeps them alive while set.
    void SetWindow(Engine::Window* window) { _Window = window; }
    void SetFramePacer(Engine::FramePacer* pacer) { _Pacer = pacer; }

private:
    Engine::Window* _Window = nullptr;
    Engine::FramePacer* _Pacer = nullptr;
    int _Mode = 0;
};
