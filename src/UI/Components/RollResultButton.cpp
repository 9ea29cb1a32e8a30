/*
 * Builds and drives a card button that offers one carriage, with its name, picture, description,
 * stats and owned count coloured by rarity. A carriage handed to SetCarriage is only stored until
 * the card enters the tree; from then on Update fills the labels, works out from the player's
 * train whether the pick completes a merge, and derives the disabled state from that. The look
 * then follows in _ApplyDisabledLook, which recolours three shared style boxes in place. A press
 * on an enabled, filled card emits the carriage through Selected.
 */
#include "UI/Components/RollResultButton.h"

#include <cstdint>

#include <fmt/format.h>

#include "Engine/Canvas/Material.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/MarginContainer.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Engine/UI/TextureRect.h"
#include "GameObjects/Train/CarriageDetails.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Global/Sounds.h"
#include "Util/FastNumberFormat.h"
#include "Util/NumberFormat.h"

namespace {

// Built on the first call, so it does not depend on the initialisation order of other static
// objects.
const Log& Logger() {
    static const Log log("RollResultButton");
    return log;
}


constexpr Engine::Color Transparent{0.0f, 0.0f, 0.0f, 0.0f};
constexpr Engine::Color White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Engine::Color CaptionColor{0.82f, 0.82f, 0.86f, 1.0f};

// A caption and a value label in the detail grid; the value is returned (the caption is the
// sibling before it).
Engine::Label* AddRow(Engine::GridContainer& grid, const std::string& row, const char* caption_key) {
    // The caption must be added directly before its value: ShowRow finds it at the value's index
    // minus one.
    auto* caption = grid.AddNew<Engine::Label>(row + "Caption", caption_key);
    caption->SetFontSize(20);
    caption->SetFontColor(CaptionColor);
    caption->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* value = grid.AddNew<Engine::Label>(row + "Value", "");
    value->SetFontSize(20);
    value->SetHorizontalAlignment(Engine::HorizontalAlignment::Right);
    value->SetHSizeFlags(Engine::SizeExpandFill);
    value->SetMouseFilter(Engine::MouseFilter::Ignore);
    return value;
}

// Shows or hides a value together with its caption, so that the two-column grid keeps its pairs
// aligned. The text is written only when the row is shown; a hidden row keeps its earlier text. A
// null value is ignored.
void ShowRow(Engine::Label* value, bool shown, const std::string& text = {}) {
    if (!value) return;
    value->SetVisible(shown);
    if (shown) value->SetText(text);
    const Engine::Node* parent = value->GetParent();
    if (!parent) return;
    const int index = value->GetIndex();
    if (index > 0)
        if (auto* caption = dynamic_cast<Engine::Label*>(parent->GetChild(index - 1))) caption->SetVisible(shown);
}

using Table = std::map<CarriageQuality, Engine::Color>;
using Q = CarriageQuality;

} // namespace

// Background colours per quality, built once and returned by reference. The constructor reads the
// Common entry with at(), which throws if that entry is missing; the other lookup here uses find()
// and has a fallback.
const Table& RollResultButton::RarityColors() {
    static const Table colors = {
        {Q::Invalid, Transparent},      {Q::Common, Engine::Color::FromRgb(0x808080)},   {Q::Uncommon, Engine::Color::FromRgb(0x677568)},
        {Q::Rare, Engine::Color::FromRgb(0x576175)},       {Q::VeryRare, Engine::Color::FromRgb(0x695775)}, {Q::SuperRare, Engine::Color::FromRgb(0x877761)},
    };
    return colors;
}

const Table& RollResultButton::RarityBorderColors() {
    static const Table colors = {
        {Q::Invalid, Transparent},      {Q::Common, Engine::Color::FromRgb(0xe1e1e1)},   {Q::Uncommon, Engine::Color::FromRgb(0xdcffc9)},
        {Q::Rare, Engine::Color::FromRgb(0xbfd6ff)},       {Q::VeryRare, Engine::Color::FromRgb(0xdbb3ff)}, {Q::SuperRare, Engine::Color::FromRgb(0xffd996)},
    };
    return colors;
}

// Header text colours. They match the border colours except for Common, which is pure white here.
const Table& RollResultButton::RarityNameColors() {
    static const Table colors = {
        {Q::Invalid, Transparent},      {Q::Common, Engine::Color::FromRgb(0xffffff)},   {Q::Uncommon, Engine::Color::FromRgb(0xdcffc9)},
        {Q::Rare, Engine::Color::FromRgb(0xbfd6ff)},       {Q::VeryRare, Engine::Color::FromRgb(0xdbb3ff)}, {Q::SuperRare, Engine::Color::FromRgb(0xffd996)},
    };
    return colors;
}

// Despite the name, this returns how many matching carriages the train already has towards the
// next merge, not how many are still needed. Matching means the same key and the same star level.
// If c_NumberToStarUp were 3, five matches would give 5 % 3 = 2. Without a player train the result
// is 0.
int RollResultButton::GetNumberUntilUpgrade(const CarriageDetails& details, std::int64_t star_level) {
    const Train* train = Global::Player();
    if (!train) return 0;
    // A positive star_level overrides the level of the carriage; zero or a negative value falls
    // back to it.
    const std::int64_t level = star_level > 0 ? star_level : details.StarLevel;
    int count = 0;
    // Counting starts at index 1, so the first carriage of the train never contributes.
    for (std::size_t i = 1; i < train->Carriages.size(); ++i)
        if (train->Carriages[i]->Key == details.Key && train->Carriages[i]->StarLevel == level) ++count;
    const int result = count % Train::c_NumberToStarUp;
    // The level is checked first so that the message is not formatted when tracing is off.
    if (Log::IsEnabled(Log::Level::Trace))
        Logger().Trace(fmt::format("# to upgrade {}: {} % {} = {}", details.Key, count, Train::c_NumberToStarUp, result));
    return result;
}

// The remainder is always below c_NumberToStarUp, so this holds exactly when one more carriage
// fills the group: with a group size of 3, a remainder of 2 passes and 1 does not.
bool RollResultButton::CompletesMerge(const CarriageDetails& details) {
    return GetNumberUntilUpgrade(details) + 1 >= Train::c_NumberToStarUp;
}

// Returns the text for the bottom of the card and reports through is_upgrade whether the pick
// completes a merge; is_upgrade is written on every path. The merge test is the same as in
// CompletesMerge, repeated here because the count is also needed for the text.
std::string RollResultButton::OwnedText(const CarriageDetails& details, bool& is_upgrade) {
    const int owned = GetNumberUntilUpgrade(details);
    is_upgrade = owned + 1 >= Train::c_NumberToStarUp;
    if (is_upgrade)
        return fmt::format("[font_size=38][rainbow freq=2.0 sat=0.8 val=0.8]{}[/rainbow][/font_size]", Engine::Tr("UI_UPGRADE"));
    const Train* train = Global::Player();
    const LargeNumber total = train ? train->CountTotalNumberOfIndividualCarriageType(details) : LargeNumber();
    // Below one full group the short form is enough. Beyond it, a second pair in brackets sets the
    // total for this carriage type against the requirement for its highest star level times the
    // group size.
    if (total.is_less_than(LargeNumber::from_int(Train::c_NumberToStarUp)))
        return fmt::format("{} / {}", owned, Train::c_NumberToStarUp);
    const std::int64_t highest = train->GetHighestStarLevelByKey(details.Key);
    const LargeNumber next = Train::GetNumberOfCarriagesRequiredToReachLevel(highest).multiply_int(Train::c_NumberToStarUp);
    return fmt::format("{} / {}  [color=#ede8a6]({} / {})[/color]", owned, Train::c_NumberToStarUp,
                       FastNumberFormat::format_large_number(total, 2), FastNumberFormat::format_large_number(next, 2));
}

// Moves the colour a fifth of the way to white and halves its alpha. White is given the base alpha
// so that the blend leaves alpha alone: a channel of 0.5 becomes 0.6, and alpha 1.0 ends at 0.5.
Engine::Color RollResultButton::FocusColor(const Engine::Color& base) {
    Engine::Color color = base.Lerp(Engine::Color(1.0f, 1.0f, 1.0f, base.a), 0.2f);
    color.a = base.a * 0.5f;
    return color;
}

Engine::Color RollResultButton::PressedColor(const Engine::Color& base) {
    // Each channel drops by 0.25 and stops at 0: 0.5 becomes 0.25, while 0.2 becomes 0. Alpha is
    // kept.
    const auto down = [](float channel) { return channel > 0.25f ? channel - 0.25f : 0.0f; };
    return Engine::Color(down(base.r), down(base.g), down(base.b), base.a);
}

// Star levels up to 1 show the plain name; level 3 appends " (3)".
std::string RollResultButton::HeaderText(const CarriageDetails& details) {
    if (details.StarLevel <= 1) return details.DisplayName();
    return fmt::format("{} ({})", details.DisplayName(), details.StarLevel);
}

// ---- the card ----

RollResultButton::RollResultButton(std::string name) : Engine::Button(std::move(name)) {
    SetCustomMinimumSize(CardSize);
    SetFocusMode(Engine::FocusMode::All);
    SetDefaultCursorShape(Engine::CursorShape::PointingHand);
    // Centres the pivot so that the scaling in OnFocusChanged grows the card evenly on all sides.
    SetPivotOffset(CardSize * 0.5f);
    auto* margin = AddNew<Engine::MarginContainer>("Margin");
    margin->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    // This and the child controls below ignore the mouse, so hovering and clicking reach the
    // button itself.
    margin->SetMouseFilter(Engine::MouseFilter::Ignore);
    for (const char* side : {"margin_left", "margin_right", "margin_top", "margin_bottom"}) margin->AddThemeConstantOverride(side, 14);
    auto* column = margin->AddNew<Engine::VBoxContainer>("Column");
    column->SetMouseFilter(Engine::MouseFilter::Ignore);
    column->AddThemeConstantOverride("separation", 8);
    Header = column->AddNew<Engine::Label>("Header", "");
    Header->SetFontSize(26);
    Header->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    Header->SetAutowrap(true);
    Header->SetMouseFilter(Engine::MouseFilter::Ignore);
    Top = column->AddNew<Engine::TextureRect>("Top");
    Top->SetCustomMinimumSize({0.0f, 120.0f});
    Top->SetIgnoreTextureSize(true);
    Top->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    Top->SetMouseFilter(Engine::MouseFilter::Ignore);
    DescriptionLabel = column->AddNew<Engine::RichTextLabel>("Description");
    DescriptionLabel->SetAutowrap(true);
    DescriptionLabel->SetFitContent(true);
    DescriptionLabel->AddThemeFontSizeOverride("normal_font_size", 19);
    DescriptionLabel->SetMouseFilter(Engine::MouseFilter::Ignore);
    Details = column->AddNew<Engine::GridContainer>("Details");
    Details->SetColumns(2);
    Details->AddThemeConstantOverride("v_separation", 2);
    Details->SetMouseFilter(Engine::MouseFilter::Ignore);
    DamageValue = AddRow(*Details, "Damage", "UI_CARD_DAMAGE");
    RangeValue = AddRow(*Details, "Range", "UI_CARD_RANGE");
    AttackSpeedValue = AddRow(*Details, "AttackSpeed", "UI_CARD_ATTACK_SPEED");
    CritValue = AddRow(*Details, "Crit", "UI_CARD_CRIT_CHANCE");
    GoldCapValue = AddRow(*Details, "GoldCap", "UI_CARD_GOLD_CAP");
    GoldPercentValue = AddRow(*Details, "GoldPercent", "UI_CARD_GOLD_PERCENT");
    // The expanding spacer takes the spare height and pushes the pity marker and owned text to the
    // bottom edge.
    auto* spacer = column->AddNew<Engine::Control>("Spacer");
    spacer->SetVSizeFlags(Engine::SizeExpandFill);
    spacer->SetMouseFilter(Engine::MouseFilter::Ignore);
    PityMarker = column->AddNew<Engine::Label>("Pity", "UI_CARD_PITY");
    PityMarker->SetFontSize(20);
    PityMarker->SetFontColor(Engine::Color::FromRgb(0xffd996));
    PityMarker->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    PityMarker->SetMouseFilter(Engine::MouseFilter::Ignore);
    PityMarker->Hide();
    Owned = column->AddNew<Engine::RichTextLabel>("Owned");
    Owned->SetFitContent(true);
    Owned->AddThemeFontSizeOverride("normal_font_size", 26);
    Owned->SetMouseFilter(Engine::MouseFilter::Ignore);
    _SetBackground(RarityColors().at(CarriageQuality::Common));
}

bool RollResultButton::IsRowShown(const Engine::Label* value) { return value && value->IsVisible(); }

// Without a player train this is false, so Update does not disable the card for lack of room.
bool RollResultButton::IsTrainFull() const {
    const Train* train = Global::Player();
    return train && train->IsFull();
}

// Before the card has entered the tree the carriage is only stored; OnEnterTree then runs the
// first Update.
void RollResultButton::SetCarriage(const CarriageDetails& details) {
    _Carriage = details;
    if (_Ready) Update();
}

void RollResultButton::OnEnterTree() {
    _Ready = true;
    Update();
}

void RollResultButton::Update() {
    if (!_Ready) return;
    if (!_Carriage) {
        Clear();
        return;
    }
    const CarriageDetails& record = *_Carriage;
    Header->SetText(HeaderText(record));
    const auto name = RarityNameColors().find(record.Quality);
    Header->SetFontColor(name != RarityNameColors().end() ? name->second : White);
    Top->SetTexture(record.CarriageTopTexture());
    DescriptionLabel->SetText(record.Description());

    // The combat rows belong to defensive carriages, and all but the range also need a positive
    // value. The two gold rows appear only for a non-defensive carriage with the key "investment".
    const bool defensive = record.Type == CarriageType::Defensive;
    ShowRow(DamageValue, defensive && record.Damage > 0.0, FastNumberFormat::format_float_with_separators(record.Damage, 0));
    const auto whole = [](double v) { return static_cast<long long>(v); };
    ShowRow(RangeValue, defensive,
            record.MinRange > 0.0 ? fmt::format("{} - {}", whole(record.MinRange), whole(record.MaxRange)) : fmt::format("{}", whole(record.MaxRange)));
    ShowRow(AttackSpeedValue, defensive && record.AttackSpeed > 0.0, NumberFormat::FormatFloat(record.AttackSpeed, 2));
    ShowRow(CritValue, defensive && record.CriticalStrikeChance > 0.0, NumberFormat::FormatPercent(record.CriticalStrikeChance));
    const bool investment = !defensive && record.Key == "investment";
    ShowRow(GoldCapValue, investment, FastNumberFormat::format_large_number(record.MoneyGenerationCap));
    ShowRow(GoldPercentValue, investment, FastNumberFormat::format_percent(record.GoldPercentGenerated, 2, false));

    // Must run before the next line, because OwnedText sets _IsUpgrade. On a full train only a
    // card that completes a merge stays enabled. This also overwrites whatever SetCardDisabled set
    // earlier.
    Owned->SetText(OwnedText(record, _IsUpgrade));
    Engine::BaseButton::SetDisabled(IsTrainFull() && !_IsUpgrade);
    PityMarker->SetVisible(record.PityFlag);
    _ApplyDisabledLook();
    // Applies the look again once deferred calls run, to match the disabled state at that time.
    // The weak reference makes the call do nothing if the card is gone by then.
    Engine::CallDeferred([self = Engine::WeakRef<RollResultButton>(this)] {
        if (RollResultButton* card = self.Get()) card->_ApplyDisabledLook();
    });
}

// Drops the carriage, after which OnPressed ignores presses, and resets _Picked, which nothing
// else here sets back to false.
void RollResultButton::Clear() {
    _Carriage.reset();
    _Picked = false;
    if (Header) Header->SetText("");
    if (Top) Top->SetTexture(nullptr);
    if (DescriptionLabel) DescriptionLabel->SetText("");
}

// Changes the state and the look together. It lasts until the next Update of a filled card, which
// computes the state afresh.
void RollResultButton::SetCardDisabled(bool disabled) {
    Engine::BaseButton::SetDisabled(disabled);
    _ApplyDisabledLook();
}

// Derives tint, focus mode, cursor, picture material and background from IsDisabled alone, so it
// can be repeated freely. A disabled card cannot take focus and gives up any it holds.
void RollResultButton::_ApplyDisabledLook() {
    const bool disabled = IsDisabled();
    SetModulate(disabled ? c_ModulationDisabled : White);
    SetFocusMode(disabled ? Engine::FocusMode::None : Engine::FocusMode::All);
    if (disabled && HasFocus()) ReleaseFocus();
    SetDefaultCursorShape(disabled ? Engine::CursorShape::Arrow : Engine::CursorShape::PointingHand);
    if (Top) Top->SetMaterial(disabled ? Engine::Material::Create(Engine::Material::GreyscalePath) : nullptr);
    // The disabled colour is also the background of an enabled card that has no carriage or whose
    // quality is not in the table.
    Engine::Color base = c_ModulationDisabled;
    if (!disabled && _Carriage) {
        const auto color = RarityColors().find(_Carriage->Quality);
        if (color != RarityColors().end()) base = color->second;
    }
    _SetBackground(base);
}

void RollResultButton::_MakeStyles() {
    // The styles are created once, on first need, so the constructor, the getters and
    // _SetBackground can all rely on them.
    if (_Normal) return;
    const auto make = [] {
        auto style = std::make_shared<Engine::StyleBoxFlat>(Transparent);
        style->SetCornerRadiusAll(10.0f);
        style->SetContentMarginAll(0.0f);
        return style;
    };
    _Normal = make();
    _Focus = make();
    _Pressed = make();
    // Normal, hover and disabled share one style object, so a single colour change in
    // _SetBackground reaches all three. Hovering stands out through the focus that
    // OnMouseHoverChanged grabs.
    AddThemeStyleboxOverride("normal", _Normal);
    AddThemeStyleboxOverride("hover", _Normal);
    AddThemeStyleboxOverride("disabled", _Normal);
    AddThemeStyleboxOverride("focus", _Focus);
    AddThemeStyleboxOverride("pressed", _Pressed);
    AddThemeStyleboxOverride("hover_pressed", _Pressed);
}

const std::shared_ptr<Engine::StyleBoxFlat>& RollResultButton::NormalStyle() {
    _MakeStyles();
    return _Normal;
}
const std::shared_ptr<Engine::StyleBoxFlat>& RollResultButton::FocusStyle() {
    _MakeStyles();
    return _Focus;
}
const std::shared_ptr<Engine::StyleBoxFlat>& RollResultButton::PressedStyle() {
    _MakeStyles();
    return _Pressed;
}

// Changes the existing style objects instead of replacing them, so the theme overrides stay valid;
// the redraw is requested explicitly afterwards.
void RollResultButton::_SetBackground(const Engine::Color& base) {
    _MakeStyles();
    _Normal->SetBgColor(base);
    _Focus->SetBgColor(FocusColor(base));
    _Pressed->SetBgColor(PressedColor(base));
    QueueRedraw();
}

void RollResultButton::OnFocusChanged() {
    Engine::Button::OnFocusChanged();
    const bool focused = HasFocus();
    // Acts only on a real change of focus, so a repeated notification does not replay the sound.
    if (focused == _HadFocus) return;
    _HadFocus = focused;
    if (focused) {
        SetScale({1.02f, 1.02f});
        // A card that was picked and still holds its carriage regains focus silently.
        if (!SuppressSounds && !(_Picked && _Carriage)) Sounds::PlayUISoundEffect(std::string(Sounds::MenuChangeOption));
    } else {
        SetScale({1.0f, 1.0f});
    }
}

// Pointing at an enabled card gives it focus, so mouse and keyboard selection share one highlight
// and one sound.
void RollResultButton::OnMouseHoverChanged() {
    Engine::Button::OnMouseHoverChanged();
    if (IsHovered() && !IsDisabled() && !HasFocus()) GrabFocus();
}

void RollResultButton::OnPressed() {
    if (IsDisabled() || !_Carriage) return;
    // The purchase sound is left out when the pick completes a merge.
    if (!_IsUpgrade && !SuppressSounds) Sounds::PlayUISoundEffect(std::string(Sounds::BuyCarriage));
    // Set before the signal, because a listener that clears the card resets it; setting it
    // afterwards would mark an empty card as picked.
    _Picked = true;
    // A listener may clear the card: emit a copy.
    const CarriageDetails record = *_Carriage;
    Selected.Emit(record);
}
