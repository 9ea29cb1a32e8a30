// The engine's log channel: info and below to standard output, warnings and errors to
// standard error, and every line also to the log file of this start when one is open.
// Each line is written whole in one call under a lock, so lines of two threads never mix.
#pragma once

#include <string_view>

namespace Engine {

enum class LogLevel { Trace = 0, Debug = 1, Info = 2, Warning = 3, Error = 4 };

namespace EngineLog {
// Writes one finished line (no trailing newline needed).
void Write(LogLevel level, std::string_view line);
// Convenience for engine code: "[LVL][Engine.<area>]: message".
void Error(std::string_view area, std::string_view message);
void Warn(std::string_view area, std::string_view message);
void Info(std::string_view area, std::string_view message);
// Tests capture lines here; the sink sees every line before it is printed.
using Sink = void (*)(LogLevel, std::string_view, void* user);
void SetCaptureSink(Sink sink, void* user);
// Silences standard output and error (the file still receives lines).
void SetConsoleEnabled(bool enabled);
} // namespace EngineLog

} // namespace Engine
