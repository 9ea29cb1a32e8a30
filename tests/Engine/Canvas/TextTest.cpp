/*
 * Checks text at three levels. Most tests take the shared default font and ask it directly for
 * measurements or a glyph layout, while the label tests draw through a headless canvas and inspect
 * the draw calls it recorded. The fallback test uses a font cache of its own. Expected line counts
 * and size limits hold for the glyph widths of the default font, so swapping that font can change
 * them.
 */
#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "Engine/Canvas/FontCache.h"
#include "Engine/Canvas/FontFace.h"
#include "Engine/Canvas/Label2D.h"

using namespace Engine;
using namespace CanvasTest;

namespace {
// Uses EXPECT because a gtest ASSERT can't return from a function with a result. A null font
// therefore still reaches the caller, and each one asserts on it before use.
FontPtr DefaultFont() {
    FontPtr font = FontCache::Global().Default();
    EXPECT_NE(font, nullptr) << "the default font is missing from data/fonts";
    return font;
}
} // namespace

TEST(Text, MeasuresSingleAndMultiLineText) {
    FontPtr font = DefaultFont();
    ASSERT_NE(font, nullptr);
    const float line = font->LineHeight(20);
    EXPECT_GT(line, 20.0f);
    const Vector2 one = font->MeasureString("Hello", 20);
    const Vector2 two = font->MeasureString("Hello\nHello, world", 20);
    EXPECT_GT(one.x, 30.0f);
    EXPECT_FLOAT_EQ(one.y, line);
    EXPECT_FLOAT_EQ(two.y, 2 * line);
    EXPECT_GT(two.x, one.x);
    // Only the width is checked here; the height of empty text is left open.
    EXPECT_EQ(font->MeasureString("", 20).x, 0.0f);
    // bigger size, wider text
    EXPECT_GT(font->MeasureString("Hello", 40).x, one.x * 1.8f);
}

TEST(Text, WrapsAtSpacesAndBetweenCjkCharacters) {
    FontPtr font = DefaultFont();
    ASSERT_NE(font, nullptr);
    struct Case {
        const char* text;
        float width;
        int lines;
    };
    // A width of 0 stands for no wrapping, so the first row stays on one line and skips the width
    // checks below.
    const Case cases[] = {
        {"one two three four five six", 0.0f, 1},
        {"one two three four five six", 80.0f, 3},
        {"Supercalifragilistic", 60.0f, 3},       // one long word is cut where it must be
        {"これは日本語の文章です", 60.0f, 4},     // no spaces: breaks between characters
        {"Привет мир, как дела", 70.0f, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLayoutOptions o;
        o.wrap = c.width > 0;
        o.maxWidth = c.width;
        TextLayout layout;
        font->Layout(c.text, 16, o, layout);
        EXPECT_EQ(layout.lineCount, c.lines);
        if (c.width <= 0) continue;
        EXPECT_LE(layout.size.x, c.width + 0.5f);
        for (const LaidGlyph& g : layout.glyphs) {
            // The right edge is the glyph's pen-side position plus its width in the atlas, checked
            // per glyph because the layout's own size could hide one that sticks out.
            EXPECT_LE(g.position.x + float(g.source.w), c.width + 2.0f);
        }
    }
}

TEST(Text, CyrillicAndJapaneseComeFromTheFontsWithTheirGlyphs) {
    FontPtr font = DefaultFont();
    ASSERT_NE(font, nullptr);
    for (const char* text : {"Съешь же ещё этих", "日本語とカタカナ", "한국어", "简体中文"}) {
        SCOPED_TRACE(text);
        TextLayout layout;
        font->Layout(text, 18, {}, layout);
        EXPECT_GT(layout.size.x, 30.0f);
        EXPECT_GE(layout.glyphs.size(), 3u);
        // every glyph has pixels in an atlas page (a missing glyph would be an empty box)
        for (const LaidGlyph& g : layout.glyphs) {
            // Stops the test here, since the pixel count below reads through the page.
            ASSERT_NE(g.page, nullptr);
            int covered = 0;
            for (int y = 0; y < g.source.h; ++y)
                for (int x = 0; x < g.source.w; ++x) covered += g.page->GetImage().AlphaAt(g.source.x + x, g.source.y + y) > 128;
            EXPECT_GT(covered, 3);
        }
    }
}

TEST(Text, AlignmentPlacesLinesInTheBox) {
    FontPtr font = DefaultFont();
    ASSERT_NE(font, nullptr);
    const float w = font->MeasureString("abc", 16).x;
    // With a text 30 wide, the box of 200 gives left edges of 0, floor(170 / 2) = 85 and 170.
    for (const auto& [align, expectedLeft] : {std::pair{HorizontalAlignment::Left, 0.0f},
                                            std::pair{HorizontalAlignment::Center, std::floor((200.0f - w) / 2)},
                                            std::pair{HorizontalAlignment::Right, 200.0f - w}}) {
        TextLayoutOptions o;
        o.maxWidth = 200.0f;
        o.align = align;
        TextLayout layout;
        font->Layout("abc", 16, o, layout);
        ASSERT_FALSE(layout.glyphs.empty());
        // The tolerance leaves room for the gap between a line's start and the first glyph's
        // pixels.
        EXPECT_NEAR(layout.glyphs[0].position.x, expectedLeft, 2.0f);
    }
}

TEST(Text, OutlineGlyphsAreLargerAndDrawnFirst) {
    HeadlessCanvas canvas;
    Node root("Root");
    auto* label = root.AddNew<Label2D>();
    label->SetText("Hi");
    label->SetFontSize(24);
    label->SetOutline(2, Colors::Black);
    label->SetPosition({100, 100});
    canvas.renderer.Draw(&root);
    // all faces share the atlas: one batch, the outline quads of both letters first
    const auto& calls = canvas.device.Recorded();
    ASSERT_EQ(calls.size(), 1u);
    const auto& v = calls[0].vertices;
    // Two letters, each with an outline and a fill quad of 4 vertices: 2 x 2 x 4 = 16. Vertices
    // 0-7 are the black outlines and 8-15 the white fills.
    ASSERT_EQ(v.size(), 16u);
    EXPECT_EQ(int(v[0].color.r), 0);
    EXPECT_EQ(int(v[8].color.r), 255);
    const float outlineWidth = v[1].position.x - v[0].position.x;
    const float plainWidth = v[9].position.x - v[8].position.x;
    // An outline of 2 adds 2 pixels on both the left and right, hence 4.
    EXPECT_NEAR(outlineWidth - plainWidth, 4.0f, 1.0f);
}

TEST(Text, LabelClipsToItsBox) {
    HeadlessCanvas canvas;
    Node root("Root");
    auto* label = root.AddNew<Label2D>();
    label->SetText("A long line that does not fit");
    label->SetSize({40, 20});
    label->SetClipText(true);
    canvas.renderer.Draw(&root);
    ASSERT_FALSE(canvas.device.Recorded().empty());
    EXPECT_TRUE(canvas.device.Recorded()[0].clipped);
    label->SetAutowrap(true);
    // Nothing is drawn after wrapping is turned on, so the count has to follow the setting without
    // a new frame.
    EXPECT_GT(label->GetLineCount(), 3);
}

TEST(Text, MissingFontFallsBackToTheDefaultWithOneError) {
    LogCatcher log;
    FontCache cache;
    FontPtr a = cache.Load("/nonexistent/font.ttf");
    FontPtr b = cache.Load("/nonexistent/font.ttf");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, cache.Default());
    // Two loads of the same path, yet one error: the second must not report the failure again.
    EXPECT_EQ(log.Count(LogLevel::Error, "/nonexistent/font.ttf"), 1);
    EXPECT_GT(a->MeasureString("ok", 12).x, 0.0f);
}

TEST(Text, MalformedUtf8IsReplacedNotFatal) {
    // 0xC3 opens a two-byte sequence, but "b" can't continue it, so only the 0xC3 is replaced and
    // "b" is still read. 0xFF is never valid in UTF-8. Four bytes thus give four code points.
    const std::string bad = std::string("a") + char(0xC3) + "b" + char(0xFF);
    std::size_t pos = 0;
    std::vector<char32_t> cps;
    while (pos < bad.size()) cps.push_back(Utf8::Next(bad, pos));
    EXPECT_EQ(cps, (std::vector<char32_t>{U'a', 0xFFFD, U'b', 0xFFFD}));
    FontPtr font = DefaultFont();
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->MeasureString(bad, 12).x, 0.0f);
}
