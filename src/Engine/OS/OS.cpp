// Operating-system services; see OS.h.
#include "Engine/OS/OS.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fmt/format.h>

#include "Engine/App/Application.h"
#include "Engine/Core/EngineLog.h"
#include "Engine/OS/SystemOSSink.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif
#if !defined(_WIN32)
#include <execinfo.h>
#include <unistd.h>
#endif

namespace Engine {

namespace {
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}
} // namespace

OS& OS::Get() {
    static OS os;
    return os;
}

OS::OS() : _Sink(std::make_unique<SystemOSSink>()) {}

void OS::SetSink(std::unique_ptr<OSSink> sink) {
    _Sink = sink ? std::move(sink) : std::make_unique<SystemOSSink>();
}

void OS::Alert(const std::string& text, const std::string& title) {
    _Sink->Alert(text, title.empty() ? std::string("Alert!") : title);
}

bool OS::IsOpenableUrl(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos) return false;
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return false; // no blanks or control characters anywhere
    const std::string scheme = Lower(url.substr(0, colon));
    const std::string_view rest = url.substr(colon + 1);
    if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.substr(0, 2) == "//";
    if (scheme == "mailto") return !rest.empty();
    return false;
}

ErrorCode OS::ShellOpen(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        EngineLog::Error("OS", fmt::format("Refused to open '{}': only http, https and mailto addresses are opened", url));
        return ErrorCode::InvalidParameter;
    }
    return _Sink->OpenUrl(url);
}

ErrorCode OS::ShowInFileManager(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !std::filesystem::exists(path, ec)) {
        EngineLog::Error("OS", fmt::format("Cannot show '{}' in the file manager: it does not exist", path));
        return ErrorCode::FileNotFound;
    }
    const std::string absolute = std::filesystem::absolute(path, ec).lexically_normal().string();
    return _Sink->ShowInFileManager(ec ? path : absolute);
}

void OS::Quit(int exitCode) { _Sink->Quit(exitCode); }

std::string OS::GetName() const {
    if (_NameOverride) return *_NameOverride;
#if defined(__ANDROID__)
    return "Android";
#elif defined(__EMSCRIPTEN__)
    return "Web";
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    return "iOS";
#else
    return "macOS";
#endif
#elif defined(_WIN32)
    return "Windows";
#else
    return "Linux";
#endif
}

std::vector<std::string> OS::GetBuildTags() const {
    if (_TagsOverride) return *_TagsOverride;
    std::vector<std::string> tags;
    std::string_view all = CLATTERMOOR_BUILD_TAGS;
    while (!all.empty()) {
        const auto comma = all.find(',');
        std::string_view tag = all.substr(0, comma);
        while (!tag.empty() && tag.front() == ' ') tag.remove_prefix(1);
        while (!tag.empty() && tag.back() == ' ') tag.remove_suffix(1);
        if (!tag.empty()) tags.emplace_back(tag);
        if (comma == std::string_view::npos) break;
        all.remove_prefix(comma + 1);
    }
    return tags;
}

bool OS::HasFeature(std::string_view tag) const {
    const auto tags = GetBuildTags();
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

bool OS::IsDeveloperBuild() const { return _DeveloperOverride.value_or(DeveloperBuild); }

std::string OS::GetVersion() const { return CLATTERMOOR_VERSION; }

std::string OS::GetLocale() const {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string text = value;
        if (text == "C" || text == "POSIX" || text.rfind("C.", 0) == 0) continue;
        // Drop the encoding ("en_US.UTF-8@euro" -> "en_US@euro").
        const auto dot = text.find('.');
        if (dot != std::string::npos) {
            const auto at = text.find('@', dot);
            text = text.substr(0, dot) + (at == std::string::npos ? "" : text.substr(at));
        }
        if (!text.empty()) return text;
    }
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        std::string text;
        if (locales[0].language) {
            text = locales[0].language;
            if (locales[0].country) text += std::string("_") + locales[0].country;
        }
        SDL_free(locales);
        if (!text.empty()) return text;
    }
    return "en";
}

void OS::NotifyCloseRequest() {
    if (CloseRequested.GetConnectionCount() > 0) {
        CloseRequested.Emit();
        return;
    }
    if (Application* app = Application::Instance()) app->RequestClose();
    else Quit(0);
}

namespace {
volatile std::sig_atomic_t g_Crashing = 0;

void OnFatalSignal(int sig) {
    if (g_Crashing) std::_Exit(128 + sig); // a crash inside the crash handler
    g_Crashing = 1;
    EngineLog::Write(LogLevel::Error, fmt::format("Program crashed with signal {} ({})", sig, strsignal(sig)));
#if !defined(_WIN32)
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
#endif
    OS& os = OS::Get();
    os.Crashed.Emit();
    if (!os.GetCrashAlertText().empty()) os.GetSink().Alert(os.GetCrashAlertText(), "CRASH!");
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}
} // namespace

void OS::InstallCrashHandler() {
#if !defined(_WIN32)
    // Its own stack, so a stack overflow can still be reported.
    static std::vector<char> altStack(1 << 16);
    stack_t ss{};
    ss.ss_sp = altStack.data();
    ss.ss_size = altStack.size();
    sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_handler = OnFatalSignal;
    sa.sa_flags = SA_ONSTACK;
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &sa, nullptr);
    void* warmUp[1];
    backtrace(warmUp, 1); // loads the unwinder now rather than inside a crash
#endif
}

} // namespace Engine
