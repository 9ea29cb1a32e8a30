/*
 * Measures label text, strips markup, and turns colours and dates into text. Both label measurers
 * pick font, size and text from their label and share Measure, which applies the scale. The date
 * texts get their month from MonthName and leave the order of the parts to the translated format.
 */
#include "Util/TextUtil.h"

#include "Engine/Canvas/Font.h"
#include "Engine/UI/Label.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/RichTextLabel.h"

#include <fmt/format.h>

namespace {
Engine::Vector2 Measure(const Engine::FontPtr& font, const std::string& text, int size, Engine::HorizontalAlignment align,
                        Engine::Vector2 scale) {
    // No font or no text measures as zero in both directions, not as one empty line.
    if (!font || text.empty()) return {};
    Engine::TextLayoutOptions options;
    options.align = align;
    const Engine::Vector2 size2 = font->MeasureText(text, size, options);
    return {size2.x * scale.x, size2.y * scale.y};
}
} // namespace

const std::regex& TextUtil::RemoveBBCodeRegex() {
    // The image alternative must stand first: "[img=32]a.png[/img]" then goes as a whole, while
    // the general one would remove just the two tags and leave "a.png". [\s\S] lets a match run
    // across line breaks.
    static const std::regex pattern(R"(\[img[= ][^\]]*?\][\s\S]*?\[/img\]|\[[\s\S]*?\])");
    return pattern;
}

std::string TextUtil::RemoveBBCode(const std::string& text) {
    // Text without a bracket cannot match, so it skips the regex. A "[" that is never closed stays
    // in the text.
    if (text.find('[') == std::string::npos) return text;
    return std::regex_replace(text, RemoveBBCodeRegex(), "");
}

Engine::Vector2 TextUtil::MeasureLabelText(const Engine::Label* label, int font_size) {
    if (!label) return {};
    const int size = font_size == -1 ? label->GetThemeFontSize("font_size") : font_size;
    return Measure(label->GetThemeFont("font"), label->GetDisplayedText(), size, label->GetHorizontalAlignment(),
                   label->GetScale());
}

Engine::Vector2 TextUtil::MeasureRichTextLabelText(const Engine::RichTextLabel* label, int font_size) {
    if (!label) return {};
    const int size = font_size == -1 ? label->GetThemeFontSize("normal_font_size") : font_size;
    // The text as the label parsed it: tags gone, and escaped brackets ("[lb]") measured as
    // the bracket they show, which a plain strip of the tags would drop.
    return Measure(label->GetThemeFont("normal_font"), label->GetParsedText(), size, Engine::HorizontalAlignment::Left,
                   label->GetScale());
}

std::string TextUtil::ColorToHex(const Engine::Color& color, bool with_alpha) {
    using C = Engine::Color;
    // The padding to two digits keeps each channel in its place: 10 becomes "0a", not "a".
    if (with_alpha) return fmt::format("{:02x}{:02x}{:02x}{:02x}", C::To8(color.r), C::To8(color.g), C::To8(color.b), C::To8(color.a));
    return fmt::format("{:02x}{:02x}{:02x}", C::To8(color.r), C::To8(color.g), C::To8(color.b));
}

std::string TextUtil::MonthName(int month) {
    static const char* const MonthKeys[12] = {TRKEY("MONTH_1"), TRKEY("MONTH_2"),  TRKEY("MONTH_3"),  TRKEY("MONTH_4"),
                                              TRKEY("MONTH_5"), TRKEY("MONTH_6"),  TRKEY("MONTH_7"),  TRKEY("MONTH_8"),
                                              TRKEY("MONTH_9"), TRKEY("MONTH_10"), TRKEY("MONTH_11"), TRKEY("MONTH_12")};
    // Month 1 is entry 0. The table holds keys and the translation is looked up on each call, so
    // the result is not tied to the language of the first one.
    return month >= 1 && month <= 12 ? Engine::Tr(MonthKeys[month - 1]) : std::string();
}

std::string TextUtil::DateText(const UtcCalendar::Date& date) {
    // The date is not checked here: a month outside 1..12 leaves its place empty and the rest is
    // still filled in.
    return Engine::TrFormat("DATE_FORMAT",
                            {{"month", MonthName(date.month)}, {"day", std::to_string(date.day)}, {"year", std::to_string(date.year)}});
}

std::string TextUtil::DateTimeText(double unix_seconds) {
    UtcCalendar::Date date;
    // Written as a negated comparison so that NaN is refused too. The date is read only after
    // FromStoredSeconds has succeeded.
    if (!(unix_seconds > 0.0) || !UtcCalendar::FromStoredSeconds(unix_seconds, date)) return {};
    return Engine::TrFormat("DATE_TIME_FORMAT", {{"month", MonthName(date.month)},
                                                 {"day", std::to_string(date.day)},
                                                 {"year", std::to_string(date.year)},
                                                 {"hour", std::to_string(date.hour)},
                                                 {"minute", fmt::format("{:02}", date.minute)},
                                                 {"second", fmt::format("{:02}", date.second)}});
}
