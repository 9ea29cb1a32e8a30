// The all-in ready notice; see AllInReadyNotification.h.
#include "Util/AllInReadyNotification.h"

#include <algorithm>

#include "Engine/Audio/AudioStream.h"
#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Core/Tween.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Button.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Sounds.h"
#include "Global/UISFXPlayer.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Game/InGameSideBarUI.h"

namespace {
Log& Logger() {
    static Log logger("AllInReadyNotification");
    return logger;
}

// A bold yellow line with a golden spark burst at its middle and the "available" chime.
std::unique_ptr<Engine::Node> BuildAllInReadyNotification() {
    // EnterTree looks the two children up by the names "Particles" and "Sound", so a rename here
    // must be made there too.
    auto notice = std::make_unique<AllInReadyNotification>();
    notice->AddThemeFontSizeOverride("normal_font_size", 30);
    notice->AddThemeColorOverride("default_color", Engine::Color(1.0f, 0.93f, 0.35f, 1.0f));
    notice->AddThemeColorOverride("font_outline_color", Engine::Color(0.1f, 0.05f, 0.0f, 1.0f));
    notice->AddThemeConstantOverride("outline_size", 6);
    auto* particles = notice->AddNew<Engine::CpuParticles2D>("Particles");
    // Emission starts switched off and runs once, so nothing bursts until ShootParticles restarts
    // it. Full explosiveness then releases all 40 particles together rather than spreading them
    // over the 0.8 s lifetime.
    particles->SetEmitting(false);
    particles->SetOneShot(true);
    particles->SetAmount(40);
    particles->SetLifetime(0.8f);
    particles->SetExplosiveness(1.0f);
    Engine::ParticleParams& p = particles->Params();
    p.direction = {0.0f, -1.0f};
    p.spreadDegrees = 180.0f;
    p.velocityMin = 60.0f;
    p.velocityMax = 160.0f;
    p.gravity = {0.0f, 120.0f};
    p.scaleMin = 2.0f;
    p.scaleMax = 4.0f;
    p.color = Engine::Color(1.0f, 0.85f, 0.2f, 1.0f);
    auto* sound = notice->AddNew<UISFXPlayer>("Sound");
    sound->SetStream(Global::Resources().GetAs<Engine::AudioStream>(Sounds::AllInAvailable));
    return notice;
}
CLATTERMOOR_REGISTER_LAYOUT(AllInReadyNotification::AllInReadyNotificationScene, BuildAllInReadyNotification);

const std::shared_ptr<Engine::Layout>& Scene() {
    // Loaded once with the class, as every notice looks the same.
    static const std::shared_ptr<Engine::Layout> layout =
        Global::Resources().GetAs<Engine::Layout>(AllInReadyNotification::AllInReadyNotificationScene);
    return layout;
}
} // namespace

AllInReadyNotification::AllInReadyNotification() : Engine::RichTextLabel("AllInReadyNotification") {
    SetMouseFilter(Engine::MouseFilter::Ignore);
    SetFitContent(true);
    SetAutowrap(false);
    // It belongs to the match: it stops while the run is paused.
    SetProcessMode(Engine::ProcessMode::Pausable);
}

// The tween's callbacks capture this notice, so it is killed here in case the notice goes before
// the sequence has ended.
AllInReadyNotification::~AllInReadyNotification() {
    if (_Tween) _Tween->Kill();
}

void AllInReadyNotification::EnterTree() {
    Engine::RichTextLabel::EnterTree();
    SetZIndex(Global::Z_Tooltip + 100);
    // Fully transparent from the start: Run fades from the current colour, and without this the
    // notice would stand at full strength before its fade-in.
    SetModulate(Engine::Color(1, 1, 1, 0));
    if (!Particles) Particles = GetNode<Engine::CpuParticles2D>("Particles", true);
    if (!Sound) Sound = GetNode<UISFXPlayer>("Sound", true);
}

// The order matters. Entering the tree fills in Particles and Sound, SetText needs Particles to
// centre the burst, the placement needs the width SetText sets, and Run takes the placed position
// as the start of its rise.
AllInReadyNotification* AllInReadyNotification::Show() {
    // 1.
    GameScene* scene = GameScene::Instance();
    if (GameScene::IsGameOver || !scene || !scene->ui_canvas_layer) return nullptr;
    const std::shared_ptr<Engine::Layout>& layout = Scene();
    std::unique_ptr<AllInReadyNotification> made = layout ? layout->InstantiateAs<AllInReadyNotification>() : nullptr;
    if (!made) {
        Logger().Error("Show: the notification's layout failed");
        return nullptr;
    }
    // 2. On the match's interface layer, where the side bar stands.
    AllInReadyNotification* notice = made.get();
    scene->ui_canvas_layer->AddChild(std::move(made));
    // 3. The width is known only once the translated text is laid out.
    notice->SetText();
    // 4.
    if (InGameSideBarUI* bar = scene->side_bar) {
        // The notice's right edge touches the bar's left edge: with the bar at x = 1600 and a
        // notice 220 wide, it stands at 1380. Without a side bar it keeps its default position and
        // still runs.
        const float right = bar->GetGlobalRect().position.x;
        const float top = bar->chest_button ? bar->chest_button->GetGlobalRect().position.y : bar->GetGlobalRect().position.y;
        notice->SetPosition({right - notice->GetSize().x, top});
    }
    ++ShownCount;
    // 5.
    notice->Run();
    return notice;
}

void AllInReadyNotification::SetText() {
    Engine::RichTextLabel::SetText(Engine::Tr("ALLIN_READY"));
    // The burst is centred from this size, so the size must be set first.
    SetSize({MeasureNaturalWidth(), std::max(GetContentHeight(), GetMinimumSize().y)});
    if (Particles) Particles->SetPosition(GetSize() * 0.5f);
}

// The steps run one after another: fade in with the rise until 0.25 s, the burst and sound at that
// moment, the hold until 2.25 s, the fade out until 2.5 s, then the release. A second call kills
// the running sequence and starts again from wherever the notice stands.
void AllInReadyNotification::Run() {
    if (_Tween) _Tween->Kill();
    const Engine::Vector2 start = GetPosition();
    // Real time: a timed notice takes as long at every game speed.
    _Tween = CreateTween();
    _Tween->SetIgnoreTimeScale(true);
    _Tween->TweenProperty(this, "modulate", Engine::Color(1, 1, 1, 1), FadeSeconds);
    // Parallel makes the rise share the fade's time instead of following it. Screen y grows
    // downward, so a notice placed at y = 400 ends at 375.
    _Tween->Parallel().TweenProperty(this, "position", Engine::Vector2{start.x, start.y - RiseUnits}, FadeSeconds);
    _Tween->TweenCallback([this] { ShootParticles(); });
    _Tween->TweenInterval(HoldSeconds);
    _Tween->TweenProperty(this, "modulate", Engine::Color(1, 1, 1, 0), FadeSeconds);
    // The release is queued rather than immediate because this callback runs inside the tween that
    // the notice itself holds.
    _Tween->TweenCallback([this] { QueueFree(); });
}

void AllInReadyNotification::ShootParticles() {
    if (Particles) Particles->Restart();
    if (Sound) Sound->Play();
}
