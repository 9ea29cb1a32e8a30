// Draws a sample panel with every kind of control in the default theme in a real
// (virtual-display) window, reads the frame back and compares it with the stored reference
// picture. Set CLATTERMOOR_UPDATE_REFERENCES=1 to rewrite the reference on purpose.
#include <gtest/gtest.h>

#include <cstdlib>

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Core/EngineLog.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/CheckButton.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/LinkButton.h"
#include "Engine/UI/MarginContainer.h"
#include "Engine/UI/NinePatchRect.h"
#include "Engine/UI/Panel.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/ProgressBar.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/ScrollContainer.h"
#include "Engine/UI/TextureButton.h"
#include "Engine/UI/TextureProgressBar.h"
#include "Engine/UI/TextureRect.h"
#include "Support/ReferencePicture.h"

using namespace Engine;

namespace {

// The blend factor is the distance along the diagonal: 0 at the top left pixel and 1 at the bottom
// right, where x + y equals w + h - 2. For 16 by 16 the divisor is 30. The picture needs more than
// one pixel, since the divisor would otherwise be zero.
TexturePtr Gradient(int w, int h, Color a, Color b) {
    Image image(w, h, Colors::Transparent);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image.SetPixel(x, y, a.Lerp(b, float(x + y) / float(w + h - 2)));
    return Texture::FromImage(std::move(image));
}

// The picture starts out filled with the inner colour, and pixels closer than border to a side are
// then painted over. With size 12 and border 4, only columns and rows 4 to 7 keep the inner
// colour. A border of half the size or more leaves no inside.
TexturePtr Frame(int size, int border, Color edge, Color inside) {
    Image image(size, size, inside);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (x < border || y < border || x >= size - border || y >= size - border) image.SetPixel(x, y, edge);
    return Texture::FromImage(std::move(image));
}

// The reference picture depends on everything set here, including the order of the children, which
// the boxes lay out in turn. The node names matter as well, because the test finds the focused
// button by its path.
void BuildPanel(Node& root) {
    auto* layer = root.AddNew<CanvasLayer>("Interface", 1);
    auto* back = layer->AddNew<ColorRect>("Back", Color(0.05f, 0.06f, 0.08f));
    back->SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect);
    auto* panel = layer->AddNew<PanelContainer>("Panel");
    panel->SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect, 8);
    auto* columns = panel->AddNew<HBoxContainer>("Columns");
    columns->AddThemeConstantOverride("separation", 12);

    auto* left = columns->AddNew<VBoxContainer>("Left");
    // Both columns expand, so they share the width left after the separation of 12.
    left->SetHSizeFlags(SizeExpandFill);
    auto* title = left->AddNew<Label>("Title", "Sample panel");
    title->SetFontSize(20);
    title->SetOutline(2, Colors::Black);
    left->AddNew<Engine::Button>("Normal", "Normal");
    auto* toggled = left->AddNew<Engine::Button>("Toggled", "Toggled");
    toggled->SetToggleMode(true);
    toggled->SetPressed(true);
    auto* disabled = left->AddNew<Engine::Button>("Disabled", "Disabled");
    disabled->SetDisabled(true);
    // This button gets its focus from the test, once the tree has run a step.
    auto* focused = left->AddNew<Engine::Button>("Focused", "Focused");
    focused->SetIcon(Gradient(16, 16, Colors::Yellow, Colors::Red));
    auto* check = left->AddNew<CheckBox>("Check", "Check box");
    check->SetPressed(true);
    left->AddNew<CheckButton>("Switch", "Check button");
    left->AddNew<LinkButton>("Link", "A link button");
    auto* bar = left->AddNew<ProgressBar>("Bar");
    bar->SetValue(60);
    bar->SetShowPercentage(true);

    auto* right = columns->AddNew<VBoxContainer>("Right");
    right->SetHSizeFlags(SizeExpandFill);
    // The label takes its height from its text, so a change in the markup or the font moves
    // everything below it in this column.
    auto* rich = right->AddNew<RichTextLabel>("Rich",
        "[b]Bold[/b], [i]italic[/i], [u]under[/u], [s]struck[/s]\n[color=#ffcc00]Gold[/color] and [color=red]red[/color] "
        "and [url=x]a link[/url]\n[center][font_size=20]Centred[/font_size][/center]\n[ul]first\nsecond[/ul]");
    rich->SetFitContent(true);
    auto* pictures = right->AddNew<HBoxContainer>("Pictures");
    auto* picture = pictures->AddNew<TextureRect>("Picture");
    picture->SetTexture(Gradient(32, 32, Colors::Blue, Colors::Green));
    auto* patch = pictures->AddNew<NinePatchRect>("Patch");
    // The frame's border of 4 equals the patch margin, so the corners keep their size and only the
    // 4 by 4 middle stretches in both directions. At 60 by 32 the middle becomes 52 by 24. With
    // unequal values the border itself would be stretched.
    patch->SetTexture(Frame(12, 4, Color(0.9f, 0.5f, 0.1f), Color(0.2f, 0.1f, 0.05f)));
    patch->SetPatchMarginAll(4);
    patch->SetCustomMinimumSize({60, 32});
    auto* pictureButton = pictures->AddNew<TextureButton>("PictureButton");
    pictureButton->SetTextureNormal(Frame(32, 3, Colors::White, Color(0.3f, 0.6f, 0.3f)));
    auto* ring = pictures->AddNew<TextureProgressBar>("Ring");
    ring->SetProgressTexture(Gradient(32, 32, Colors::Red, Colors::Yellow));
    ring->SetUnderTexture(Frame(32, 1, Color(0.3f, 0.3f, 0.3f), Color(0.1f, 0.1f, 0.1f)));
    ring->SetFillMode(TextureProgressBar::FillMode::Clockwise);
    // 70 percent of a clockwise turn is 252 degrees, so the picture shows both the progress
    // texture and the under texture in the remaining gap.
    ring->SetValue(70);
    auto* swatch = pictures->AddNew<ColorRect>("Swatch", Color(0.6f, 0.2f, 0.7f));
    swatch->SetCustomMinimumSize({32, 32});

    auto* grid = right->AddNew<GridContainer>("Grid");
    grid->SetColumns(3);
    // Six buttons in three columns make two rows. The names count from 0 and the captions from 1.
    for (int i = 0; i < 6; ++i) grid->AddNew<Engine::Button>("G" + std::to_string(i), std::to_string(i + 1));

    auto* scroll = right->AddNew<ScrollContainer>("Scroll");
    scroll->SetCustomMinimumSize({0, 60});
    // Expanding lets the list take the height the other controls leave over, with 60 as the least
    // it accepts.
    scroll->SetVSizeFlags(SizeExpandFill);
    auto* list = scroll->AddNew<VBoxContainer>("List");
    list->SetHSizeFlags(SizeExpandFill);
    for (int i = 0; i < 6; ++i) list->AddNew<Label>("Row" + std::to_string(i), "Scrolled row " + std::to_string(i + 1));
    auto* plain = right->AddNew<Panel>("PlainPanel");
    plain->SetCustomMinimumSize({0, 12});
}

} // namespace

// The panel is built and stepped without a renderer; drawing happens once at the end, from the
// finished tree.
TEST(UiScreenshot, SamplePanelMatchesTheReferencePicture) {
    // SDL reads this hint when a renderer is created, so it has to be set before the window is
    // opened.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software"); // the same pixels on every machine
    Window window;
    if (ReferencePicture::OpenHiddenWindow(window, "interface test", {480, 360}, {480, 360}) != ErrorCode::Ok)
        GTEST_SKIP() << "no display to open a window on";

    SceneTree tree;
    Gui& gui = Gui::Of(tree);
    // The viewport has the same size as the window, so one layout unit is one pixel and nothing is
    // scaled in the picture.
    gui.SetViewportSize({480, 360});
    BuildPanel(*tree.GetRoot());
    // The first step runs before the focus is taken and the second after it, so the picture is
    // drawn from a tree that has already run a frame with the focused button. The fixed step
    // length keeps anything that depends on time the same in each run.
    tree.Step(1.0 / 60);
    // The path repeats the names given in BuildPanel, and the result is used without a null check,
    // so renaming one of those nodes means changing this line too.
    tree.GetRoot()->GetNode<Control>("Interface/Panel/Columns/Left/Focused")->GrabFocus();
    tree.Step(1.0 / 60);
    CanvasRenderer renderer(window);
    renderer.SetClearColor(Colors::Black);
    renderer.Draw(tree.GetRoot());
    Image shot;
    // The pixels are read before Present, because SDL leaves the content of the back buffer
    // undefined once it has been presented.
    ASSERT_TRUE(window.Device().ReadPixels(shot));
    window.Present();
    // A picture of another size stops the test here, before a pixel comparison that would say
    // little about the cause.
    ASSERT_EQ(shot.Width(), 480);
    ASSERT_EQ(shot.Height(), 360);

    ReferencePicture::ExpectMatches(shot, std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/Engine/UI/reference/ui_sample_panel.png",
                                    "ui_sample_panel_actual.png");
}
