/*
 * Creates the widgets both chest dialogs use and copies the state of a ChestRollSession and of
 * GameVars onto them. The session decides which cards exist and which are enabled; nothing here
 * changes it, so a change in it shows only once the matching helper runs again. Slot i of a
 * CardArray stands for index i of the session's Cards(), the same index that Pick() takes.
 * ShowCards() sets every slot anew, while GreyBanishedCards() only disables further cards among
 * those on show.
 */
#include "UI/Dialog/ChestDialogParts.h"

#include <memory>

#include <fmt/format.h>

#include "Engine/Core/Deferred.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Panel.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/StyleBoxFlat.h"
#include "Global/GameVars.h"
#include "UI/Components/RollResultButton.h"
#include "Util/NumberFormat.h"

Engine::Panel* ChestDialogParts::AddBanishFrame(Engine::Node& dialog) {
    auto* frame = dialog.AddNew<Engine::Panel>("BanishFrame");
    frame->SetAnchorsAndOffsetsPreset(Engine::LayoutPreset::FullRect);
    // The frame covers the whole dialog, so it must let the mouse through to the cards and buttons
    // beneath it.
    frame->SetMouseFilter(Engine::MouseFilter::Ignore);
    auto style = std::make_shared<Engine::StyleBoxFlat>(Engine::Color(0.0f, 0.0f, 0.0f, 0.0f));
    style->SetDrawCenter(false);
    style->SetBorderWidthAll(10.0f);
    style->SetBorderColor(Engine::Color::FromRgb(0xcc4141));
    frame->AddThemeStyleboxOverride("panel", style);
    frame->Hide();
    return frame;
}

Engine::HBoxContainer* ChestDialogParts::AddCardRow(Engine::Node& parent) {
    auto* cards = parent.AddNew<Engine::HBoxContainer>("Cards");
    cards->SetAlignment(Engine::BoxAlignment::Center);
    // The minimum height keeps room for the cards while all of them are hidden.
    cards->SetCustomMinimumSize({0, RollResultButton::CardSize.y + 16});
    for (int i = 0; i < c_MaxCards; ++i) cards->AddNew<RollResultButton>(fmt::format("Card{}", i + 1))->SetVSizeFlags(Engine::SizeShrinkCenter);
    return cards;
}

Engine::RichTextLabel* ChestDialogParts::AddSkipCaption(Engine::Node& parent, float width) {
    auto* caption = parent.AddNew<Engine::RichTextLabel>("SkipCaption");
    caption->SetFitContent(true);
    caption->SetAutowrap(true);
    caption->SetCustomMinimumSize({width, 0});
    caption->AddThemeFontSizeOverride("normal_font_size", 20);
    caption->SetMouseFilter(Engine::MouseFilter::Ignore);
    return caption;
}

void ChestDialogParts::ShowCards(const ChestRollSession& session, const CardArray& cards, Engine::HBoxContainer& row, int five) {
    const auto& drawn = session.Cards();
    const int n = static_cast<int>(drawn.size());
    row.AddThemeConstantOverride("separation", n <= 3 ? 100 : n == 4 ? 50 : five);
    for (int i = 0; i < c_MaxCards; ++i) {
        RollResultButton* card = cards[static_cast<std::size_t>(i)];
        card->SetVisible(i < n);
        if (i >= n) continue;
        card->SetCarriage(drawn[static_cast<std::size_t>(i)].Record);
        // Set in both directions, so a slot greyed in the last chest becomes usable again in this
        // one.
        card->SetCardDisabled(!drawn[static_cast<std::size_t>(i)].Enabled);
    }
    row.Show();
}

void ChestDialogParts::FocusFirstAvailableCard(const ChestRollSession& session, const CardArray& cards, Engine::Control& fallback) {
    const int slot = session.FocusSlot();
    if (slot < 0) {
        fallback.GrabFocus();
        return;
    }
    RollResultButton* card = cards[static_cast<std::size_t>(slot)];
    // The flag is up only around this one grab, so later focus moves sound as usual.
    card->SuppressSounds = true;
    card->GrabFocus();
    card->SuppressSounds = false;
}

void ChestDialogParts::GreyBanishedCards(const ChestRollSession& session, const CardArray& cards) {
    const auto& drawn = session.Cards();
    for (std::size_t i = 0; i < drawn.size() && i < cards.size(); ++i)
        if (!drawn[i].Enabled) cards[i]->SetCardDisabled(true);
}

void ChestDialogParts::RefreshBanishToggle(const ChestRollSession& session, Engine::Button& toggle) {
    toggle.SetText(fmt::format("{} ({})", Engine::Tr("UI_BUTTON_BANISH"), GameVars::Banishes));
    // Without the signal, matching the button to the session cannot run its toggle handler and
    // flip the mode back.
    toggle.SetPressedNoSignal(session.BanishMode());
    // With 0 banishes left but the mode still on, the button stays enabled so that the mode can be
    // turned off.
    toggle.SetDisabled(GameVars::Banishes <= 0 && !session.BanishMode());
}

std::string ChestDialogParts::AllInCooldownText() {
    return Engine::TrFormat("ALLIN_COOLDOWN", {{"timestamp", NumberFormat::FormatTimestamp(GameVars::AllInCooldownRemainingSeconds)}});
}

void ChestDialogParts::SetOpaque(Engine::Control* control, bool opaque) {
    if (!control) return;
    Engine::Color c = control->GetModulate();
    // Only the alpha changes, so the control stays visible to the layout and keeps its place
    // there.
    c.a = opaque ? 1.0f : 0.0f;
    control->SetModulate(c);
}
