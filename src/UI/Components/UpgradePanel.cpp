// One basic upgrade in the upgrade dialog; see UpgradePanel.h.
#include "UI/Components/UpgradePanel.h"

#include "Engine/Canvas/Texture.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Input/KeyCodes.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/TextureRect.h"
#include "Global/GameConfig.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/InputHandler.h"
#include "Global/Loader.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Upgrades/Upgrade.h"
#include "Util/NumberFormat.h"

namespace {
constexpr const char* GoldIconPath = "Resources/Sprites/UI/gold.png";

// The panel's elements at fixed places inside the button: icon on the left, name and progress
// beside it, the price with its gold icon along the bottom. Phones get a taller panel with
// larger text, the name wrapping onto a second line.
std::unique_ptr<Engine::Node> BuildUpgradePanel() {
    const bool phone = PlatformAPI::IsUsingPhone();
    struct Places {
        Engine::Vector2 size;
        float icon, textX, nameH, progressY, costY;
        int nameFont, progressFont, costFont;
    };
    // The values follow the order of the fields in Places, so a new field must be added at the
    // same position in both lists.
    const Places at = phone ? Places{{300, 160}, 88, 104, 64, 70, 112, 24, 24, 30} : Places{{300, 104}, 80, 98, 34, 38, 66, 20, 20, 22};
    // The texts end 6 before the right edge: 300 - 104 - 6 = 190 on phones, 300 - 98 - 6 = 196
    // elsewhere.
    const float textW = at.size.x - at.textX - 6;
    auto panel = std::make_unique<UpgradePanel>();
    panel->SetCustomMinimumSize(at.size);
    panel->SetFocusMode(Engine::FocusMode::All);
    auto* icon = panel->AddNew<Engine::TextureRect>("Icon");
    icon->SetPosition({8, (at.size.y - at.icon) / 2});
    icon->SetSize({at.icon, at.icon});
    icon->SetIgnoreTextureSize(true);
    icon->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    icon->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* name = panel->AddNew<Engine::Label>("NameLabel");
    name->SetPosition({at.textX, 4});
    name->SetSize({textW, at.nameH});
    name->SetFontSize(at.nameFont);
    if (phone) name->SetAutowrap(true);
    else name->SetClipText(true);
    name->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* progress = panel->AddNew<Engine::Label>("ProgressLabel");
    // Progress and price arrive as finished text, so they are not translated again; the name label
    // gets a translation key instead.
    progress->SetAutoTranslate(false);
    progress->SetPosition({at.textX, at.progressY});
    progress->SetSize({textW, at.progressFont + 8.0f});
    progress->SetFontSize(at.progressFont);
    progress->SetMouseFilter(Engine::MouseFilter::Ignore);
    // The coin is slightly larger than the price's font. On the desktop it is 24 wide, so the
    // price starts at 98 + 24 + 6 = 128 and has 196 - 24 - 6 = 166 left.
    const float coin = at.costFont + 2.0f;
    auto* gold = panel->AddNew<Engine::TextureRect>("GoldIcon");
    gold->SetPosition({at.textX, at.costY + 4});
    gold->SetSize({coin, coin});
    gold->SetIgnoreTextureSize(true);
    gold->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    gold->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto* cost = panel->AddNew<Engine::Label>("CostLabel");
    cost->SetAutoTranslate(false);
    cost->SetPosition({at.textX + coin + 6, at.costY});
    cost->SetSize({textW - coin - 6, at.costFont + 10.0f});
    cost->SetFontSize(at.costFont);
    cost->SetClipText(true);
    cost->SetMouseFilter(Engine::MouseFilter::Ignore);
    return panel;
}
CLATTERMOOR_REGISTER_LAYOUT(UpgradePanel::LayoutPath, BuildUpgradePanel);

// While held, one purchase press tries five levels.
bool BuyFiveHeld() { return InputHandler::IsKeyOrJoyButtonPressed(Engine::Key::Shift, Engine::JoyButton::LeftShoulder); }
} // namespace

UpgradePanel::UpgradePanel() : Engine::Button("UpgradePanel") {
    // This can fire while the panel has no upgrade or is outside the tree; Update then only notes
    // that it is pending.
    _ConfigConnection = Global::Config().ConfigUpdated.Connect(this, &UpgradePanel::Update);
}

UpgradePanel::~UpgradePanel() {
    _UpgradedConnection.Disconnect();
    _ConfigConnection.Disconnect();
}

void UpgradePanel::BindLayout() {
    // Each element is looked up only while its pointer is null, so both EnterTree and Update can
    // call this, in any order.
    if (!NameLabel) NameLabel = GetNode<Engine::Label>("NameLabel");
    if (!Icon) Icon = GetNode<Engine::TextureRect>("Icon");
    if (!ProgressLabel) ProgressLabel = GetNode<Engine::Label>("ProgressLabel");
    if (!CostLabel) CostLabel = GetNode<Engine::Label>("CostLabel");
    if (!GoldIcon) {
        GoldIcon = GetNode<Engine::TextureRect>("GoldIcon");
        if (GoldIcon) GoldIcon->SetTexture(Global::Resources().GetAs<Engine::Texture>(GoldIconPath));
    }
}

void UpgradePanel::EnterTree() {
    Engine::Button::EnterTree();
    BindLayout();
    // Makes up for an Update that came too early, such as one from SetUpgrade before the panel was
    // in the tree.
    if (_UpdatePending) Update();
}

void UpgradePanel::SetUpgrade(Upgrade* upgrade) {
    _UpgradedConnection.Disconnect();
    _Upgrade = upgrade;
    if (_Upgrade) _UpgradedConnection = _Upgrade->Upgraded.Connect(this, &UpgradePanel::Update);
    // The panel may be freed before the deferred call runs, so the call holds a weak reference and
    // does nothing in that case.
    Engine::WeakRef<UpgradePanel> self(this);
    Engine::CallDeferred([self] {
        if (UpgradePanel* panel = self.Get()) panel->Update();
    });
}

// A panel without an upgrade counts as maxed, so callers see nothing left to buy; Cost likewise
// reports the largest value rather than 0.
bool UpgradePanel::IsMaxLevel() const { return !_Upgrade || _Upgrade->IsMaxLevel(); }

bool UpgradePanel::CanAfford() const {
    return _Upgrade && GameVars::GoldCount.is_greater_or_equal(LargeNumber::from_int(_Upgrade->GetNextLevelCost()));
}

std::int64_t UpgradePanel::Cost() const { return _Upgrade ? _Upgrade->GetNextLevelCost() : Global::IntMaxValue; }

bool UpgradePanel::ApplyUpgrade(int times) {
    if (!_Upgrade || times < 1) return false;
    const int count = BuyFiveHeld() ? times * 5 : times;
    bool bought = false;
    for (int i = 0; i < count; ++i) {
        // The price must be read before IncreaseLevel, since afterwards the upgrade reports the
        // price of the level after. With 250 gold and prices of 100, 120 and 140, a press for five
        // levels buys two, leaves 30 and stops at the third.
        const std::int64_t price = _Upgrade->GetNextLevelCost();
        if (GameVars::GoldCount.is_less_than(LargeNumber::from_int(price))) break;
        // At the maximum IncreaseLevel refuses: nothing is taken, and no later try can buy.
        if (!_Upgrade->IncreaseLevel()) continue;
        GameVars::SubtractGoldCount(price);
        _Upgrade->ApplyUpgrade();
        bought = true;
    }
    return bought;
}

void UpgradePanel::Update() {
    BindLayout();
    // The texts stay as they were when the panel cannot refresh yet. The pending flag is cleared
    // only by an Update that gets past this check.
    if (!_Upgrade || !NameLabel || !ProgressLabel || !CostLabel || !IsInsideTree()) {
        _UpdatePending = true;
        return;
    }
    _UpdatePending = false;
    NameLabel->SetText(_Upgrade->TranslationKey());
    if (Icon) Icon->SetTexture(Global::Resources().GetAs<Engine::Texture>(_Upgrade->IconPath() + ".png"));
    const bool maxed = _Upgrade->IsMaxLevel();
    ProgressLabel->SetText(_Upgrade->UpgradeProgressToProgressString());
    ProgressLabel->SetFontColor(maxed ? MaxedColor : AffordableColor);
    if (maxed) {
        CostLabel->SetText(Engine::Tr("UI_MAX"));
        // The coin is hidden with the price and must be shown again in the other branch, because
        // the same panel can be given another upgrade that is not at its maximum.
        if (GoldIcon) GoldIcon->Hide();
    } else {
        CostLabel->SetText(NumberFormat::Format(static_cast<double>(_Upgrade->GetNextLevelCost())));
        if (GoldIcon) GoldIcon->Show();
    }
    UpdateCostColor();
}

void UpgradePanel::UpdateCostColor() {
    if (CostLabel) CostLabel->SetFontColor(CanAfford() ? AffordableColor : UnaffordableColor);
}
