/*
 * Builds a relic choice button and keeps its name, rarity and icon in step with the stored relic.
 * SetStoredRelic passes the record on to the name and rarity setters, which keep their own copies
 * and update the label through a weak reference. The label gets its colour from a theme variation,
 * and those variations are filled from the same colour table that other screens read.
 */
#include "UI/Components/RelicSelectorButton.h"

#include "Engine/UI/Label.h"
#include "Engine/UI/Theme.h"

namespace {
constexpr const char* CommonLabel = "CommonRelicLabel";
constexpr const char* UncommonLabel = "UncommonRelicLabel";
constexpr const char* RareLabel = "RareRelicLabel";

// The three name looks, in the rarity colours, added to the game's theme once.
void EnsureRelicLabelVariations() {
    const Engine::ThemePtr& theme = Engine::Theme::Default();
    // The common look stands for all three, since they are added together. Without a theme nothing
    // is recorded, so the next call tries again.
    if (!theme || !theme->GetTypeVariationBase(CommonLabel).empty()) return;
    const auto& colors = RelicSelectorButton::RelicRarityColors();
    for (auto [name, rarity] : {std::pair{CommonLabel, RelicRarity::Common}, std::pair{UncommonLabel, RelicRarity::Uncommon},
                                std::pair{RareLabel, RelicRarity::Rare}}) {
        theme->SetTypeVariation(name, "Label");
        theme->SetColor("font_color", name, colors.at(rarity));
    }
}
} // namespace

const std::map<RelicRarity, Engine::Color>& RelicSelectorButton::RelicRarityColors() {
    using R = RelicRarity;
    // Readers use at(), which throws for a rarity with no entry, so a new rarity needs a row here.
    static const std::map<RelicRarity, Engine::Color> colors = {
        {R::Any, Engine::Color{1, 1, 1, 1}},        {R::Common, Engine::Color::FromRgb(0xd3d3d3)},
        {R::Uncommon, Engine::Color::FromRgb(0x009fff)}, {R::Rare, Engine::Color::FromRgb(0xdf8900)},
        {R::Starting, Engine::Color::FromRgb(0xd3d3d3)},
    };
    return colors;
}

std::string RelicSelectorButton::GetLabelThemeTypeVariationByRelicRarity(RelicRarity rarity) {
    // The looks must be in the theme before a name is handed out, or the label would find no
    // colour under it.
    EnsureRelicLabelVariations();
    switch (rarity) {
    case RelicRarity::Uncommon: return UncommonLabel;
    case RelicRarity::Rare: return RareLabel;
    // Any and Starting land here too, so a label for Any is light grey although the table gives
    // white.
    default: return CommonLabel;
    }
}

RelicSelectorButton::RelicSelectorButton(std::string name, bool phone) : Engine::Button(std::move(name)) {
    const float icon = phone ? IconSize * 1.25f : IconSize;
    const float label = phone ? 84.0f : 52.0f;
    // The height is icon, label and 24 spare: 96 + 52 + 24 = 172, or 120 + 84 + 24 = 228 on a
    // phone.
    SetCustomMinimumSize({phone ? 196.0f : 214.0f, icon + label + 24.0f});
    SetFocusMode(Engine::FocusMode::All);
    SetExpandIcon(false);
    SetIconAlignment(Engine::HorizontalAlignment::Center);
    SetIconMaxWidth(static_cast<int>(icon));
    auto* text = AddNew<Engine::Label>("NameLabel");
    text->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::BottomWide);
    // Offsets count from the button's bottom edge: the label runs from -60 to -8, which is 52
    // high, or from -92 on a phone.
    text->SetOffset(Engine::SideTop, -label - 8.0f);
    text->SetOffset(Engine::SideBottom, -8.0f);
    text->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    text->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    text->SetAutowrap(true);
    text->SetFontSize(phone ? 27 : 21);
    text->SetMouseFilter(Engine::MouseFilter::Ignore);
    text->SetAutoTranslate(false); // the name comes translated
    _NameLabel = Engine::WeakRef<Engine::Label>(text);
    SetRarity(RelicRarity::Common);
}

void RelicSelectorButton::SetStoredRelic(std::optional<RelicData> relic) {
    _StoredRelic = std::move(relic);
    // Reads the member, because the parameter has just been moved from.
    SetRelicName(_StoredRelic ? _StoredRelic->DisplayName() : std::string());
    SetRarity(_StoredRelic ? _StoredRelic->Rarity : RelicRarity::Common);
    SetIcon(_StoredRelic ? _StoredRelic->Icon() : nullptr);
}

void RelicSelectorButton::SetRelicName(const std::string& name) {
    _RelicName = name;
    if (Engine::Label* label = _NameLabel.Get()) label->SetText(name);
}

void RelicSelectorButton::SetRarity(RelicRarity rarity) {
    _Rarity = rarity;
    if (Engine::Label* label = _NameLabel.Get()) label->SetThemeTypeVariation(GetLabelThemeTypeVariationByRelicRarity(rarity));
}
