/*
 * Sends finished log lines to up to three places: a capture sink, the console and a log file. The
 * area helpers build a prefixed line and hand it to Write, which holds one mutex over all three
 * outputs. Opening a log file closes the previous one, picks an unused name, publishes the new
 * file under that mutex and then prunes old files. The descriptor is also kept in an atomic, so it
 * can be read without the mutex.
 */
#include "Engine/Core/EngineLog.h"

#include "Engine/Files/FilePaths.h"
#include "Engine/Files/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace Engine::EngineLog {

namespace {
std::mutex g_Mutex;
Sink g_Sink = nullptr;
void* g_SinkUser = nullptr;
bool g_Console = true;
std::FILE* g_File = nullptr;
std::string g_FilePath;
std::atomic<int> g_FileDescriptor{-1};

constexpr std::string_view LogPrefix = "clattermoor-";
constexpr std::string_view LogSuffix = ".log";

// Removes the oldest of our log files until at most `keep` remain.
void PruneLogFiles(const std::filesystem::path& folder, std::size_t keep) {
    namespace fs = std::filesystem;
    struct Entry {
        fs::file_time_type time;
        fs::path path;
    };
    std::vector<Entry> logs;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(LogPrefix) || !name.ends_with(LogSuffix) || !it->is_regular_file(ec)) continue;
        logs.push_back({it->last_write_time(ec), it->path()});
    }
    // Returns before sorting when nothing has to go; the new log file is already open by now and
    // counts among these.
    if (logs.size() <= keep) return;
    // Equal times fall back to the path, so the choice does not depend on the directory's listing
    // order.
    std::sort(logs.begin(), logs.end(),
              [](const Entry& a, const Entry& b) { return a.time != b.time ? a.time < b.time : a.path < b.path; });
    // Adding keep to i avoids an unsigned subtraction; with 7 logs and keep 5, indexes 0 and 1,
    // the two oldest, are removed.
    for (std::size_t i = 0; i + keep < logs.size(); ++i) fs::remove(logs[i].path, ec);
}

void Engine(LogLevel level, std::string_view tag, std::string_view area, std::string_view message) {
    std::string line;
    // The 12 covers "[Engine." (8) and "]: " (3), so the appends need no second allocation.
    line.reserve(tag.size() + area.size() + message.size() + 12);
    line.append(tag).append("[Engine.").append(area).append("]: ").append(message);
    Write(level, line);
}
} // namespace

void Write(LogLevel level, std::string_view line) {
    std::lock_guard lock(g_Mutex);
    // Called under the lock, which is not recursive: a sink that logs would lock it again.
    if (g_Sink) g_Sink(level, line, g_SinkUser);
    if (g_Console) {
        std::FILE* out = level >= LogLevel::Warning ? stderr : stdout;
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
        if (out == stderr) std::fflush(out);
    }
    if (g_File) {
        std::fwrite(line.data(), 1, line.size(), g_File);
        std::fputc('\n', g_File);
        std::fflush(g_File);
    }
}

void Error(std::string_view area, std::string_view message) { Engine(LogLevel::Error, "[ERR]", area, message); }
void Warn(std::string_view area, std::string_view message) { Engine(LogLevel::Warning, "[WRN]", area, message); }
void Info(std::string_view area, std::string_view message) { Engine(LogLevel::Info, "[INF]", area, message); }

void SetCaptureSink(Sink sink, void* user) {
    std::lock_guard lock(g_Mutex);
    g_Sink = sink;
    g_SinkUser = user;
}

void SetConsoleEnabled(bool enabled) {
    std::lock_guard lock(g_Mutex);
    g_Console = enabled;
}

ErrorCode OpenLogFile(std::size_t keep) {
    namespace fs = std::filesystem;
    // Takes the lock itself, so it must run before this function holds it; a failure further down
    // then leaves no log file open.
    CloseLogFile();
    // Path work happens outside the lock: it may itself want to log.
    if (ErrorCode e = FileSystem::MakePath("user://logs"); e != ErrorCode::Ok) return e;
    fs::path folder;
    if (ErrorCode e = FilePaths::Resolve("user://logs", folder); e != ErrorCode::Ok) return e;

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H-%M-%S", &local);
    const std::string base = std::string(LogPrefix) + stamp;
    // Starts in the same second count on after the highest number there, so names never go
    // back to one a pruned file had.
    int first = 1;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with(base) || !name.ends_with(LogSuffix)) continue;
        // The length cannot wrap below zero: base ends in a digit, so it cannot overlap the ".log"
        // suffix. A name ending in "-3.log" gives "-3", which makes first 4; the plain name gives
        // "" and makes it at least 2.
        const std::string middle = name.substr(base.size(), name.size() - base.size() - LogSuffix.size());
        if (middle.empty()) first = std::max(first, 2);
        else if (middle.size() > 1 && middle[0] == '-') first = std::max(first, std::atoi(middle.c_str() + 1) + 1);
    }
    std::FILE* file = nullptr;
    fs::path path;
    for (int n = first; n < first + 1000 && !file; ++n) {
        path = folder / (base + (n == 1 ? "" : "-" + std::to_string(n)) + std::string(LogSuffix));
        file = std::fopen(path.c_str(), "wx"); // never reuse another start's file
        // Only a name already taken is worth another number; with other errors, such as a missing
        // permission, the next name would not help.
        if (!file && errno != EEXIST) break;
    }
    if (!file) return FileSystem::FromErrno(errno, ErrorCode::FileCantOpen);
    {
        std::lock_guard lock(g_Mutex);
        g_File = file;
        g_FilePath = path.string();
        g_FileDescriptor.store(fileno(file));
    }
    // A keep of 0 counts as 1, or the file just opened would be removed too.
    PruneLogFiles(folder, std::max<std::size_t>(keep, 1));
    return ErrorCode::Ok;
}

void CloseLogFile() {
    std::lock_guard lock(g_Mutex);
    // Withdrawn before the file is closed, as the system may give the same number to another file
    // afterwards.
    g_FileDescriptor.store(-1);
    if (g_File) std::fclose(g_File);
    g_File = nullptr;
    g_FilePath.clear();
}

std::string GetLogFilePath() {
    std::lock_guard lock(g_Mutex);
    return g_FilePath;
}

int GetLogFileDescriptor() { return g_FileDescriptor.load(); }

} // namespace Engine::EngineLog
