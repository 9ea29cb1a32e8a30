// The process's console: finished lines to standard output, UTF-8, each written whole in one
// call under a lock (a line feed added), for tools that print reports rather than log lines.
// Tests capture the lines instead (SetCaptureSink); while a sink is set nothing is printed.
#pragma once

#include <string_view>

namespace Engine::Console {

void Print(std::string_view line);
using Sink = void (*)(std::string_view line, void* user);
void SetCaptureSink(Sink sink, void* user);

} // namespace Engine::Console
