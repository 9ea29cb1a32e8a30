// Text in several scripts as the player sees it, in a real virtual-display window: upper-cased
// labels in German, French, Polish, Russian, Turkish and Japanese, a run of faked italic over
// the regular face (one slant for the whole run), and a word too long for its narrow box broken
// inside it. Compared with the stored reference picture; CLATTERMOOR_UPDATE_REFERENCES=1
// rewrites it.
#include <gtest/gtest.h>

#include "Support/ReferencePicture.h"

#include "Engine/Canvas/CanvasLayer.h"
#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/Window.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/RichTextLabel.h"

using namespace Engine;

TEST(UiScreenshot, TextInEveryScriptMatchesTheReferencePicture) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software"); // the same pixels on every machine
    Window window;
    if (ReferencePicture::OpenHiddenWindow(window, "text test", {640, 400}, {640, 400}) != ErrorCode::Ok)
        GTEST_SKIP() << "no display to open a window on";

    SceneTree tree;
    Gui::Of(tree).SetViewportSize({640, 400});
    auto* layer = tree.GetRoot()->AddNew<CanvasLayer>("Interface", 1);
    auto* back = layer->AddNew<ColorRect>("Back", Color(0.05f, 0.06f, 0.08f));
    back->SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect);
    auto* row = layer->AddNew<HBoxContainer>("Row");
    row->SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect, 10);
    auto* column = row->AddNew<VBoxContainer>("Capitals");
    column->SetHSizeFlags(SizeExpandFill);
    for (const char* text : {"straße é ü", "l'œuvre à ça", "zażółć gęślą", "привет, ёлка", "ılık istanbul", "ひらがな 漢字"}) {
        auto* label = column->AddNew<Label>("Upper", text);
        label->SetUppercase(true);
        label->SetFontSize(24);
    }
    auto* italic = column->AddNew<RichTextLabel>("Italic", "[i]Hilly quay, fig (||)![/i] plain");
    italic->SetFitContent(true);
    italic->AddThemeFontSizeOverride("normal_font_size", 40);
    auto* box = row->AddNew<PanelContainer>("Narrow");
    box->SetCustomMinimumSize({150, 0});
    box->SetVSizeFlags(SizeShrinkBegin);
    auto* word = box->AddNew<RichTextLabel>("Word", "Donaudampfschifffahrtsgesellschaft");
    word->SetFitContent(true);
    word->AddThemeFontSizeOverride("normal_font_size", 22);

    for (int i = 0; i < 3; ++i) tree.Step(1.0 / 60);
    CanvasRenderer renderer(window);
    renderer.SetClearColor(Colors::Black);
    renderer.Draw(tree.GetRoot());
    Image shot;
    ASSERT_TRUE(window.Device().ReadPixels(shot));
    window.Present();
    ASSERT_EQ(shot.Width(), 640);

    // every line of the long word stays inside its box
    EXPECT_LE(word->GetContentWidth(), word->GetSize().x);
    EXPECT_GT(word->GetLineCount(), 1);
    ReferencePicture::ExpectMatches(shot, std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/Engine/UI/reference/text_scripts.png",
                                    "text_scripts_actual.png");
}
