// Builds each line whole and hands it to the engine log in one call, so lines written by the
// main thread and by worker tasks never interleave.
#include "Global/Log.h"

#include "Engine/Core/EngineLog.h"

namespace {
std::string_view Tag(Log::Level level) {
    switch (level) {
        case Log::Level::Error: return Log::c_ErrFormattedString;
        case Log::Level::Warning: return Log::c_WrnFormattedString;
        case Log::Level::Info: return Log::c_InfFormattedString;
        case Log::Level::Debug: return Log::c_DbgFormattedString;
        case Log::Level::Trace: return Log::c_TrcFormattedString;
    }
    return Log::c_InfFormattedString;
}
} // namespace

Log::Log(std::string_view name) {
    m_Name.reserve(name.size() + 4);
    m_Name.append("[").append(name).append("]: ");
}

std::string_view Log::ErrorCodeToString(ErrorCode err) { return Engine::ErrorCodeText(err); }

void Log::Write(Level level, std::string_view message) const {
    const std::string_view tag = Tag(level);
    std::string line;
    line.reserve(tag.size() + m_Name.size() + message.size());
    line.append(tag).append(m_Name).append(message);
    Engine::EngineLog::Write(static_cast<Engine::LogLevel>(static_cast<int>(level)), line);
}
