// The engine's log channel: info and below to standard output, warnings and errors to
// standard error, and every line also to the log file of this start when one is open.
// Each line is written whole in one call under a lock, so lines of two threads never mix.
#pragma once

#include "Engine/Core/ErrorCode.h"

#include <cstddef>
#include <string>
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

// The log file of this start: a new file in "user://logs/" named
// "clattermoor-<local date>T<hh-mm-ss>.log" ("-2", "-3" ... added when that name is taken),
// flushed line by line so a crash loses nothing written. The oldest log files (by
// modification time; only files named as above) are removed so at most `keep` remain, this
// one included. On failure the log goes on without a file and the error is returned.
inline constexpr std::size_t KeptLogFiles = 5;
ErrorCode OpenLogFile(std::size_t keep = KeptLogFiles);
void CloseLogFile();
// The open log file's path, or "" when none is open.
std::string GetLogFilePath();
// The open log file's descriptor, or -1; read without the lock, for the crash handler, which
// must not wait for a lock a crashing thread may hold.
int GetLogFileDescriptor();
} // namespace EngineLog

} // namespace Engine
