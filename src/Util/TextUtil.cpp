#include "Util/TextUtil.h"

#include "Engine/Canvas/Font.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RichTextLabel.h"

namespace {
Engine::Vector2 Measure(const Engine::FontPtr& font, const std::string& text, int size, Engine::HorizontalAlignment align,
                        Engine::Vector2 scale) {
    if (!font || text.empty()) return {};
    Engine::TextLayoutOptions options;
    options.align = align;
    const Engine::Vector2 size2 = font->MeasureText(text, size, options);
    return {size2.x * scale.x, size2.y * scale.y};
}
} // namespace

const std::regex& TextUtil::RemoveBBCodeRegex() {
    static const std::regex pattern(R"(\[img[= ][^\]]*?\][\s\S]*?\[/img\]|\[[\s\S]*?\])");
    return pattern;
}

std::string TextUtil::RemoveBBCode(const std::string& text) {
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
