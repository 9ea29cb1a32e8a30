// The button that offers a killed boss's damage report: it slides in under the damage meter
// (or under the relic bar while the meter is closed), blinks its border, and leaves after 10 s
// of unpaused real time or when the run ends. A press, or "toggle_dps" on its own, opens the
// report in a DamageReportViewer.
#pragma once

#include <memory>
#include <vector>

#include "Engine/Core/Signal.h"
#include "Engine/UI/Button.h"

namespace Engine {
class InputEvent;
class ProgressBar;
class StyleBoxFlat;
class Tween;
} // namespace Engine
class DamageReport;

class DamageReportViewerButton : public Engine::Button {
public:
    static constexpr const char* LayoutPath = "UI/Components/DamageReportViewerButton";
    static constexpr double TimeUntilDisappearsSeconds = 10.0;
    static constexpr double SlideSeconds = 0.2;
    static constexpr double BlinkSeconds = 0.8;

    DamageReportViewerButton();
    ~DamageReportViewerButton() override;

    // A button for this report in the match's interface layer; none without a match.
    static DamageReportViewerButton* Create(std::shared_ptr<DamageReport> damage_report);
    // A button built from its layout (a bare one when the layout cannot be had).
    static std::unique_ptr<DamageReportViewerButton> Make();

    // The newest button still in the match (the match hands it "toggle_dps").
    static DamageReportViewerButton* Live();

    void Ready() override;
    void Process(double delta) override;
    void Input(Engine::InputEvent& event) override;

    std::shared_ptr<DamageReport> Report;

    // Where the button rests: under the open meter, else under the relic bar.
    Engine::Vector2 RestingPlace() const;
    // Slides away and frees itself (once).
    void Leave();
    // Leaves and opens the report.
    void OpenReport();
    bool IsLeaving() const { return _Leaving; }
    double GetCounter() const { return _Counter; }
    Engine::ProgressBar* VisibleBar() const { return _Bar; }
    Engine::Color GetBorderColor() const;
    Engine::Color GetBaseColor() const { return _BaseColor; }

private:
    void _OnMeterMoved();
    void _StartBorder();
    void _StopBorder();

    double _Counter = 0.0;
    bool _Leaving = false;
    Engine::ProgressBar* _Bar = nullptr;
    std::shared_ptr<Engine::StyleBoxFlat> _Style;
    Engine::Color _BaseColor;
    std::shared_ptr<Engine::Tween> _BorderTween;
    std::shared_ptr<Engine::Tween> _SlideTween;
    std::vector<Engine::Connection> _Connections;
};
