// Test helper: collects the lines written through the engine log while it lives, keeps the
// console quiet, and puts the log switches back afterwards.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "Engine/Core/EngineLog.h"
#include "Global/Log.h"

class LogCapture {
public:
    // The switches are saved here so that a test may change them freely after construction. The
    // sink keeps a pointer to this object, which is why it can't be copied.
    LogCapture() : _Level(Log::LogLevel.load()), _Enabled(Log::Enabled.load()) {
        Engine::EngineLog::SetConsoleEnabled(false);
        Engine::EngineLog::SetCaptureSink(&LogCapture::Sink, this);
    }
    // Detaches the sink before the members go away. It sets no sink instead of an earlier one, so
    // captures must not overlap.
    ~LogCapture() {
        Engine::EngineLog::SetCaptureSink(nullptr, nullptr);
        Engine::EngineLog::SetConsoleEnabled(true);
        Log::LogLevel = _Level;
        Log::Enabled = _Enabled;
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const {
        std::lock_guard lock(_Mutex);
        return _Lines;
    }
    std::vector<Engine::LogLevel> Levels() const {
        std::lock_guard lock(_Mutex);
        return _Levels;
    }
    // Lines that contain the text.
    int Count(const std::string& text) const {
        std::lock_guard lock(_Mutex);
        int n = 0;
        // Adds one per matching line, however often the text occurs in it.
        for (const auto& line : _Lines) n += line.find(text) != std::string::npos;
        return n;
    }
    void Clear() {
        std::lock_guard lock(_Mutex);
        _Lines.clear();
        _Levels.clear();
    }

private:
    // Copies the text, since the view is only borrowed. Both lists grow under one lock, so the
    // same index in Lines and Levels means the same line.
    static void Sink(Engine::LogLevel level, std::string_view line, void* user) {
        auto* self = static_cast<LogCapture*>(user);
        std::lock_guard lock(self->_Mutex);
        self->_Lines.emplace_back(line);
        self->_Levels.push_back(level);
    }

    mutable std::mutex _Mutex;
    std::vector<std::string> _Lines;
    std::vector<Engine::LogLevel> _Levels;
    Log::Level _Level;
    bool _Enabled;
};
