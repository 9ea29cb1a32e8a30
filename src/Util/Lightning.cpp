#include "Util/Lightning.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "Engine/Canvas/Animation.h"
#include "Engine/Canvas/AnimationPlayer.h"
#include "Engine/Core/Random.h"
#include "Engine/Resources/Layout.h"
#include "Global/Global.h"
#include "Global/Loader.h"

namespace {
Engine::AnimationPtr Fade(float from_alpha) {
    auto fade = std::make_shared<Engine::Animation>(Lightning::FadeSeconds, false);
    const int track = fade->AddValueTrack(".:modulate");
    fade->InsertKey(track, 0.0, Engine::Color(1.0f, 1.0f, 1.0f, from_alpha));
    fade->InsertKey(track, Lightning::FadeSeconds, Engine::Color(1.0f, 1.0f, 1.0f, 0.0f));
    const int calls = fade->AddMethodTrack(".");
    fade->InsertMethodKey(calls, Lightning::FadeSeconds, "OnFinish", {}, [](Engine::Node* target, const auto&) {
        if (auto* line = dynamic_cast<Lightning*>(target)) line->OnFinish();
    });
    return fade;
}

std::unique_ptr<Engine::Node> BuildLightning() {
    auto line = std::make_unique<Lightning>();
    line->SetWidth(3.0f);
    line->SetDefaultColor(Engine::Color(0.72f, 0.86f, 1.0f, 1.0f));
    line->Player = line->AddNew<Engine::AnimationPlayer>("AnimationPlayer");
    // The fades are the same for every line and players only read them: built once and shared,
    // so that a strike (made anew each time) does not build two animations per line.
    static const Engine::AnimationPtr fade = Fade(1.0f);
    static const Engine::AnimationPtr fade_start_low = Fade(Lightning::LowStartAlpha);
    line->Player->AddAnimation(Lightning::FadeAnimation, fade);
    line->Player->AddAnimation(Lightning::FadeStartLowAnimation, fade_start_low);
    return line;
}
CLATTERMOOR_REGISTER_LAYOUT(Lightning::LayoutPath, BuildLightning);
} // namespace

Lightning::Lightning(std::string name) : Engine::Line2D(std::move(name)) {}

std::unique_ptr<Lightning> Lightning::Make(const std::string& name) {
    static const std::shared_ptr<Engine::Layout> layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<Lightning> line = layout ? layout->InstantiateAs<Lightning>() : nullptr;
    if (line) line->SetName(name);
    return line;
}

void Lightning::EnterTree() {
    Engine::Line2D::EnterTree();
    SetZIndex(Global::Z_Units + 1);
}

void Lightning::CreateLine(Engine::Vector2 start, Engine::Vector2 end, bool clear_points_first) {
    const double dx = static_cast<double>(end.x) - start.x;
    const double dy = static_cast<double>(end.y) - start.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    const double density = SegmentDensity > 0.0 ? SegmentDensity : 75.0;
    // floor(distance / density) held to 2..100000 (well below the int range: a line across
    // any field is a few dozen segments); below 3 it is 2 whatever the fraction.
    const double whole = distance / density;
    const int segments = whole < 3.0 ? 2 : whole >= 100000.0 ? 100000 : static_cast<int>(whole);
    const double step = distance / segments;
    // Direction and its right-angle turn; a line of no length has neither and no jags.
    const double ux = distance > 0.0 ? dx / distance : 0.0;
    const double uy = distance > 0.0 ? dy / distance : 0.0;
    const double tx = -uy, ty = ux;
    // The start, the inner points and the end, written in place: a coil's discs draw two lines
    // at every zap.
    std::vector<Engine::Vector2>& points = PointsToWrite();
    if (clear_points_first) points.clear();
    const std::size_t first = points.size();
    points.resize(first + static_cast<std::size_t>(segments) + 1);
    Engine::Vector2* out = points.data() + first;
    *out++ = start;
    Engine::RandomGenerator& random = Engine::RandomGenerator::Global();
    double cx = start.x, cy = start.y;
    // The previous jag (none before the first: no lean, so no bias) and this point's side,
    // which alternates from the tangent's own side (Positive) or the other.
    double px = 0.0, py = 0.0;
    bool tangent_side = Positive;
    for (int i = 0; i <= segments - 2; ++i) {
        cx += ux * step;
        cy += uy * step;
        const double sx = tangent_side ? tx : -tx, sy = tangent_side ? ty : -ty;
        tangent_side = !tangent_side;
        const double bias = (px * sx + py * sy) > 0.0 ? CrossingBias : 1.0;
        const double amount = Jaggedness * random.RandfRange(-JagReach * bias, JagReach * bias);
        px = sx * amount;
        py = sy * amount;
        *out++ = {static_cast<float>(cx + px), static_cast<float>(cy + py)};
    }
    *out = end;
}

void Lightning::CreateChain(Engine::Vector2 start, std::span<const Engine::Vector2> targets) {
    Engine::Vector2 from = start;
    for (const Engine::Vector2 to : targets) {
        CreateLine(from, to, false);
        from = to;
    }
}

// The names are built once: a coil's discs fade their lines at every zap.
void Lightning::FadeOut() {
    static const std::string name(FadeAnimation);
    if (Player) Player->Play(name);
}

void Lightning::FadeOutStartLow() {
    static const std::string name(FadeStartLowAnimation);
    if (Player) Player->Play(name);
}
