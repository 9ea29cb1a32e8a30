// Operating-system services: alerts, quitting with an exit code, opening web and mail
// addresses (only http, https and mailto are ever opened), showing a file or folder in the
// file manager, the system's name and locale, the build's feature tags, developer flag and
// version, the window's notifications as signals, and the crash handler.
// Everything that acts on the outside goes through the installed OSSink (SetSink; tests
// install a RecordingOSSink). The window notifications are emitted by SdlEventPump.
// Main thread only, except the crash handler.
#pragma once

#include <memory>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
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

    // Called by the pump for a window close or a quit event: emits CloseRequested; with no
    // receiver the close goes on to the run loop (Application::RequestClose), or quits.
    // A receiver takes the close over and quits itself when it is done.
    void NotifyCloseRequest();

    // Installs handlers for fatal signals, running on a separately mapped stack of
    // CrashStackBytes with a guard page below it (a stack overflow can still be reported).
    // A handler does only what is safe inside a signal handler, with no lock and no heap: it
    // writes the signal, a backtrace and the prepared alert (titled "CRASH!") to standard
    // error and to the open log file, writes the prepared crash file, and then lets the
    // signal's default action end the process, so the exit status names the signal. Whatever
    // it shows or writes is prepared before any crash by the setters below (main thread).
    // A handler that has not finished after CrashWatchdogSeconds ends the process anyway.
    static constexpr std::size_t CrashStackBytes = 256 * 1024;
    static constexpr unsigned CrashWatchdogSeconds = 3;
    void InstallCrashHandler();
    // At most CrashTextCapacity - 1 bytes are kept. When the system sink is in use and a window
    // can be shown, the handler also starts this program again with CrashAlertArgument and the
    // text (a crashing process cannot safely open a window), and that process shows the alert.
    static constexpr std::size_t CrashTextCapacity = 4096;
    static constexpr const char* CrashAlertArgument = "--crash-alert";
    void SetCrashAlertText(std::string text);
    // First thing in main: true when this process was started only to show a crash alert,
    // which it has then shown.
    static bool ShowCrashAlertIfAsked(int argc, char** argv);
    const std::string& GetCrashAlertText() const { return _CrashAlertText; }
    // A file the crash handler writes from bytes kept ready here: to a temporary beside it,
    // synced, the previous file linked as backupPath (when given), then renamed into place.
    // Real paths of the file system; an empty path writes nothing at a crash.
    void SetCrashFile(const std::string& path, const std::string& backupPath);
    // Replaces the bytes kept ready (the handler keeps using the previous ones meanwhile).
    void SetCrashFileContent(std::span<const std::uint8_t> bytes);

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
