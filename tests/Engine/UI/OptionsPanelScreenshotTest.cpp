// Draws an options-like panel (tabs, an open option list, sliders, check boxes, a number box,
// a text field and a pop-up window) in a real virtual-display window and compares the frame
// with the stored reference picture. Set CLATTERMOOR_UPDATE_REFERENCES=1 to rewrite it.
#include <gtest/gtest.h>

#include "Support/ReferencePicture.h"

#include <cstdlib>
#include <filesystem>

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Core/EngineLog.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/LineEdit.h"
#include "Engine/UI/OptionButton.h"
#include "Engine/UI/Popup.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/SpinBox.h"
#include "Engine/UI/TabContainer.h"

using namespace Engine;

namespace {

// The two pieces the test opens after the first layout; the tree owns them both.
struct Panel {
    OptionButton* option = nullptr;
    PopupWindow* dialog = nullptr;
};

// Builds everything closed and without laying it out. Controls are put in states that look
// different, such as a disabled tab, a disabled item, and one box ticked and one not, so that the
// picture covers each look.
Panel BuildOptions(Node& root) {
    Panel p;
    auto* layer = root.AddNew<CanvasLayer>("Interface", 1);
    auto* back = layer->AddNew<ColorRect>("Back", Color(0.05f, 0.06f, 0.08f));
    back->SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect);
    auto* tabs = layer->AddNew<TabContainer>("Tabs");
    // The 8-pixel margin leaves a band of the backdrop showing around the tabs.
    tabs->SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect, 8);
    auto* video = tabs->AddNew<GridContainer>("Video");
    // Cells fill in the order they are added, so each call of row must be followed by exactly one
    // control; a missing or extra one shifts all later rows.
    video->SetColumns(2);
    tabs->AddNew<Control>("Audio");
    tabs->AddNew<Control>("Controls");
    // Tabs count from 0 in the order added, so 2 is "Controls".
    tabs->SetTabDisabled(2, true);

    // The suffix keeps the label's node name apart from the control beside it, as with
    // "QualityLabel" and "Quality".
    auto row = [&](const char* text) { video->AddNew<Label>(std::string(text) + "Label", text); };
    row("Quality");
    p.option = video->AddNew<OptionButton>("Quality");
    // The expand flag hands the grid's spare width to the second column, which the other controls
    // there share.
    p.option->SetHSizeFlags(SizeExpandFill);
    for (const char* item : {"Low", "Medium", "High"}) p.option->AddItem(item);
    p.option->SetItemDisabled(1, true);
    p.option->Select(2);
    row("Music");
    auto* music = video->AddNew<HSlider>("Music");
    music->SetValue(70);
    music->SetTicks(5);
    music->SetTicksOnBorders(true);
    row("Effects");
    video->AddNew<HSlider>("Effects")->SetValue(25);
    row("Frame limit");
    auto* fps = video->AddNew<SpinBox>("Fps");
    fps->SetMax(240);
    fps->SetValue(60);
    row("Name");
    auto* name = video->AddNew<LineEdit>("Name");
    // No text is set, so the placeholder is what gets drawn.
    name->SetPlaceholder("Your name");
    row("Screen shake");
    video->AddNew<CheckBox>("Shake", "On")->SetPressed(true);
    row("Subtitles");
    video->AddNew<CheckBox>("Subtitles", "On");

    p.dialog = root.AddNew<PopupWindow>("Confirm", "Keep these settings?");
    p.dialog->GetContent()->AddNew<Label>("Text", "Reverting in 10 seconds");
    return p;
}

} // namespace

TEST(UiScreenshot, OptionsPanelMatchesTheReferencePicture) {
    // Has to come before the window is opened, since the hint is read when the renderer is
    // created.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software"); // the same pixels on every machine
    Window window;
    // Ends the test as skipped, not failed, where no window can be opened.
    if (ReferencePicture::OpenHiddenWindow(window, "options test", {480, 360}, {480, 360}) != ErrorCode::Ok)
        GTEST_SKIP() << "no display to open a window on";

    SceneTree tree;
    Gui& gui = Gui::Of(tree);
    // Matches the window, so full-rectangle anchors cover exactly the pixels that are read back.
    gui.SetViewportSize({480, 360});
    Panel panel = BuildOptions(*tree.GetRoot());
    // Lays out the panel first, so the option list opens from its button's settled place; the
    // second step lays out the two pop-ups.
    tree.Step(1.0 / 60);
    panel.option->ShowPopup();
    panel.dialog->PopupAt(Rect2(250, 230, 200, 0));
    tree.Step(1.0 / 60);
    CanvasRenderer renderer(window);
    renderer.SetClearColor(Colors::Black);
    renderer.Draw(tree.GetRoot());
    Image shot;
    // Read before Present, because the back buffer's contents are not to be relied on afterwards.
    ASSERT_TRUE(window.Device().ReadPixels(shot));
    window.Present();
    // The comparison and the allowance below both count on this size.
    ASSERT_EQ(shot.Width(), 480);
    ASSERT_EQ(shot.Height(), 360);

    const std::string reference = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/Engine/UI/reference/options_panel.png";
    const char* update = std::getenv("CLATTERMOOR_UPDATE_REFERENCES");
    // Only the exact value 1 rewrites the picture; with anything else set, the test compares as
    // usual.
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
        ASSERT_EQ(shot.SavePng(reference), ErrorCode::Ok);
        // Skipped rather than passed, because nothing was compared in this run.
        GTEST_SKIP() << "reference rewritten: " << reference;
    }
    Image expected;
    ASSERT_EQ(expected.LoadFromFile(reference), ErrorCode::Ok)
        << "no reference picture; run with CLATTERMOOR_UPDATE_REFERENCES=1 to make it";
    const Image::Difference d = shot.Compare(expected, 24);
    // For this size, 480 * 360 / 200 = 864 pixels may differ; 865 fail.
    const int allowed = shot.Width() * shot.Height() / 200; // 0.5 %
    if (d.differingPixels > allowed) {
        // Goes to the temporary directory, so a failing run leaves the stored reference as it was.
        const std::string actual = (std::filesystem::temp_directory_path() / "options_panel_actual.png").string();
        shot.SavePng(actual);
        FAIL() << d.differingPixels << " pixels differ (max channel delta " << d.maxChannelDelta
               << "); this frame is in " << actual;
    }
}
