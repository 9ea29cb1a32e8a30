// One short message in the toast column: a panel with a line of rich text that fades in,
// stays for its time to live and fades out, then frees itself. Its timer counts game time, so
// the runner scales the time to live by the speed of the moment it is created.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Engine/Core/Math.h"
#include "Engine/Core/Signal.h"
#include "Engine/UI/PanelContainer.h"

namespace Engine {
class Panel;
class RichTextLabel;
class Timer;
class Tween;
}

class Toast : public Engine::PanelContainer {
public:
    static constexpr const char* LayoutPath = "UI/Components/Toast";
    static constexpr int DefaultTimeToLiveMs = 5000;
    static constexpr Engine::Vector2 TextPadding{100, 7};
    static constexpr double FadeTime = 0.25;
    static constexpr int MeasureFontSize = 28;
    static constexpr float InlineImageHeight = 32;
    // A toast is never wider than this share of the screen (nor than its column): a longer
    // text wraps onto more lines inside it.
    static constexpr float MaxWidthOfScreen = 0.75f;

    Toast();

    // A key or a finished text; held until the toast is in the tree.
    void SetText(const std::string& text);
    std::string GetText() const;
    // Restarts a running timer with the new time.
    void SetTimeToLiveMs(int ms);
    int GetTimeToLiveMs() const { return _TimeToLiveMs; }

    // Emitted when the toast has faded out and is being freed.
    Engine::Signal<> Expired;

protected:
    void EnterTree() override;

private:
    void Measure();
    float MaxWidth() const;
    void OnTimeout();

    Engine::Panel* _Panel = nullptr;
    Engine::RichTextLabel* _Label = nullptr;
    Engine::Timer* _Timer = nullptr;
    std::optional<std::string> _PendingText;
    int _TimeToLiveMs = DefaultTimeToLiveMs;
    bool _Expiring = false;
    std::shared_ptr<Engine::Tween> _Fade;
};
