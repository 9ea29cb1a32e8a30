// The console writer; see Console.h.
#include "Engine/Core/Console.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace Engine::Console {
namespace {
std::mutex g_Mutex;
Sink g_Sink = nullptr;
void* g_User = nullptr;
} // namespace

void Print(std::string_view line) {
    std::lock_guard lock(g_Mutex);
    if (g_Sink) {
        // The sink runs with the non-recursive mutex held, so it must not call Print or
        // SetCaptureSink.
        g_Sink(line, g_User);
        return;
    }
    std::string whole;
    whole.reserve(line.size() + 1);
    whole.append(line).push_back('\n');
    std::fwrite(whole.data(), 1, whole.size(), stdout);
    std::fflush(stdout);
}

// Both values change under one lock, so a line never meets a new sink with the old pointer.
void SetCaptureSink(Sink sink, void* user) {
    std::lock_guard lock(g_Mutex);
    g_Sink = sink;
    g_User = user;
}

} // namespace Engine::Console
