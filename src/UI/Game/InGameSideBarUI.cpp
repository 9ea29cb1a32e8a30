/*
 * Builds the side bar of a match and keeps its gold, figures, chest button and upgrade button
 * current. Most changes raise a flag, and Process does the work once on the next frame: buffered
 * gold is paid into GameVars first, then the figures are written. The constructor fixes the phone
 * or desktop form and builds the controls, while _SetUp connects signals after the bar has entered
 * the tree. The chest and upgrade handlers pause the game before their dialog opens, and the
 * closing callback resumes it, so each way out of a dialog has to reach that resume. Gold display,
 * chest price and affordability are refreshed together, because a change in one can change the
 * others.
 */
#include "UI/Game/InGameSideBarUI.h"

#include <algorithm>
#include <cstdio>

#include "Engine/Canvas/Painter.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/Variant.h"
#include "Engine/Core/Tween.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Engine/UI/TextureRect.h"
#include "Engine/UI/Theme.h"
#include "Game.h"
#include "GameObjects/Items/MineManager.h"
#include "GameObjects/Items/PowerUps.h"
#include "GameObjects/Train/Train.h"
#include "Global/GameConfig.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/InputConfig.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Platform/AchievementDb.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Scripts/EndlessModeRunner.h"
#include "Global/Sounds.h"
#include "Global/Upgrades/Upgrades.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Components/ButtonSounds.h"
#include "UI/Components/HotkeyGlyph.h"
#include "UI/Dialog/EliteUpgradesDialog.h"
#include "UI/Dialog/MobileRollDialog.h"
#include "UI/Dialog/MoreInfoPopup.h"
#include "UI/Dialog/NewEscMenuDialog.h"
#include "UI/Dialog/NewRollDialog.h"
#include "UI/Dialog/UpgradeDialog.h"
#include "Util/FastNumberFormat.h"
#include "Util/GameTimer.h"
#include "Util/NumberFormat.h"
#include "Util/TextUtil.h"

namespace {
const Log& Logger() {
    static const Log log("InGameSideBarUI");
    return log;
}

std::unique_ptr<Engine::Node> BuildSideBar() { return std::make_unique<InGameSideBarUI>(); }
CLATTERMOOR_REGISTER_LAYOUT(InGameSideBarUI::LayoutPath, BuildSideBar);

constexpr const char* LabelDim = "LabelDim";
constexpr const char* LabelDisabled = "LabelDisabled";
constexpr float Margin = 12.0f;
// Usable width between the left and right margins; nearly every box in the bar is sized from it.
constexpr float Inner = InGameSideBarUI::Width - 2 * Margin;
constexpr Engine::Color PanelColor{0.12f, 0.13f, 0.17f, 1.0f};
constexpr Engine::Color EdgeColor{0.35f, 0.37f, 0.45f, 1.0f};
constexpr Engine::Color ButtonColor{0.19f, 0.2f, 0.26f, 1.0f};
constexpr Engine::Color CoinGrey{0.5f, 0.5f, 0.5f, 1.0f};

// The phone layout. A phone draws the whole screen at under half size, so its texts and targets
// are about twice the desktop's; a text too long for its box shrinks, never below SmallestFont.
namespace Phone {
constexpr int GoldFont = 40;
constexpr int ValueFont = 34;
constexpr int CaptionFont = 26;
constexpr int ButtonFont = 34;
constexpr int SmallestFont = InGameSideBarUI::PhoneSmallestFont;
constexpr float EscButtonHeight = 72.0f;
// Key caps and pad pictures: a key cap's text is about half its height.
constexpr float GlyphHeight = 46.0f;
// The phone's pause-menu button runs from 64 to 64 + 72 = 136, so the rows begin 10 below it.
// Moving or enlarging that button means moving this too.
constexpr float RowsTop = 146.0f;
constexpr float CaptionHeight = 36.0f;
// A row is its 36 high caption plus the value under it, which gets the remaining 84 - 36 = 48.
constexpr float RowHeight = 84.0f;
constexpr float RowGap = 4.0f;
// Has to hold the chest button's phone layout: the cost line starts at 124 and is 48 high, so it
// ends at 172 and leaves 6 below it.
constexpr float ChestHeight = 178.0f;
constexpr float UpgradeHeight = 100.0f;
} // namespace Phone

// The dimmed and disabled label looks, added to the game's theme once.
void EnsureLabelVariations() {
    const Engine::ThemePtr& theme = Engine::Theme::Default();
    // A base type that is already set means an earlier bar added the looks, so building a second
    // bar leaves the shared theme alone. Without a default theme nothing is added.
    if (!theme || !theme->GetTypeVariationBase(LabelDim).empty()) return;
    theme->SetTypeVariation(LabelDim, "Label");
    theme->SetColor("font_color", LabelDim, Engine::Color(0.62f, 0.62f, 0.66f, 1.0f));
    theme->SetTypeVariation(LabelDisabled, "Label");
    theme->SetColor("font_color", LabelDisabled, Engine::Color(0.45f, 0.45f, 0.5f, 1.0f));
}

Engine::TexturePtr Picture(const char* path) { return Global::Resources().GetAs<Engine::Texture>(path); }

void SetRichFontSize(Engine::RichTextLabel& label, int size) { label.AddThemeFontSizeOverride("normal_font_size", size); }

Engine::Label* AddLabel(Engine::Node& parent, const char* name, const char* text, int size) {
    auto* label = parent.AddNew<Engine::Label>(name, text);
    label->SetFontSize(size);
    // Labels let the mouse through, so a press on a text reaches the button or panel under it.
    // Labels that need hover are switched to Pass after they are made.
    label->SetMouseFilter(Engine::MouseFilter::Ignore);
    return label;
}

Engine::RichTextLabel* AddRich(Engine::Node& parent, const char* name, int size) {
    auto* label = parent.AddNew<Engine::RichTextLabel>(name);
    SetRichFontSize(*label, size);
    label->SetMouseFilter(Engine::MouseFilter::Ignore);
    return label;
}

// A caption and a value, right-aligned, in a grid or a row.
template <class T>
T* AddStat(Engine::Control& parent, const char* caption, const char* name, int size) {
    // The caption's text is a translation key and keeps automatic translation. Its node name is
    // the value's name plus "Caption", which keeps the two apart under one parent.
    Engine::Label* c = AddLabel(parent, (std::string(name) + "Caption").c_str(), caption, size);
    c->SetThemeTypeVariation(LabelDim);
    c->SetHSizeFlags(Engine::SizeExpandFill);
    T* value = nullptr;
    if constexpr (std::is_same_v<T, Engine::RichTextLabel>) {
        value = AddRich(parent, name, size);
        value->SetFitContent(true);
        // A rich label gets its right alignment from the markup that SetValue wraps around the
        // text, so here it only needs a minimum width to align within.
        value->SetCustomMinimumSize({90, 0});
    } else {
        value = AddLabel(parent, name, "", size);
        // The value is a finished figure, not a translation key, so it must not be looked up as
        // one.
        value->SetAutoTranslate(false);
        value->SetHorizontalAlignment(Engine::HorizontalAlignment::Right);
    }
    value->SetHSizeFlags(Engine::SizeExpandFill);
    return value;
}

// On phones a label's text is set in the largest font, down to a floor, that keeps it inside
// the label's box: long figures (scientific gold, a big scaling) shrink instead of spilling out.
constexpr const char* FitMax = "fit_font_max";
constexpr const char* FitMin = "fit_font_min";

// Only records the font range as metadata; the size changes when Fit runs. A label without this
// mark is skipped by Fit, which is how desktop labels keep their fixed size although the same
// setters serve both layouts.
void FitToBox(Engine::Control& label, int largest, int smallest) {
    label.SetMeta(FitMax, Engine::Variant(static_cast<double>(largest)));
    label.SetMeta(FitMin, Engine::Variant(static_cast<double>(smallest)));
}

void Fit(Engine::Label* label) {
    if (!label || !label->HasMeta(FitMax)) return;
    const int largest = static_cast<int>(Engine::VariantToDouble(label->GetMeta(FitMax), 20));
    const int smallest = static_cast<int>(Engine::VariantToDouble(label->GetMeta(FitMin), 20));
    // Starts again from the largest size each time, so a label that shrank for a long figure grows
    // back for a short one. With a largest of 34 and a text that first fits at 31, the sizes tried
    // are 34, 33, 32 and 31. At the floor the loop stops even if the text is still too wide.
    int size = largest;
    label->SetFontSize(size);
    while (size > smallest && label->GetTextSize().x > label->GetSize().x) label->SetFontSize(--size);
}

// Same search as for plain labels, but it measures the natural width, meaning the width of the
// text before it is wrapped to the box.
void Fit(Engine::RichTextLabel* label) {
    if (!label || !label->HasMeta(FitMax)) return;
    const int largest = static_cast<int>(Engine::VariantToDouble(label->GetMeta(FitMax), 20));
    const int smallest = static_cast<int>(Engine::VariantToDouble(label->GetMeta(FitMin), 20));
    int size = largest;
    SetRichFontSize(*label, size);
    while (size > smallest && label->MeasureNaturalWidth() > label->GetSize().x) SetRichFontSize(*label, --size);
}

void SetValue(Engine::Label* label, const std::string& text) {
    if (!label) return;
    label->SetText(text);
    Fit(label);
}
void SetValue(Engine::RichTextLabel* label, const std::string& text) {
    if (!label) return;
    std::string markup = "[right]" + text + "[/right]";
    // The figures are refreshed every frame but change far less often: the same plain text is
    // not parsed and laid out again. A text with a running effect (a rainbow) is set again as
    // before, which restarts its effect.
    if (label->GetText() == markup && !label->IsProcessing()) return;
    label->SetText(std::move(markup));
    Fit(label);
}

// Counts only the moment of pressing, by left button or finger. Releases, other buttons and
// movement give false, so one click toggles the layout once and not twice.
bool IsPress(const Engine::InputEvent& event) {
    const auto* click = dynamic_cast<const Engine::InputEventMouseButton*>(&event);
    const auto* touch = dynamic_cast<const Engine::InputEventScreenTouch*>(&event);
    return (click && click->Pressed && click->ButtonIndex == Engine::MouseButton::Left) || (touch && touch->Pressed);
}

double Lerp(double from, double to, double t) { return from + (to - from) * t; }

// Fits every label under the node that asks for it (the fonts are known once it is in the tree).
void FitAll(Engine::Node& node) {
    // Goes down the whole subtree, since values sit inside rows and buttons. The node passed in is
    // not fitted itself, only what lies below it.
    for (Engine::Node* child : node.GetChildren()) {
        if (auto* label = dynamic_cast<Engine::Label*>(child)) Fit(label);
        else if (auto* rich = dynamic_cast<Engine::RichTextLabel*>(child)) Fit(rich);
        FitAll(*child);
    }
}
} // namespace

// _Phone has to be known before _Build, which reads it for nearly every size and position. Nothing
// here touches dialogs or the scene; that waits for _SetUp.
InGameSideBarUI::InGameSideBarUI() : Engine::Control("InGameSideBarUI") {
    // The bar's frame update runs while the world is paused too.
    SetProcessMode(Engine::ProcessMode::Always);
    SetProcess(true);
    // The bar covers the full height of the screen at its right edge.
    const Engine::Rect2 screen = Game::ScreenRect();
    SetPosition({screen.size.x - Width, 0});
    SetSize({Width, screen.size.y});
    SetDrawCallback([this](Engine::Painter& p) {
        p.DrawRect({{0, 0}, GetSize()}, PanelColor);
        p.DrawLine({1, 0}, {1, GetSize().y}, EdgeColor, 2.0f);
    });
    (void)GetGoldCapText();
    // Phones get their own layout, fixed when the bar is built.
    _Phone = PlatformAPI::IsUsingPhone();
    _Build();
}

InGameSideBarUI::~InGameSideBarUI() = default;

const std::string& InGameSideBarUI::GetGoldCapText() {
    // Built on the first call and kept for the life of the program. The constructor calls it once
    // so that the formatting is done before the gold ever reaches its cap.
    static const std::string text = "[color=#fcf751]" + Global::GoldMaxValue().to_scientific_notation(6) + "[/color]";
    return text;
}

// ---------------------------------------------------------------------------------------
// Building

void InGameSideBarUI::_Build() {
    EnsureLabelVariations();
    const float height = GetSize().y;

    // The top panel: the gold, the pause-menu button and the figures. A press on it toggles
    // the layout (on phones: the more-info popup).
    top_panel = AddNew<Engine::Control>("TopPanel");
    top_panel->SetPosition({0, 0});
    // Desktop height: the grid starts at 56 and is 176 high, ending at 232 with 8 to spare. The
    // phone branch further down replaces this height once its rows are in place.
    top_panel->SetSize({Width, 240});
    top_panel->GuiInputSignal.Connect(this, [this](Engine::InputEvent* event) {
        if (event && IsPress(*event)) _OnTopPanelPressed();
    });

    gold_coin = top_panel->AddNew<Engine::TextureRect>("GoldCoin");
    gold_coin->SetTexture(Picture(CoinTexture));
    gold_coin->SetIgnoreTextureSize(true);
    gold_coin->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    gold_coin->SetMouseFilter(Engine::MouseFilter::Ignore);
    if (_Phone) {
        // The gold on a row of its own, the pause-menu button under it across the bar.
        gold_coin->SetPosition({Margin, 12});
        gold_coin->SetSize({44, 44});
        gold_label = AddRich(*top_panel, "Gold", Phone::GoldFont);
        gold_label->SetPosition({Margin + 52, 8});
        gold_label->SetSize({Inner - 52, 52});
        FitToBox(*gold_label, Phone::GoldFont, Phone::SmallestFont);
    } else {
        gold_coin->SetPosition({Margin, 14});
        gold_coin->SetSize({28, 28});
        gold_label = AddRich(*top_panel, "Gold", 28);
        gold_label->SetPosition({Margin + 36, 12});
    }

    esc_menu_button = top_panel->AddNew<Engine::Button>("EscMenuButton");
    esc_menu_button->SetPosition({Width - Margin - 38, 10});
    esc_menu_button->SetSize({38, 38});
    // None of the bar's buttons takes focus, so a click on one does not move keyboard or pad focus
    // onto it.
    esc_menu_button->SetFocusMode(Engine::FocusMode::None);
    esc_menu_button->Pressed.Connect(this, &InGameSideBarUI::_OnEscMenuButtonPressed);
    esc_menu_glyph = esc_menu_button->AddNew<HotkeyGlyph>("Glyph", "open_pause_menu", _Phone ? Phone::GlyphHeight : 24.0f);
    esc_menu_caption = esc_menu_button->AddNew<Engine::Label>("Caption", "UI_SIDEBAR_MENU");
    esc_menu_caption->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    esc_menu_caption->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    esc_menu_caption->SetFontSize(_Phone ? Phone::ButtonFont : 18);
    if (_Phone) FitToBox(*esc_menu_caption, Phone::ButtonFont, Phone::SmallestFont);
    esc_menu_caption->SetMouseFilter(Engine::MouseFilter::Ignore);
    // Key cap and caption share the button, and only one shows at a time. The key cap is the
    // starting state; _UpdateHotkeyVisibility swaps them for touch.
    esc_menu_caption->Hide();
    // Needs the glyph, the caption and gold_label to exist already, because on desktop it also
    // gives the gold label its size.
    _PlaceEscMenuButton();

    desktop_grid = top_panel->AddNew<Engine::GridContainer>("DesktopGrid");
    desktop_grid->SetColumns(2);
    desktop_grid->SetPosition({Margin, 56});
    desktop_grid->SetSize({Inner, 176});
    desktop_grid->AddThemeConstantOverride("v_separation", 1);
    // The grid takes its own presses (the panel's rules: the same toggle).
    desktop_grid->SetMouseFilter(Engine::MouseFilter::Stop);
    desktop_grid->GuiInputSignal.Connect(this, [this](Engine::InputEvent* event) {
        if (event && IsPress(*event)) _OnTopPanelPressed();
    });
    score_value = AddStat<Engine::Label>(*desktop_grid, "UI_STATS_SCORE", "Score", 18);
    kills_value = AddStat<Engine::Label>(*desktop_grid, "UI_STATS_KILLS", "Kills", 18);
    scaling_value = AddStat<Engine::Label>(*desktop_grid, "UI_STATS_ENEMY_SCALING", "Scaling", 18);
    gem_value = AddStat<Engine::RichTextLabel>(*desktop_grid, "UI_STATS_GEM_VALUE", "GemValue", 18);
    gpm_value = AddStat<Engine::Label>(*desktop_grid, "UI_STATS_GOLD_PER_MINUTE", "GoldPerMinute", 18);
    miners_value = AddStat<Engine::Label>(*desktop_grid, "UI_STATS_MINERS", "Miners", 18);
    carriages_value = AddStat<Engine::RichTextLabel>(*desktop_grid, "UI_STATS_CARRIAGES", "Carriages", 18);
    // Pass instead of the Ignore set by AddLabel: the label must notice the pointer to show its
    // tooltip, while a press still travels on to the grid and toggles the layout.
    miners_value->SetMouseFilter(Engine::MouseFilter::Pass);

    compact_rows = top_panel->AddNew<Engine::VBoxContainer>("CompactRows");
    // The rows have no press handler of their own, so presses have to pass through them to the
    // panel.
    compact_rows->SetMouseFilter(Engine::MouseFilter::Pass);
    if (_Phone) {
        // Each figure under its caption, both across the bar, so that both can be large.
        compact_rows->SetPosition({Margin, Phone::RowsTop});
        compact_rows->SetSize({Inner, 4 * Phone::RowHeight + 3 * Phone::RowGap});
        compact_rows->AddThemeConstantOverride("separation", static_cast<int>(Phone::RowGap));
        // The last parameter only tells the compiler which label type to make. Callers hand in a
        // typed null pointer, and it is not read.
        const auto stacked = [this]<class T>(const char* rowName, const char* caption, const char* name, T*) {
            auto* r = compact_rows->AddNew<Engine::Control>(rowName);
            r->SetMouseFilter(Engine::MouseFilter::Pass);
            r->SetCustomMinimumSize({Inner, Phone::RowHeight});
            Engine::Label* c = AddLabel(*r, (std::string(name) + "Caption").c_str(), caption, Phone::CaptionFont);
            c->SetThemeTypeVariation(LabelDim);
            c->SetClipText(true);
            c->SetPosition({0, 0});
            c->SetSize({Inner, Phone::CaptionHeight});
            FitToBox(*c, Phone::CaptionFont, Phone::SmallestFont);
            T* value = nullptr;
            if constexpr (std::is_same_v<T, Engine::RichTextLabel>) {
                value = AddRich(*r, name, Phone::ValueFont);
            } else {
                value = AddLabel(*r, name, "", Phone::ValueFont);
                value->SetAutoTranslate(false);
                value->SetHorizontalAlignment(Engine::HorizontalAlignment::Right);
                // Fitting stops at the smallest font, so a figure that is too long even then is
                // cut at the edge of its box instead of running over the play area.
                value->SetClipText(true);
            }
            value->SetPosition({0, Phone::CaptionHeight});
            value->SetSize({Inner, Phone::RowHeight - Phone::CaptionHeight});
            FitToBox(*value, Phone::ValueFont, Phone::SmallestFont);
            return value;
        };
        compact_gem_value = stacked("GemRow", "UI_STATS_GEM_VALUE", "GemValue", static_cast<Engine::RichTextLabel*>(nullptr));
        compact_miners_value = stacked("MinersRow", "UI_STATS_MINERS", "Miners", static_cast<Engine::Label*>(nullptr));
        compact_scaling_value = stacked("ScalingRow", "UI_STATS_ENEMY_SCALING", "Scaling", static_cast<Engine::Label*>(nullptr));
        compact_gpm_value = stacked("GoldPerMinuteRow", "UI_STATS_GOLD", "GoldPerMinute", static_cast<Engine::Label*>(nullptr));
        // The panel ends 8 below its rows. With the row size set above that is 146 + (4 * 84 + 3 *
        // 4) + 8 = 502, so the panel's press area covers every row.
        top_panel->SetSize({Width, Phone::RowsTop + compact_rows->GetSize().y + 8});
    } else {
        compact_rows->SetPosition({Margin, 56});
        compact_rows->SetSize({Inner, 112});
        compact_rows->AddThemeConstantOverride("separation", 2);
        const auto row = [this](const char* name) {
            auto* r = compact_rows->AddNew<Engine::HBoxContainer>(name);
            r->SetMouseFilter(Engine::MouseFilter::Pass);
            return r;
        };
        compact_gem_value = AddStat<Engine::RichTextLabel>(*row("GemRow"), "UI_STATS_GEM_VALUE", "GemValue", 20);
        compact_miners_value = AddStat<Engine::Label>(*row("MinersRow"), "UI_STATS_MINERS", "Miners", 20);
        compact_scaling_value = AddStat<Engine::Label>(*row("ScalingRow"), "UI_STATS_ENEMY_SCALING", "Scaling", 20);
        compact_gpm_value = AddStat<Engine::Label>(*row("GoldPerMinuteRow"), "UI_STATS_GOLD", "GoldPerMinute", 20);
    }
    compact_miners_value->SetMouseFilter(Engine::MouseFilter::Pass);
    // The text is rebuilt as the pointer enters, so the tooltip shows the miners' rate of that
    // moment and not that of the last upgrade or relic change.
    for (Engine::Label* miners : {miners_value, compact_miners_value})
        miners->MouseEntered.Connect(this, [this] { _UpdateMinersTooltip(); });

    // The buttons stand at the bottom: the chest above the upgrades.
    const float upgradeHeight = _Phone ? Phone::UpgradeHeight : 46.0f;
    const float chestHeight = _Phone ? Phone::ChestHeight : 100.0f;
    const float gap = _Phone ? 12.0f : 8.0f;
    // Positions are worked out upwards from the bottom edge. On desktop the upgrade button starts
    // at height - 58 and the chest at height - 166; on phones they start at height - 112 and
    // height - 302.
    const float upgradeTop = height - Margin - upgradeHeight;
    const float chestTop = upgradeTop - gap - chestHeight;

    // One style box serves all five button states. _SetOutline edits this single object, so the
    // glow shows the same whether the button is idle, hovered or pressed.
    _ChestStyle = std::make_shared<Engine::StyleBoxFlat>();
    _ChestStyle->SetBgColor(ButtonColor);
    _ChestStyle->SetCornerRadiusAll(6);
    _ChestStyle->SetBorderWidthAll(0);
    chest_button = AddNew<Engine::Button>("ChestButton");
    chest_button->SetPosition({Margin, chestTop});
    chest_button->SetSize({Inner, chestHeight});
    chest_button->SetFocusMode(Engine::FocusMode::None);
    for (const char* state : {"normal", "hover", "pressed", "disabled", "focus"})
        chest_button->AddThemeStyleboxOverride(state, _ChestStyle);
    chest_button->Pressed.Connect(this, &InGameSideBarUI::_on_roll_button_pressed);
    chest_button->MouseEntered.Connect(this, &InGameSideBarUI::_OnChestButtonMouseEntered);
    chest_button->MouseExited.Connect(this, &InGameSideBarUI::_OnChestButtonMouseExited);
    chest_icon = chest_button->AddNew<Engine::TextureRect>("Icon");
    chest_icon->SetIgnoreTextureSize(true);
    chest_icon->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    chest_icon->SetMouseFilter(Engine::MouseFilter::Ignore);
    chest_caption = AddLabel(*chest_button, "Caption", "UI_OPEN_CHEST", _Phone ? Phone::ButtonFont : 22);
    chest_caption->SetClipText(true);
    chest_coin = chest_button->AddNew<Engine::TextureRect>("Coin");
    chest_coin->SetTexture(Picture(CoinTexture));
    chest_coin->SetIgnoreTextureSize(true);
    chest_coin->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    chest_coin->SetMouseFilter(Engine::MouseFilter::Ignore);
    chest_cost = AddLabel(*chest_button, "Cost", "", _Phone ? Phone::ValueFont : 20);
    chest_cost->SetAutoTranslate(false);
    chest_cost->SetClipText(true);
    chest_hotkey = chest_button->AddNew<HotkeyGlyph>("Hotkey", "open_chest", _Phone ? Phone::GlyphHeight : 24.0f);
    if (_Phone) {
        // Caption across the top, the chest in the middle, the cost across the bottom.
        chest_caption->SetPosition({8, 6});
        chest_caption->SetSize({Inner - 16, 48});
        chest_caption->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
        FitToBox(*chest_caption, Phone::ButtonFont, Phone::SmallestFont);
        chest_icon->SetPosition({(Inner - 64) / 2, 56});
        chest_icon->SetSize({64, 64});
        // Centres the key cap on the 64 high chest picture: 56 + (64 - 46) / 2 = 65.
        chest_hotkey->SetPosition({10, 56 + (64 - Phone::GlyphHeight) / 2});
        chest_coin->SetPosition({10, 132});
        chest_coin->SetSize({30, 30});
        chest_cost->SetPosition({46, 124});
        chest_cost->SetSize({Inner - 54, 48});
        FitToBox(*chest_cost, Phone::ValueFont, Phone::SmallestFont);
    } else {
        chest_icon->SetPosition({10, 10});
        chest_icon->SetSize({56, 56});
        chest_caption->SetPosition({74, 12});
        chest_caption->SetSize({Inner - 84, 28});
        chest_coin->SetPosition({74, 46});
        chest_coin->SetSize({20, 20});
        chest_cost->SetPosition({98, 42});
        chest_cost->SetSize({Inner - 108, 28});
        // On the 100 high desktop button this is y 70, so a 24 high glyph ends at 94, just under
        // the chest picture, which ends at 66.
        chest_hotkey->SetPosition({10, chestHeight - 30});
    }

    upgrade_button = AddNew<Engine::Button>("UpgradeButton");
    upgrade_button->SetPosition({Margin, upgradeTop});
    upgrade_button->SetSize({Inner, upgradeHeight});
    upgrade_button->SetFocusMode(Engine::FocusMode::None);
    upgrade_button->SetDefaultCursorShape(Engine::CursorShape::PointingHand);
    upgrade_button->Pressed.Connect(this, &InGameSideBarUI::_on_upgrade_button_pressed);
    upgrade_caption = AddLabel(*upgrade_button, "Caption", "UI_UPGRADES", _Phone ? Phone::ButtonFont : 22);
    // Leaves room for the key cap, which starts at 10. On phones the caption begins at 16 + 46 =
    // 62, on desktop at 44, which is 10 past a 24 wide glyph.
    const float captionLeft = _Phone ? 16 + Phone::GlyphHeight : 44.0f;
    upgrade_caption->SetPosition({captionLeft, 0});
    upgrade_caption->SetSize({Inner - captionLeft - 10, upgradeHeight});
    upgrade_caption->SetVerticalAlignment(Engine::VerticalAlignment::Center);
    if (_Phone) {
        upgrade_caption->SetClipText(true);
        upgrade_caption->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
        FitToBox(*upgrade_caption, Phone::ButtonFont, Phone::SmallestFont);
    }
    const float upgradeGlyph = _Phone ? Phone::GlyphHeight : 24.0f;
    upgrade_hotkey = upgrade_button->AddNew<HotkeyGlyph>("Hotkey", "open_upgrades", upgradeGlyph);
    upgrade_hotkey->SetPosition({10, (upgradeHeight - upgradeGlyph) / 2});

    gold_per_minute_timer = AddNew<GameTimer>("GoldPerMinuteTimer");
    gold_per_minute_timer->wait_time = GoldPerMinuteDisplaySeconds;
    // The rate is redrawn in real time, at any game speed and, through the Always mode below,
    // during a pause. The tracker's own clock stands still in a pause, so the redraw does not make
    // the rate sink.
    gold_per_minute_timer->ignore_time_scale = true;
    gold_per_minute_timer->autostart = true;
    gold_per_minute_timer->SetProcessMode(Engine::ProcessMode::Always);
    gold_per_minute_timer->timeout.Connect(this, &InGameSideBarUI::_UpdateGoldPerMinute);

    // Disabled until the first update finds the run can pay.
    _ChestEnabled = true;
    // _SetChestEnabled returns early when the state does not change. The flag is therefore set to
    // true first; starting from false, this call would leave the button pressable and without its
    // closed picture and dim colours.
    _SetChestEnabled(false);
    // Set directly and not through SetValue, which would right-align it: the gold stands on the
    // left, next to its coin.
    gold_label->SetText(NumberFormat::FormatLargeNumber(GameVars::GoldCount));
    Fit(gold_label);
}

void InGameSideBarUI::EnterTree() {
    // Set-up is needed once, but a node can enter the tree again after being moved. The work is
    // deferred until the current tree change is over, and the weak reference covers a bar that is
    // freed before then.
    if (_SetUpDone) return;
    Engine::CallDeferred([self = Engine::WeakRef<InGameSideBarUI>(this)] {
        if (InGameSideBarUI* bar = self.Get()) bar->_SetUp();
    });
}

void InGameSideBarUI::_SetUp() {
    // Checked again because two deferred calls can be waiting, or the bar may have left the tree
    // meanwhile. In the latter case _SetUpDone stays false, so the next entry into the tree queues
    // a new attempt.
    if (_SetUpDone || !IsInsideTree()) return;
    _SetUpDone = true;
    // Comes before any figure is formatted here, so that the price below already follows the
    // player's number settings.
    NumberFormat::OnConfigUpdated(Global::Config());
    // Writes the price first, then lets _UpdateRollCostUI decide whether the run can pay and open
    // the chest button if so.
    _SetNextRollCost(GameVars::GoldRequiredToOpenChest);
    _UpdateRollCostUI();

    // Only dialogs that exist at this moment are connected, and since set-up runs once, one that
    // appears later is not picked up here. The phone's roll dialog is made anew for each opening
    // and is connected in _on_roll_button_pressed instead.
    if (UpgradeDialog* dialog = UpgradeDialog::Instance())
        dialog->UpgradePurchased.Connect(this, [this] { RefreshGoldDisplay(); });
    if (NewRollDialog* dialog = NewRollDialog::Instance()) {
        dialog->ChestPurchased.Connect(this, &InGameSideBarUI::_OnChestBought);
        dialog->ChestPurchaseCanceled.Connect(this, [this] { RefreshGoldDisplay(); });
        dialog->AllInStarted.Connect(this, [this] { AllInStarted.Emit(); });
        dialog->AllInClosed.Connect(this, &InGameSideBarUI::_OnAllInClosed);
    }
    if (Game* game = Game::Instance()) game->PauseToggled.Connect(this, [this] { _Paused = Game::IsPaused(); });
    _Paused = Game::IsPaused();
    // The bar serves the match it lives in.
    GameScene* scene = nullptr;
    // Walks up the parents to the nearest GameScene, so the train and relic signals come from the
    // match that holds this bar and not from whichever scene is current.
    for (Engine::Node* n = GetParent(); n && !scene; n = n->GetParent()) scene = dynamic_cast<GameScene*>(n);
    if (scene) {
        if (Train* train = scene->GetTrain()) {
            train->CarriageAdded.Connect(this, [this](TrainCarriage*) { _OnCarriageCountChanged(); });
            train->CarriageRemoved.Connect(this, [this](TrainCarriage*) { _OnCarriageCountChanged(); });
        }
        if (scene->relic_manager) scene->relic_manager->RelicsChanged.Connect(this, [this] { _UpdateMinersTooltip(); });
        scene->StartRequested.Connect(this, [this] { _UpdateHotkeyVisibility(); });
    }
    Global::Inputs().MappingsUpdated.Connect(this, &InGameSideBarUI::_RefreshGlyphs);
    if (PlatformAPI* platform = PlatformAPI::Instance())
        platform->InputDeviceChanged.Connect(this, [this](InputDeviceType, int) {
            _UpdateHotkeyVisibility();
            _RefreshGlyphs();
        });
    // The layout is chosen before the figures are filled in, because _UpdateGoldPerMinute and
    // RefreshStats both read _CompactRows to decide what to write.
    _ChooseLayout();
    if (_Phone) FitAll(*this);
    _OnCarriageCountChanged();
    _UpdateGoldPerMinute();
    _UpdateMinersTooltip();
    _UpdateHotkeyVisibility();
    RefreshStats();
}

void InGameSideBarUI::_ChooseLayout() {
    // Phones use the compact rows whatever the setting says. On desktop the saved choice counts,
    // and without one the compact rows are shown.
    _CompactRows = _Phone || Global::Config().GetValue("show_modern_stats", "Display", true).AsBool(true);
    desktop_grid->SetVisible(!_CompactRows);
    compact_rows->SetVisible(_CompactRows);
}

// ---------------------------------------------------------------------------------------
// Gold

void InGameSideBarUI::AddGoldLargeNumber(const LargeNumber& amount) {
    // Income is only collected here; GameVars::GoldCount rises at the next flush. A hundred
    // pickups in one frame then cost one count update and one redraw. Listeners of GoldCollected
    // hear of each amount at once, before it is in the count, and code that needs the full count
    // now can call ForceDumpGoldBuffer.
    _GoldBuffer.mutable_add(amount);
    _GoldDirty = true;
    GoldCollected.Emit(amount);
}

void InGameSideBarUI::RemoveGoldLargeNumber(const LargeNumber& amount) {
    // Spending lowers the count at once and does not touch the buffer; only the redraw waits for
    // the next frame.
    GameVars::SubtractGoldCountLargeNumber(amount);
    _GoldDirty = true;
}

void InGameSideBarUI::ForceDumpGoldBuffer() {
    // The flag can also stand for spending alone. The buffer is then zero, and the flush does
    // nothing but redraw.
    if (_GoldDirty) _FlushGold();
}

void InGameSideBarUI::_FlushGold() {
    // A reference to the buffer, not a copy. The buffer may only be zeroed after the tracker, the
    // lifetime total, the count and the achievements have all read it.
    const LargeNumber& gold = _GoldBuffer;
    if (!gold.is_zero()) {
        _GoldTracker.AddGoldLargeNumber(gold);
        Global::Meta().AddGoldCollectedToTotalLargeNumber(gold);
        GameVars::AddGoldCountLargeNumber(gold);
        if (!_GoldAchievementMaxed) {
            if (PlatformAPI* platform = PlatformAPI::Instance()) {
                // The platform counter takes a 64-bit whole number, up to about 9.22e18. A batch
                // of 5e18 is still sent as an increment, while one of 1e19 takes the other branch,
                // because converting it would not fit. The test is on the single batch, not on the
                // run's total.
                if (gold.is_less_or_equal(LargeNumber::int64_max())) {
                    platform->IncrementAchievementGroup(AchievementDb::Group_GoldCollected, gold.to_int());
                } else {
                    // Past what a platform counter holds: the group goes to its ceiling once and
                    // is left alone for the rest of the match.
                    platform->SetAchievementGroupValue(AchievementDb::Group_GoldCollected,
                                                       LargeNumber::int64_max().to_int());
                    _GoldAchievementMaxed = true;
                    Logger().Info("Gold achievement group set to its ceiling");
                }
            }
        }
        _GoldBuffer.mutable_set_zero();
    }
    RefreshGoldDisplay();
}

void InGameSideBarUI::RefreshGoldDisplay() {
    if (gold_label) {
        gold_label->SetText(GameVars::IsGoldMaxValue ? GetGoldCapText() : NumberFormat::FormatLargeNumber(GameVars::GoldCount));
        Fit(gold_label);
    }
    _UpdateRollCostUI();
    _GoldDirty = false;
}

// ---------------------------------------------------------------------------------------
// Chest button

void InGameSideBarUI::_SetNextRollCost(const LargeNumber& price) {
    // Remembers the price this label was built from, even when free rolls hide it, so that
    // _UpdateRollCostUI can tell when the real price has moved.
    _CostSetFromPrice = price;
    if (GameVars::FreeRolls.is_greater_than(LargeNumber::zero())) {
        // A zero cost marks the free state. _UpdateRollCostUI relies on it to notice that the free
        // rolls have run out.
        _NextRollCost = LargeNumber();
        chest_cost->SetText(Engine::Tr("UI_FREE") + " (" + FastNumberFormat::format_large_number(GameVars::FreeRolls, 3) + ")");
        Fit(chest_cost);
        chest_cost->SetThemeTypeVariation("");
        return;
    }
    _NextRollCost = price;
    chest_cost->SetText(NumberFormat::FormatLargeNumber(price));
    Fit(chest_cost);
    chest_cost->SetThemeTypeVariation(GameVars::GoldCount.is_less_than(price) ? LabelDim : "");
}

void InGameSideBarUI::_UpdateRollCostUI() {
    const bool freeRolls = GameVars::FreeRolls.is_greater_than(LargeNumber::zero());
    // The label is rebuilt in three cases: free rolls are held, as their number may have changed;
    // the price has moved; or the last free roll is gone. For the last one take a price of 500 and
    // one free roll: the stored cost is 0, and after the roll the price is still 500, so only the
    // zero cost shows that the label must go from free back to 500.
    if (freeRolls || !_CostSetFromPrice.is_equal_to(GameVars::GoldRequiredToOpenChest) ||
        (!freeRolls && _NextRollCost.is_zero() && !GameVars::GoldRequiredToOpenChest.is_zero()))
        _SetNextRollCost(GameVars::GoldRequiredToOpenChest);
    const bool affordable = freeRolls || GameVars::GoldCount.is_greater_or_equal(_NextRollCost);
    // Acts only on the change from too poor to rich enough, so the ready sound plays once and not
    // on each gold pickup. It stays silent before the match has started.
    if (affordable && !_ChestEnabled) {
        _SetChestEnabled(true);
        GameScene* scene = GameScene::Instance();
        if (scene && scene->started && IsInsideTree()) ButtonSounds::PlayUISound(ChestReadySound);
    } else if (!affordable && _ChestEnabled) {
        _SetChestEnabled(false);
    } else if (!affordable) {
        chest_cost->SetThemeTypeVariation(LabelDim);
    }
    // The upgrade caption depends on the gold too, so it is brought up to date in the same pass.
    _UpdateUpgradeButton();
}

void InGameSideBarUI::_SetChestEnabled(bool enabled) {
    // This is reached from every gold refresh. Returning on an unchanged state lets a running glow
    // go on instead of starting over each time.
    if (_ChestEnabled == enabled) return;
    _ChestEnabled = enabled;
    chest_button->SetDisabled(!enabled);
    // The old tweens are stopped before anything is repainted. Left running, they would keep
    // writing a border onto a chest button that has just been disabled.
    if (_GlowColorTween) _GlowColorTween->Kill();
    if (_GlowWidthTween) _GlowWidthTween->Kill();
    _GlowColorTween.reset();
    _GlowWidthTween.reset();
    if (enabled) {
        chest_cost->SetThemeTypeVariation("");
        chest_coin->SetModulate(Engine::Colors::White);
        chest_caption->SetThemeTypeVariation("");
        // The pointer may already rest on the button when the chest becomes affordable; no new
        // enter event comes then, so the remembered hover state picks the picture.
        chest_icon->SetTexture(Picture(_MouseOverChest ? ChestOpenedTexture : ChestAjarTexture));
        chest_button->SetDefaultCursorShape(Engine::CursorShape::PointingHand);
        // A steady outline to start from. Outside the tree no tweens are made, and this is then
        // the whole effect.
        _SetOutline(GlowGold, 1.0f);
        if (IsInsideTree()) {
            _GlowColorTween = CreateTween();
            _GlowColorTween->SetLoops();
            const auto setColor = [this](const Engine::Variant& v) { _SetOutline(std::holds_alternative<Engine::Color>(v) ? std::get<Engine::Color>(v) : GlowGold, _OutlineWidth); };
            // Colour and width pulse in two separate tweens. Each setter passes on the other's
            // current value, so neither undoes the other. Each tween goes out and back, which
            // makes a full pulse 2 * GlowSeconds long.
            _GlowColorTween->TweenMethod(setColor, Engine::Variant(GlowGold), Engine::Variant(GlowYellow), GlowSeconds);
            _GlowColorTween->TweenMethod(setColor, Engine::Variant(GlowYellow), Engine::Variant(GlowGold), GlowSeconds);
            _GlowWidthTween = CreateTween();
            _GlowWidthTween->SetLoops();
            const auto setWidth = [this](const Engine::Variant& v) { _SetOutline(_OutlineColor, static_cast<float>(Engine::VariantToDouble(v, 1.0))); };
            _GlowWidthTween->TweenMethod(setWidth, Engine::Variant(1.0), Engine::Variant(5.0), GlowSeconds);
            _GlowWidthTween->TweenMethod(setWidth, Engine::Variant(5.0), Engine::Variant(1.0), GlowSeconds);
        }
    } else {
        chest_cost->SetThemeTypeVariation(LabelDim);
        chest_coin->SetModulate(CoinGrey);
        chest_caption->SetThemeTypeVariation(LabelDisabled);
        chest_icon->SetTexture(Picture(ChestClosedTexture));
        chest_button->SetDefaultCursorShape(Engine::CursorShape::Arrow);
        // Width 0 hides the border; the colour is kept as it was.
        _SetOutline(_OutlineColor, 0.0f);
    }
}

void InGameSideBarUI::_SetOutline(Engine::Color color, float width) {
    _OutlineColor = color;
    _OutlineWidth = width;
    _ChestStyle->SetBorderColor(color);
    _ChestStyle->SetBorderWidthAll(width);
    // The style box was changed in place, so the button is asked to draw itself again.
    chest_button->QueueRedraw();
}

bool InGameSideBarUI::IsChestGlowing() const {
    // _SetChestEnabled drops both tweens when the chest closes, so this is false for a disabled
    // chest and also for one enabled outside the tree.
    return _GlowColorTween && _GlowColorTween->IsValid() && _GlowWidthTween && _GlowWidthTween->IsValid();
}

void InGameSideBarUI::_UpdateUpgradeButton() {
    UpgradeDialog* dialog = UpgradeDialog::Instance();
    // Without an upgrade dialog the caption keeps its normal look. Only the caption dims: the
    // button stays pressable, so the dialog can be opened even with nothing to buy.
    const bool nothingToBuy = dialog && !dialog->CanUpgrade();
    upgrade_caption->SetThemeTypeVariation(nothingToBuy ? LabelDisabled : "");
}

bool InGameSideBarUI::_IsGameOver() const {
    const GameScene* scene = GameScene::Instance();
    return GameScene::IsGameOver || (scene && scene->in_game_over_animation);
}

// The game is paused before the dialog is asked for, so each way on must lead to
// _OnRollDialogClosed: through the callback when a dialog closes, or directly when none could be
// shown. A new early return after the pause that skips it would leave the game standing.
void InGameSideBarUI::_on_roll_button_pressed() {
    if (!_ChestEnabled || _IsGameOver()) return;
    RollDialogOpened.Emit();
    Game::PauseGame();
    // Only the first chest opening of a fresh run restores the earlier speed. Later openings leave
    // the player's current choice alone, and LoadState clears the flag for a resumed run.
    if (_FirstTimeFlag) {
        _FirstTimeFlag = false;
        if (GameScene* scene = GameScene::Instance()) {
            // The last run's speed, held to what this run offers.
            const bool topSpeedShown = scene->speed_3x_button && scene->speed_3x_button->IsVisible();
            const double top = topSpeedShown ? scene->max_speed : 2.0;
            // With a last speed of 3 and no 3x button in view, the top is 2 and the run goes at 2;
            // with the button in view and max_speed 4 it goes at 3. The inner max keeps the upper
            // bound from falling below 1, as std::clamp is undefined when its bounds are reversed.
            const double speed = std::clamp(GameScene::LastGameSpeed, 1.0, std::max(1.0, top));
            scene->_SetGameSpeed(speed);
        }
    }
    // The dialog can outlive the bar, so the callback holds a weak reference and does nothing once
    // the bar is gone.
    const auto onClosed = [self = Engine::WeakRef<InGameSideBarUI>(this)] {
        if (InGameSideBarUI* bar = self.Get()) bar->_OnRollDialogClosed();
    };
    if (_Phone) {
        // A new phone dialog each time, its signals to the same handlers.
        MobileRollDialog* dialog = MobileRollDialog::Show(onClosed, true, GetParent());
        if (!dialog) {
            _OnRollDialogClosed();
            return;
        }
        dialog->ChestPurchased.Connect(this, &InGameSideBarUI::_OnChestBought);
        dialog->ChestPurchaseCanceled.Connect(this, [this] { RefreshGoldDisplay(); });
        dialog->AllInStarted.Connect(this, [this] { AllInStarted.Emit(); });
        dialog->AllInClosed.Connect(this, &InGameSideBarUI::_OnAllInClosed);
        return;
    }
    // The reusable desktop dialog's signals were connected at set-up.
    if (!NewRollDialog::Show(onClosed, true)) _OnRollDialogClosed();
}

void InGameSideBarUI::_OnRollDialogClosed() {
    // The display is put right before the game resumes, and listeners are told last, when both are
    // done.
    RefreshGoldDisplay();
    Game::UnpauseGame();
    RollDialogClosed.Emit();
}

void InGameSideBarUI::_OnChestBought(const LargeNumber& cost) {
    RefreshGoldDisplay();
    ChestPurchased.Emit(cost);
}

void InGameSideBarUI::_OnAllInClosed() {
    // Figures and gold are left to the next frame by their flags, while the price and the chest
    // button are settled at once. This way the button already matches the outcome when the dialog
    // goes away.
    MarkStatsDirty();
    _GoldDirty = true;
    _UpdateRollCostUI();
}

void InGameSideBarUI::_OnChestButtonMouseEntered() {
    if (_IsGameOver()) return;
    // Recorded even while the chest is disabled, because _SetChestEnabled reads it when the chest
    // opens later.
    _MouseOverChest = true;
    if (_ChestEnabled) chest_icon->SetTexture(Picture(ChestOpenedTexture));
}

void InGameSideBarUI::_OnChestButtonMouseExited() {
    // There is no game-over test here, unlike on entering, so the hover flag cannot stay set when
    // the run ends under the pointer.
    _MouseOverChest = false;
    if (_ChestEnabled) chest_icon->SetTexture(Picture(ChestAjarTexture));
}

// ---------------------------------------------------------------------------------------
// Upgrade and pause-menu buttons

void InGameSideBarUI::_on_upgrade_button_pressed() {
    if (_IsGameOver()) return;
    ShowUpgradeDialog(false);
}

// Shows the elite dialog once all ordinary upgrades are maxed, unless force_basic asks for the
// ordinary one. As with the chest, the game is paused first, so a dialog that fails to show is
// answered on the spot with the resume and the closed signal.
void InGameSideBarUI::ShowUpgradeDialog(bool force_basic) {
    ButtonSounds::PlayUISound(Sounds::MenuSelectOption);
    UpgradeDialogOpened.Emit();
    Game::PauseGame();
    const Engine::WeakRef<InGameSideBarUI> self(this);
    if (Upgrades::AreAllUpgradesMaxedOut() && !force_basic) {
        if (!EliteUpgradesDialog::Show([self] {
                if (InGameSideBarUI* bar = self.Get()) {
                    bar->RefreshGoldDisplay();
                    Game::UnpauseGame();
                    bar->UpgradeDialogClosed.Emit();
                }
            })) {
            Game::UnpauseGame();
            UpgradeDialogClosed.Emit();
        }
        return;
    }
    if (!UpgradeDialog::Show([self] {
            if (InGameSideBarUI* bar = self.Get()) {
                bar->RefreshGoldDisplay();
                Game::UnpauseGame();
                // An upgrade can change the number of miners, so both layouts' labels are written
                // now instead of waiting for the stats flag.
                SetValue(bar->miners_value, NumberFormat::FormatLargeNumber(GameVars::TotalMiners()));
                SetValue(bar->compact_miners_value, NumberFormat::FormatLargeNumber(GameVars::TotalMiners()));
                bar->_UpdateMinersTooltip();
                bar->UpgradeDialogClosed.Emit();
            }
        })) {
        Game::UnpauseGame();
        UpgradeDialogClosed.Emit();
    }
}

void InGameSideBarUI::_OnEscMenuButtonPressed() {
    if (_IsGameOver()) return;
    NewEscMenuDialog::Show();
}

// ---------------------------------------------------------------------------------------
// Stats

void InGameSideBarUI::MarkStatsAsDirty() {
    // Lets code without a pointer to the bar ask for fresh figures. It does nothing when there is
    // no current scene or the scene has no bar.
    if (GameScene* scene = GameScene::Instance(); scene && scene->side_bar) scene->side_bar->MarkStatsDirty();
}

void InGameSideBarUI::RefreshStats() {
    // Only the layout in view is written, to save formatting hidden labels. The other one goes
    // stale meanwhile, so whoever switches layouts must call this afterwards, as ToggleLayout
    // does.
    _StatsDirty = false;
    if (!_CompactRows) {
        SetValue(score_value, NumberFormat::FormatLargeNumber(GameVars::GetScore()));
        SetValue(kills_value, FastNumberFormat::format_int_with_separators(GameVars::CreaturesKilled));
    }
    // These values stand when there is no scene or director: no bonus from the train, and a
    // scaling of 1.
    double e = 0.0, scaling = 1.0;
    if (GameScene* scene = GameScene::Instance())
        if (EndlessModeRunner* director = scene->GetDirector()) {
            const auto [bonus, harshness] = director->GetCurrentEnemyBonusFromCarriageCount();
            // The bonus from the carriages is weighted by the harshness: 0.2 and 1.5 give 0.3.
            e = static_cast<double>(bonus) * static_cast<double>(harshness);
            scaling = director->Scaling;
        }
    std::string gem = NumberFormat::FormatLargeNumber(GameVars::GetCachedTotalGemValue());
    if (PowerUps::GemValueBonusPercent != 0.0) gem = "[rainbow]" + gem + "[/rainbow]";
    const std::string miners = NumberFormat::FormatLargeNumber(GameVars::TotalMiners());
    if (_CompactRows) {
        SetValue(compact_scaling_value,
                 NumberFormat::FormatPercent(scaling, 0) + " (+" + NumberFormat::FormatPercent(e, 0) + ")");
        SetValue(compact_miners_value, miners);
        SetValue(compact_gem_value, gem);
    } else {
        SetValue(scaling_value, NumberFormat::FormatPercent(scaling, 1, true));
        SetValue(miners_value, miners);
        SetValue(gem_value, gem);
    }
}

std::string InGameSideBarUI::GetCarriageNumText() {
    GameScene* scene = GameScene::Instance();
    EndlessModeRunner* director = scene ? scene->GetDirector() : nullptr;
    Train* train = scene ? scene->GetTrain() : nullptr;
    if (!director || !train) return "0";
    const int n = train->CarriageCount();
    const int c = Train::c_MaxCarriageCount;
    // Both director values count back from the maximum. If the maximum were 100 and the values 40
    // and 20, the warning colour would start at w = 60 and the pulse at r = 80, with fewer than 60
    // carriages shown plain.
    const int w = c - static_cast<int>(director->CarriageCountPenaltyFirstRampUp);
    const int r = c - static_cast<int>(director->CarriageCountSuperPenaltyStart);
    const std::string number = std::to_string(n);
    char buffer[96];
    // The second condition keeps the division below from having a zero divisor, which would happen
    // with a super-penalty value of 0, when r equals c. The colour branch guards r - w in the same
    // way.
    if (n >= r && c > r) {
        // Pulses faster the fuller the train is. With c = 100 and r = 80, 80 carriages give 1.0,
        // 90 give 2.5 and 100 give 4.0.
        const double frequency = Lerp(4.0, 1.0, static_cast<double>(c - n) / (c - r));
        std::snprintf(buffer, sizeof buffer, "[pulse color=red freq=%f]%s[/pulse]", frequency, number.c_str());
        return buffer;
    }
    if (n >= w && r > w) {
        // The green part falls from 1.0 to 0.65 as n nears r, turning yellow into orange. With w =
        // 60 and r = 80, 60 carriages give 1.0 and 70 give 0.825.
        const double g = Lerp(0.65, 1.0, static_cast<double>(r - n) / (r - w));
        const std::string hex = TextUtil::ColorToHex(Engine::Color(1.0f, static_cast<float>(g), 0.0f, 1.0f), true);
        std::snprintf(buffer, sizeof buffer, "[color=%s]%s[/color]", hex.c_str(), number.c_str());
        return buffer;
    }
    return number;
}

// RefreshStats does not write the carriage figure, so this has to run at set-up, on a layout
// change and whenever a carriage comes or goes. It also marks the stats, because the enemy bonus
// shown there depends on the same count.
void InGameSideBarUI::_OnCarriageCountChanged() {
    std::string text = GetCarriageNumText();
    if (GameScene* scene = GameScene::Instance())
        if (EndlessModeRunner* director = scene->GetDirector()) {
            const auto [bonus, harshness] = director->GetCurrentEnemyBonusFromCarriageCount();
            text += " (+" + NumberFormat::FormatPercent(static_cast<double>(bonus) * harshness, 1, false) + ")";
        }
    SetValue(carriages_value, text);
    MarkStatsDirty();
}

void InGameSideBarUI::_UpdateGoldPerMinute() {
    const std::string value = FastNumberFormat::format_large_number(_GoldTracker.GetGoldPerMinute(), 3);
    // The compact rows show the rate inside a translated per-minute phrase, the desktop grid the
    // bare number. Both labels get the same text, so a layout change must call this again to get
    // the right form.
    if (_Phone || _CompactRows) {
        const std::string text = Engine::TrFormat("PER_MINUTE", {{"gold", value}});
        SetValue(compact_gpm_value, text);
        SetValue(gpm_value, text);
    } else {
        SetValue(gpm_value, value);
        SetValue(compact_gpm_value, value);
    }
}

// The miners' gold per minute, from the match's mine manager (0 without one).
LargeNumber InGameSideBarUI::_MinersGoldPerMinute() {
    const GameScene* scene = GameScene::Instance();
    // Before the mine manager exists the rate is a plain zero, so callers need no check of their
    // own.
    return scene && scene->mine_manager ? scene->mine_manager->GoldPerMinute() : LargeNumber();
}

void InGameSideBarUI::_UpdateMinersTooltip() {
    // Tooltips appear on hover, which a finger does not have.
    if (_Phone) return;
    const LargeNumber perMinute = _MinersGoldPerMinute();
    const std::string tip = Engine::Tr("UI_GOLD_PER_MINUTE_LABEL") + ": " + NumberFormat::FormatLargeNumber(perMinute);
    miners_value->SetTooltipText(tip);
    compact_miners_value->SetTooltipText(tip);
}

// ---------------------------------------------------------------------------------------
// Layouts, the popup and the glyphs

void InGameSideBarUI::ToggleLayout() {
    // Phones have one layout only. On desktop the choice is saved at once, and _ChooseLayout reads
    // it back when the next bar is set up.
    if (_Phone) return;
    _CompactRows = !_CompactRows;
    desktop_grid->SetVisible(!_CompactRows);
    compact_rows->SetVisible(_CompactRows);
    Global::Config().SetValue("show_modern_stats", _CompactRows, "Display");
    _UpdateGoldPerMinute();
    _OnCarriageCountChanged();
    RefreshStats();
}

MoreInfoPopup* InGameSideBarUI::GetMoreInfoPopup() const { return _MoreInfo.Get(); }

void InGameSideBarUI::_OnTopPanelPressed() {
    // The panel stays under open dialogs, so a press meant for a dialog must not toggle the layout
    // behind it.
    if (Game::IsDialogOpen || PlatformAPI::GetShouldIgnoreInputs()) return;
    if (_Phone) {
        // On phones a second press sends the popup away again. The reference is dropped at once,
        // without waiting for the movement to end, so GetMoreInfoPopup gives null from here on.
        // The Closed handler below covers a popup that closes by itself.
        if (MoreInfoPopup* popup = _MoreInfo.Get()) {
            ButtonSounds::PlayUISound(Sounds::MenuCancelOption);
            popup->SlideIn();
            _MoreInfo = {};
        } else {
            ButtonSounds::PlayUISound(Sounds::MenuSelectOption);
            if (MoreInfoPopup* shown = MoreInfoPopup::Show(this)) {
                _MoreInfo = Engine::WeakRef<MoreInfoPopup>(shown);
                shown->Closed.Connect(this, [this] { _MoreInfo = {}; });
            }
        }
        return;
    }
    ButtonSounds::PlayUISound(Sounds::MenuSelectOption);
    ToggleLayout();
}

void InGameSideBarUI::_UpdateHotkeyVisibility() {
    // Key caps mean nothing to a finger, so touch hides all three and shows the pause button's
    // caption in place of its glyph. The visibility has to be set before _PlaceEscMenuButton,
    // which measures whichever of the two is showing.
    const bool touch = Engine::ControllerGlyphs::Get().IsTouchMode();
    chest_hotkey->SetVisible(!touch);
    upgrade_hotkey->SetVisible(!touch);
    esc_menu_glyph->SetVisible(!touch);
    esc_menu_caption->SetVisible(touch);
    _PlaceEscMenuButton();
    if (_Phone) {
        // The caption takes the whole button when there is no key cap beside it.
        const float left = touch ? 10.0f : 16.0f + Phone::GlyphHeight;
        upgrade_caption->SetPosition({left, 0});
        upgrade_caption->SetSize({Inner - left - 10, upgrade_button->GetSize().y});
        // The box has just changed width, from Inner - 72 beside a key cap to Inner - 20 under
        // touch or back, so the font size must be found again.
        Fit(upgrade_caption);
    }
}

void InGameSideBarUI::_RefreshGlyphs() {
    for (HotkeyGlyph* glyph : {esc_menu_glyph, chest_hotkey, upgrade_hotkey}) glyph->Refresh();
    // A new key or another device can bring a glyph of a different width, so the button around it
    // is measured again.
    _PlaceEscMenuButton();
}

// The pause-menu button as wide as its key cap (or, under a finger, its caption) needs, at the
// right edge; the gold takes the rest.
void InGameSideBarUI::_PlaceEscMenuButton() {
    if (_Phone) {
        // Across the bar under the gold: a target a thumb finds.
        esc_menu_button->SetPosition({Margin, 64});
        esc_menu_button->SetSize({Inner, Phone::EscButtonHeight});
        esc_menu_glyph->SetPosition({(Inner - esc_menu_glyph->GetSize().x) / 2, (Phone::EscButtonHeight - esc_menu_glyph->GetSize().y) / 2});
        esc_menu_caption->SetPosition({0, 0});
        esc_menu_caption->SetSize({Inner, Phone::EscButtonHeight});
        return;
    }
    float content = esc_menu_glyph->GetSize().x;
    if (esc_menu_caption->IsVisible()) content = esc_menu_caption->GetTextSize().x;
    // Seven of padding on each side, and no narrower than 38. A 24 wide key cap gives exactly 38,
    // a caption 60 wide gives 74.
    const float width = std::max(38.0f, content + 14.0f);
    esc_menu_button->SetPosition({Width - Margin - width, 10});
    esc_menu_button->SetSize({width, 38});
    esc_menu_glyph->SetPosition({(width - esc_menu_glyph->GetSize().x) / 2, 7});
    esc_menu_caption->SetPosition({0, 0});
    esc_menu_caption->SetSize({width, 38});
    const float goldLeft = gold_label->GetPosition().x;
    // The gold label starts at 48 and ends 6 short of the button. With a 38 wide button it gets
    // Width - 104, and with a very wide caption it still keeps 40.
    gold_label->SetSize({std::max(40.0f, Width - Margin - width - 6 - goldLeft), 34});
}

// ---------------------------------------------------------------------------------------
// Frame update and run save

void InGameSideBarUI::Process(double delta) {
    // The tracker's time moves only while the game does, so a pause does not lower the gold per
    // minute. It is advanced before the flush, which means that gold paid in below is booked at
    // this frame's time.
    if (!_Paused && !Game::IsPaused()) _GoldTracker.UpdateGameTime(delta);
    if (_GoldDirty) _FlushGold();
    if (_StatsDirty) RefreshStats();
    if (_RefitDirty) {
        // Cleared before the work, so a request raised while fitting is kept for the next frame.
        _RefitDirty = false;
        if (_Phone) FitAll(*this);
        _UpdateHotkeyVisibility();
    }
}

// The bar writes nothing, and LoadState reads nothing in turn. The two must change together, or
// whatever follows in the save would be read from the wrong place.
void InGameSideBarUI::SaveState(Engine::BinaryWriter& file) const { (void)file; }

void InGameSideBarUI::LoadState(Engine::BinaryReader& file) {
    (void)file;
    // A resumed run keeps its own speed: the first chest opening must not replace it with the
    // speed of the run before.
    _FirstTimeFlag = false;
    _Paused = Game::IsPaused();
    // Loading can change what has been bought, so the dialog's remembered lowest cost is marked to
    // be worked out afresh.
    if (UpgradeDialog* dialog = UpgradeDialog::Instance()) dialog->_MinCostNeedsRecalc = true;
}
