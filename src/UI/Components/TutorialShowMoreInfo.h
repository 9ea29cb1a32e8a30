// The hint beside the side bar that tells where the run's statistics are (the side bar's top
// area): it fades in, stays seven seconds of real time with a bar of the time left, and fades
// out by itself or when pressed. At most one exists; opening the more-info panel hides it.
#pragma once

#include <memory>

#include "Engine/UI/Control.h"

namespace Engine {
class ProgressBar;
class RichTextLabel;
class Tween;
} // namespace Engine

class TutorialShowMoreInfo : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "UI/Components/TutorialShowMoreInfo";
    static constexpr const char* TutorialKeyDesktop = "TUTORIAL_SWAP_VIEW";
    static constexpr const char* TutorialKeyMobile = "TUTORIAL_SWAP_VIEW_MOBILE";
    static constexpr double TimeToDisplaySeconds = 7.0;
    static constexpr double FadeTimeSeconds = 0.25;
    static constexpr float Width = 300.0f;

    TutorialShowMoreInfo();
    ~TutorialShowMoreInfo() override;

    // The hint beside the match's side bar, or the one already there; none without a side bar.
    static TutorialShowMoreInfo* Show();
    // Fades a visible hint out.
    static void Hide();
    static TutorialShowMoreInfo* Instance();

    bool IsFading() const { return _Fading; }
    double GetCounter() const { return _Counter; }
    // Fades out and frees itself; ignored while a fade runs.
    void FadeOut();

    Engine::RichTextLabel* Text = nullptr;
    Engine::ProgressBar* Bar = nullptr;

protected:
    void Process(double delta) override;
    void GuiInput(Engine::InputEvent& event) override;

private:
    void FadeIn();

    double _Counter = 0.0;
    bool _Fading = false;
    bool _FadingOut = false;
    bool _CloseAfterFade = false;
    std::shared_ptr<Engine::Tween> _Tween;
};
