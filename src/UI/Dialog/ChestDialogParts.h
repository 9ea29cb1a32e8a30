// What the desktop and the phone chest dialogs build and show alike: the banish frame, the
// row of five cards, the skip caption, the first focus of an open chest, the look of banished
// cards, the banish toggle's and the all-in cooldown's texts, and the four key actions run in
// their order. Stateless.
#pragma once

#include <array>
#include <string>

#include "UI/Dialog/ChestRollSession.h"

namespace Engine {
class BaseButton;
class Button;
class Control;
class HBoxContainer;
class Node;
class Panel;
class RichTextLabel;
}
class RollResultButton;

class ChestDialogParts {
public:
    static constexpr int c_MaxCards = 5;
    using CardArray = std::array<RollResultButton*, c_MaxCards>;

    // The red frame around the dialog in banish mode, hidden, filling `dialog`.
    static Engine::Panel* AddBanishFrame(Engine::Node& dialog);
    // The centred row of five cards "Card1".."Card5".
    static Engine::HBoxContainer* AddCardRow(Engine::Node& parent);
    // The wrapped caption under the skip button.
    static Engine::RichTextLabel* AddSkipCaption(Engine::Node& parent, float width);
    // Shows the drawn cards in their slots (disabled ones greyed), hides the rest, and sets the
    // row's spacing (100 for three cards, 50 for four, `five` for five).
    static void ShowCards(const ChestRollSession& session, const CardArray& cards, Engine::HBoxContainer& row, int five);
    // The first available card takes the focus silently; with none, `fallback` takes it.
    static void FocusFirstAvailableCard(const ChestRollSession& session, const CardArray& cards, Engine::Control& fallback);
    // After a banish: every card of a banished kind is greyed.
    static void GreyBanishedCards(const ChestRollSession& session, const CardArray& cards);
    // "Banish (n)" with the banishes left; pressed in banish mode, disabled with none left.
    static void RefreshBanishToggle(const ChestRollSession& session, Engine::Button& toggle);
    // The all-in's cooldown text with the remaining time.
    static std::string AllInCooldownText();
    // Fully opaque or fully transparent (the alpha of its modulation).
    static void SetOpaque(Engine::Control* control, bool opaque);

    // Runs a key plan's steps in order on a dialog with Skip, Roll, ToggleBanishMode and the
    // given roll-at-frame-end and hide steps.
    template <class Dialog, class RollLater, class Hide>
    static void RunKeyPlan(Dialog& dialog, const ChestRollSession::KeyPlan& plan, RollLater roll_later, Hide hide) {
        if (plan.LeaveBanishMode) dialog.ToggleBanishMode();
        if (plan.Skip) dialog.Skip(plan.SkipSound);
        if (plan.RollAtFrameEnd) roll_later();
        if (plan.RollNow) dialog.Roll();
        if (plan.Close) hide();
    }
};
