// The boons screen; see BoonsScreen.h.
#include "UI/Scenes/BoonsScreen.h"

#include <fmt/format.h>

#include "Engine/Core/SceneTree.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/InputMap.h"
#include "Engine/Resources/Layout.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CenterContainer.h"
#include "Engine/UI/ColorRect.h"
#include "Engine/UI/GridContainer.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/PanelContainer.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Engine/UI/TextureRect.h"
#include "Global/Boons/Boon.h"
#include "Global/Boons/BoonDb.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/Sounds.h"
#include "UI/Components/BoonButton.h"
#include "UI/Components/ButtonSounds.h"
#include "UI/Scenes/ScreenFrame.h"
#include "UI/Dialog/YesNoPrompt.h"
#include "Util/NumberFormat.h"

namespace {

const Log& Logger() {
    static const Log log("BoonsScreen");
    return log;
}

Engine::Button* AddButton(Engine::Node* parent, const char* name, const char* text) {
    auto* button = parent->AddNew<Engine::Button>(name, text);
    button->SetFocusMode(Engine::FocusMode::All);
    button->SetCustomMinimumSize({200, 60});
    button->AddThemeFontSizeOverride("font_size", 26);
    return button;
}

// The grid on the left takes the panel's whole height; the texts and buttons stand in a column
// on its right.
std::unique_ptr<Engine::Node> BuildScreen() {
    auto screen = std::make_unique<BoonsScreen>();
    auto* panel = ScreenFrame::Add(*screen);
    auto* row = panel->AddNew<Engine::HBoxContainer>("Row");
    row->SetMouseFilter(Engine::MouseFilter::Ignore);
    row->AddThemeConstantOverride("separation", 24);

    auto* grid = row->AddNew<Engine::GridContainer>("BoonGrid");
    grid->SetColumns(BoonsScreen::Columns);
    grid->SetMouseFilter(Engine::MouseFilter::Ignore);
    grid->AddThemeConstantOverride("h_separation", 8);
    grid->AddThemeConstantOverride("v_separation", 8);
    grid->SetVSizeFlags(Engine::SizeShrinkCenter);
    // Fetched once for the whole loop. If it is null, each boon logs an error and the screen still
    // opens with an empty grid.
    auto buttonLayout = Global::Resources().GetAs<Engine::Layout>(BoonButton::LayoutPath);
    // In catalogue order: four groups of five, "cheaper_allin" opening the third row.
    for (Boon* boon : BoonDb::Boons()) {
        std::unique_ptr<BoonButton> button = buttonLayout ? buttonLayout->InstantiateAs<BoonButton>() : nullptr;
        if (!button) {
            Logger().Error("Failed to build the button of boon '{}'", boon->Key);
            // A skipped boon leaves no gap: the grid fills in the order children are added, so the
            // boons after it move up one cell.
            continue;
        }
        button->SetName("Boon_" + boon->Key);
        button->SetBoonKey(boon->Key);
        // CollectBoonButtons accepts only members of this group, so a button left out of it would
        // get no handlers and no updates from the screen.
        button->AddToGroup(BoonsScreen::BoonButtonGroup);
        grid->AddChild(std::move(button));
    }

    // Ready finds the nodes below by name under "Center/Panel/Row/Side/". Renaming or moving one
    // here means changing its path there as well.
    auto* side = row->AddNew<Engine::VBoxContainer>("Side");
    side->SetMouseFilter(Engine::MouseFilter::Ignore);
    side->SetCustomMinimumSize({560, 0});
    side->AddThemeConstantOverride("separation", 14);
    auto* title = side->AddNew<Engine::Label>("Title", "BOONS");
    title->SetFontSize(40);
    title->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);
    auto* tickets = side->AddNew<Engine::HBoxContainer>("TicketRow");
    tickets->SetAlignment(Engine::BoxAlignment::Center);
    tickets->AddThemeConstantOverride("separation", 10);
    auto* ticketIcon = tickets->AddNew<Engine::TextureRect>("TicketIcon");
    ticketIcon->SetTexture(Global::Resources().GetAs<Engine::Texture>("Resources/Sprites/UI/Ticket.png"));
    ticketIcon->SetIgnoreTextureSize(true);
    ticketIcon->SetStretchMode(Engine::TextureRect::StretchMode::KeepAspectCentered);
    ticketIcon->SetCustomMinimumSize({36, 36});
    auto* count = tickets->AddNew<Engine::Label>("TicketsLabel");
    // Update writes a formatted number into this label, which must not be looked up as a
    // translation key.
    count->SetAutoTranslate(false);
    count->SetFontSize(32);
    auto* description = side->AddNew<Engine::RichTextLabel>("Description");
    description->SetAutoTranslate(false);
    description->SetAutowrap(true);
    description->SetCustomMinimumSize({560, 190});
    description->SetVSizeFlags(Engine::SizeExpandFill);
    description->AddThemeFontSizeOverride("normal_font_size", 26);

    auto* hints = side->AddNew<Engine::HBoxContainer>("DowngradeContainer");
    hints->SetAlignment(Engine::BoxAlignment::Center);
    hints->AddThemeConstantOverride("separation", 10);
    for (auto [name, text] : {std::pair{"BuyHintLabel", "BOONS_HINT_BUY"}, std::pair{"DowngradeDividorLabel", "|"},
                              std::pair{"DowngradeHintLabel", "BOONS_HINT_REFUND"}}) {
        auto* label = hints->AddNew<Engine::Label>(name, text);
        label->SetFontSize(20);
        label->SetFontColor(Engine::Color(0.75f, 0.77f, 0.82f));
    }
    auto* hold = side->AddNew<Engine::Label>("HoldHintLabel", "BOONS_HINT_HOLD");
    hold->SetFontSize(20);
    hold->SetFontColor(Engine::Color(0.75f, 0.77f, 0.82f));
    hold->SetHorizontalAlignment(Engine::HorizontalAlignment::Center);

    auto* touch = side->AddNew<Engine::VBoxContainer>("UpgradeInfoVBoxContainer");
    touch->AddThemeConstantOverride("separation", 10);
    auto* info = touch->AddNew<Engine::RichTextLabel>("UpgradeInfoLabel");
    // The text set on this label has already been through Tr, so the label must not translate it a
    // second time.
    info->SetAutoTranslate(false);
    info->SetFitContent(true);
    info->SetCustomMinimumSize({560, 0});
    info->AddThemeFontSizeOverride("normal_font_size", 24);
    auto* box = touch->AddNew<Engine::VBoxContainer>("UpgradeVBoxContainer");
    box->AddThemeConstantOverride("separation", 10);
    auto* up = AddButton(box, "UpgradeButton", "UI_BUTTON_UPGRADE");
    up->SetHSizeFlags(Engine::SizeShrinkCenter);
    auto* down = AddButton(box, "DowngradeButton", "UI_BUTTON_DOWNGRADE");
    down->SetHSizeFlags(Engine::SizeShrinkCenter);

    auto* buttons = side->AddNew<Engine::HBoxContainer>("Buttons");
    buttons->SetAlignment(Engine::BoxAlignment::Center);
    buttons->AddThemeConstantOverride("separation", 20);
    AddButton(buttons, "RefundAllBtn", "BOONS_REFUND_ALL");
    AddButton(buttons, "BackButton", "UI_BUTTON_BACK");
    return screen;
}
CLATTERMOOR_REGISTER_LAYOUT(BoonsScreen::LayoutPath, BuildScreen);

// Walks the tree depth first and appends each match, so the result follows the order in which the
// buttons were added to the grid. It never clears the output, which is left to the caller.
void CollectBoonButtons(Engine::Node* node, std::vector<BoonButton*>& out) {
    for (Engine::Node* child : node->GetChildren()) {
        if (auto* button = dynamic_cast<BoonButton*>(child); button && button->IsInGroup(BoonsScreen::BoonButtonGroup)) out.push_back(button);
        CollectBoonButtons(child, out);
    }
}

} // namespace

// The screen covers its whole parent and stops pointer events, so clicks beside the panel don't
// reach what lies below. It keeps processing while the game is paused.
BoonsScreen::BoonsScreen() : Engine::Control("BoonsScreen") {
    SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    SetMouseFilter(Engine::MouseFilter::Stop);
    SetZIndex(Global::Z_UIControl);
    SetProcessMode(Engine::ProcessMode::Always);
}

std::unique_ptr<BoonsScreen> BoonsScreen::CreateScreen() {
    auto layout = Global::Resources().GetAs<Engine::Layout>(LayoutPath);
    std::unique_ptr<BoonsScreen> screen = layout ? layout->InstantiateAs<BoonsScreen>() : nullptr;
    if (!screen) Logger().Error("Failed to build the boons screen from '{}'", LayoutPath);
    return screen;
}

// Works in a fixed order: look up the nodes, set the starting state for touch or non-touch play,
// connect the handlers, then apply the current input device and refresh everything. The lookups
// may yield null, which is why each use of a node is checked.
void BoonsScreen::Ready() {
    const std::string side = "Center/Panel/Row/Side/";
    Description = GetNode<Engine::RichTextLabel>(side + "Description", true);
    TicketsLabel = GetNode<Engine::Label>(side + "TicketRow/TicketsLabel", true);
    RefundAllBtn = GetNode<Engine::Button>(side + "Buttons/RefundAllBtn", true);
    BackButton = GetNode<Engine::Button>(side + "Buttons/BackButton", true);
    DowngradeContainer = GetNode<Engine::Control>(side + "DowngradeContainer", true);
    DowngradeDividorLabel = GetNode<Engine::Label>(side + "DowngradeContainer/DowngradeDividorLabel", true);
    UpgradeInfoVBoxContainer = GetNode<Engine::Control>(side + "UpgradeInfoVBoxContainer", true);
    UpgradeInfoLabel = GetNode<Engine::RichTextLabel>(side + "UpgradeInfoVBoxContainer/UpgradeInfoLabel", true);
    UpgradeVBoxContainer = GetNode<Engine::Control>(side + "UpgradeInfoVBoxContainer/UpgradeVBoxContainer", true);
    UpgradeButton = GetNode<Engine::Button>(side + "UpgradeInfoVBoxContainer/UpgradeVBoxContainer/UpgradeButton", true);
    DowngradeButton = GetNode<Engine::Button>(side + "UpgradeInfoVBoxContainer/UpgradeVBoxContainer/DowngradeButton", true);
    // CollectBoonButtons only appends, so the list has to start empty or buttons would be listed,
    // and connected, twice.
    _Buttons.clear();
    CollectBoonButtons(this, _Buttons);
    SetProcessInput(true);

    const bool touch = Engine::ControllerGlyphs::Get().IsTouchMode();
    if (!touch) {
        if (UpgradeInfoVBoxContainer) UpgradeInfoVBoxContainer->Hide();
        // Before the focus handlers exist: no sound, and no boon counts as focused yet.
        if (!_Buttons.empty()) {
            _Buttons.front()->GrabFocus();
            // With no focus handler connected yet, taking the focus doesn't fill in the text, so
            // it is done by hand.
            ShowDescription(_Buttons.front());
        }
    } else {
        if (UpgradeInfoVBoxContainer) UpgradeInfoVBoxContainer->Show();
        // Upgrade and Downgrade need a boon to act on, so they stay hidden until the first tap on
        // a boon button.
        if (UpgradeVBoxContainer) UpgradeVBoxContainer->Hide();
        if (DowngradeContainer) DowngradeContainer->Hide();
        if (auto* hold = GetNode<Engine::Control>(side + "HoldHintLabel", true)) hold->Hide();
        RefreshTouchButtons();
    }

    for (BoonButton* button : _Buttons) {
        // The handlers hold a weak reference and look the button up again on each call, so they do
        // nothing once it has been destroyed.
        Engine::WeakRef<BoonButton> ref(button);
        button->MouseEntered.Connect(this, [ref] {
            // Hovering moves the focus, so mouse, keyboard and controller all reach the
            // description through FocusEntered. The check keeps a button that already has the
            // focus from grabbing it again.
            if (BoonButton* b = ref.Get(); b && !b->HasFocus()) b->GrabFocus();
        });
        button->FocusEntered.Connect(this, [this, ref] {
            BoonButton* b = ref.Get();
            if (!b) return;
            _FocusedBoonButton = b;
            ButtonSounds::PlayUISound(Sounds::MenuChangeOption);
            ShowDescription(b);
        });
        auto changed = [this, ref] {
            // One purchase or refund changes the shared ticket count and with it what the other
            // boons can afford, so all the buttons are refreshed and not just this one. The
            // description follows because its preview depends on the level and the tickets.
            Update();
            if (BoonButton* b = ref.Get()) ShowDescription(b);
        };
        button->Upgraded.Connect(this, changed);
        button->Downgraded.Connect(this, changed);
        button->Pressed.Connect(this, [this, ref] {
            BoonButton* b = ref.Get();
            if (!b || !Engine::ControllerGlyphs::Get().IsTouchMode()) return;
            // A tap names the boon the touch buttons work on.
            if (!b->HasFocus()) b->GrabFocus();
            // Repeated from the focus handler, because tapping a button that already has the focus
            // brings no focus change.
            _FocusedBoonButton = b;
            ShowDescription(b);
            if (UpgradeVBoxContainer) UpgradeVBoxContainer->Show();
            RefreshTouchButtons();
        });
    }
    if (UpgradeButton)
        UpgradeButton->Pressed.Connect(this, [this] {
            // The press applies to the boon remembered in _FocusedBoonButton, not to whatever
            // holds the focus now: pressing this button may itself have moved the focus away from
            // the grid.
            if (BoonButton* b = GetFocusedBoonButton(); b && !UpgradeButton->IsDisabled()) b->UpgradeBoon();
            // Re-reads the boon after the change, so Upgrade goes dead once the maximum is reached
            // or the tickets run short.
            RefreshTouchButtons();
        });
    if (DowngradeButton)
        DowngradeButton->Pressed.Connect(this, [this] {
            if (BoonButton* b = GetFocusedBoonButton(); b && !DowngradeButton->IsDisabled()) b->DowngradeBoon();
            // Likewise for refunds: once the boon's level reads 0, Downgrade is disabled.
            RefreshTouchButtons();
        });
    if (RefundAllBtn) RefundAllBtn->Pressed.Connect(this, [this] { RefundAll(); });
    if (BackButton) BackButton->Pressed.Connect(this, [this] { Back(); });

    if (PlatformAPI* platform = PlatformAPI::Instance()) {
        platform->InputDeviceChanged.Connect(this, [this](InputDeviceType device, int) { OnInputDeviceChanged(device); });
        // The signal reports changes only, so the device already in use has to be applied once by
        // hand.
        OnInputDeviceChanged(platform->GetCurrentInputDeviceType());
    }
    for (BoonButton* button : _Buttons)
        if (button->GetBoonKey() == "cheaper_allin") button->SetDisabled(!Global::Meta().IsFeatureUnlocked(MetaData::Feature_AllIn));
    Update();
}

BoonButton* BoonsScreen::GetFocusedBoonButton() const { return _FocusedBoonButton.Get(); }

void BoonsScreen::OnInputDeviceChanged(InputDeviceType device) {
    // The divider stands between the buy and refund hints and is shown for mouse and keyboard
    // only.
    if (DowngradeDividorLabel) DowngradeDividorLabel->SetVisible(device == InputDeviceType::MouseAndKeyboard);
}

// Brings everything that depends on the profile back in line with it. It must run after each
// change to tickets or boon levels; the purchase, refund and Refund all paths each call it.
void BoonsScreen::Update() {
    const MetaData& meta = Global::Meta();
    if (TicketsLabel) TicketsLabel->SetText(NumberFormat::FormatNumberWithSeparators(static_cast<double>(meta.GetTickets()), false));
    bool anyLevel = false;
    for (BoonButton* button : _Buttons) {
        button->Update();
        if (const Boon* boon = button->GetBoon(); boon && boon->Level > 0) anyLevel = true;
    }
    // A single boon above level 0 is enough: levels 0, 0 and 3 enable the button, while all zeros
    // disable it.
    if (RefundAllBtn) RefundAllBtn->SetDisabled(!anyLevel);
    // The platform keeps the highest value: refunds never lower it.
    if (PlatformAPI* platform = PlatformAPI::Instance())
        platform->SetAchievementValue(AllBoonsAchievement, BoonDb::GetNumberOfMaxedOutBoons());
}

std::string BoonsScreen::DescribeBoon(const BoonButton* button) {
    const Boon* boon = button ? button->GetBoon() : nullptr;
    // A null button, a button without a boon and a locked boon all give the same text, so callers
    // needn't check first.
    if (!boon || !boon->IsUnlocked()) return "???";
    const bool preview = !boon->IsMaxLevel() && button->CanAfford();
    return fmt::format("[u]{}[/u]: {}", boon->DisplayName(), boon->GetFormattedDescription(preview));
}

void BoonsScreen::ShowDescription(const BoonButton* button) {
    if (Description) Description->SetText(DescribeBoon(button));
}

// Matches the touch panel to the remembered boon. It doesn't follow focus changes by itself, so
// the tap handler and both touch buttons call it after acting.
void BoonsScreen::RefreshTouchButtons() {
    BoonButton* button = GetFocusedBoonButton();
    if (!button) {
        // Turned fully transparent instead of hidden, so the node still counts as visible while no
        // boon is chosen; the branch below restores it with alpha 1.
        if (UpgradeInfoVBoxContainer) UpgradeInfoVBoxContainer->SetModulate(Engine::Color(1, 1, 1, 0));
        return;
    }
    PulseUpgradeHint();
    if (UpgradeInfoVBoxContainer) UpgradeInfoVBoxContainer->SetModulate(Engine::Color(1, 1, 1, 1));
    // The two states are independent: a boon at level 1 with too few tickets has Upgrade disabled
    // and Downgrade enabled, and at the maximum level Upgrade is disabled however many tickets
    // there are.
    if (UpgradeButton) UpgradeButton->SetDisabled(!button->CanAfford() || button->IsMaxLevel());
    const Boon* boon = button->GetBoon();
    if (DowngradeButton) DowngradeButton->SetDisabled(!boon || boon->Level <= 0);
}

// Animates the upgrade hint once in the life of the screen, then replaces it with the same text
// without the effect.
void BoonsScreen::PulseUpgradeHint() {
    // The visibility test comes before the flag is set, so a call made while the label is hidden
    // doesn't use up the one pulse.
    if (_UpgradePulsingAnimationShown || !UpgradeInfoLabel || !UpgradeInfoLabel->IsVisibleInTree()) return;
    _UpgradePulsingAnimationShown = true;
    const std::string hint = Engine::Tr("UI_TO_UPGRADE");
    UpgradeInfoLabel->SetText(fmt::format("[pulse]{}[/pulse]", hint));
    Engine::SceneTree* tree = GetTree();
    if (!tree) return;
    // Real time: the wait runs while paused and whatever the game speed.
    auto timer = tree->CreateTimer(UpgradeHintPulseSeconds, true, false, true);
    Engine::WeakRef<Engine::RichTextLabel> label(UpgradeInfoLabel);
    timer->Timeout.Connect(this, [label] {
        // Translated again when the timer fires, so a language change during the four seconds is
        // picked up. The weak reference covers a label that was destroyed in the meantime.
        if (Engine::RichTextLabel* l = label.Get()) l->SetText(Engine::Tr("UI_TO_UPGRADE"));
    });
}

void BoonsScreen::RefundAll() {
    if (_Closed || _PromptOpen) return;
    // Set before the prompt is created. If the callback ran during that call, setting the flag
    // afterwards would overwrite its reset and leave the screen ignoring input.
    _PromptOpen = true;
    // The prompt may outlive the screen, so the callback holds a weak reference; an answer that
    // arrives after the screen has gone refunds nothing.
    Engine::WeakRef<BoonsScreen> self(this);
    YesNoPrompt* prompt = YesNoPrompt::Prompt(Engine::Tr("PROMPT_BOONS_REFUND_ALL"), [self](bool yes) {
        BoonsScreen* screen = self.Get();
        if (!screen) return;
        // Cleared for No as well as Yes, since either answer ends the prompt and gives input back
        // to the screen.
        screen->_PromptOpen = false;
        if (!yes) return;
        Global::Meta().ResetBoons(true);
        screen->Update();
        // Update doesn't touch the description, which still shows the boon as it was before the
        // refund.
        if (BoonButton* b = screen->GetFocusedBoonButton()) screen->ShowDescription(b);
    });
    // Without a prompt no callback will ever clear the flag, and Input and RefundAll would stay
    // blocked.
    if (!prompt) _PromptOpen = false;
}

// Runs once: the flag is set first, so a second press, or a call made from a Closed listener,
// returns at once. The profile is saved before Closed is emitted, so listeners see it saved.
// Emitting comes last because the opener frees the screen in response, and no member may be
// touched after that.
void BoonsScreen::Back() {
    if (_Closed) return;
    _Closed = true;
    ButtonSounds::PlayUISound(Sounds::MenuCancelOption);
    Global::Meta().Save();
    SetProcessInput(false);
    Closed.Emit();
}

void BoonsScreen::Input(Engine::InputEvent& event) {
    // While the prompt is open, the cancel action must not close the screen behind it.
    if (_Closed || _PromptOpen || event.IsHandled() || PlatformAPI::GetShouldIgnoreInputs()) return;
    const Engine::InputMap& map = Engine::InputMap::Get();
    if (map.EventIsActionPressed(event, "ui_cancel")) {
        event.SetHandled();
        Back();
    } else if (map.EventIsActionPressed(event, "open_chest")) {
        event.SetHandled();
        RefundAll();
    }
}
