// A one-time hint of a run: a bubble with the hint's text, a bar of the time left, an optional
// bouncing arrow at what it explains, and for some hints the inputs to press or a picture. It
// fades in, counts real time (held while the mouse is over it), closes on a click or a touch or
// when its time is up, fades out, frees itself and emits Finished. TutorialRunner plays them.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Engine/Core/Math.h"
#include "Engine/Core/Signal.h"
#include "Engine/UI/Control.h"

namespace Engine {
class Label;
class ProgressBar;
class RichTextLabel;
class TextureRect;
class Tween;
} // namespace Engine

class TutorialBubble : public Engine::Control {
public:
    static constexpr const char* LayoutPath = "UI/Components/TutorialBubble";
    static constexpr const char* ArrowPicture = "Resources/UI/TutorialArrow.png";
    static constexpr const char* ShieldPicture = "Resources/UI/TutorialShield.png";
    static constexpr double FadeDuration = 0.5;
    static constexpr double ArrowBounceSeconds = 0.75;
    static constexpr double DefaultSeconds = 10.0;
    static constexpr float MinWidth = 350.0f, Margin = 35.0f, ExtraWidth = 156.0f, ButtonHeight = 65.0f;
    // A text wraps beyond this width.
    static constexpr float MaxTextWidth = 520.0f;

    struct Row {
        const char* key;
        double seconds;
        Engine::Vector2 position;
        std::optional<std::pair<Engine::Vector2, Engine::Vector2>> arrow; // start, end
        bool side_picture = false;
    };
    // The hints and how each shows.
    static const Row* FindRow(const std::string& key);

    // How the arrow picture (drawn pointing left) is turned to point from start to end.
    enum class ArrowOrientation { AsDrawn, Rotated90, MirroredHorizontally, Rotated270 };
    static ArrowOrientation ArrowOrientationFor(Engine::Vector2 start, Engine::Vector2 end);

    TutorialBubble();

    // A bubble given its key, shown nowhere yet; none, with "Invalid tutorial key: %s", for a
    // key without a row.
    static std::unique_ptr<TutorialBubble> Start(const std::string& tutorial_key);
    // The same, shown at once above the match's interface; none without a shell.
    static TutorialBubble* StartAndShow(const std::string& tutorial_key);

    // Shows the hint of the key; the bubble must already be in the tree.
    void Show(const std::string& key);
    // Fades out, frees itself and emits Finished; once.
    void Close();

    const std::string& GetKey() const { return _Key; }
    void SetKey(const std::string& key) { _Key = key; }
    double GetDuration() const { return _Duration; }
    double GetCounter() const { return _Counter; }
    bool IsOpening() const { return _Opening; }
    bool IsClosing() const { return _Closing; }
    bool IsHoverPaused() const { return _Hovered; }

    Engine::Signal<> Finished;

    Engine::RichTextLabel* Text = nullptr;
    Engine::ProgressBar* TimeBar = nullptr;
    Engine::Control* InnerPanel = nullptr;
    Engine::TextureRect* Arrow = nullptr;
    Engine::Control* ExtraInfo1 = nullptr;
    Engine::Control* ExtraInfo2 = nullptr;
    Engine::TextureRect* SidePicture = nullptr;

protected:
    void Process(double delta) override;
    void GuiInput(Engine::InputEvent& event) override;
    void ExitTree() override;

private:
    // The extra-info buttons of the pause hint for the device in use, then the size.
    void RefreshButtons();
    void Resize();
    void StartArrow(Engine::Vector2 start, Engine::Vector2 end);

    std::string _Key;
    double _Counter = 0.0;
    double _Duration = DefaultSeconds;
    bool _Opening = false;
    bool _Closing = false;
    bool _Hovered = false;
    bool _Showing = false;
    std::shared_ptr<Engine::Tween> _Fade;
    std::shared_ptr<Engine::Tween> _Bounce;
};
