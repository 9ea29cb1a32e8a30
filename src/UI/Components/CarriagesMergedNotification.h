// The notice at the bottom of the screen after two relics merged two carriage kinds into a
// merge-only one: the two kinds, the new kind and a bar of the time left. It sits on the shell's
// notification layer, counts real time whatever the speed (also while paused), and closes by
// itself, on "ui_cancel" or on a click, but never while it fades in or out.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"

namespace Engine {
class ProgressBar;
class TextureRect;
class Tween;
} // namespace Engine

class CarriagesMergedNotification : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "UI/Components/CarriagesMergedNotification";
    static constexpr double DefaultTimeToLiveSeconds = 5.0;
    static constexpr double FadeTimeSeconds = 0.25;
    // Its distance from the bottom of the window.
    static constexpr float BottomMargin = 42.0f;

    CarriagesMergedNotification();

    // A notice of a and b merged into the target on the notification layer; none without one.
    // A key with no carriage gets no picture and an error line; developer builds also check
    // that the target is a merge-only kind.
    static CarriagesMergedNotification* Show(const std::string& key_a, const std::string& key_b,
                                             const std::string& merge_target_key,
                                             double time_seconds = DefaultTimeToLiveSeconds);

    // [a, b, target]: pictures of the first two, the third becomes the merge target.
    void SetCarriageKeysToBeMerged(const std::vector<std::string>& keys);
    const std::vector<std::string>& GetCarriageKeysToBeMerged() const { return _Keys; }
    void SetMergeTargetCarriageKey(const std::string& key);
    const std::string& GetMergeTargetCarriageKey() const { return _TargetKey; }

    // The bar's maximum; the countdown only ever goes down to it (it starts at 5 s).
    void SetTimeToLiveSeconds(double seconds);
    double GetTimeToLiveSeconds() const { return _TimeToLive; }
    double GetCountdownSeconds() const { return _Countdown; }
    bool IsFading() const { return _Fading; }
    bool IsClosing() const { return _Closing; }

    // Fades out, then hides, frees itself and emits Closed; once.
    void Close();

    Engine::Signal<> Closed;

    Engine::TextureRect* CarriageA = nullptr;
    Engine::TextureRect* CarriageB = nullptr;
    Engine::TextureRect* MergeTarget = nullptr;
    Engine::ProgressBar* TimeBar = nullptr;

protected:
    void EnterTree() override;
    void Process(double delta) override;
    void Input(Engine::InputEvent& event) override;
    void GuiInput(Engine::InputEvent& event) override;

private:
    void PlaceAtBottomCentre();
    void Fade(float to, bool close_after);
    bool TakesInput() const;
    bool HandleCancel(Engine::InputEvent& event);

    std::vector<std::string> _Keys;
    std::string _TargetKey;
    double _TimeToLive = DefaultTimeToLiveSeconds;
    double _Countdown = DefaultTimeToLiveSeconds;
    bool _Fading = false;
    bool _Closing = false;
    bool _Shown = false;
    std::shared_ptr<Engine::Tween> _Tween;
};
