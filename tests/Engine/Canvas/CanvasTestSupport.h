// Shared helpers of the canvas tests: a log catcher, small generated pictures, and a tree with
// a headless renderer.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Core/EngineLog.h"
#include "Engine/Core/SceneTree.h"

namespace CanvasTest {

// Collects log lines while alive.
class LogCatcher {
public:
    LogCatcher() {
        Engine::EngineLog::SetCaptureSink(
            [](Engine::LogLevel level, std::string_view line, void* self) {
                static_cast<LogCatcher*>(self)->lines.push_back({level, std::string(line)});
            },
            this);
        Engine::EngineLog::SetConsoleEnabled(false);
    }
    ~LogCatcher() {
        Engine::EngineLog::SetCaptureSink(nullptr, nullptr);
        Engine::EngineLog::SetConsoleEnabled(true);
    }
    int Count(Engine::LogLevel level, const std::string& containing) const {
        int n = 0;
        for (const auto& [l, text] : lines)
            if (l == level && text.find(containing) != std::string::npos) ++n;
        return n;
    }
    std::vector<std::pair<Engine::LogLevel, std::string>> lines;
};

inline Engine::TexturePtr SolidTexture(int w, int h, Engine::Color c) {
    return Engine::Texture::FromImage(Engine::Image(w, h, c));
}

// A headless device and renderer drawing a tree of the given view size.
struct HeadlessCanvas {
    explicit HeadlessCanvas(Engine::Vector2 view = {1680, 900}) : renderer(device, view) { device.SetRecording(true); }
    Engine::RenderDevice device;
    Engine::CanvasRenderer renderer;
};

// Two animations on one four-frame sheet: "walk" loops at 10 frames a second, "attack" plays
// once at the given rate.
inline Engine::SpriteFramesPtr WalkAndAttack(float attackFps = 10.0f) {
    auto frames = std::make_shared<Engine::SpriteFrames>();
    const Engine::TexturePtr sheet = SolidTexture(40, 10, Engine::Colors::White);
    frames->AddFramesFromSheet("walk", sheet, 4, 1, 4);
    frames->SetAnimationSpeed("walk", 10.0f);
    frames->AddFramesFromSheet("attack", sheet, 4, 1, 3);
    frames->SetAnimationSpeed("attack", attackFps);
    frames->SetAnimationLoop("attack", false);
    return frames;
}

// A sprite's frame changes, ends and loops as one line of text ("f1 f2 done ").
struct SpriteEvents {
    explicit SpriteEvents(Engine::AnimatedSprite2D& s) {
        s.FrameChanged.Connect([this, &s] { log += "f" + std::to_string(s.GetFrame()) + " "; });
        s.AnimationFinished.Connect([this] { log += "done "; });
        s.AnimationLooped.Connect([this] { log += "loop "; });
    }
    std::string log;
};

} // namespace CanvasTest
