// The rich-text markup parsed into paragraphs and runs over a table of markup strings:
// colours, styles, pictures, links, alignment, lists, tables, effects with quoted or bare
// attributes, unknown and stray tags shown as text, and escaped outside text.
#include <gtest/gtest.h>

#include <functional>

#include "Engine/UI/RichTextParser.h"

using namespace Engine;

namespace {
// Uses at() so that a missing paragraph or run throws instead of reading out of bounds. The
// reference points into the document and is valid only as long as the document is.
const RichRun& RunAt(const RichDocument& d, std::size_t p, std::size_t r) { return d.paragraphs.at(p).runs.at(r); }
} // namespace

TEST(RichTextParser, MarkupTable) {
    // Each row gives the text left once the known tags are taken out, the paragraph count, and an
    // optional closer look at the runs. The check is null where text and count already tell
    // everything, as for tags that stay visible as text.
    struct Case {
        std::string markup;
        std::string plain;
        std::size_t paragraphs;
        std::function<void(const RichDocument&)> check;
    };
    const Case cases[] = {
        {"plain text", "plain text", 1, [](const RichDocument& d) {
             // A failed ASSERT leaves only this lambda, so the remaining rows of the table still
             // run.
             ASSERT_EQ(d.paragraphs[0].runs.size(), 1u);
             EXPECT_FALSE(RunAt(d, 0, 0).style.color.has_value());
         }},
        {"[color=#ff0000]red[/color] x", "red x", 1, [](const RichDocument& d) {
             ASSERT_EQ(d.paragraphs[0].runs.size(), 2u);
             // The colour is optional: the run inside the tag has one, while the text after the
             // closing tag has none at all rather than some default colour.
             EXPECT_EQ(RunAt(d, 0, 0).style.color, Color(1, 0, 0, 1));
             EXPECT_FALSE(RunAt(d, 0, 1).style.color.has_value());
         }},
        {"[color=00FF0080]a[/color]", "a", 1, [](const RichDocument& d) {
             // The leading # may be left out, and a fourth pair of hex digits is the alpha: 80 is
             // 128, so 128 / 255.
             EXPECT_TRUE(RunAt(d, 0, 0).style.color->IsEqualApprox(Color(0, 1, 0, 128 / 255.0f)));
         }},
        {"[color=gold]g[/color]", "g", 1, [](const RichDocument& d) {
             EXPECT_TRUE(RunAt(d, 0, 0).style.color->IsEqualApprox(Color(1, 0.843f, 0)));
         }},
        {"[color=zz]bad[/color]", "[color=zz]bad[/color]", 1, nullptr},
        {"[color=#12345]five[/color]", "[color=#12345]five[/color]", 1, nullptr},
        {"[b]B[i]BI[/i][/b]", "BBI", 1, [](const RichDocument& d) {
             // Nested tags add up: the first run is only bold, and the second keeps the bold and
             // gains the italic.
             EXPECT_TRUE(RunAt(d, 0, 0).style.bold);
             EXPECT_FALSE(RunAt(d, 0, 0).style.italic);
             EXPECT_TRUE(RunAt(d, 0, 1).style.bold && RunAt(d, 0, 1).style.italic);
         }},
        {"[b]x[/i]y", "x[/i]y", 1, [](const RichDocument& d) { EXPECT_TRUE(RunAt(d, 0, 0).style.bold); }},
        {"[b][u]x[/b]y", "xy", 1, [](const RichDocument& d) {
             EXPECT_TRUE(RunAt(d, 0, 0).style.underline);
             EXPECT_FALSE(RunAt(d, 0, 1).style.underline) << "closing b closes the u opened inside it";
             EXPECT_FALSE(RunAt(d, 0, 1).style.bold);
         }},
        {"[s]gone[/s]", "gone", 1, [](const RichDocument& d) { EXPECT_TRUE(RunAt(d, 0, 0).style.strike); }},
        {"[foo]x[/foo]", "[foo]x[/foo]", 1, nullptr},
        {"a [ b ] c", "a [ b ] c", 1, nullptr},
        {"[img]icons/gold.png[/img] 5", " 5", 1, [](const RichDocument& d) {
             // A picture is a run of its own kind whose text holds the path. The plain text leaves
             // that path out, which is why only " 5" remains.
             EXPECT_EQ(RunAt(d, 0, 0).kind, RichRun::Kind::Image);
             EXPECT_EQ(RunAt(d, 0, 0).text, "icons/gold.png");
             // Zero on an axis means that the markup gave no size for it; [img=24] likewise yields
             // (24, 0).
             EXPECT_EQ(RunAt(d, 0, 0).imageSize, Vector2(0, 0));
         }},
        {"[img=32x16]a.png[/img]", "", 1, [](const RichDocument& d) { EXPECT_EQ(RunAt(d, 0, 0).imageSize, Vector2(32, 16)); }},
        {"[img=24]a.png[/img]", "", 1, [](const RichDocument& d) { EXPECT_EQ(RunAt(d, 0, 0).imageSize, Vector2(24, 0)); }},
        {"[img width=20 height=10]a.png[/img]", "", 1, [](const RichDocument& d) {
             EXPECT_EQ(RunAt(d, 0, 0).imageSize, Vector2(20, 10));
         }},
        {"[img]never closed", "[img]never closed", 1, nullptr},
        {"[url=relic:3]Relic[/url] and [url]https://x.y[/url]", "Relic and https://x.y", 1, [](const RichDocument& d) {
             // The document keeps the link targets in order of appearance, and a run's style holds
             // an index into that list, or -1 outside a link. Without a value in the tag, the
             // enclosed text itself becomes the target.
             ASSERT_EQ(d.links.size(), 2u);
             EXPECT_EQ(d.links[0], "relic:3");
             EXPECT_EQ(d.links[1], "https://x.y");
             EXPECT_EQ(RunAt(d, 0, 0).style.link, 0);
             EXPECT_EQ(RunAt(d, 0, 1).style.link, -1);
             EXPECT_EQ(RunAt(d, 0, 2).style.link, 1);
         }},
        {"[center]mid[/center]after", "mid\nafter", 2, [](const RichDocument& d) {
             // The closing tag ends the paragraph without any newline in the markup, so "after"
             // starts a new one with the default alignment.
             EXPECT_EQ(d.paragraphs[0].align, HorizontalAlignment::Center);
             EXPECT_EQ(d.paragraphs[1].align, HorizontalAlignment::Left);
         }},
        {"before[right]r[/right]", "before\nr", 2, [](const RichDocument& d) {
             // An opening alignment tag in the middle of a line splits it as well: "before"
             // becomes paragraph 0 and "r" paragraph 1.
             EXPECT_EQ(d.paragraphs[1].align, HorizontalAlignment::Right);
         }},
        {"a\nb\n\nc", "a\nb\n\nc", 4, nullptr},
        {"[ul]one\ntwo[/ul]end", "one\ntwo\nend", 3, [](const RichDocument& d) {
             // Each line inside the list is a paragraph of depth 1, and the closing tag brings the
             // depth back to 0 for what follows.
             EXPECT_EQ(d.paragraphs[0].listDepth, 1);
             EXPECT_EQ(d.paragraphs[1].listDepth, 1);
             EXPECT_EQ(d.paragraphs[2].listDepth, 0);
         }},
        {"[table=2][cell]a[/cell][cell]b[/cell]\n[cell][b]c[/b][/cell][/table]", "a\tb\nc", 1, [](const RichDocument& d) {
             // A whole table is one paragraph with its cells in a flat list. In the plain text a
             // tab separates columns and a newline separates rows; the newline written between the
             // cells is dropped. Three cells in two columns give "a\tb\nc".
             const RichParagraph& t = d.paragraphs[0];
             EXPECT_EQ(t.tableColumns, 2);
             ASSERT_EQ(t.cells.size(), 3u);
             EXPECT_TRUE(t.cells[2].at(0).style.bold);
         }},
        {"[font_size=30]big[/font_size]", "big", 1, [](const RichDocument& d) { EXPECT_EQ(RunAt(d, 0, 0).style.fontSize, 30); }},
        {"[font_size=0]x[/font_size]", "[font_size=0]x[/font_size]", 1, nullptr},
        {"[lb]x[rb]", "[x]", 1, nullptr},
        {"[pulse freq=\"2.0\" color=#ff0000 ease=-2.0]P[/pulse][pulse freq=2.0 color=\"#ff0000\" ease=-2.0]Q[/pulse]", "PQ", 1,
         [](const RichDocument& d) {
             ASSERT_EQ(d.effects.size(), 2u);
             EXPECT_EQ(d.effects[0].params, d.effects[1].params) << "quoted and bare values parse alike";
             // Attributes are looked up by name and turned into a number or a colour on request;
             // the second argument is the fallback.
             EXPECT_FLOAT_EQ(d.effects[0].Param("freq", 0), 2.0f);
             EXPECT_EQ(d.effects[0].ColorParam("color", {}), Color(1, 0, 0, 1));
             // P is character 0, so the second effect begins at character 1.
             EXPECT_EQ(d.effects[1].firstChar, 1);
         }},
        {"ab[rainbow freq=1 sat=0.8 val=0.8]c[/rainbow][wave]w[/wave][shake rate=20 level=5]s[/shake]", "abcws", 1,
         [](const RichDocument& d) {
             ASSERT_EQ(d.effects.size(), 3u);
             EXPECT_EQ(d.effects[0].name, "rainbow");
             // Positions count shown characters, not markup: "ab" comes before the tag, so the
             // effect starts at 2.
             EXPECT_EQ(d.effects[0].firstChar, 2);
             // A run refers to its effects by index into the document's list; run 1 is "c", inside
             // the rainbow only.
             EXPECT_EQ(RunAt(d, 0, 1).style.effects, std::vector<int>{0});
         }},
        {"[fade start=0.5]x[/fade]", "[fade start=0.5]x[/fade]", 1, nullptr},
        {RichTextParser::Escape("[b]save[1].sav[/b]"), "[b]save[1].sav[/b]", 1, [](const RichDocument& d) {
             // Escaped text has to come back as a single run, so escaping must not split it at the
             // brackets.
             ASSERT_EQ(d.paragraphs[0].runs.size(), 1u);
             EXPECT_FALSE(RunAt(d, 0, 0).style.bold);
         }},
        {"[color=red]" + RichTextParser::Escape("[url=x]y") + "[/color]", "[url=x]y", 1, [](const RichDocument& d) {
             // The escaped tag makes no link, yet the text still takes the colour of the real tag
             // around it.
             EXPECT_TRUE(d.links.empty());
             EXPECT_EQ(RunAt(d, 0, 0).style.color, Color(1, 0, 0, 1));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        // No lookup is passed here, so only built-in effects are known, and the [fade] row keeps
        // its tags as text.
        const RichDocument doc = RichTextParser::Parse(c.markup);
        EXPECT_EQ(doc.PlainText(), c.plain);
        EXPECT_EQ(doc.paragraphs.size(), c.paragraphs);
        // Calling an empty std::function would throw, so rows without a check are skipped.
        if (c.check) c.check(doc);
    }
}

TEST(RichTextParser, CustomEffectsAreKnownOnlyWhenRegistered) {
    // The parser asks this predicate about effect names it does not know itself. With it, the same
    // kind of [fade] tag that the table shows as text becomes an effect.
    const auto lookup = [](std::string_view name) { return name == "fade"; };
    const RichDocument doc = RichTextParser::Parse("a[fade start=0.5 length=\"2\"]bc[/fade]", lookup);
    EXPECT_EQ(doc.PlainText(), "abc");
    ASSERT_EQ(doc.effects.size(), 1u);
    EXPECT_FLOAT_EQ(doc.effects[0].Param("start", 0), 0.5f);
    EXPECT_FLOAT_EQ(doc.effects[0].Param("length", 0), 2.0f);
    // An attribute missing from the markup gives the caller's fallback.
    EXPECT_FLOAT_EQ(doc.effects[0].Param("missing", 7), 7.0f);
    EXPECT_EQ(doc.effects[0].firstChar, 1);
}
