// Operating-system services: alerts, quitting with an exit code, opening web and mail
// addresses (only http, https and mailto are ever opened), showing a file or folder in the
// file manager, the system's name and locale, the build's feature tags, developer flag and
// version, the window's notifications as signals, and the crash handler.
// Everything that acts on the outside goes through the installed OSSink (SetSink; tests
// install a RecordingOSSink). The window notifications are emitted by SdlEventPump.
// Main thread only, except the crash handler.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Engine/Core/ErrorCode.h"
#include "Engine/Core/Object.h"
#include "Engine/Core/Signal.h"
#include "Engine/OS/OSSink.h"

namespace Engine {

class OSTestAccess; // defined in the tests only: overrides of the system name, tags and flag

#ifdef CLATTERMOOR_DEVELOPER_BUILD
inline constexpr bool DeveloperBuild = true;
#else
inline constexpr bool DeveloperBuild = false;
#endif

class OS : public Object {
public:
    static OS& Get();

    // Replaces the sink; null puts the system sink back.
    void SetSink(std::unique_ptr<OSSink> sink);
    OSSink& GetSink() { return *_Sink; }

    void Alert(const std::string& text, const std::string& title = "Alert!");
    // InvalidParameter (logged, nothing opened) for any other scheme than http, https, mailto.
    ErrorCode ShellOpen(const std::string& url);
    static bool IsOpenableUrl(std::string_view url);
    // FileNotFound for a path that does not exist.
    ErrorCode ShowInFileManager(const std::string& path);
    void Quit(int exitCode = 0);
    // The system sink's Quit ends the run loop; without one running it records the code here.
    std::optional<int> GetQuitRequest() const { return _QuitRequest; }
    void RequestQuit(int exitCode) { _QuitRequest = exitCode; }

    // "Linux", "Windows", "macOS", "Android", "iOS" or "Web".
    std::string GetName() const;
    // The feature tags the build was made with (CMake's CLATTERMOOR_BUILD_TAGS).
    std::vector<std::string> GetBuildTags() const;
    bool HasFeature(std::string_view tag) const;
    bool IsDeveloperBuild() const;
    // The game's version, from the build.
    std::string GetVersion() const;
    // The system's locale text as the system gives it, without the encoding ("en_US",
    // "zh_Hans_CN", "de"); "en" when the system names none.
    std::string GetLocale() const;

    // Emitted by the event pump (or a test).
    Signal<> CloseRequested;
    Signal<bool> FocusChanged;
    Signal<> BackRequested;
    Signal<> LowMemory;
    Signal<int, int> WindowResized;
    // Emitted from the crash handler on the crashing thread: receivers save what they can.
    Signal<> Crashed;

    // Called by the pump for a window close or a quit event: emits CloseRequested; with no
    // receiver the close goes on to the run loop (Application::RequestClose), or quits.
    // A receiver takes the close over and quits itself when it is done.
    void NotifyCloseRequest();

    // Installs handlers for fatal signals: they log the signal and a backtrace, emit Crashed,
    // show crashAlertText (when set) in an alert titled "CRASH!", and let the process die.
    void InstallCrashHandler();
    void SetCrashAlertText(std::string text) { _CrashAlertText = std::move(text); }
    const std::string& GetCrashAlertText() const { return _CrashAlertText; }

private:
    friend class OSTestAccess;
    OS();

    std::unique_ptr<OSSink> _Sink;
    std::optional<int> _QuitRequest;
    std::string _CrashAlertText;
    std::optional<std::string> _NameOverride;
    std::optional<std::vector<std::string>> _TagsOverride;
    std::optional<bool> _DeveloperOverride;
};

} // namespace Engine
