// Rich-text labels: measured heights over a table of markup and widths (lines, sizes,
// pictures, wrapping, lists, tables), fit-content minimum size in a container, link clicks,
// and a custom per-character effect driving each glyph's alpha over time.
#include <gtest/gtest.h>

#include <filesystem>

#include "UiTestSupport.h"
#include "Engine/Canvas/CanvasRenderer.h"
#include "Engine/Canvas/FontCache.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/RichTextEffect.h"
#include "Engine/UI/RichTextLabel.h"

using namespace Engine;
using UiTest::UiFixture;

namespace {
// Writes a solid red PNG of the given size into the temp directory and returns its path, so that
// [img] markup can name a real file. The size is part of the file name, so pictures of different
// sizes never overwrite each other.
std::string PicturePath(int w, int h) {
    const auto path = std::filesystem::temp_directory_path() / ("ui_rich_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    Image(w, h, Colors::Red).SavePng(path.string());
    return path.string();
}
} // namespace

TEST_F(UiFixture, RichTextMeasuredHeights) {
    const FontPtr font = FontCache::Global().Default();
    ASSERT_NE(font, nullptr);
    // The expected heights come from the font's own line heights rather than fixed pixels, so the
    // table holds whichever default font is loaded. Size 16 is what text without a font_size tag
    // is expected to use.
    const float line = font->LineHeight(16);
    const float big = font->LineHeight(32);
    const std::string tall = PicturePath(10, 60);
    // A positive line count asks for an exact height; -1 selects the wrapping branch, where the
    // number of lines depends on the font. Two rows worth tracing: a 10x60 picture with width=5
    // keeps its proportions and is 30 high, and three cells in two columns fill two rows, the
    // second one only half full.
    struct Case {
        std::string markup;
        float width; // 0: no wrapping
        float height;
        int lines;
    } cases[] = {
        {"hello", 0, line, 1},
        {"a\nb\nc", 0, 3 * line, 3},
        {"a\n\nb", 0, 3 * line, 3},
        {"a\n\n\nb", 0, 4 * line, 4},
        {"\nb", 0, 2 * line, 2},
        {"[center]a[/center]\nb", 0, 2 * line, 2}, // the closing tag already ended the line
        {"[center]a[/center]\n\nb", 0, 3 * line, 3},
        {"[ul]one\n\ntwo[/ul]", 0, 3 * line, 3},
        {"[font_size=32]big[/font_size] small", 0, big, 1},
        {"[b]bold[/b] [i]italic[/i] [color=red]red[/color]", 0, line, 1},
        {"x [img]" + tall + "[/img] y", 0, 60, 1},
        {"x [img=20x30]" + tall + "[/img]", 0, std::max(line, 30.0f), 1},
        {"[img width=5]" + tall + "[/img]", 0, 30, 1},
        {"[ul]one\ntwo\nthree[/ul]", 0, 3 * line, 3},
        {"[table=2][cell]a[/cell][cell]b[/cell][cell]c[/cell][/table]", 0, 2 * line + 2 * 2, 2},
        {"word word word word word word word word", 120, 0, -1}, // wraps: checked below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        auto* label = tree.GetRoot()->AddNew<RichTextLabel>("R", c.markup);
        label->SetAutowrap(c.width > 0);
        // Unwrapped cases get a width of 800. The height of 50 is less than some contents, such as
        // the 60-pixel picture, so a label that reported its own box instead of its content would
        // fail.
        label->SetSize({c.width > 0 ? c.width : 800, 50});
        if (c.lines > 0) {
            EXPECT_NEAR(label->GetContentHeight(), c.height, 0.5f);
            EXPECT_EQ(label->GetLineCount(), c.lines);
        } else {
            EXPECT_GT(label->GetLineCount(), 1);
            // The line count is not known beforehand, so the height is checked against whatever
            // count the label reports.
            EXPECT_NEAR(label->GetContentHeight(), float(label->GetLineCount()) * line, 0.5f);
            EXPECT_LE(label->GetContentWidth(), c.width);
            EXPECT_NEAR(label->MeasureHeight(2000), line, 0.5f) << "measuring wider does not wrap";
        }
        label->Free();
    }
}

TEST_F(UiFixture, SpacesBetweenRunsTakeRoom) {
    auto* joined = tree.GetRoot()->AddNew<RichTextLabel>("J", "[b]Gold[/b][color=red]red[/color]");
    auto* spaced = tree.GetRoot()->AddNew<RichTextLabel>("S", "[b]Gold[/b] [color=red]red[/color]");
    auto* two = tree.GetRoot()->AddNew<RichTextLabel>("T", "[b]Gold[/b]  [color=red]red[/color]");
    for (auto* l : {joined, spaced, two}) l->SetSize({800, 40});
    // The labels differ only in the spaces between the two styled runs, so the difference in width
    // is the room one space takes. Two spaces must take twice that, which shows that neighbouring
    // spaces are not merged.
    const float one = spaced->GetContentWidth() - joined->GetContentWidth();
    EXPECT_GT(one, 2.0f);
    EXPECT_NEAR(two->GetContentWidth() - joined->GetContentWidth(), 2 * one, 0.5f);
}

TEST_F(UiFixture, FitContentHeightFollowsTheWidthInAContainer) {
    auto* column = tree.GetRoot()->AddNew<VBoxContainer>();
    auto* label = column->AddNew<RichTextLabel>("R", "one two three four five six seven eight nine ten eleven twelve");
    label->SetFitContent(true);
    // A height of 10 is less than one line, so the column has to grow to its child's minimum size;
    // the last check relies on that.
    column->SetRect(Rect2(0, 0, 1000, 10));
    Frame();
    const float oneLine = label->GetSize().y;
    EXPECT_NEAR(oneLine, label->GetContentHeight(), 0.5f);
    // The label's height depends on the width the column gives it, and the column's height depends
    // on the label's, so two frames run before the sizes are compared.
    column->SetSize({150, 10});
    Frame();
    Frame();
    EXPECT_GT(label->GetSize().y, oneLine * 2);
    EXPECT_NEAR(label->GetSize().y, label->GetContentHeight(), 0.5f);
    EXPECT_NEAR(column->GetSize().y, label->GetSize().y, 0.5f);
}

TEST_F(UiFixture, LinksEmitTheirMetaWhenClicked) {
    auto* label = tree.GetRoot()->AddNew<RichTextLabel>("R", "[url=relic:3]Relic[/url] and more text");
    label->SetRect(Rect2(100, 100, 400, 100));
    std::vector<std::string> clicked;
    label->LinkClicked.Connect([&](const std::string& meta) { clicked.push_back(meta); });
    // This point lies 3 pixels right of the label's left edge, on the link's first letter. The
    // next click is 350 pixels in, beyond the link, and must add nothing to the list.
    Click({103, 108});
    Click({100 + 350, 108});
    EXPECT_EQ(clicked, std::vector<std::string>{"relic:3"});
}

namespace {
// Each character appears 0.1 s after the one before it.
struct FadeIn : RichTextEffect {
    // The alpha factor is elapsed / step - index, clamped to 0..1, so a character starts to show
    // at index * step and is full one step later. The step is a divisor and must not be zero.
    // Multiplying keeps any alpha the colour already has.
    void Process(CharFx& fx) const override {
        const float step = fx.Param("step", 0.1f);
        fx.color.a *= std::clamp(float(fx.elapsed) / step - float(fx.relativeIndex), 0.0f, 1.0f);
    }
};
} // namespace

TEST_F(UiFixture, CustomEffectDrivesGlyphAlphaOverTime) {
    // Registration comes before the label is made, because a tag whose name is not known is shown
    // as plain text. The registry outlives the test, hence the Unregister call at the end.
    RichTextEffect::Register("fadein", std::make_shared<FadeIn>());
    auto* label = tree.GetRoot()->AddNew<RichTextLabel>("R", "[fadein step=\"0.1\"]ABCD[/fadein]");
    label->SetRect(Rect2(0, 0, 300, 40));
    RenderDevice device;
    device.SetRecording(true);
    CanvasRenderer renderer(device, {1680, 900});
    // Draws the tree afresh and counts textured quads, four vertices to a glyph, by the alpha of
    // their first vertex. The limit of 250 leaves out glyphs that are still fading in.
    auto visibleGlyphs = [&] {
        device.ClearRecorded();
        renderer.Draw(tree.GetRoot());
        int glyphs = 0;
        for (const auto& call : device.Recorded())
            for (std::size_t v = 0; v + 3 < call.vertices.size(); v += 4)
                if (call.texture && call.vertices[v].color.a > 250) ++glyphs;
        return glyphs;
    };
    EXPECT_EQ(visibleGlyphs(), 0);
    // With a step of 0.1 the factors are 2.5 - index: A and B are clamped to 1, C is at 0.5 and D
    // at 0, so only two pass the limit.
    Frame(0.25);
    EXPECT_EQ(visibleGlyphs(), 2) << "A and B fully shown after 0.25 s";
    // The time adds up to 1.25 s, which gives D 12.5 - 3, clamped to 1.
    Frame(1.0);
    EXPECT_EQ(visibleGlyphs(), 4);
    RichTextEffect::Unregister("fadein");
}
