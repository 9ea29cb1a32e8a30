#include "Engine/Core/EngineLog.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace Engine::EngineLog {

namespace {
std::mutex g_Mutex;
Sink g_Sink = nullptr;
void* g_SinkUser = nullptr;
bool g_Console = true;

void Engine(LogLevel level, std::string_view tag, std::string_view area, std::string_view message) {
    std::string line;
    line.reserve(tag.size() + area.size() + message.size() + 12);
    line.append(tag).append("[Engine.").append(area).append("]: ").append(message);
    Write(level, line);
}
} // namespace

void Write(LogLevel level, std::string_view line) {
    std::lock_guard lock(g_Mutex);
    if (g_Sink) g_Sink(level, line, g_SinkUser);
    if (g_Console) {
        std::FILE* out = level >= LogLevel::Warning ? stderr : stdout;
        std::fwrite(line.data(), 1, line.size(), out);
        std::fputc('\n', out);
        if (out == stderr) std::fflush(out);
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

} // namespace Engine::EngineLog
