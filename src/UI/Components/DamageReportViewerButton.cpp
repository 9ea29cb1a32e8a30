// The boss damage report's button; see DamageReportViewerButton.h.
#include "UI/Components/DamageReportViewerButton.h"

#include <algorithm>

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Tween.h"
#include "Engine/Core/InputEvent.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Resources/Layout.h"
#include "Engine/UI/ProgressBar.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Game.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Relics/RelicManager.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Dialog/DamageReportViewer.h"
#include "UI/Game/DPSMeter.h"
#include "Util/Effects/DamageReport.h"

namespace {

const Log& Logger() {
    static const Log log("DamageReportViewerButton");
    return log;
}

// The far end of the border's blink; the near end is the style's own border colour, read in Ready.
const Engine::Color Yellow(1.0f, 0.92f, 0.2f, 1.0f);
// Set by Create and emptied by Leave. Being weak, it also reads as none once the button has been
// freed some other way.
Engine::WeakRef<DamageReportViewerButton> LiveButton;

// Ready relies on two things made here: the child named "VisibleBar" and the flat style under
// "normal", whose border is what blinks.
std::unique_ptr<Engine::Node> BuildButton() {
    auto button = std::make_unique<DamageReportViewerButton>();
    button->SetText("BOSS_DAMAGE_REPORT");
    // Larger on phones, where the whole screen is drawn at half size.
    const bool phone = PlatformAPI::IsUsingPhone();
    const Engine::Vector2 size = phone ? Engine::Vector2{300, 64} : Engine::Vector2{220, 52};
    button->SetSize(size);
    button->SetCustomMinimumSize(size);
    if (phone) button->AddThemeFontSizeOverride("font_size", 26);
    auto style = std::make_shared<Engine::StyleBoxFlat>(Engine::Color(0.10f, 0.09f, 0.14f, 0.92f));
    style->SetBorderWidthAll(3);
    style->SetBorderColor(Engine::Color(0.55f, 0.50f, 0.62f, 1.0f));
    style->SetCornerRadiusAll(6);
    button->AddThemeStyleboxOverride("normal", style);
    auto* bar = button->AddNew<Engine::ProgressBar>("VisibleBar");
    // On a button of 220 by 52 the bar sits at (6, 42), 208 wide and 6 high, which leaves 4 below
    // it.
    bar->SetPosition({6, size.y - 10});
    bar->SetSize({size.x - 12, 6});
    bar->SetShowPercentage(false);
    bar->SetMouseFilter(Engine::MouseFilter::Ignore);
    return button;
}
CLATTERMOOR_REGISTER_LAYOUT(DamageReportViewerButton::LayoutPath, BuildButton);

DPSMeter* Meter() {
    GameScene* scene = GameScene::Instance();
    return scene ? scene->dps_meter : nullptr;
}

// Multiplying a tween's duration by this keeps its real length the same at any game speed: at
// speed 2 a slide of 0.2 s is given 0.4 s of game time, which passes in 0.2 real seconds. The
// speed is read when the tween is made, so a later change does affect a slide under way.
double RealSpeed() {
    const Engine::SceneTree* tree = Engine::SceneTree::Instance();
    return tree ? tree->GetTimeScale() : 1.0;
}

} // namespace

DamageReportViewerButton::DamageReportViewerButton() : Engine::Button("DamageReportViewerButton") {}

// The meter's handlers hold a plain pointer to this button, and the meter can outlive it, so they
// must be cut before the button goes.
DamageReportViewerButton::~DamageReportViewerButton() {
    for (Engine::Connection& c : _Connections) c.Disconnect();
}

DamageReportViewerButton* DamageReportViewerButton::Live() { return LiveButton.Get(); }

std::unique_ptr<DamageReportViewerButton> DamageReportViewerButton::Make() {
    // Looked up once and kept, a null result included. The bare fallback has no text and no
    // countdown bar, so code using the bar has to test for null.
    static const std::shared_ptr<Engine::Layout> layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<DamageReportViewerButton> button = layout ? layout->InstantiateAs<DamageReportViewerButton>() : nullptr;
    if (!button) {
        Logger().Error("Failed to build the damage report button from '{}'", LayoutPath);
        button = std::make_unique<DamageReportViewerButton>();
    }
    return button;
}

// The interface layer owns the button. The returned pointer is only borrowed and goes stale after
// Leave has freed the button. An earlier button is not removed here; it merely stops being the one
// that Live returns.
DamageReportViewerButton* DamageReportViewerButton::Create(std::shared_ptr<DamageReport> damage_report) {
    GameScene* scene = GameScene::Instance();
    if (!scene || !scene->ui_canvas_layer) return nullptr;
    std::unique_ptr<DamageReportViewerButton> button = Make();
    button->Report = std::move(damage_report);
    auto* added = static_cast<DamageReportViewerButton*>(scene->ui_canvas_layer->AddChild(std::move(button)));
    LiveButton = added;
    return added;
}

void DamageReportViewerButton::Ready() {
    // Lets the button slide and take input while the tree is paused. The countdown is held
    // separately, by the pause test in Process.
    SetProcessMode(Engine::ProcessMode::Always);
    SetProcessInput(true);
    SetProcess(true);
    _Bar = dynamic_cast<Engine::ProgressBar*>(GetNodeOrNull("VisibleBar"));
    if (_Bar) {
        _Bar->SetMax(TimeUntilDisappearsSeconds);
        _Bar->SetValue(TimeUntilDisappearsSeconds);
    }
    _Style = std::dynamic_pointer_cast<Engine::StyleBoxFlat>(GetThemeStylebox("normal"));
    if (_Style) {
        // A copy of its own, so that blinking leaves other buttons' looks alone.
        _Style = std::make_shared<Engine::StyleBoxFlat>(*_Style);
        AddThemeStyleboxOverride("normal", _Style);
        // Read before any blinking starts, as this is the colour that _StopBorder puts back.
        _BaseColor = _Style->GetBorderColor();
    }
    if (DPSMeter* meter = Meter()) {
        // Kept so that the destructor can disconnect them. The sizes the meter sends are ignored,
        // because RestingPlace reads the meter itself.
        _Connections.push_back(meter->Expanding.Connect(this, [this](float, float) { _OnMeterMoved(); }));
        _Connections.push_back(meter->Collapsing.Connect(this, [this](float) { _OnMeterMoved(); }));
        SetZIndex(meter->GetZIndex() + 1);
    }
    Pressed.Connect(this, &DamageReportViewerButton::OpenReport);
    // Off-screen until the next frame, when it slides in.
    SetPosition({-GetSize().x - 25.0f, RestingPlace().y});
    // The place is worked out again a frame later, since the meter or the relic bar may have
    // changed by then. The button may also have been freed or told to leave in the meantime;
    // starting the slide then would replace the one that ends in freeing it.
    Engine::CallDeferred([self = Engine::WeakRef<DamageReportViewerButton>(this)] {
        DamageReportViewerButton* button = self.Get();
        if (!button || button->_Leaving) return;
        const Engine::Vector2 place = button->RestingPlace();
        // Just off the left edge: a button 220 wide that rests at x 12 starts at -233, with its
        // right side at -13.
        button->SetPosition({place.x - (button->GetSize().x + 25.0f), place.y});
        button->_SlideTween = button->CreateTween();
        button->_SlideTween->SetPauseMode(Engine::Tween::PauseMode::Process);
        button->_SlideTween->TweenProperty(button, "position", place, SlideSeconds * RealSpeed())
            .SetTrans(Engine::TransitionType::Expo)
            .SetEase(Engine::EaseType::In);
        button->_StartBorder();
    });
}

// With an open meter at y 100 that is 200 high, the button rests at y 308. Otherwise only the
// relic bar's height counts: 60 gives y 68, and without a relic bar it is 8.
Engine::Vector2 DamageReportViewerButton::RestingPlace() const {
    const DPSMeter* meter = Meter();
    if (meter && meter->IsActive()) return {12.0f, meter->GetPosition().y + meter->GetSize().y + 8.0f};
    GameScene* scene = GameScene::Instance();
    const float relic = scene && scene->relic_manager ? scene->relic_manager->GetSize().y : 0.0f;
    return {12.0f, relic + 8.0f};
}

void DamageReportViewerButton::_OnMeterMoved() {
    // While leaving, _SlideTween is the slide whose last step frees the button. Killing it here
    // would leave the button in the interface for good.
    if (_Leaving) return;
    // The meter's IsActive is set before it emits: jump to the matching place now.
    if (_SlideTween) _SlideTween->Kill();
    _SlideTween.reset();
    SetPosition(RestingPlace());
}

void DamageReportViewerButton::_StartBorder() {
    if (!_Style) return;
    // Ends an earlier blink first, so that two tweens never set the same border.
    _StopBorder();
    _BorderTween = CreateTween();
    _BorderTween->SetPauseMode(Engine::Tween::PauseMode::Process).SetIgnoreTimeScale(true).SetLoops(0);
    // Held weakly, so that the tween does not keep the style alive; once the style is gone the
    // setter does nothing.
    std::weak_ptr<Engine::StyleBoxFlat> style = _Style;
    auto set = [style](const Engine::Variant& v) {
        if (auto s = style.lock(); s && std::holds_alternative<Engine::Color>(v)) s->SetBorderColor(std::get<Engine::Color>(v));
    };
    // Out to yellow and back again, 0.8 s each way, so one blink takes 1.6 s.
    _BorderTween->TweenMethod(set, Engine::Variant(_BaseColor), Engine::Variant(Yellow), BlinkSeconds).SetTrans(Engine::TransitionType::Sine).SetEase(Engine::EaseType::InOut);
    _BorderTween->TweenMethod(set, Engine::Variant(Yellow), Engine::Variant(_BaseColor), BlinkSeconds).SetTrans(Engine::TransitionType::Sine).SetEase(Engine::EaseType::InOut);
}

void DamageReportViewerButton::_StopBorder() {
    if (_BorderTween) _BorderTween->Kill();
    _BorderTween.reset();
    // A killed tween leaves the border at whatever mixed colour it had reached, so the base colour
    // is put back.
    if (_Style) _Style->SetBorderColor(_BaseColor);
}

Engine::Color DamageReportViewerButton::GetBorderColor() const { return _Style ? _Style->GetBorderColor() : Engine::Color(); }

void DamageReportViewerButton::Process(double delta) {
    if (_Leaving) return;
    // Tested before the pause, so the button also leaves when the run ends while the game is
    // paused.
    if (GameScene::IsGameOver) {
        _Counter = TimeUntilDisappearsSeconds;
        Leave();
        return;
    }
    // Time spent paused is not counted, so the countdown goes on where it stopped.
    if (_Counter >= TimeUntilDisappearsSeconds || Game::IsPaused()) return;
    const Engine::SceneTree* tree = GetTree();
    // Real time, so a faster game does not shorten the ten seconds; the frame's own delta serves
    // only when there is no tree.
    _Counter += tree ? tree->GetRealDelta() : delta;
    // The bar shows the time left: after 3 s it stands at 7. The clamp catches the last frame,
    // which can carry the counter past 10.
    if (_Bar) _Bar->SetValue(std::clamp(TimeUntilDisappearsSeconds - _Counter, 0.0, TimeUntilDisappearsSeconds));
    if (_Counter >= TimeUntilDisappearsSeconds) Leave();
}

// One way: nothing sets _Leaving back. It is set first, so that input, meter moves and further
// frames leave the button alone during the slide out.
void DamageReportViewerButton::Leave() {
    if (_Leaving) return;
    _Leaving = true;
    // A newer button may have taken this place already, and it must stay reachable through Live.
    if (LiveButton.Get() == this) LiveButton = nullptr;
    _StopBorder();
    // The slide in may still be running; the new tween then starts from wherever the button has
    // got to.
    if (_SlideTween) _SlideTween->Kill();
    _SlideTween = CreateTween();
    _SlideTween->SetPauseMode(Engine::Tween::PauseMode::Process);
    const Engine::Vector2 at = GetPosition();
    _SlideTween->TweenProperty(this, "position", Engine::Vector2(at.x - (GetSize().x + 25.0f), at.y), SlideSeconds * RealSpeed())
        .SetTrans(Engine::TransitionType::Expo)
        .SetEase(Engine::EaseType::In);
    // Runs after the slide, since a tween's steps follow one another, so the button is freed once
    // it is out of sight.
    _SlideTween->TweenCallback([self = Engine::WeakRef<DamageReportViewerButton>(this)] {
        if (DamageReportViewerButton* button = self.Get()) button->QueueFree();
    });
}

void DamageReportViewerButton::OpenReport() {
    if (_Leaving) return;
    std::shared_ptr<DamageReport> report = Report;
    // Leaving comes before the viewer opens, so a second press or "toggle_dps" meanwhile cannot
    // open the report again. Without a report the button just leaves.
    Leave();
    if (report) DamageReportViewer::FromDamageReportData(std::move(report));
}

void DamageReportViewerButton::Input(Engine::InputEvent& event) {
    if (_Leaving || !Engine::InputMap::Get().EventIsActionPressed(event, "toggle_dps", false, true)) return;
    // Marked before opening, so that the same key press is not also taken by another user of
    // "toggle_dps".
    event.SetHandled();
    OpenReport();
}
