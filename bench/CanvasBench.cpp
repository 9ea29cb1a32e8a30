// Canvas frame costs: 5,000 animated sprites, 2,000 particles and 500 labels, headless (the
// tree walk, culling, sorting and batching without a GPU) and in a hidden window (the number
// of SDL draw calls per frame). The baseline writes the same number of quads straight into a
// vertex array: the least any renderer has to do.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <vector>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Canvas/Label2D.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Core/EngineLog.h"
#include "Engine/Core/Random.h"
#include "Engine/Core/SceneTree.h"

using namespace Engine;

namespace {

constexpr int Sprites = 5000;
constexpr int Emitters = 20;
constexpr int ParticlesPerEmitter = 100;
constexpr int Labels = 500;

SpriteFramesPtr CreatureFrames() {
    Image sheet(256, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 256; ++x) sheet.SetPixel(x, y, Color::FromHsv(float(x / 32) / 8.0f, 0.7f, 0.9f));
    auto frames = std::make_shared<SpriteFrames>();
    frames->AddFramesFromSheet("walk", Texture::FromImage(std::move(sheet)), 8, 1, 8);
    frames->SetAnimationSpeed("walk", 12.0f);
    return frames;
}

// The battlefield: creatures under a units node, emitters above them, damage numbers on top;
// a tenth of the creatures stand outside the view. Unique names keep the set-up quick.
void BuildScene(Node* root) {
    RandomGenerator random(5);
    SpriteFramesPtr frames = CreatureFrames();
    auto* units = root->AddNew<Node2D>("Units");
    units->SetZIndex(4);
    for (int i = 0; i < Sprites; ++i) {
        auto* s = units->AddNew<AnimatedSprite2D>("Creature" + std::to_string(i));
        s->SetSpriteFrames(frames);
        const bool outside = i % 10 == 0;
        s->SetPosition({float(random.RandfRange(outside ? 1800 : 0, outside ? 3000 : 1680)), float(random.RandfRange(0, 900))});
        s->Play("walk");
        s->SetFrame(i % 8);
    }
    auto* effects = root->AddNew<Node2D>("Effects");
    effects->SetZIndex(5);
    for (int i = 0; i < Emitters; ++i) {
        auto* e = effects->AddNew<CpuParticles2D>("Emitter" + std::to_string(i));
        e->SetAmount(ParticlesPerEmitter);
        e->SetSeed(std::uint64_t(i + 1));
        e->SetPosition({float(80 + (i % 10) * 160), float(200 + (i / 10) * 400)});
        e->Params().lifetime = 1.0f;
        e->Params().spreadDegrees = 180;
        e->Params().velocityMin = 20;
        e->Params().velocityMax = 90;
        e->Params().scaleMin = 2;
        e->Params().scaleMax = 4;
        e->Params().colorRamp = {{0.0f, Colors::White}, {1.0f, Colors::Transparent}};
        for (int k = 0; k < 60; ++k) e->Advance(1.0 / 60.0); // a full cycle: every particle alive
    }
    auto* numbers = root->AddNew<Node2D>("DamageNumbers");
    numbers->SetZIndex(25);
    for (int i = 0; i < Labels; ++i) {
        auto* l = numbers->AddNew<Label2D>("Number" + std::to_string(i));
        l->SetText(std::to_string(100 + i * 37));
        l->SetFontSize(18);
        l->SetOutline(1, Colors::Black);
        l->SetPosition({float(random.RandfRange(0, 1640)), float(random.RandfRange(0, 880))});
    }
}

void Report(benchmark::State& state, const CanvasRenderer& r) {
    state.counters["draw_calls"] = r.Stats().drawCalls;
    state.counters["drawn"] = r.Stats().drawn;
    state.counters["culled"] = r.Stats().culled;
}

} // namespace

// The least work: the vertices of every quad of the scene written into one array.
static void BM_CanvasBaselineQuadsIntoArray(benchmark::State& state) {
    const int quads = Sprites + Emitters * ParticlesPerEmitter + Labels * 3 * 2;
    std::vector<SDL_Vertex> vertices(std::size_t(quads) * 4);
    std::vector<int> indices(std::size_t(quads) * 6);
    RandomGenerator random(1);
    std::vector<Vector2> positions(static_cast<std::size_t>(quads));
    for (auto& p : positions) p = {float(random.RandfRange(0, 1680)), float(random.RandfRange(0, 900))};
    for (auto _ : state) {
        for (int q = 0; q < quads; ++q) {
            const Vector2 p = positions[std::size_t(q)];
            SDL_Vertex* v = &vertices[std::size_t(q) * 4];
            v[0] = {{p.x, p.y}, {255, 255, 255, 255}, {0, 0}};
            v[1] = {{p.x + 32, p.y}, {255, 255, 255, 255}, {1, 0}};
            v[2] = {{p.x + 32, p.y + 32}, {255, 255, 255, 255}, {1, 1}};
            v[3] = {{p.x, p.y + 32}, {255, 255, 255, 255}, {0, 1}};
            int* i = &indices[std::size_t(q) * 6];
            const int b = q * 4;
            i[0] = b; i[1] = b + 1; i[2] = b + 2; i[3] = b; i[4] = b + 2; i[5] = b + 3;
        }
        benchmark::DoNotOptimize(vertices.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_CanvasBaselineQuadsIntoArray)->Unit(benchmark::kMicrosecond);

// Drawing only: walk, cull, sort, batch (headless back-end).
static void BM_CanvasDrawHeadless(benchmark::State& state) {
    SceneTree tree;
    BuildScene(tree.GetRoot());
    RenderDevice device;
    CanvasRenderer renderer(device, {1680, 900});
    renderer.Draw(tree.GetRoot());
    for (auto _ : state) renderer.Draw(tree.GetRoot());
    Report(state, renderer);
}
BENCHMARK(BM_CanvasDrawHeadless)->Unit(benchmark::kMicrosecond);

// A whole frame: the tree's step (sprites and particles advance) and the drawing.
static void BM_CanvasFrameHeadless(benchmark::State& state) {
    SceneTree tree;
    BuildScene(tree.GetRoot());
    RenderDevice device;
    CanvasRenderer renderer(device, {1680, 900});
    for (auto _ : state) {
        tree.Step(1.0 / 60.0);
        renderer.Draw(tree.GetRoot());
    }
    Report(state, renderer);
}
BENCHMARK(BM_CanvasFrameHeadless)->Unit(benchmark::kMicrosecond);

// The same frame in a hidden window: what SDL is handed per frame.
static void BM_CanvasFrameWindowed(benchmark::State& state) {
    EngineLog::SetConsoleEnabled(false);
    Window window;
    WindowOptions options;
    options.hidden = true;
    const bool opened = window.Open(options) == ErrorCode::Ok;
    EngineLog::SetConsoleEnabled(true);
    if (!opened) {
        state.SkipWithError("no display to open a window on");
        return;
    }
    SceneTree tree;
    BuildScene(tree.GetRoot());
    CanvasRenderer renderer(window);
    for (auto _ : state) {
        tree.Step(1.0 / 60.0);
        renderer.Draw(tree.GetRoot());
        window.Present();
    }
    Report(state, renderer);
}
BENCHMARK(BM_CanvasFrameWindowed)->Unit(benchmark::kMicrosecond);
