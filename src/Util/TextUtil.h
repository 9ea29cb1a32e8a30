// Measuring the pixels a label's or a rich-text label's text takes, with the label's own font,
// for sizing toasts, tooltips, bubbles and floating texts. Markup is not measured: it is
// stripped first by RemoveBBCodeRegex. Also the translated date texts of stored unlock times
// (read in universal time by UtcCalendar), and the one way a colour goes into text.
#pragma once

#include <regex>
#include <string>

#include "Engine/Core/Math.h"
#include "Util/UtcCalendar.h"

namespace Engine {
class Label;
class RichTextLabel;
}

class TextUtil {
public:
    // An image tag with an argument ("[img=32]", "[img width=32]") together with its content up
    // to the closing image tag, or else any single bracketed tag; shortest match in both cases.
    static const std::regex& RemoveBBCodeRegex();
    static std::string RemoveBBCode(const std::string& text);

    // The label's text in its font at `font_size` (-1: the label's own size), over its lines,
    // with no width limit and the label's alignment, times the label's scale.
    static Engine::Vector2 MeasureLabelText(const Engine::Label* label, int font_size = -1);
    // The same for a rich-text label with its normal font, without the markup (escaped
    // brackets count as the brackets they show).
    static Engine::Vector2 MeasureRichTextLabelText(const Engine::RichTextLabel* label, int font_size = -1);

    // A colour as lower-case hex digits without "#", each channel rounded to the nearest of
    // 0..255: RRGGBB, or RRGGBBAA with the alpha ("[color=d3d3d3]" in names and tooltips).
    static std::string ColorToHex(const Engine::Color& color, bool with_alpha = false);

    // The translated "MONTH_1" .. "MONTH_12"; "" outside 1..12.
    static std::string MonthName(int month);
    // "DATE_FORMAT" filled with {month}, {day} and {year}.
    static std::string DateText(const UtcCalendar::Date& date);
    // "DATE_TIME_FORMAT" filled from the whole seconds of a stored time: {month}, {day}, {year}
    // and {hour} as plain numbers, {minute} and {second} with two digits. "" for a time of 0 or
    // less or one the calendar cannot read.
    static std::string DateTimeText(double unix_seconds);
};
