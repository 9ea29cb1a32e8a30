// Markup stripping as the measurer sees it, label measuring with the real font and scale, the
// JSON colouring of a sample, calendar dates and times of Unix seconds in universal time, and
// the translated date-time text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "Engine/UI/Label.h"
#include "Engine/UI/RichTextLabel.h"
#include "Util/JsonHighlighter.h"
#include "Util/TextUtil.h"
#include "Util/UtcCalendar.h"

using namespace Engine;

TEST(TextUtil, RemovesMarkupButKeepsTheContentOfUnsizedImages) {
    // An image tag with a size loses its path along with the tags, while a plain [img] loses only
    // the tags and its path stays as text. A bracket that never closes is not a tag and is kept.
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain"},
        {"[color=#ff0000]red[/color] text", "red text"},
        {"a[img=32]Resources/x.png[/img]b", "ab"},
        {"a[img width=32]Resources/x.png[/img]b[img=8]y.png[/img]c", "abc"},
        {"a[img]Resources/x.png[/img]b", "aResources/x.pngb"},
        {"[b][i]both[/i][/b]", "both"},
        {"unclosed [tag", "unclosed [tag"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(TextUtil::RemoveBBCode(in), out) << in;
}

TEST(TextUtil, MarkupIsNotMeasured) {
    RichTextLabel tagged("T", "[color=#ff0000]Gold[/color] found");
    RichTextLabel plain("P", "Gold found");
    const Vector2 a = TextUtil::MeasureRichTextLabelText(&tagged);
    const Vector2 b = TextUtil::MeasureRichTextLabelText(&plain);
    EXPECT_GT(b.x, 0.0f);
    // The sizes are compared exactly: the tags may not add even a fraction of a pixel.
    EXPECT_EQ(a, b);
    EXPECT_GT(TextUtil::MeasureRichTextLabelText(&plain, 40).x, TextUtil::MeasureRichTextLabelText(&plain, 20).x);
}

TEST(TextUtil, LabelMeasuresItsLinesAndScale) {
    Label one("A", "Two lines");
    Label two("B", "Two\nlines");
    const Vector2 single = TextUtil::MeasureLabelText(&one);
    const Vector2 doubled = TextUtil::MeasureLabelText(&two);
    // The bound is 1.5 and not 2, so that the test does not depend on how the font spaces its
    // lines.
    EXPECT_GT(doubled.y, single.y * 1.5f);
    one.SetScale({2, 2});
    const Vector2 scaled = TextUtil::MeasureLabelText(&one);
    EXPECT_FLOAT_EQ(scaled.x, single.x * 2);
    EXPECT_FLOAT_EQ(scaled.y, single.y * 2);
}

TEST(JsonHighlighter, ColoursStringsNumbersKeywordsAndSymbols) {
    const std::string json = "{\"gold\": -12.5e3, \"ok\": true,\n \"list\": [null, false, 7], \"multi\n line\": 1}";
    std::string coloured;
    for (const auto& span : JsonHighlighter::Highlight(json)) {
        const std::string text = json.substr(span.start, span.length);
        // Each span's colour is turned back into a letter by parsing the highlighter's own colour
        // constants, so a change of palette does not break the test. A colour outside the four
        // shows as "?" and fails the comparison.
        const char* name = span.color == *RichTextParser::ParseColor(JsonHighlighter::StringColor)    ? "S"
                           : span.color == *RichTextParser::ParseColor(JsonHighlighter::NumberColor)  ? "N"
                           : span.color == *RichTextParser::ParseColor(JsonHighlighter::KeywordColor) ? "K"
                           : span.color == *RichTextParser::ParseColor(JsonHighlighter::SymbolColor)  ? "Y"
                                                                                                     : "?";
        coloured += std::string(name) + "(" + text + ")";
    }
    // White space between tokens gets no span. Strings keep their quotes, keys are coloured like
    // string values, and a number keeps its sign and exponent in one span.
    EXPECT_EQ(coloured, "Y({)S(\"gold\")Y(:)N(-12.5e3)Y(,)S(\"ok\")Y(:)K(true)Y(,)S(\"list\")Y(:)Y([)K(null)Y(,)K(false)Y(,)"
                        "N(7)Y(])Y(,)S(\"multi\n line\")Y(:)N(1)Y(})");
}

TEST(JsonHighlighter, AnUnclosedStringRunsToTheEnd) {
    const auto spans = JsonHighlighter::Highlight("[\"open");
    ASSERT_EQ(spans.size(), 2u);
    // The bracket is character 0; the string starts at its opening quote, character 1, and takes
    // the remaining five.
    EXPECT_EQ(spans[1].start, 1u);
    EXPECT_EQ(spans[1].length, 5u);
}

TEST(UtcCalendar, DatesOfUnixSeconds) {
    struct Case {
        std::int64_t seconds;
        std::int64_t year;
        int month, day;
    } cases[] = {
        {0, 1970, 1, 1},
        {86399, 1970, 1, 1},
        {-1, 1969, 12, 31},
        {951782400, 2000, 2, 29},   // leap day of a year divisible by 400
        {1709251199, 2024, 2, 29},  // its last second
        {1709251200, 2024, 3, 1},
        {1767225599, 2025, 12, 31},
        {4107542400, 2100, 3, 1},   // 2100 has no Feb 29
    };
    // Seconds before 1970 must round down to the earlier day. Division that cuts toward zero would
    // put -1 on day 0, January 1, 1970, instead of December 31, 1969.
    for (const Case& c : cases) {
        const UtcCalendar::Date d = UtcCalendar::FromUnixSeconds(c.seconds);
        EXPECT_EQ(d.year, c.year) << c.seconds;
        EXPECT_EQ(d.month, c.month) << c.seconds;
        EXPECT_EQ(d.day, c.day) << c.seconds;
    }
}

TEST(UtcCalendar, TimeOfDayOfUnixSeconds) {
    struct Case {
        std::int64_t seconds;
        int hour, minute, second;
    } cases[] = {{0, 0, 0, 0}, {1704272707, 9, 5, 7}, {946684799, 23, 59, 59}, {-1, 23, 59, 59}, {-86400, 0, 0, 0}};
    for (const Case& c : cases) {
        // The time is the remainder within the day and is never negative: -1 leaves 86399 seconds,
        // 23:59:59, while -86400 is a whole day and leaves midnight.
        const UtcCalendar::Date d = UtcCalendar::FromUnixSeconds(c.seconds);
        EXPECT_EQ(d.hour, c.hour) << c.seconds;
        EXPECT_EQ(d.minute, c.minute) << c.seconds;
        EXPECT_EQ(d.second, c.second) << c.seconds;
    }
}

// The English template is "{month} {day}, {year} {hour}:{minute}:{second}".
TEST(TextUtil, DateTimeTextIsUniversalTimeWhateverTheTimeZone) {
    // Minutes and seconds are padded to two digits, the hour is not. Zero, negative times and a
    // value too large for a 64-bit count give an empty text instead of a date.
    const std::pair<double, const char*> cases[] = {
        {1704272707.0, "January 3, 2024 9:05:07"},
        {1709208000.0, "February 29, 2024 12:00:00"},
        {946684799.0, "December 31, 1999 23:59:59"},
        {946684799.75, "December 31, 1999 23:59:59"}, // whole seconds
        {0.0, ""},
        {-5.0, ""},
        {1e300, ""},
    };
    const char* saved = std::getenv("TZ");
    // The value is copied because the pointer from getenv may no longer be valid after setenv.
    // Later the pointer only tells whether the variable existed.
    const std::string savedZone = saved ? saved : "";
    for (const char* zone : {"UTC", "Asia/Kathmandu", "America/St_Johns"}) {
        // Two of the zones are not whole hours away from universal time, so a slip into local time
        // would change the minutes as well as the hour.
        setenv("TZ", zone, 1);
        tzset();
        for (const auto& [seconds, text] : cases) EXPECT_EQ(TextUtil::DateTimeText(seconds), text) << seconds << " in " << zone;
    }
    // A variable that was not set has to be removed again: an empty TZ is not the same as none,
    // which means the system's own zone.
    if (saved) setenv("TZ", savedZone.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}
