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

namespace {
// floor(length / density) held to 2..100000 (well below the int range: a line across any
// field is a few dozen segments); below 3 it is 2 whatever the fraction.
int SegmentsBetween(Engine::Vector2 start, Engine::Vector2 end, double segment_density) {
    const double dx = static_cast<double>(end.x) - start.x;
    const double dy = static_cast<double>(end.y) - start.y;
    const double density = segment_density > 0.0 ? segment_density : 75.0;
    const double whole = std::sqrt(dx * dx + dy * dy) / density;
    return whole < 3.0 ? 2 : whole >= 100000.0 ? 100000 : static_cast<int>(whole);
}
} // namespace

void Lightning::WriteLine(Engine::Vector2* out, const Bolt& bolt, Engine::RandomGenerator& random) {
    const double dx = static_cast<double>(bolt.end.x) - bolt.start.x;
    const double dy = static_cast<double>(bolt.end.y) - bolt.start.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    const double step = distance / bolt.segments;
    // Direction and its right-angle turn; a line of no length has neither and no jags.
    const double ux = distance > 0.0 ? dx / distance : 0.0;
    const double uy = distance > 0.0 ? dy / distance : 0.0;
    const double tx = -uy, ty = ux;
    *out++ = bolt.start;
    double cx = bolt.start.x, cy = bolt.start.y;
    // The previous jag (none before the first: no lean, so no bias) and this point's side,
    // which alternates from the tangent's own side (positive) or the other.
    double px = 0.0, py = 0.0;
    bool tangent_side = bolt.positive;
    for (int i = 0; i <= bolt.segments - 2; ++i) {
        cx += ux * step;
        cy += uy * step;
        const double sx = tangent_side ? tx : -tx, sy = tangent_side ? ty : -ty;
        tangent_side = !tangent_side;
        const double bias = (px * sx + py * sy) > 0.0 ? bolt.crossing_bias : 1.0;
        const double amount = bolt.jaggedness * random.RandfRange(-JagReach * bias, JagReach * bias);
        px = sx * amount;
        py = sy * amount;
        *out++ = {static_cast<float>(cx + px), static_cast<float>(cy + py)};
    }
    *out = bolt.end;
}

void Lightning::CreateLine(Engine::Vector2 start, Engine::Vector2 end, bool clear_points_first) {
    const Bolt bolt{start, end, SegmentsBetween(start, end, SegmentDensity), Positive, Jaggedness, CrossingBias};
    Engine::RandomGenerator& random = Engine::RandomGenerator::Global();
    if (clear_points_first) {
        // A line drawn anew is worked out when it is first used: a coil's discs draw theirs
        // again at every zap, many times a frame, and only the last is seen. The generator
        // moves on now by the jags' draws (one each), just as working it out would move it;
        // the points are worked out later from where it stood.
        ClearPoints();
        _Pending = bolt;
        _PendingRandomState = random.GetState();
        for (int i = 0; i <= bolt.segments - 2; ++i) random.RandfRange(0.0, 1.0);
        MarkPointsPending();
        return;
    }
    AppendLine(bolt, random);
}

void Lightning::AppendLine(const Bolt& bolt, Engine::RandomGenerator& random) {
    std::vector<Engine::Vector2>& points = PointsToWrite();
    const std::size_t first = points.size();
    points.resize(first + static_cast<std::size_t>(bolt.segments) + 1);
    WriteLine(points.data() + first, bolt, random);
}

void Lightning::WritePendingPoints() {
    Engine::RandomGenerator replay(0);
    replay.SetState(_PendingRandomState);
    AppendLine(_Pending, replay);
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
