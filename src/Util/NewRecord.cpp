// The NEW RECORD tag; see NewRecord.h.
#include "Util/NewRecord.h"

#include <cmath>

#include <fmt/printf.h>

#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Label.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Util/TextUtil.h"

namespace {
const Log& Logger() {
    static const Log log("NewRecord");
    return log;
}

// Gold sparks bursting out of the tag's middle.
Engine::CpuParticles2D* AddSparks(Engine::Node& tag, Engine::Color color, int amount) {
    // Particles() finds the child by this name, so the two strings must stay equal.
    auto* sparks = tag.AddNew<Engine::CpuParticles2D>("Particles");
    sparks->SetOneShot(true);
    sparks->SetEmitting(false);
    sparks->SetAmount(amount);
    sparks->SetLifetime(0.6f);
    sparks->SetExplosiveness(1.0f);
    sparks->SetSeed(20260101);
    Engine::ParticleParams& p = sparks->Params();
    p.direction = {0.0f, -1.0f};
    p.spreadDegrees = 180.0f;
    p.velocityMin = 120.0f;
    p.velocityMax = 260.0f;
    p.gravity = {0.0f, 300.0f};
    p.scaleMin = 3.0f;
    p.scaleMax = 5.0f;
    p.color = color;
    p.colorRamp = {{0.0f, color}, {1.0f, Engine::Color(color.r, color.g, color.b, 0.0f)}};
    return sparks;
}

std::unique_ptr<Engine::Node> BuildNewRecord() {
    auto tag = std::make_unique<NewRecord>();
    AddSparks(*tag, Engine::Color(1.0f, 0.84f, 0.25f), 24);
    return tag;
}
CLATTERMOOR_REGISTER_LAYOUT(NewRecord::LayoutPath, BuildNewRecord);
} // namespace

// Two decimals limit how finely the pulse can follow the time scale: 0.5 / 3 is written as 0.17.
std::string PulseTagText(double frequency, const std::string& words) { return fmt::sprintf(NewRecord::TextFormat, frequency, words); }

NewRecord::NewRecord() : Engine::RichTextLabel("NewRecord") {
    SetMouseFilter(Engine::MouseFilter::Ignore);
    SetAutoTranslate(false);
    SetFitContent(true);
    AddThemeFontSizeOverride("normal_font_size", 30);
    AddThemeColorOverride("default_color", Engine::Color(1.0f, 0.84f, 0.25f));
    // Process has to run each frame, as it is what notices a changed time scale.
    SetProcess(true);
}

NewRecord* NewRecord::Attach(Engine::Control* label, float rpadding) {
    if (!label) return nullptr;
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    // A missing layout and a failed instantiation both end as a null tag, so one check below
    // covers them.
    std::unique_ptr<NewRecord> tag = layout ? layout->InstantiateAs<NewRecord>() : nullptr;
    if (!tag) {
        Logger().Error("The record tag's layout failed; no tag shown");
        return nullptr;
    }
    // The label takes ownership on the next line; the pointer kept here is a plain observer, valid
    // as long as the tag itself lives.
    NewRecord* raw = tag.get();
    label->AddChild(std::move(tag));
    // Entering a tree already renders the tag, but a label outside any tree triggers no such call,
    // and the position below needs the tag's size.
    raw->Render();
    float textWidth = label->GetSize().x;
    // A Label can be wider than its words, so its text is measured; other controls count with
    // their full width. Text 80 wide in a label 40 high, with padding 10 and a tag 30 high, puts
    // the tag at (90, 5).
    if (const auto* plain = dynamic_cast<const Engine::Label*>(label)) textWidth = TextUtil::MeasureLabelText(plain).x;
    raw->SetPosition({textWidth + rpadding, (label->GetSize().y - raw->GetSize().y) / 2.0f});
    return raw;
}

NewRecord* NewRecord::Find(const Engine::Node* label) {
    if (!label) return nullptr;
    // Looks at direct children only and returns the first tag found.
    for (Engine::Node* child : label->GetChildren())
        if (auto* tag = dynamic_cast<NewRecord*>(child)) return tag;
    return nullptr;
}

double NewRecord::CurrentTimeScale() const {
    const Engine::SceneTree* tree = GetTree();
    return tree ? tree->GetTimeScale() : 1.0;
}

void NewRecord::Render() {
    const double scale = CurrentTimeScale();
    // Remembered so that Process can tell when the text no longer fits the current scale.
    _RenderedTimeScale = scale;
    SetText(PulseTagText(BasePulseFrequency / scale, Engine::Tr("NEW_RECORD")));
    const Engine::Vector2 size{MeasureNaturalWidth(), GetContentHeight()};
    SetSize(size);
    SetPivotOffset(size / 2.0f);
}

// The time scale comes from the tree, so text rendered earlier assumed a scale of 1.
void NewRecord::OnEnterTree() { Render(); }

void NewRecord::Process(double delta) {
    Engine::RichTextLabel::Process(delta);
    const double scale = CurrentTimeScale();
    // The tolerance is relative to the larger scale, so rounding noise does not rebuild the text
    // every frame, while a step from 1.0 to 1.1 does. Two equal scales, zero included, give no
    // difference and no render.
    if (std::abs(scale - _RenderedTimeScale) > 1e-5 * std::max(std::abs(scale), std::abs(_RenderedTimeScale))) Render();
}

Engine::CpuParticles2D* NewRecord::Particles() const { return GetNode<Engine::CpuParticles2D>("Particles"); }

void NewRecord::ShootParticles() {
    Engine::CpuParticles2D* sparks = Particles();
    if (!sparks) return;
    sparks->SetPosition(GetSize() / 2.0f);
    sparks->Restart();
    sparks->SetEmitting(true);
}
