// Operating-system services; see OS.h.
#include "Engine/OS/OS.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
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
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/syscall.h>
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

// ---------------------------------------------------------------------------------------
// The crash handler. Everything it touches is prepared before a crash in fixed storage; inside
// the handler only async-signal-safe calls are made (write, open, fsync, link, rename, the
// warmed-up backtrace), never the heap, stdio, fmt or the engine log's lock: a crash inside the
// allocator or inside a log call would otherwise deadlock or corrupt the report.
namespace {

// A text kept in fixed storage, so the handler reads it without touching the heap.
struct FixedText {
    char text[OS::CrashTextCapacity] = {};
    std::atomic<std::size_t> size{0};
    void Set(std::string_view value) {
        size.store(0);
        const std::size_t n = std::min(value.size(), sizeof text - 1);
        std::memcpy(text, value.data(), n);
        text[n] = '\0';
        size.store(n);
    }
};

FixedText g_AlertText;
FixedText g_FilePath;
FixedText g_TempPath;
FixedText g_BackupPath;
// Two slots for the crash file's bytes: the main thread fills the one the handler does not
// use, then publishes it.
std::vector<std::uint8_t> g_FileSlots[2];
std::atomic<int> g_FileSlot{-1};

std::atomic<int> g_CrashingThread{0};
// This program, for the process that shows the alert in a window; empty: no window.
FixedText g_AlertProgram;

#if !defined(_WIN32)
void WriteAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Standard error and the log file of this start.
void Report(const char* data, std::size_t size) {
    WriteAll(STDERR_FILENO, data, size);
    const int log = EngineLog::GetLogFileDescriptor();
    if (log >= 0 && log != STDERR_FILENO) WriteAll(log, data, size);
}
void Report(std::string_view text) { Report(text.data(), text.size()); }

const char* SignalName(int sig) {
    switch (sig) {
        case SIGSEGV: return "Segmentation fault";
        case SIGBUS: return "Bus error";
        case SIGFPE: return "Floating point exception";
        case SIGILL: return "Illegal instruction";
        case SIGABRT: return "Aborted";
        default: return "Fatal signal";
    }
}

// Decimal digits of a small positive number, without the heap.
std::string_view Digits(int value, char (&buffer)[16]) {
    char* end = buffer + sizeof buffer;
    char* p = end;
    unsigned v = value < 0 ? 0u : static_cast<unsigned>(value);
    do {
        *--p = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v && p > buffer);
    return {p, static_cast<std::size_t>(end - p)};
}

void WriteCrashFile() {
    const int slot = g_FileSlot.load(std::memory_order_acquire);
    if (slot < 0 || g_FilePath.size.load() == 0 || g_TempPath.size.load() == 0) return;
    const std::vector<std::uint8_t>& bytes = g_FileSlots[slot];
    const int fd = ::open(g_TempPath.text, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Report("[ERR][Engine.OS]: Could not write the crash file\n");
        return;
    }
    WriteAll(fd, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    ::fsync(fd);
    ::close(fd);
    // The previous file becomes the backup by a link, so a good file is in place at every moment.
    if (g_BackupPath.size.load() > 0 && ::access(g_FilePath.text, F_OK) == 0) {
        ::unlink(g_BackupPath.text);
        if (::link(g_FilePath.text, g_BackupPath.text) != 0) ::rename(g_FilePath.text, g_BackupPath.text);
    }
    if (::rename(g_TempPath.text, g_FilePath.text) != 0) {
        Report("[ERR][Engine.OS]: Could not put the crash file in place\n");
        return;
    }
    Report("[INF][Engine.OS]: Saved ");
    Report(g_FilePath.text, g_FilePath.size.load());
    Report("\n");
}

// A new process, started without the crashing one's locks (_Fork runs no fork handlers), that
// runs this program again only to show the alert; this process does not wait for it.
void ShowAlertWindow() {
    if (g_AlertProgram.size.load() == 0) return;
    const pid_t pid = ::_Fork();
    if (pid != 0) return;
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    char* argv[] = {g_AlertProgram.text, const_cast<char*>(OS::CrashAlertArgument), g_AlertText.text, nullptr};
    ::execv(g_AlertProgram.text, argv);
    ::_exit(127);
}

void DieBySignal(int sig) {
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    // Blocked while the handler runs: delivered, with its default action, when it returns.
    ::raise(sig);
}

void OnFatalSignal(int sig) {
    const int self = static_cast<int>(::syscall(SYS_gettid));
    int expected = 0;
    if (!g_CrashingThread.compare_exchange_strong(expected, self)) {
        // A crash inside the handler dies at once; another thread's crash waits for the
        // report of the first one (the watchdog ends the process if that one hangs).
        if (expected != self) ::pause();
        DieBySignal(sig);
        return;
    }
    ::alarm(OS::CrashWatchdogSeconds);
    char digits[16];
    Report("[ERR][Engine.OS]: Program crashed with signal ");
    Report(Digits(sig, digits));
    Report(" (");
    Report(std::string_view(SignalName(sig)));
    Report(")\n");
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, STDERR_FILENO);
    if (const int log = EngineLog::GetLogFileDescriptor(); log >= 0 && log != STDERR_FILENO)
        backtrace_symbols_fd(frames, count, log);
    // The achievement flush and whatever else the game kept ready.
    WriteCrashFile();
    if (const std::size_t size = g_AlertText.size.load(); size > 0) {
        Report("[WRN][Engine.OS]: Alert 'CRASH!': ");
        Report(g_AlertText.text, size);
        Report("\n");
        ShowAlertWindow();
    }
    DieBySignal(sig);
}
#endif
} // namespace

void OS::SetCrashAlertText(std::string text) {
    _CrashAlertText = std::move(text);
    g_AlertText.Set(_CrashAlertText);
    // A window only where alerts are real windows: the system sink with video running.
    std::string program;
#if !defined(_WIN32)
    if (dynamic_cast<SystemOSSink*>(_Sink.get()) && SDL_WasInit(SDL_INIT_VIDEO)) {
        std::error_code ec;
        program = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    }
#endif
    g_AlertProgram.Set(program);
}

bool OS::ShowCrashAlertIfAsked(int argc, char** argv) {
    if (argc != 3 || std::string_view(argv[1]) != CrashAlertArgument) return false;
    if (SDL_Init(SDL_INIT_VIDEO) == 0) {
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "CRASH!", argv[2], nullptr);
        SDL_Quit();
    }
    return true;
}

void OS::SetCrashFile(const std::string& path, const std::string& backupPath) {
    g_FilePath.size.store(0);
    g_TempPath.Set(path.empty() ? std::string() : path + ".crash-tmp");
    g_BackupPath.Set(backupPath);
    g_FilePath.Set(path);
}

void OS::SetCrashFileContent(std::span<const std::uint8_t> bytes) {
    const int next = g_FileSlot.load() == 0 ? 1 : 0;
    g_FileSlots[next].assign(bytes.begin(), bytes.end());
    g_FileSlot.store(next, std::memory_order_release);
}

void OS::InstallCrashHandler() {
#if !defined(_WIN32)
    static void* stackBase = nullptr;
    const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    if (!stackBase) {
        // Mapped apart from the heap, with a guard page below it: an overflow of the
        // handler's own stack faults instead of writing over other memory.
        void* base = ::mmap(nullptr, CrashStackBytes + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (base == MAP_FAILED) {
            EngineLog::Error("OS", "Could not map the crash handler's stack; crashes are not reported");
            return;
        }
        ::mprotect(base, page, PROT_NONE);
        stackBase = base;
    }
    stack_t ss{};
    ss.ss_sp = static_cast<char*>(stackBase) + page;
    ss.ss_size = CrashStackBytes;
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
