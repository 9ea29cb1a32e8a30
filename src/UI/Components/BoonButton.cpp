// One boon on the boons screen; see BoonButton.h.
#include "UI/Components/BoonButton.h"

#include <algorithm>
#include <limits>

#include "Engine/Canvas/Texture.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Input/KeyCodes.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/TextureRect.h"
#include "Engine/UI/Theme.h"
#include "Global/Boons/BoonDb.h"
#include "Global/Global.h"
#include "Global/InputHandler.h"
#include "Global/Loader.h"
#include "Global/MetaData.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "Util/NumberFormat.h"

namespace {

constexpr int CostFontSize = 22;

// The maxed price's look, added to the game's theme once.
void EnsureLabelGreen() {
    // An empty base means the variation is not registered yet, so later buttons return here.
    // Without a theme nothing is recorded and the next button built tries again.
    const Engine::ThemePtr& theme = Engine::Theme::Default();
    if (!theme || !theme->GetTypeVariationBase(BoonButton::LabelGreen).empty()) return;
    theme->SetTypeVariation(BoonButton::LabelGreen, "Label");
    theme->SetColor("font_color", BoonButton::LabelGreen, BoonButton::MaxedColor);
}

// Icon at the top, the price under it and the pips along the bottom.
std::unique_ptr<Engine::Node> BuildBoonButton() {
    // At 1.25 the phone button is 165 by 195 instead of 132 by 156. Before scaling, the icon takes
    // 10 to 82 of the height, the price 88 to 118 and the pips 124 to 144.
    const float scale = PlatformAPI::IsUsingPhone() ? 1.25f : 1.0f;
    auto button = std::make_unique<BoonButton>();
    button->SetCustomMinimumSize({132 * scale, 156 * scale});
    button->SetFocusMode(Engine::FocusMode::All);
    auto* icon = button->AddNew<Engine::TextureRect>("Icon");
    // Both side anchors sit at the middle, so the offsets of 36 each way make a centred box 72
    // wide, the same as its height.
    icon->SetAnchor(Engine::SideLeft, 0.5f);
    icon->SetAnchor(Engine::SideRight, 0.5f);
    icon->SetOffset(Engine::SideLeft, -36 * scale);
    icon->SetOffset(Engine::SideRight, 36 * scale);
    icon->SetOffset(Engine::SideTop, 10 * scale);
    icon->SetOffset(Engine::SideBottom, 82 * scale);
    icon->SetIgnoreTextureSize(true);
    icon->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    icon->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* cost = button->AddNew<Engine::Label>("CostLabel");
    cost->SetAnchor(Engine::SideRight, 1.0f);
    cost->SetOffset(Engine::SideLeft, 4);
    cost->SetOffset(Engine::SideRight, -4);
    cost->SetOffset(Engine::SideTop, 88 * scale);
    cost->SetOffset(Engine::SideBottom, 118 * scale);
    cost->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    // The cast drops the fraction: 22 * 1.25 = 27.5 becomes 27.
    cost->SetFontSize(static_cast<int>(CostFontSize * scale));
    cost->SetAutoTranslate(false);
    cost->SetClipText(true);
    cost->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* levels = button->AddNew<Engine::HBoxContainer>("Levels");
    levels->SetAnchor(Engine::SideLeft, 0.5f);
    levels->SetAnchor(Engine::SideRight, 0.5f);
    // The row is 120 wide, and five pips of 14 with gaps of 4 need 86; on a phone it is 150 for
    // 110.
    levels->SetOffset(Engine::SideLeft, -60 * scale);
    levels->SetOffset(Engine::SideRight, 60 * scale);
    levels->SetOffset(Engine::SideTop, 124 * scale);
    levels->SetOffset(Engine::SideBottom, 144 * scale);
    levels->SetAlignment(Engine::BoxAlignment::Center);
    levels->AddThemeConstantOverride("separation", static_cast<int>(4 * scale));
    levels->SetMouseFilter(Engine::MouseFilter::Ignore);
    return button;
}
CLATTERMOOR_REGISTER_LAYOUT(BoonButton::LayoutPath, BuildBoonButton);

Engine::TexturePtr Picture(const char* path) { return Global::Resources().GetAs<Engine::Texture>(path); }

} // namespace

BoonButton::BoonButton() : Engine::Button("BoonButton") {
    EnsureLabelGreen();
    GuiInputSignal.Connect(this, &BoonButton::_OnGuiInput);
}

// Runs from EnterTree, Update and _SetupLevels, as SetBoonKey can refresh a button that has not
// entered the tree yet. Pointers already found are kept.
void BoonButton::BindLayout() {
    if (!Icon) Icon = GetNode<Engine::TextureRect>("Icon");
    if (!CostLabel) CostLabel = GetNode<Engine::Label>("CostLabel");
    if (!Levels) Levels = GetNode<Engine::HBoxContainer>("Levels");
}

void BoonButton::EnterTree() {
    Engine::Button::EnterTree();
    BindLayout();
    Update();
}

void BoonButton::SetBoonKey(const std::string& key) {
    _BoonKey = key;
    _Boon = BoonDb::GetBoon(key);
    Update();
}

// Does not look at the maximum, which UpgradeBoon tests first. Without a boon it is false.
bool BoonButton::CanAfford() const { return _Boon && Global::Meta().GetTickets() >= _Boon->GetNextLevelCost(); }
bool BoonButton::IsMaxLevel() const { return _Boon && _Boon->IsMaxLevel(); }

int BoonButton::TriesNow() {
    return InputHandler::IsKeyOrJoyButtonPressed(Engine::Key::Shift, Engine::JoyButton::RightShoulder) ? TriesWhenHeld : 1;
}

void BoonButton::UpgradeBoon() {
    if (!_Boon) return;
    MetaData& meta = Global::Meta();
    for (int i = TriesNow(); i > 0; --i) {
        // Tested afresh for each level, since the tickets and the price change: with 25 tickets
        // and prices of 10, 12 and 15, a held press buys two levels and stops with 3 left.
        if (_Boon->IsMaxLevel() || !CanAfford() || (!_Boon->IsUnlocked() && _Boon->Level <= 0)) break;
        // The price is paid before Level rises, while the next level is still the one being
        // bought.
        meta.SetTickets(meta.GetTickets() - _Boon->GetNextLevelCost());
        ++_Boon->Level;
        Update();
        Sounds::PlayUISoundEffect(std::string(Sounds::BuyUpgrade));
        Upgraded.Emit();
    }
}

void BoonButton::DowngradeBoon() {
    if (!_Boon) return;
    MetaData& meta = Global::Meta();
    for (int i = TriesNow(); i > 0; --i) {
        if (_Boon->Level <= 0) break;
        // The refund is read while Level is still the level being sold.
        const std::int64_t refund = _Boon->GetCurrentLevelCost();
        const std::int64_t tickets = meta.GetTickets();
        // Caps the sum at the largest int64; comparing with the maximum less the refund finds the
        // overflow without adding first.
        meta.SetTickets(tickets > std::numeric_limits<std::int64_t>::max() - refund ? std::numeric_limits<std::int64_t>::max() : tickets + refund);
        --_Boon->Level;
        Update();
        Sounds::PlayUISoundEffect(std::string(Sounds::MenuCancelOption));
        Downgraded.Emit();
    }
}

void BoonButton::_OnGuiInput(Engine::InputEvent* event) {
    if (!event || IsDisabled() || PlatformAPI::GetShouldIgnoreInputs()) return;
    const auto* mouse = dynamic_cast<const Engine::InputEventMouseButton*>(event);
    // In touch mode a mouse event goes on to the action checks below instead.
    if (mouse && !Engine::ControllerGlyphs::Get().IsTouchMode()) {
        if (!mouse->Pressed) return;
        if (mouse->ButtonIndex == Engine::MouseButton::Left) UpgradeBoon();
        else if (mouse->ButtonIndex == Engine::MouseButton::Right) DowngradeBoon();
        // Ends here whichever button was pressed, so one click cannot also count as an action.
        return;
    }
    const Engine::InputMap& map = Engine::InputMap::Get();
    if (map.EventIsActionPressed(*event, "ui_accept")) {
        event->SetHandled();
        UpgradeBoon();
    } else if (map.EventIsActionPressed(*event, "downgrade")) {
        event->SetHandled();
        DowngradeBoon();
    }
}

void BoonButton::Update() {
    BindLayout();
    if (!_Boon) {
        if (Icon) Icon->SetTexture(nullptr);
        // A rebuild still queued from an earlier boon returns early when none is bound, so the row
        // stays empty.
        _ClearLevelIndicators();
        if (CostLabel) CostLabel->SetText("");
        return;
    }
    _LoadIconTexture();
    // Several updates in a frame share one rebuild: a held press that buys five levels calls
    // Update five times but queues _SetupLevels once. The weak reference covers a button destroyed
    // before the call runs, and the flag is cleared first so that a later Update can queue again.
    if (_LevelsPending) return;
    _LevelsPending = true;
    Engine::CallDeferred([self = Engine::WeakRef<BoonButton>(this)] {
        if (BoonButton* button = self.Get()) {
            button->_LevelsPending = false;
            button->_SetupLevels();
        }
    });
}

// Needs a bound boon, which Update checks. The lock shows only at level 0; a locked boon with
// levels already bought keeps its own picture. That picture may arrive later, so the key is copied
// and compared with the boon bound by then.
void BoonButton::_LoadIconTexture() {
    if (!Icon) return;
    if (!_Boon->IsUnlocked() && _Boon->Level <= 0) {
        Icon->SetTexture(Picture(LockPath));
        return;
    }
    const std::string key = _Boon->Key;
    Global::Resources().Stream(_Boon->ResourcePath(), [self = Engine::WeakRef<BoonButton>(this), key](const Loader::ResourcePtr& resource) {
        BoonButton* button = self.Get();
        // A later binding or a lock that came meanwhile keeps its picture.
        if (!button || !button->Icon || !button->_Boon || button->_Boon->Key != key) return;
        if (!button->_Boon->IsUnlocked() && button->_Boon->Level <= 0) return;
        button->Icon->SetTexture(std::dynamic_pointer_cast<Engine::Texture>(resource));
    });
}

void BoonButton::_SetupLevels() {
    BindLayout();
    if (!_Boon || !CostLabel) return;
    // RemoveThemeOverrides would take the built font size away with the last price's colour, so
    // the size is read first and put back.
    const int fontSize = CostLabel->GetThemeFontSize();
    CostLabel->RemoveThemeOverrides();
    CostLabel->SetFontSize(fontSize);
    if (_Boon->IsMaxLevel()) {
        CostLabel->SetThemeTypeVariation(LabelGreen);
        CostLabel->SetText(Engine::Tr("UI_MAX"));
    } else if (!_Boon->IsUnlocked() && _Boon->Level <= 0) {
        CostLabel->SetThemeTypeVariation("");
        CostLabel->SetText("");
    } else {
        CostLabel->SetThemeTypeVariation("");
        CostLabel->SetText(NumberFormat::FormatNumberWithSeparators(static_cast<double>(_Boon->GetNextLevelCost()), false));
        CostLabel->SetFontColor(CanAfford() ? NormalColor : UnaffordableColor);
    }
    _ClearLevelIndicators();
    if (!Levels) return;
    // std::clamp needs a low bound no higher than the high one, so a negative maximum counts as 0
    // and gives no pips.
    const int max = std::max(_Boon->MaxLevel, 0);
    int pips = max, active = std::clamp(_Boon->Level, 0, max);
    if (max > MaxPips) {
        pips = MaxPips;
        // Whole levels per pip: with a maximum of 10 a pip stands for 2, so level 7 lights 3. With
        // 12 it is also 2, and the clamp keeps level 12 from giving 6.
        active = std::clamp(_Boon->Level / (max / MaxPips), 0, MaxPips);
    }
    const float side = PlatformAPI::IsUsingPhone() ? 18.0f : 14.0f;
    for (int i = 1; i <= pips; ++i) {
        auto* pip = Levels->AddNew<Engine::TextureRect>((i <= active ? "Active" : "Inactive") + std::to_string(i));
        pip->SetTexture(Picture(i <= active ? ActivePipPath : InactivePipPath));
        pip->SetIgnoreTextureSize(true);
        pip->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
        pip->SetCustomMinimumSize({side, side});
        pip->SetMouseFilter(Engine::MouseFilter::Ignore);
    }
}

void BoonButton::_ClearLevelIndicators() {
    if (!Levels) return;
    while (Levels->GetChildCount() > 0) (void)Levels->RemoveChild(Levels->GetChildren().back());
}

// Counts the nodes in the row, so until the deferred rebuild runs it gives the earlier pips.
int BoonButton::PipCount() const { return Levels ? static_cast<int>(Levels->GetChildCount()) : 0; }

// "Inactive" does not begin with "Active", so the name prefix given in _SetupLevels tells the two
// apart; renaming the pips there would break this count.
int BoonButton::ActivePipCount() const {
    int active = 0;
    if (Levels)
        for (const Engine::Node* pip : Levels->GetChildren()) active += pip->GetName().starts_with("Active");
    return active;
}
