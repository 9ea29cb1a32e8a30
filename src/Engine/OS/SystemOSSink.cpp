// The real operating-system sink; see SystemOSSink.h.
#include "Engine/OS/SystemOSSink.h"

#include <SDL2/SDL.h>
#include <filesystem>
#include <fmt/format.h>
#include <thread>

#include "Engine/App/Application.h"
#include "Engine/Core/EngineLog.h"
#include "Engine/OS/OS.h"

#if !defined(_WIN32)
#include <spawn.h>
#include <sys/wait.h>
// Carries out the requests that OS passes on: alerts go to the log and a message box, addresses to
// SDL, quits to the application. On systems other than Windows, paths go to a desktop opener run
// as a child process. A failed start comes back as an error code, but the opener's own exit status
// is dropped.
extern char** environ;
#endif

namespace Engine {

namespace {
#if !defined(_WIN32)
// Starts a program with exactly these arguments (no shell) and reaps it in the background.
ErrorCode Spawn(const std::vector<std::string>& args) {
    // These pointers borrow the strings in args, which outlive the spawn call.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        EngineLog::Error("OS", fmt::format("Could not start '{}'", args[0]));
        return ErrorCode::CantFork;
    }
    // waitpid blocks until the child ends, so it gets its own thread; unreaped, the child would
    // stay a zombie. The pid is copied because Spawn returns first.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return ErrorCode::Ok;
}
#endif
} // namespace

void SystemOSSink::Alert(const std::string& text, const std::string& title) {
    // Logged first, because the message box blocks until it is dismissed.
    EngineLog::Warn("OS", fmt::format("Alert '{}': {}", title, text));
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr);
}

ErrorCode SystemOSSink::OpenUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        EngineLog::Error("OS", fmt::format("Could not open '{}': {}", url, SDL_GetError()));
        return ErrorCode::Failed;
    }
    return ErrorCode::Ok;
}

ErrorCode SystemOSSink::ShowInFileManager(const std::string& path) {
#if defined(_WIN32)
    return OpenUrl("file:///" + path);
#elif defined(__APPLE__)
    return Spawn({"open", "-R", path});
#else
    // The freedesktop opener has no "select this file": show the folder that holds it.
    std::error_code ec;
    const std::filesystem::path p(path);
    // "/a/b.txt" opens "/a", while the directory "/a" opens itself; a failed check counts as not a
    // directory.
    const std::string folder = std::filesystem::is_directory(p, ec) ? p.string() : p.parent_path().string();
    return Spawn({"xdg-open", folder});
#endif
}

void SystemOSSink::Quit(int exitCode) {
    if (Application* app = Application::Instance()) app->Quit(exitCode);
    else OS::Get().RequestQuit(exitCode);
}

} // namespace Engine
