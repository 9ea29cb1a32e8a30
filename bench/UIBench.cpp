// Interface costs per frame: relayout and drawing of a 30 x 30 grid of buttons with text, and
// of a rich-text label of 200 lines. Baselines in the same run: the same grid of plain colour
// rectangles, and the same text as one plain label.
#include <benchmark/benchmark.h>

#include <string>

#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RichTextLabel.h"

using namespace Engine;

namespace {
// Times layout and drawing of a button grid and of a long rich-text label, each beside a simpler
// control doing the same work. The grid benchmarks share this scene, which builds 900 cells, lays
// them out once and holds the device and renderer, while the text benchmarks build their own tree
// around one label. Relayout runs switch the width on every iteration, so the size set is never
// the one already in place. Draw runs leave the scene unchanged and repeat the same frame.
struct GridScene {
    SceneTree tree;
    GridContainer* grid = nullptr;
    // The device must stay declared before the renderer: members are constructed in declaration
    // order, and the renderer is built from the device.
    RenderDevice device;
    CanvasRenderer renderer{device, {1680, 900}};
    explicit GridScene(bool buttons) {
        grid = tree.GetRoot()->AddNew<GridContainer>("Grid");
        grid->SetColumns(30);
        for (int i = 0; i < 900; ++i) {
            if (buttons) {
                auto* b = grid->AddNew<Engine::Button>("B", std::to_string(i));
                b->SetHSizeFlags(SizeExpandFill);
            } else {
                auto* c = grid->AddNew<ColorRect>("C", Color(0.2f, 0.3f, 0.4f));
                c->SetCustomMinimumSize({30, 24});
                c->SetHSizeFlags(SizeExpandFill);
            }
        }
        grid->SetRect(Rect2(0, 0, 1600, 880));
        // One frame is stepped here, so the first layout of the new tree falls outside the timed
        // loop.
        tree.Step(1.0 / 60);
    }
    // Even i gives a width of 1500 and odd i 1600. The scene starts at 1600, so even the first
    // call, with i = 0, is a real change. The flush runs the layout inside the timed call instead
    // of leaving it for a later frame.
    void Relayout(int i) {
        grid->SetSize({1500.0f + float(i % 2) * 100.0f, 880});
        Gui::Of(tree).FlushLayout();
    }
};

// Each line mixes colour, bold, italic and link tags. For i = 2 the number shown is 2 * 37 = 74,
// and the link target is item:2.
std::string RichLines() {
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "Line " + std::to_string(i) + ": [color=#ffcc00]" + std::to_string(i * 37) +
                "[/color] gold, [b]bold words[/b] and [i]a slanted phrase[/i] with [url=item:" + std::to_string(i) +
                "]a link[/url]\n";
    return text;
}

// Must spell the same visible words as RichLines without the tags; if the two drift apart, the
// rich and plain timings no longer compare like with like.
std::string PlainLines() {
    std::string text;
    for (int i = 0; i < 200; ++i)
        text += "Line " + std::to_string(i) + ": " + std::to_string(i * 37) +
                " gold, bold words and a slanted phrase with a link\n";
    return text;
}
} // namespace

static void BM_UiGridOfButtonsRelayout(benchmark::State& state) {
    GridScene scene(true);
    int i = 0;
    for (auto _ : state) scene.Relayout(i++);
    // Counts cells, not frames, so the reported rate is cells per second and matches the
    // colour-rectangle baseline.
    state.SetItemsProcessed(state.iterations() * 900);
}
BENCHMARK(BM_UiGridOfButtonsRelayout);

static void BM_UiGridOfColorRectsRelayoutBaseline(benchmark::State& state) {
    GridScene scene(false);
    int i = 0;
    for (auto _ : state) scene.Relayout(i++);
    state.SetItemsProcessed(state.iterations() * 900);
}
BENCHMARK(BM_UiGridOfColorRectsRelayoutBaseline);

static void BM_UiGridOfButtonsDraw(benchmark::State& state) {
    GridScene scene(true);
    for (auto _ : state) scene.renderer.Draw(scene.tree.GetRoot());
    // Read after the loop, so it describes the last frame drawn.
    state.counters["batches"] = scene.renderer.Stats().batches;
    state.SetItemsProcessed(state.iterations() * 900);
}
BENCHMARK(BM_UiGridOfButtonsDraw);

static void BM_UiGridOfColorRectsDrawBaseline(benchmark::State& state) {
    GridScene scene(false);
    for (auto _ : state) scene.renderer.Draw(scene.tree.GetRoot());
    state.counters["batches"] = scene.renderer.Stats().batches;
    state.SetItemsProcessed(state.iterations() * 900);
}
BENCHMARK(BM_UiGridOfColorRectsDrawBaseline);

static void BM_UiRichText200LinesRelayout(benchmark::State& state) {
    SceneTree tree;
    auto* label = tree.GetRoot()->AddNew<RichTextLabel>("R", RichLines());
    label->SetRect(Rect2(0, 0, 800, 880));
    int i = 0;
    for (auto _ : state) {
        label->SetSize({700.0f + float(i++ % 2) * 100.0f, 880});
        // Asking for the height makes each iteration need the layout at the new width, and
        // DoNotOptimize keeps the compiler from dropping the result.
        benchmark::DoNotOptimize(label->GetContentHeight());
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_UiRichText200LinesRelayout);

static void BM_UiPlainLabel200LinesRelayoutBaseline(benchmark::State& state) {
    SceneTree tree;
    auto* label = tree.GetRoot()->AddNew<Label>("L", PlainLines());
    // Wrapping makes the line count depend on the width, which gives the 700 to 800 switch
    // something to recompute.
    label->SetAutowrap(true);
    label->SetRect(Rect2(0, 0, 800, 880));
    int i = 0;
    for (auto _ : state) {
        label->SetSize({700.0f + float(i++ % 2) * 100.0f, 880});
        benchmark::DoNotOptimize(label->GetLineCount());
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_UiPlainLabel200LinesRelayoutBaseline);

static void BM_UiRichText200LinesDraw(benchmark::State& state) {
    SceneTree tree;
    auto* label = tree.GetRoot()->AddNew<RichTextLabel>("R", RichLines());
    label->SetFitContent(true);
    label->SetRect(Rect2(0, 0, 800, 880));
    RenderDevice device;
    CanvasRenderer renderer(device, {1680, 900});
    // An untimed first draw keeps one-off work out of the loop, which then measures repeated
    // frames only.
    renderer.Draw(tree.GetRoot());
    for (auto _ : state) renderer.Draw(tree.GetRoot());
    state.counters["batches"] = renderer.Stats().batches;
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_UiRichText200LinesDraw);

static void BM_UiPlainLabel200LinesDrawBaseline(benchmark::State& state) {
    SceneTree tree;
    auto* label = tree.GetRoot()->AddNew<Label>("L", PlainLines());
    label->SetRect(Rect2(0, 0, 800, 880));
    RenderDevice device;
    CanvasRenderer renderer(device, {1680, 900});
    renderer.Draw(tree.GetRoot());
    for (auto _ : state) renderer.Draw(tree.GetRoot());
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_UiPlainLabel200LinesDrawBaseline);
