// A short text in a corner of the screen on the shell's notification layer: it fades in,
// stays for its display time and fades out by itself. The fades last real time whatever the
// speed; the display time counts game time (faster at higher speeds, still while paused).
#pragma once

#include <memory>
#include <string>

#include "Engine/UI/PanelContainer.h"

namespace Engine {
class RichTextLabel;
class Tween;
}

enum class ScreenCorner { TopLeft = 0, TopRight = 1, BottomLeft = 2, BottomRight = 3 };

class QuickNotification : public Engine::PanelContainer {
public:
    static constexpr const char* LayoutPath = "UI/Components/QuickNotification";
    static constexpr double DefaultTimeToLiveSeconds = 5.0;
    static constexpr int DefaultFontSize = 26;
    static constexpr double FadeInOutTimeSeconds = 0.25;
    // A longer text wraps at this share of the screen's width; a short one keeps its own width.
    static constexpr float MaxWidthOfScreen = 1.0f / 3.0f;

    QuickNotification();

    // Built from its layout and put on the notification layer; none without a shell.
    static QuickNotification* Notify(const std::string& text, ScreenCorner corner = ScreenCorner::BottomRight,
                                     double seconds = DefaultTimeToLiveSeconds);
    // A notification from its layout, not yet anywhere (Notify's first step).
    static std::unique_ptr<QuickNotification> Create();

    ScreenCorner Corner = ScreenCorner::BottomRight;
    void SetText(const std::string& text);
    std::string GetText() const;
    void SetTimeToLiveSeconds(double seconds);
    double GetTimeToLiveSeconds() const { return _TimeToLive; }
    double GetRemainingSeconds() const { return _Remaining; }
    int GetFontSize() const;

    // Places it in its corner and starts the fade in; call once it is in the tree.
    void ShowNotification();

protected:
    void Process(double delta) override;

private:
    void FadeTo(float alpha, bool freeAfter);
    // Sizes the panel from the laid-out text and puts it one pixel in from its corner.
    void Place();

    double _TimeToLive = DefaultTimeToLiveSeconds;
    double _Remaining = DefaultTimeToLiveSeconds;
    bool _Counting = false;
    bool _Shown = false;
    std::shared_ptr<Engine::Tween> _Fade;
};
