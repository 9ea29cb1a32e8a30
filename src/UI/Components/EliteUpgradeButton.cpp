// One elite upgrade in the elite upgrades dialog; see EliteUpgradeButton.h.
#include "UI/Components/EliteUpgradeButton.h"

#include <fmt/format.h>

#include "Engine/Canvas/Texture.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/TextureRect.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Upgrades/EliteUpgrade.h"
#include "Global/Upgrades/EliteUpgrades.h"
#include "Util/NumberFormat.h"

namespace {
constexpr const char* GoldIconPath = "Resources/Sprites/UI/gold.png";
}

// Can take the focus by any means, and hovering asks for it through _OnMouseEntered.
EliteUpgradeButton::EliteUpgradeButton(std::string name) : Engine::Button(std::move(name)) {
    SetFocusMode(Engine::FocusMode::All);
    MouseEntered.Connect(this, &EliteUpgradeButton::_OnMouseEntered);
}

void EliteUpgradeButton::BuildElements(EliteUpgradeButton& button, bool phone) {
    // Sizes grow by a quarter on phones, so the button is 375 by 325 there instead of 300 by 260.
    const float scale = phone ? 1.25f : 1.0f;
    button.SetCustomMinimumSize({300 * scale, 260 * scale});
    // Anchored to both sides, so a label follows the button's width, less a margin of 8 that is
    // not scaled. The font size is cut to a whole number: 26 becomes 32.5 on phones and is used as
    // 32.
    auto label = [&](const char* name, float y, float h, int size) {
        auto* l = button.AddNew<Engine::Label>(name);
        l->SetAnchor(Engine::SideRight, 1.0f);
        l->SetOffset(Engine::SideLeft, 8);
        l->SetOffset(Engine::SideRight, -8);
        l->SetOffset(Engine::SideTop, y * scale);
        l->SetOffset(Engine::SideBottom, (y + h) * scale);
        l->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
        l->SetFontSize(static_cast<int>(size * scale));
        l->SetClipText(true);
        l->SetMouseFilter(Engine::MouseFilter::Ignore);
        return l;
    };
    label("NameLabel", 8, 36, 26);
    auto* icon = button.AddNew<Engine::TextureRect>("Icon");
    // Both sides are anchored to the middle, which keeps the icon centred at any button width: 100
    // by 100, or 125 by 125 on phones.
    icon->SetAnchor(Engine::SideLeft, 0.5f);
    icon->SetAnchor(Engine::SideRight, 0.5f);
    icon->SetOffset(Engine::SideLeft, -50 * scale);
    icon->SetOffset(Engine::SideRight, 50 * scale);
    icon->SetOffset(Engine::SideTop, 48 * scale);
    icon->SetOffset(Engine::SideBottom, 148 * scale);
    icon->SetIgnoreTextureSize(true);
    icon->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    icon->SetMouseFilter(Engine::MouseFilter::Ignore);
    // Holds finished text such as "3 / 5", which must not be looked up as a translation key. The
    // same goes for the cost, whose one word is translated in UpdateUI.
    label("ProgressLabel", 156, 32, 22)->SetAutoTranslate(false);
    auto* cost = label("CostLabel", 196, 36, 24);
    cost->SetAutoTranslate(false);
    // Replaces the left margin of 8 to make room for the coin, which ends at 40.
    cost->SetOffset(Engine::SideLeft, 40 * scale);
    auto* gold = button.AddNew<Engine::TextureRect>("GoldIcon");
    gold->SetOffset(Engine::SideLeft, 14 * scale);
    gold->SetOffset(Engine::SideRight, 40 * scale);
    // From 201 to 227, so the coin's middle is at 214, level with the middle of the cost label
    // (196 to 232).
    gold->SetOffset(Engine::SideTop, 201 * scale);
    gold->SetOffset(Engine::SideBottom, 227 * scale);
    gold->SetIgnoreTextureSize(true);
    gold->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    gold->SetMouseFilter(Engine::MouseFilter::Ignore);
}

// Fills in only the pointers that are still null, so it can be called again at no risk to parts
// already bound. The coin's texture is set once, when the coin is first found.
void EliteUpgradeButton::BindLayout() {
    if (!NameLabel) NameLabel = GetNode<Engine::Label>("NameLabel");
    if (!ProgressLabel) ProgressLabel = GetNode<Engine::Label>("ProgressLabel");
    if (!CostLabel) CostLabel = GetNode<Engine::Label>("CostLabel");
    if (!Icon) Icon = GetNode<Engine::TextureRect>("Icon");
    if (!GoldIcon) {
        GoldIcon = GetNode<Engine::TextureRect>("GoldIcon");
        if (GoldIcon) GoldIcon->SetTexture(Global::Resources().GetAs<Engine::Texture>(GoldIconPath));
    }
}

void EliteUpgradeButton::EnterTree() {
    Engine::Button::EnterTree();
    BindLayout();
    Engine::WeakRef<EliteUpgradeButton> self(this);
    // Put off until the tree has finished adding the button. The weak reference covers a button
    // freed before then.
    Engine::CallDeferred([self] {
        if (EliteUpgradeButton* button = self.Get()) button->UpdateUI();
    });
}

// The search runs to the end, so of several upgrades with the same key the last one wins. An
// unknown key tracks none, and the labels then keep what they showed before. SetTrackedUpgrade
// does not touch _Key.
void EliteUpgradeButton::SetKey(const std::string& key) {
    _Key = key;
    EliteUpgrade* found = nullptr;
    for (EliteUpgrade* upgrade : EliteUpgrades::All())
        if (upgrade->Key == key) found = upgrade;
    SetTrackedUpgrade(found);
}

void EliteUpgradeButton::SetTrackedUpgrade(EliteUpgrade* upgrade) {
    _TrackedUpgrade = upgrade;
    UpdateUI();
}

std::string EliteUpgradeButton::DisplayName() const { return _TrackedUpgrade ? _TrackedUpgrade->DisplayNameKey() : std::string(); }
std::string EliteUpgradeButton::Description() const { return _TrackedUpgrade ? _TrackedUpgrade->DescriptionKey() : std::string(); }

// Returns what the upgrade reports, or 0 without one. The redraw follows at once, because the
// level, the cost and the colours may all have changed.
int EliteUpgradeButton::IncreaseLevel(int count) {
    if (!_TrackedUpgrade) return 0;
    const int level = _TrackedUpgrade->IncreaseLevel(count, false);
    UpdateUI();
    return level;
}

bool EliteUpgradeButton::CanAffordToLevelUp() const { return _TrackedUpgrade && _TrackedUpgrade->CanAffordToLevelUp(); }
// Zero here does not mean free: without an upgrade CanAffordToLevelUp is false as well.
LargeNumber EliteUpgradeButton::GetCostToLevelUp() const { return _TrackedUpgrade ? _TrackedUpgrade->GetCostToLevelUp() : LargeNumber::zero(); }
std::string EliteUpgradeButton::GetFormattedDescription(bool preview) const {
    return _TrackedUpgrade ? _TrackedUpgrade->GetFormattedDescription(preview) : std::string();
}
// No upgrade counts as fully upgraded, so a caller that asks this first will not offer a purchase.
bool EliteUpgradeButton::IsMaxLevel() const { return !_TrackedUpgrade || _TrackedUpgrade->IsMaxLevel(); }

void EliteUpgradeButton::UpdateUI() {
    BindLayout();
    // The icon and the coin are not required here; they are tested where they are used.
    if (!_TrackedUpgrade || !NameLabel || !ProgressLabel || !CostLabel) return;
    const bool maxed = _TrackedUpgrade->IsMaxLevel();
    NameLabel->SetText(DisplayName());
    ProgressLabel->SetText(fmt::format("{} / {}", _TrackedUpgrade->Level(), _TrackedUpgrade->MaxLevel));
    ProgressLabel->SetFontColor(maxed ? MaxedColor : PlainColor);
    if (maxed) {
        CostLabel->SetText(Engine::Tr("UI_MAX"));
        CostLabel->SetFontColor(MaxedColor);
        // Hidden here and shown again in the other branch, since the same button can be switched
        // from a finished upgrade to an unfinished one.
        if (GoldIcon) GoldIcon->Hide();
    } else {
        CostLabel->SetText(NumberFormat::FormatLargeNumber(_TrackedUpgrade->GetCostToLevelUp()));
        CostLabel->SetFontColor(_TrackedUpgrade->CanAffordToLevelUp() ? PlainColor : UnaffordableColor);
        if (GoldIcon) GoldIcon->Show();
    }
    // Reads _TrackedUpgrade without testing it, so it has to stay behind the check at the top.
    StreamIcon();
}

void EliteUpgradeButton::StreamIcon() {
    // UpdateUI runs after every level gained, and the icon depends on the key alone, so the same
    // key is not requested twice. With no Icon the key is not stored, and a later call can still
    // load it.
    if (!Icon || _IconKey == _TrackedUpgrade->Key) return;
    // Stored before the request, so further updates while the picture is loading do not ask for it
    // again.
    _IconKey = _TrackedUpgrade->Key;
    // The picture may arrive after the button has been freed, hence the weak reference. A resource
    // that is not a texture leaves the icon empty.
    Global::Resources().Stream(IconFolder + _IconKey + ".png", [self = Engine::WeakRef<EliteUpgradeButton>(this)](const Loader::ResourcePtr& resource) {
        EliteUpgradeButton* button = self.Get();
        if (button && button->Icon) button->Icon->SetTexture(std::dynamic_pointer_cast<Engine::Texture>(resource));
    });
}

void EliteUpgradeButton::_OnMouseEntered() {
    // In touch mode there is no pointer to follow, and a disabled button must not draw the focus
    // to itself.
    if (Engine::ControllerGlyphs::Get().IsTouchMode() || IsDisabled()) return;
    GrabFocus();
}
