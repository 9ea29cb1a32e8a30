// The NEW tag; see NewLabel.h.
#include "Util/NewLabel.h"

#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Tween.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Util/NewRecord.h"

namespace {
constexpr Engine::Color TagColor{0.45f, 1.0f, 0.55f, 1.0f};

std::unique_ptr<Engine::Node> BuildNewLabel() {
    auto tag = std::make_unique<NewLabel>();
    auto* sparks = tag->AddNew<Engine::CpuParticles2D>("Particles");
    sparks->SetOneShot(true);
    // The burst stays idle until ShootParticles restarts it and turns emission on.
    sparks->SetEmitting(false);
    sparks->SetAmount(16);
    sparks->SetLifetime(0.5f);
    sparks->SetExplosiveness(1.0f);
    sparks->SetSeed(20260102);
    Engine::ParticleParams& p = sparks->Params();
    p.direction = {0.0f, -1.0f};
    p.spreadDegrees = 180.0f;
    p.velocityMin = 80.0f;
    p.velocityMax = 180.0f;
    p.gravity = {0.0f, 240.0f};
    p.scaleMin = 2.0f;
    p.scaleMax = 4.0f;
    p.color = TagColor;
    // Both ends of the ramp share one colour and only alpha drops to zero, so a spark fades out
    // without shifting hue.
    p.colorRamp = {{0.0f, TagColor}, {1.0f, Engine::Color(TagColor.r, TagColor.g, TagColor.b, 0.0f)}};
    tag->Hide();
    return tag;
}
CLATTERMOOR_REGISTER_LAYOUT(NewLabel::LayoutPath, BuildNewLabel);
} // namespace

NewLabel::NewLabel() : Engine::RichTextLabel("NewLabel") {
    SetMouseFilter(Engine::MouseFilter::Ignore);
    // Render passes in words already translated by Tr, wrapped in pulse markup, so the finished
    // text is not a translation key.
    SetAutoTranslate(false);
    SetFitContent(true);
    AddThemeFontSizeOverride("normal_font_size", 32);
    AddThemeColorOverride("default_color", TagColor);
}

void NewLabel::SetPulseFrequency(double frequency) {
    _PulseFrequency = frequency;
    Render();
}

void NewLabel::Render() {
    const Engine::SceneTree* tree = GetTree();
    const double scale = tree ? tree->GetTimeScale() : 1.0;
    // Dividing by the time scale cancels the engine's speed-up: 0.5 at scale 2 is written as 0.25,
    // which plays twice as fast and again gives 0.5 real pulses a second.
    SetText(PulseTagText(_PulseFrequency / scale, Engine::Tr("NEW")));
    // Measured after SetText, because the size follows the translated words.
    const Engine::Vector2 size{MeasureNaturalWidth(), GetContentHeight()};
    SetSize(size);
    SetPivotOffset(size / 2.0f);
}

void NewLabel::StartPopInAnimation() {
    // Rendering comes first so that the centred pivot is in place before the scale changes; the
    // tag then grows from its middle.
    Render();
    Show();
    // Alpha 0 and scale 0.1 equal the start values of the two tweens below, so the tag does not
    // flash at full size before the first tween step.
    SetModulate(Engine::Color(1, 1, 1, 0));
    SetScale({0.1f, 0.1f});
    auto tween = CreateTween();
    if (!tween) return;
    tween->SetIgnoreTimeScale(true).SetPauseMode(Engine::Tween::PauseMode::Process);
    tween->TweenMethod([this](const Engine::Variant& v) { SetModulate(Engine::Color(1, 1, 1, float(Engine::VariantToDouble(v)))); },
                       0.0, 1.0, 0.25);
    // Growth runs beside the fade and outlasts it, 0.33 against 0.25 seconds, so the callback that
    // follows waits for the growth to end.
    tween->Parallel()
        .TweenMethod([this](const Engine::Variant& v) {
            const float s = float(Engine::VariantToDouble(v));
            SetScale({s, s});
        }, 0.1, 1.0, 0.33)
        .SetTrans(Engine::TransitionType::Elastic)
        .SetEase(Engine::EaseType::Out);
    tween->TweenCallback([this] { ShootParticles(); });
}

Engine::CpuParticles2D* NewLabel::Particles() const { return GetNode<Engine::CpuParticles2D>("Particles"); }

void NewLabel::ShootParticles() {
    Engine::CpuParticles2D* sparks = Particles();
    if (!sparks) return;
    // The centre is taken at each burst, since Render may have resized the tag.
    sparks->SetPosition(GetSize() / 2.0f);
    sparks->Restart();
    sparks->SetEmitting(true);
}
