// The carriage panel; see CarriageInfo.h.
#include "UI/Game/CarriageInfo.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>

#include "Engine/Core/Deferred.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/OptionButton.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/TextureRect.h"
#include "Game.h"
#include "GameObjects/Train/Carriages/Investment.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/EconomicCarriage.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Boons/Implementations/CarriageRefundBoon.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/Platform/PlatformAPI.h"
#include "UI/Components/HotkeyGlyph.h"
#include "UI/Components/TouchHitArea.h"
#include "UI/Dialog/YesNoPrompt.h"
#include "Util/FastNumberFormat.h"
#include "Util/NumberFormat.h"

namespace {
const Log& Logger() {
    static const Log log("CarriageInfo");
    return log;
}

// Prefix of the paths that BindLayout looks up. It has to match the name BuildCarriageInfo gives
// the outer box, and the same goes for the child names below it.
const std::string Column = "Column/";

// The list's items, in the order the player reads them.
constexpr std::array<TargetingType, CarriageInfo::TargetingItemCount> ItemTargeting{
    TargetingType::Smart,         TargetingType::ClosestToObjective, TargetingType::Nearest,   TargetingType::Farthest,
    TargetingType::HighestHealth, TargetingType::LowestHealth,       TargetingType::Strongest, TargetingType::LargestClump};
// Runs parallel to ItemTargeting: the index is the list item's position and id as well as the key
// to its TargetingType. Item 3, for example, shows TARGETING_FARTHEST and stands for Farthest. A
// change to the order has to be made in both arrays.
constexpr std::array<const char*, CarriageInfo::TargetingItemCount> ItemTexts{
    TRKEY("TARGETING_SMART"),          TRKEY("TARGETING_CLOSEST_TO_OBJECTIVE"), TRKEY("TARGETING_NEAREST"),
    TRKEY("TARGETING_FARTHEST"),       TRKEY("TARGETING_HIGHEST_HEALTH"),       TRKEY("TARGETING_LOWEST_HEALTH"),
    TRKEY("TARGETING_STRONGEST"),      TRKEY("TARGETING_LARGEST_CLUMP")};

// The name is a prefix for two nodes: "Kills" yields "KillsCaption" and "KillsValue", which
// BindLayout finds again by the same rule. The caption is a translation key.
struct RowLayout {
    const char* name;
    const char* caption;
};
// The order here is the order on screen. A new row also needs a bind call in BindLayout, or its
// labels are created but never filled.
constexpr RowLayout DefensiveRows[] = {{"Kills", TRKEY("UI_KILLS_LABEL")},
                                     {"Damage", TRKEY("UI_DAMAGE_LABEL")},
                                     {"Range", TRKEY("UI_RANGE_LABEL")},
                                     {"AttackSpeed", TRKEY("UI_ATKSPD_LABEL")},
                                     {"Crit", TRKEY("UI_CRIT_LABEL")},
                                     {"AreaOfEffect", TRKEY("UI_AOE_LABEL")},
                                     {"DamageTaken", TRKEY("UI_DAMAGE_TAKEN_LABEL")}};
constexpr RowLayout EconomicRows[] = {{"MoneyGenerated", TRKEY("UI_MONEY_GENERATED_LABEL")},
                                    {"MoneyPerMinute", TRKEY("UI_GOLD_PER_MINUTE_LABEL")},
                                    {"InvestmentCap", TRKEY("UI_INVESTMENT_CAP_LABEL")},
                                    {"InvestmentPercent", TRKEY("UI_INVESTMENT_PERCENT_LABEL")}};

bool Listed(std::string_view key, const auto& list) { return std::find(list.begin(), list.end(), key) != list.end(); }

// The grid has two columns, so adding caption and value in turn puts each pair on a line of its
// own.
void AddGrid(Engine::Node& parent, const char* name, const auto& rows, int font) {
    auto* grid = parent.AddNew<Engine::GridContainer>(name);
    grid->SetColumns(2);
    grid->AddThemeConstantOverride("h_separation", 16);
    grid->AddThemeConstantOverride("v_separation", 6);
    for (const RowLayout& row : rows) {
        auto* caption = grid->AddNew<Engine::Label>(std::string(row.name) + "Caption", row.caption);
        caption->SetFontSize(font);
        caption->AddThemeColorOverride("font_color", Engine::Color::FromRgb(0xc9c58f));
        auto* value = grid->AddNew<Engine::Label>(std::string(row.name) + "Value");
        value->SetFontSize(font);
        // The value is a finished number text, not a translation key.
        value->SetAutoTranslate(false);
        value->SetHSizeFlags(Engine::SizeExpandFill);
        value->SetHorizontalAlignment(Engine::HorizontalAlignment::Right);
    }
}

// A key glyph kept at its own height in its row.
std::unique_ptr<HotkeyGlyph> MakeGlyph(const char* name, const char* action) {
    auto glyph = std::make_unique<HotkeyGlyph>(name, action, 32.0f);
    glyph->SetVSizeFlags(Engine::SizeShrinkCenter);
    return glyph;
}

// Picture and name, the description, the two grids, the targeting row and the destroy row.
std::unique_ptr<Engine::Node> BuildCarriageInfo() {
    const bool phone = PlatformAPI::IsUsingPhone();
    const int font = phone ? 26 : 20;
    auto panel = std::make_unique<CarriageInfo>();
    auto* column = panel->AddNew<Engine::VBoxContainer>("Column");
    column->AddThemeConstantOverride("separation", 10);
    auto* header = column->AddNew<Engine::HBoxContainer>("Header");
    header->AddThemeConstantOverride("separation", 12);
    auto* image = header->AddNew<Engine::TextureRect>("TopImage");
    image->SetCustomMinimumSize({72, 72});
    image->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    auto* name = header->AddNew<Engine::Label>("Name");
    name->SetFontSize(phone ? 32 : 28);
    // Update writes a composed text here, the display name with the star level, so it must not be
    // looked up as a key.
    name->SetAutoTranslate(false);
    name->SetHSizeFlags(Engine::SizeExpandFill);
    name->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    name->SetOutline(4, {0, 0, 0, 1});
    auto* description = column->AddNew<Engine::RichTextLabel>("Description");
    description->SetAutowrap(true);
    description->SetFitContent(true);
    description->SetHSizeFlags(Engine::SizeExpandFill);
    description->AddThemeFontSizeOverride("normal_font_size", phone ? 24 : 18);
    description->SetMouseFilter(Engine::MouseFilter::Ignore);
    AddGrid(*column, "DefensiveGrid", DefensiveRows, font);
    AddGrid(*column, "EconomicGrid", EconomicRows, font);
    // The figures stay under the description; the two rows of actions sit at the bottom.
    column->AddNew<Engine::Control>("Spacer")->SetVSizeFlags(Engine::SizeExpandFill);
    auto* targeting = column->AddNew<Engine::HBoxContainer>("TargetingRow");
    targeting->AddThemeConstantOverride("separation", 10);
    targeting->AddChild(MakeGlyph("TargetingHotkey", "change_targeting"));
    auto* options = targeting->AddNew<Engine::OptionButton>("TargetingOptions");
    options->SetHSizeFlags(Engine::SizeExpandFill);
    options->SetCustomMinimumSize({0, phone ? 56.0f : 44.0f});
    options->AddThemeFontSizeOverride("font_size", font);
    options->SetFocusMode(Engine::FocusMode::All);
    // The loop index doubles as the item id, which keeps the list in step with ItemTargeting.
    for (int i = 0; i < CarriageInfo::TargetingItemCount; ++i) options->AddItem(ItemTexts[static_cast<std::size_t>(i)], i);
    auto* destroy = column->AddNew<Engine::HBoxContainer>("DestroyRow");
    destroy->AddThemeConstantOverride("separation", 10);
    destroy->AddChild(MakeGlyph("DestroyHotkey", "destroy_carriage"));
    auto* button = destroy->AddNew<Engine::Button>("DestroyButton", "UI_DESTROY");
    button->SetHSizeFlags(Engine::SizeExpandFill);
    button->SetCustomMinimumSize({0, phone ? 56.0f : 44.0f});
    button->AddThemeFontSizeOverride("font_size", font);
    button->AddThemeColorOverride("font_color", Engine::Color::FromRgb(0xff8a80));
    button->SetFocusMode(Engine::FocusMode::All);
    // BindLayout looks for a child named HitArea under this button. Update shows it in touch mode
    // only, and presses on it arrive in _OnHitAreaInput.
    TouchHitArea::AddTo(*button, phone ? 24.0f : 12.0f);
    return panel;
}
CLATTERMOOR_REGISTER_LAYOUT(CarriageInfo::LayoutPath, BuildCarriageInfo);

// Releases and other kinds of event give false, so letting go of the hit area does not ask the
// question a second time.
bool IsPress(const Engine::InputEvent& event) {
    if (const auto* mouse = dynamic_cast<const Engine::InputEventMouseButton*>(&event)) return mouse->Pressed;
    if (const auto* touch = dynamic_cast<const Engine::InputEventScreenTouch*>(&event)) return touch->Pressed;
    return false;
}

// One decimal below 100 %, none from there; zero decimals dropped.
std::string PercentOfMagnitude(double magnitude) {
    // The magnitude is a fraction, so 1.0 is the 100 % limit: 0.125 is formatted with one decimal,
    // 1.5 with none. Callers pass the absolute value and write the sign themselves.
    return NumberFormat::FormatPercent(magnitude, magnitude < 1.0 ? 1 : 0, false);
}
} // namespace

void CarriageInfo::Row::SetVisible(bool visible) const {
    if (Caption) Caption->SetVisible(visible);
    if (Value) Value->SetVisible(visible);
}

// The value label alone decides, and a row that was not bound counts as hidden.
bool CarriageInfo::Row::IsVisible() const { return Value && Value->IsVisible(); }

CarriageInfo::CarriageInfo() : Engine::PanelContainer("CarriageInfo") {
    SetZIndex(Global::Z_UIControl);
    SetProcessInput(true);
    // The match shows the panel while the world is paused.
    SetProcessMode(Engine::ProcessMode::Always);
}

// Gives the caller ownership of the panel, or null after logging when the layout cannot be loaded
// or instantiated. The nodes are bound before returning, so the panel can be filled before it
// enters the tree.
std::unique_ptr<CarriageInfo> CarriageInfo::Create() {
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<CarriageInfo> panel = layout ? layout->InstantiateAs<CarriageInfo>() : nullptr;
    if (!panel) Logger().Error("Create: the panel's layout '{}' failed", LayoutPath);
    else panel->BindLayout();
    return panel;
}

// A carriage already queued for freeing (taken off the train this frame) counts as gone.
TrainCarriage* CarriageInfo::GetCarriage() const { return _Carriage.IsUsable() ? _Carriage.Get() : nullptr; }

// Only stores a weak reference: the carriage is not kept alive, and the panel goes on showing the
// old content until Update runs.
void CarriageInfo::SetCarriage(TrainCarriage* carriage) { _Carriage = Engine::WeakRef<TrainCarriage>(carriage); }

void CarriageInfo::EnterTree() { BindLayout(); }

void CarriageInfo::BindLayout() {
    // Several methods call this because any of them may come first. The flag keeps the signals
    // below from being connected twice, which would run each handler twice per click. It is set
    // before the lookups, so a node that was not found is not searched for again and its pointer
    // stays null; that is why the rest of the class tests each pointer before use.
    if (_Bound) return;
    _Bound = true;
    NameLabel = GetNode<Engine::Label>(Column + "Header/Name", true);
    TopImage = GetNode<Engine::TextureRect>(Column + "Header/TopImage", true);
    DescriptionText = GetNode<Engine::RichTextLabel>(Column + "Description", true);
    DefensiveGrid = GetNode<Engine::GridContainer>(Column + "DefensiveGrid", true);
    EconomicGrid = GetNode<Engine::GridContainer>(Column + "EconomicGrid", true);
    TargetingRow = GetNode<Engine::Control>(Column + "TargetingRow", true);
    TargetingHotkey = GetNode<HotkeyGlyph>(Column + "TargetingRow/TargetingHotkey", true);
    TargetingOptions = GetNode<Engine::OptionButton>(Column + "TargetingRow/TargetingOptions", true);
    DestroyRow = GetNode<Engine::Control>(Column + "DestroyRow", true);
    DestroyHotkey = GetNode<HotkeyGlyph>(Column + "DestroyRow/DestroyHotkey", true);
    DestroyButton = GetNode<Engine::Button>(Column + "DestroyRow/DestroyButton", true);
    DestroyHitArea = GetNode<Engine::Control>(Column + "DestroyRow/DestroyButton/HitArea", true);
    // Builds the same names as AddGrid, for example "Column/DefensiveGrid/KillsValue".
    auto bind = [this](Row& row, const char* grid, const char* name) {
        row.Caption = GetNode<Engine::Label>(Column + grid + "/" + name + "Caption", true);
        row.Value = GetNode<Engine::Label>(Column + grid + "/" + name + "Value", true);
    };
    bind(Kills, "DefensiveGrid", "Kills");
    bind(Damage, "DefensiveGrid", "Damage");
    bind(Range, "DefensiveGrid", "Range");
    bind(AttackSpeed, "DefensiveGrid", "AttackSpeed");
    bind(Crit, "DefensiveGrid", "Crit");
    bind(AreaOfEffect, "DefensiveGrid", "AreaOfEffect");
    bind(DamageTaken, "DefensiveGrid", "DamageTaken");
    bind(MoneyGenerated, "EconomicGrid", "MoneyGenerated");
    bind(MoneyPerMinute, "EconomicGrid", "MoneyPerMinute");
    bind(InvestmentCap, "EconomicGrid", "InvestmentCap");
    bind(InvestmentPercent, "EconomicGrid", "InvestmentPercent");
    if (TargetingOptions) TargetingOptions->ItemSelected.Connect(this, &CarriageInfo::_OnTargetingItemSelected);
    if (DestroyButton) DestroyButton->Pressed.Connect(this, &CarriageInfo::_OnDestroyButtonPressed);
    if (DestroyHitArea) DestroyHitArea->GuiInputSignal.Connect(this, &CarriageInfo::_OnHitAreaInput);
}

// ---------------------------------------------------------------------------------------
// Texts

TargetingType CarriageInfo::TargetingOfItem(int item) {
    // An index outside the list falls back to Smart instead of reading past the array.
    if (item < 0 || item >= TargetingItemCount) return TargetingType::Smart;
    return ItemTargeting[static_cast<std::size_t>(item)];
}

int CarriageInfo::ItemOfTargeting(TargetingType targeting) {
    const auto* found = std::find(ItemTargeting.begin(), ItemTargeting.end(), targeting);
    // A type that is not in the list selects item 0, Smart. LowestHealth, for example, gives 5,
    // and TargetingOfItem(5) leads back to it.
    return found == ItemTargeting.end() ? 0 : static_cast<int>(found - ItemTargeting.begin());
}

std::string CarriageInfo::FormatSignedBonus(double fraction) {
    // The sign is written by hand because only the magnitude is formatted: -0.25 becomes "-"
    // followed by the percent text for 0.25. Zero would get a "+", which is why the callers leave
    // out the brackets for a zero bonus.
    return std::string(fraction < 0 ? "-" : "+") + PercentOfMagnitude(std::fabs(fraction));
}

// The damage is printed as passed in; the increase is only added in brackets and is not multiplied
// in here.
std::string CarriageInfo::FormatDamage(double damage, double percent_increase) {
    const std::string hit = FastNumberFormat::format_float(damage);
    if (percent_increase == 0.0) return hit;
    return fmt::format("{} ({})", hit, FormatSignedBonus(percent_increase));
}

std::string CarriageInfo::FormatRange(double min_range, double max_range) {
    // With a minimum of zero or less there is no inner dead zone to show, so the maximum stands
    // alone.
    if (min_range > 0)
        return fmt::format("{} - {}", FastNumberFormat::format_float(min_range), FastNumberFormat::format_float(max_range));
    return FastNumberFormat::format_float(max_range);
}

std::string CarriageInfo::FormatAttackSpeed(double attack_speed, double train_bonus, double relic_bonus) {
    // The train bonus is multiplied into the figure, while the relic bonus is only shown beside
    // it. A speed of 2.0 with a train bonus of 0.25 reads 2.5, and a relic bonus of 0.1 then adds
    // a bracket with a plus sign without changing the 2.5.
    const std::string speed = FastNumberFormat::format_float(attack_speed * (1.0 + train_bonus), 2);
    if (relic_bonus == 0.0) return speed;
    // The relic bonus keeps one decimal whatever its size.
    return fmt::format("{} ({}{})", speed, relic_bonus < 0 ? "-" : "+", NumberFormat::FormatPercent(std::fabs(relic_bonus), 1, false));
}

// Both chances are fractions and are simply added: 0.05 and 0.10 are shown as the percent text for
// 0.15.
std::string CarriageInfo::FormatCrit(double carriage_chance, double train_chance) {
    return NumberFormat::FormatPercent(carriage_chance + train_chance);
}

std::string CarriageInfo::FormatMoneyPerMinute(const LargeNumber& per_minute, double bonus_factor) {
    const std::string money = FastNumberFormat::format_large_number(per_minute, 3);
    if (bonus_factor == 0.0) return money;
    return fmt::format("{} ({})", money, FormatSignedBonus(bonus_factor));
}

// The argument is the cap of a single payout and the text is the cap per minute, so 50 per payout
// is shown as 300.
std::string CarriageInfo::FormatInvestmentCap(const LargeNumber& cap_per_payout) {
    // Six payouts a minute.
    return FastNumberFormat::format_large_number(cap_per_payout.multiply_int(6), 3);
}

std::string CarriageInfo::FormatInvestmentPercent(double fraction) { return FastNumberFormat::format_percent(fraction, 2, false); }

// ---------------------------------------------------------------------------------------
// Filling the panel

void CarriageInfo::Update() {
    // A complete refresh: find the carriage, fill the header, decide which parts are visible, then
    // write the figures. The order matters, because UpdateWeapon and UpdateMoneyMaker in the last
    // step correct some of the visibility set in the third.
    BindLayout();
    // 1.
    TrainCarriage* carriage = GetCarriage();
    // Only hides the panel; the old texts stay in the labels until the next refresh or a call to
    // Clear.
    if (!carriage) {
        Hide();
        return;
    }
    Show();
    // 2.
    if (NameLabel) NameLabel->SetText(fmt::format("{} ({})", carriage->DisplayName(), carriage->StarLevel));
    // The carriage's own picture comes first, and the one looked up by its key is used when it has
    // none.
    if (TopImage) TopImage->SetTexture(carriage->TopTexture() ? carriage->TopTexture() : TrainCarriage::GetTopCarriageTexture(carriage->Key));
    if (DescriptionText) DescriptionText->SetText(carriage->Description());
    // 3.
    const bool defensive = carriage->Type == CarriageType::Defensive;
    // A carriage may be neither defensive nor economic. Both grids are then hidden at this point
    // and the economic size is used below.
    const bool economic = carriage->Type == CarriageType::Economic;
    if (DefensiveGrid) DefensiveGrid->SetVisible(defensive);
    if (EconomicGrid) EconomicGrid->SetVisible(economic);
    // Hiding the row also disables the targeting hotkey, since ShowTargetingPopup gives up when
    // the row is not visible.
    if (TargetingRow) TargetingRow->SetVisible(defensive && !Listed(carriage->Key, CarriagesBannedFromSelectingTargetingType));
    // These two rows belong to one carriage key only, so other money makers show the economic grid
    // without them.
    const bool investment = carriage->Key == "investment";
    InvestmentCap.SetVisible(investment);
    InvestmentPercent.SetVisible(investment);
    // In touch mode the enlarged press area replaces the key glyphs; otherwise it is the other way
    // round.
    const bool touch = Engine::ControllerGlyphs::Get().IsTouchMode();
    if (DestroyHitArea) DestroyHitArea->SetVisible(touch);
    for (HotkeyGlyph* glyph : {TargetingHotkey, DestroyHotkey})
        if (glyph) {
            // Has to come before the size is read, as the glyph's width depends on the key it
            // currently shows.
            glyph->Refresh();
            // The glyph sizes itself to its key; the row lays it out by its minimum size.
            glyph->SetCustomMinimumSize(glyph->GetSize());
            // A width of zero means there is nothing drawn for this action, so the glyph is taken
            // out of the row.
            glyph->SetVisible(!touch && glyph->GetSize().x > 0);
        }
    // 4. (The size shrinks back to the minimum when a weapon gives way to a money maker.)
    if (defensive) {
        SetCustomMinimumSize(MinSizeDefensive);
        // The engine raises the size to the minimum, so asking for zero gives the smallest size
        // that fits. The new minimum has to be set first, or the panel would settle on the
        // previous one.
        SetSize({0, 0});
        if (DefensiveCarriage* unit = carriage->DefCarriage()) UpdateWeapon(*carriage, *unit);
        else
            Logger().Error("Carriage {} TopNode != DefensiveCarriage, but Type is Defensive! Actual: {}", carriage->Key,
                           carriage->TopNode() ? carriage->TopNode()->GetName() : std::string("none"));
    } else {
        SetCustomMinimumSize(MinSizeEconomic);
        SetSize({0, 0});
        // The lookup is tried for every type other than defensive, but a missing unit is an error
        // only when the type says economic.
        if (EconomicCarriage* unit = carriage->EcoCarriage()) UpdateMoneyMaker(*carriage, *unit);
        else if (economic)
            Logger().Error("Carriage {} TopNode != EconomicCarriage, but Type is Economic! Actual: {}", carriage->Key,
                           carriage->TopNode() ? carriage->TopNode()->GetName() : std::string("none"));
    }
}

// Shared by weapons and money makers, because some weapons earn money as well.
void CarriageInfo::ShowMoneyRows(bool visible) {
    MoneyGenerated.SetVisible(visible);
    MoneyPerMinute.SetVisible(visible);
}

void CarriageInfo::UpdateWeapon(TrainCarriage& carriage, DefensiveCarriage& unit) {
    // Without damage of its own a weapon has no use for kills, damage and critical chance, and
    // "curse" is treated the same way whatever its damage. Range, attack speed and area of effect
    // stay. The texts are written below even for hidden rows, so a row never reappears with
    // another carriage's figure.
    const bool dealsDamage = unit.Damage() != 0.0 && carriage.Key != "curse";
    Kills.SetVisible(dealsDamage);
    Damage.SetVisible(dealsDamage);
    Crit.SetVisible(dealsDamage);
    DamageTaken.SetVisible(unit.IncreasesDamageTaken());
    if (Kills.Value) Kills.Value->SetText(FastNumberFormat::format_int(carriage.Kills()));
    if (Damage.Value) Damage.Value->SetText(FormatDamage(unit.CalculateAttackDamage(false), unit.DamagePercentIncrease()));
    if (Range.Value) Range.Value->SetText(FormatRange(unit.MinRange(), unit.MaxRange()));
    if (AttackSpeed.Value)
        AttackSpeed.Value->SetText(FormatAttackSpeed(unit.AttackSpeed(), GameVars::BonusPercentTrainAttackSpeed, unit._bonus_pct_atkspd_from_relics));
    if (Crit.Value) Crit.Value->SetText(FormatCrit(unit.CriticalStrikeChance, GameVars::TotalCritChance()));
    if (AreaOfEffect.Value) AreaOfEffect.Value->SetText(NumberFormat::Format(unit.AreaOfEffect()));
    if (DamageTaken.Value) DamageTaken.Value->SetText(NumberFormat::FormatPercent(unit.IncreasedDamageTaken));
    if (TargetingOptions) {
        // Aiming at a clump needs an area of effect above zero, and some carriages are excluded by
        // key even if they have one.
        const bool clumpBanned = unit.AreaOfEffect() <= 0 || Listed(carriage.Key, LargestClumpBannedList);
        // The item is disabled rather than removed, so the positions after the list is built keep
        // matching ItemTargeting.
        TargetingOptions->SetItemDisabled(LargestClumpItem, clumpBanned);
        TargetingOptions->Select(ItemOfTargeting(unit.Targeting()));
    }
    // Update has already hidden the economic grid for a defensive carriage, so a weapon that earns
    // money has to bring it back. The two investment rows stay hidden because this grid is shared
    // with the money makers.
    if (unit.GeneratesMoney()) {
        if (EconomicGrid) EconomicGrid->Show();
        ShowMoneyRows(true);
        InvestmentCap.SetVisible(false);
        InvestmentPercent.SetVisible(false);
        if (MoneyGenerated.Value) MoneyGenerated.Value->SetText(FastNumberFormat::format_large_number(unit.MoneyGenerated(), 3));
        if (MoneyPerMinute.Value) MoneyPerMinute.Value->SetText(FastNumberFormat::format_large_number(unit.MoneyGeneratedPerMinute(), 3));
    } else {
        ShowMoneyRows(false);
        InvestmentCap.SetVisible(false);
        InvestmentPercent.SetVisible(false);
    }
}

void CarriageInfo::UpdateMoneyMaker(TrainCarriage& carriage, EconomicCarriage& unit) {
    // The key decides whether the rows are visible, and the cast gives access to the figures. If
    // the two disagree, nothing is written.
    if (carriage.Key == "investment") {
        if (const auto* investment = dynamic_cast<const Investment*>(&unit)) {
            if (InvestmentCap.Value) InvestmentCap.Value->SetText(FormatInvestmentCap(investment->GetCurrentInvestmentCap()));
            if (InvestmentPercent.Value) InvestmentPercent.Value->SetText(FormatInvestmentPercent(investment->GetPercentGoldGenerated()));
        }
    }
    if (unit.GeneratesMoney()) {
        ShowMoneyRows(true);
        if (MoneyGenerated.Value) MoneyGenerated.Value->SetText(FastNumberFormat::format_large_number(unit.MoneyGenerated(), 3));
        // Unlike the weapon's line, this one adds the bonus factor in brackets when it is not
        // zero.
        if (MoneyPerMinute.Value) MoneyPerMinute.Value->SetText(FormatMoneyPerMinute(unit.MoneyGeneratedPerMinute(), unit.MoneyBonusFactor));
    } else {
        ShowMoneyRows(false);
    }
}

// Neither hides the panel nor drops the carriage reference, so a later Update fills it again from
// the same carriage.
void CarriageInfo::Clear() {
    BindLayout();
    if (NameLabel) NameLabel->SetText({});
    if (TopImage) TopImage->SetTexture(nullptr);
    if (DescriptionText) DescriptionText->SetText({});
    for (const Row* row : {&Kills, &Damage, &Range, &AttackSpeed, &Crit, &AreaOfEffect, &DamageTaken})
        if (row->Value) row->Value->SetText({});
    if (TargetingOptions) TargetingOptions->Select(0);
}

// ---------------------------------------------------------------------------------------
// Targeting

void CarriageInfo::ShowTargetingPopup() {
    BindLayout();
    TrainCarriage* carriage = GetCarriage();
    // The row's visibility stands for several conditions at once: a defensive carriage, one that
    // may choose its target, and a panel that is itself shown. Outside these cases the call does
    // nothing.
    if (!TargetingOptions || !TargetingRow || !TargetingRow->IsVisibleInTree() || !carriage) return;
    // In normal play the carriage is selected on the train before its list opens; in
    // SelectCarriageMode the train's selection is left alone.
    if (!SelectCarriageMode)
        if (Train* train = Global::Player()) train->SelectCarriage(carriage, true);
    TargetingOptions->GrabFocus();
    TargetingOptions->ShowPopup();
    // Connected on the first opening only. Connecting on each opening would emit
    // TargetingPopupClosed once more for every earlier one.
    if (!_PopupConnected) {
        _PopupConnected = true;
        TargetingOptions->PopupClosed.Connect(this, [this] { TargetingPopupClosed.Emit(); });
    }
}

void CarriageInfo::_OnTargetingItemSelected(int item) {
    TrainCarriage* carriage = GetCarriage();
    DefensiveCarriage* unit = carriage ? carriage->DefCarriage() : nullptr;
    // The list can still be open when the carriage goes away, so the unit is looked up anew and
    // may be null here.
    if (!unit) {
        Logger().Error("Player was able to select targeting option but Carriage is not a defensive carriage! Carriage = {}",
                       carriage ? carriage->ToString() : std::string("none"));
        return;
    }
    unit->SetTargeting(TargetingOfItem(item));
    // In SelectCarriageMode the choice ends here: the event is not consumed and the focus does not
    // move to the carriage.
    if (SelectCarriageMode) return;
    // Consumes the click or key that made the choice, so that it does not act on something behind
    // the list too.
    if (Engine::Gui* gui = GetGui()) gui->AcceptCurrentEvent();
    // After the list has closed, which gives its button the focus back.
    Engine::WeakRef<TrainCarriage> chosen(carriage);
    // The lambda holds a weak reference because the carriage may be freed before the deferred call
    // runs. A carriage that is gone and one without a MouseControl both end in a null focus, which
    // is skipped.
    Engine::CallDeferred([chosen] {
        TrainCarriage* on = chosen.Get();
        auto* focus = on ? on->GetNode<Engine::Control>("MouseControl", true) : nullptr;
        if (focus && focus->IsInsideTree() && focus->IsVisibleInTree()) focus->GrabFocus();
    });
}

// ---------------------------------------------------------------------------------------
// Destroying

std::int64_t CarriageInfo::StarOneEquivalents(std::int64_t star_level) {
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    // Each star level is worth three of the level below, so the result is 3 to the power of
    // star_level - 1: level 1 gives 1, level 2 gives 3 and level 4 gives 27. Zero and negative
    // levels skip the loop and count as 1.
    std::int64_t n = 1;
    for (std::int64_t level = 1; level < star_level; ++level) {
        // Tested before multiplying, since signed overflow is undefined. Level 40 is the last one
        // with an exact result; from level 41 on the ceiling is returned.
        if (n > Max / 3) return Max;
        n *= 3;
    }
    return n;
}

// Counts a destroyed carriage in star-one units and pays free rolls for each refund threshold that
// the running total passes. Returns the rolls granted, or 0 if there were none.
std::int64_t CarriageInfo::ProcessRefund(std::int64_t star_level) {
    constexpr std::int64_t Max = std::numeric_limits<std::int64_t>::max();
    // 1.
    const std::int64_t n = StarOneEquivalents(star_level);
    // 2.
    const std::int64_t perRefund = CarriageRefundBoon::GetCarriagesDestroyedUntilRefund();
    // 3. A count that reached the ceiling stays there.
    const std::int64_t previous = GameVars::TotalCarriagesDestroyed;
    std::int64_t total = 0;
    // A negative count plus a positive n cannot overflow. For the other case the next line
    // compares with Max - n, because adding first could overflow before the test.
    if (previous < 0) total = previous + n;
    else total = previous > Max - n ? Max : previous + n;
    // The lowest int64 has no positive counterpart, so std::abs must not receive it. Other
    // negative sums lose their sign: -5 and 3 are stored as 2.
    total = total == std::numeric_limits<std::int64_t>::min() ? Max : std::abs(total);
    // Stored before the checks below, so destroyed carriages are counted even when no refund is
    // due or the threshold is zero or less.
    GameVars::TotalCarriagesDestroyed = total;
    // 4.
    if (perRefund <= 0) return 0;
    // Compares how many whole thresholds fit before and after. With 10 per refund, going from 8 to
    // 11 gives 1 - 0 = 1 refund, and going from 8 to 35 gives 3. The remainder is not lost,
    // because the total itself is never reset here.
    const std::int64_t refunds = total / perRefund - previous / perRefund;
    if (refunds <= 0) return 0;
    const std::int64_t rolls = refunds * CarriageRefundBoon::GetRerollsAmount();
    GameVars::FreeRolls.mutable_add_int(rolls);
    Logger().Info("Carriage Refund: refunded {} carriages for {} free rolls.", n, rolls);
    return rolls;
}

void CarriageInfo::_OnDestroyButtonPressed() {
    YesNoPrompt::Options options;
    options.yes_text = Engine::Tr("UI_DESTROY");
    options.no_text = Engine::Tr("UI_BUTTON_CANCEL");
    options.parent = Game::Instance() ? Game::Instance()->MainCanvas : nullptr;
    // Remembers the carriage the question is about. SetCarriage may point the panel at another one
    // while the prompt is open, and the answer must not hit that one.
    Engine::WeakRef<TrainCarriage> asked = _Carriage;
    // The panel may be freed before the player answers; the answer is then dropped.
    Engine::WeakRef<CarriageInfo> self(this);
    // The lambda needs a bool, so it fits only the AnswerCallback overload and the call is not
    // ambiguous.
    YesNoPrompt::Prompt(Engine::Tr("PROMPT_DESTROY"), [self, asked](bool yes) {
        if (CarriageInfo* panel = self.Get()) panel->_OnDestroyAnswered(yes, asked);
    }, options);
}

void CarriageInfo::_OnDestroyAnswered(bool yes, const Engine::WeakRef<TrainCarriage>& asked) {
    if (!yes) {
        // Listeners may receive null if the carriage was freed while the question was open.
        DestroyCanceled.Emit(asked.Get());
        return;
    }
    // The carriage may have been freed or queued for freeing in the meantime. It is then neither
    // refunded nor removed a second time and Destroyed is not emitted, but the panel is still put
    // away below.
    if (TrainCarriage* carriage = asked.Get(); carriage && !asked.IsQueuedForDeletion()) {
        // Comes before the removal because it reads the star level from the carriage.
        ProcessRefund(carriage->StarLevel);
        if (Train* train = Global::Player()) train->Remove(carriage);
        Destroyed.Emit();
    }
    AfterDestroy();
}

void CarriageInfo::AfterDestroy() {
    // In this mode the panel is made fully transparent but stays visible to the layout and to
    // IsVisibleInTree. Show does not undo this, since it leaves the modulate colour alone.
    if (SelectCarriageMode) {
        Engine::Color look = GetModulate();
        look.a = 0.0f;
        SetModulate(look);
    } else {
        Hide();
    }
}

void CarriageInfo::_OnHitAreaInput(Engine::InputEvent* event) {
    if (!event || !IsPress(*event) || !DestroyHitArea) return;
    // Consumed even if the button turns out to be disabled, so the press does not fall through to
    // what lies beneath.
    DestroyHitArea->AcceptEvent();
    // The handler is called directly and not through the button's Pressed signal, so the button's
    // own conditions have to be tested here.
    if (DestroyButton && DestroyButton->IsVisibleInTree() && !DestroyButton->IsDisabled()) _OnDestroyButtonPressed();
}

void CarriageInfo::Input(Engine::InputEvent& event) {
    // The dialog flag is set while the destroy question is open, so pressing the key again does
    // not stack a second prompt.
    if (!IsVisibleInTree() || PlatformAPI::GetShouldIgnoreInputs() || Game::IsDialogOpen) return;
    const Engine::InputMap& map = Engine::InputMap::Get();
    if (map.EventIsActionPressed(event, "destroy_carriage")) {
        event.SetHandled();
        _OnDestroyButtonPressed();
    } else if (map.EventIsActionPressed(event, "change_targeting")) {
        // Marked as handled even if ShowTargetingPopup then finds nothing to open, so the key does
        // not reach other nodes while the panel is visible.
        event.SetHandled();
        ShowTargetingPopup();
    }
}
