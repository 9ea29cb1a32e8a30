// The relic choice window in a started run: the first focus by the number of options, fewer
// buttons for a short offer, the skip's free rolls by rarity, rerolls on a chest's own count
// and on the run's pool with the keys shown before kept out, the auto-open box, the
// description of an owned stackable relic, the dialog flag put back, touch mode's select,
// the carriage prompt with its cancel, and an empty offer.
#include "UI/Dialog/RelicSelectionDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>

#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RichTextLabel.h"
#include "Game.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Relics/RelicChest.h"
#include "Global/Relics/RelicDb.h"
#include "Global/Relics/RelicManager.h"
#include "Support/QuietFieldMatchTest.h"
#include "UI/Components/RelicSelectorButton.h"
#include "UI/Dialog/SelectCarriageDialog.h"

namespace {

// A stackable kind with a description that tells its count and preview, and a gain text.
class GainingRelic : public Relic {
public:
    // Spells out both arguments, so the text in the window reveals which count and preview flag it
    // passed.
    std::string DescribeAt(std::int64_t count, bool preview) const override {
        return "count " + std::to_string(count) + (preview ? " with preview" : "");
    }
    std::string GainTextAt(std::int64_t count) const override { return "gain " + std::to_string(count); }
};

// Starts from a quiet state: three options, no rerolls and nothing that would show the auto-open
// box. Tests change the game variables before Open, as the window takes them into account when it
// is shown.
class RelicSelectionDialogTest : public QuietFieldMatchTest {
protected:
    void SetUp() override {
        QuietFieldMatchTest::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so this one has to stop
        // by itself before it uses a match that may not have started.
        if (HasFatalFailure()) return;
        relics = Global::Relics();
        ASSERT_NE(relics, nullptr);
        GameVars::RelicsOffered = 3;
        GameVars::RelicRerolls = 0;
        GameVars::ElapsedTimeSeconds = 100.0;
        GameVars::AutoOpenRelicChests = false;
        Game::IsDialogOpen = false;
    }
    void TearDown() override {
        // Touch mode, the system name and the relic factory are global and outlive the match, so
        // they are put back here even when a test stopped halfway.
        Engine::ControllerGlyphs::Get().SetTouchMode(false);
        Engine::OSTestAccess::Reset();
        RelicDb::SetKindFactory("thorns", nullptr);
        Game::IsDialogOpen = false;
        QuietFieldMatchTest::TearDown();
    }
    // Resets the recorded answer first, so calls and result speak only of the window opened last.
    // With rerolls left at -1 the window draws on the run's pool; a count such as 2 becomes the
    // window's own.
    RelicSelectionDialog* Open(RelicRarity rarity = RelicRarity::Common, int rerolls = -1) {
        result.reset();
        calls = 0;
        RelicSelectionDialog* dialog = RelicSelectionDialog::Show(
            rarity,
            [this](const std::optional<RelicData>& relic) {
                ++calls;
                result = relic;
            },
            rerolls);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value.
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    // RelicButtons also holds the buttons a short offer leaves hidden, so its size does not tell
    // how many options there are.
    static int Shown(const RelicSelectionDialog* dialog) {
        int n = 0;
        for (const RelicSelectorButton* button : dialog->RelicButtons) n += button->IsVisible();
        return n;
    }
    static std::set<std::string> Keys(const RelicSelectionDialog* dialog) {
        std::set<std::string> keys;
        for (const RelicSelectorButton* button : dialog->RelicButtons)
            if (button->IsVisible() && button->GetStoredRelic()) keys.insert(button->GetStoredRelic()->Key);
        return keys;
    }
    // Null both when there is no interface and when nothing has the focus.
    Engine::Control* Focus() const {
        const Engine::Gui* gui = Engine::Gui::Find(&match->Tree());
        return gui ? gui->GetFocusOwner() : nullptr;
    }
    // Holds every relic of the rarity on offer but the first `keep` of the catalogue, each
    // as many times as it may be held, so that no offer brings them.
    void HoldAllOf(RelicRarity rarity, std::size_t keep = 0) {
        std::size_t kept = 0;
        for (const RelicData& record : RelicDb::GetAvailableRelicsData(rarity)) {
            if (!record.AppearsInShop) continue;
            // Only records without a MergeKey count towards `keep`; the others are held even while
            // there is room. With keep 2, the first two such records stay on offer and the rest
            // are taken.
            if (kept < keep && record.MergeKey.empty()) {
                ++kept;
                continue;
            }
            // An add may be refused for a relic that is already held, which serves the purpose
            // just as well.
            ASSERT_TRUE(relics->AddRelic(record.Key, "machine_gun") || relics->Has(record.Key)) << record.Key;
            // Lowering the limit to the present count makes a stackable relic full after one copy,
            // so it drops out of the offers.
            if (Relic* held = relics->GetRelicByKey(record.Key)) held->MaxCount = held->Count;
        }
    }

    RelicManager* relics = nullptr;
    std::optional<RelicData> result;
    int calls = 0;
};

TEST_F(RelicSelectionDialogTest, TheFirstFocusFollowsTheNumberOfOptions) {
    // Indexed by offered - 1, the middle button or the left one of the middle two: 3 options focus
    // index 1, 4 also index 1, 5 index 2.
    const int expected[] = {0, 0, 1, 1, 2};
    for (int offered = 1; offered <= 5; ++offered) {
        GameVars::RelicsOffered = offered;
        RelicSelectionDialog* dialog = Open();
        ASSERT_EQ(Shown(dialog), offered);
        EXPECT_EQ(Focus(), dialog->RelicButtons[static_cast<std::size_t>(expected[offered - 1])]) << offered << " offered";
        EXPECT_EQ(dialog->GetSelectedButton(), dialog->RelicButtons[static_cast<std::size_t>(expected[offered - 1])]);
        EXPECT_FALSE(dialog->Description->GetText().empty()) << "the focused relic is described";
        dialog->_OnSkipPressed();
        // Lets the match move on after the closed window before the next one is opened.
        match->Step();
    }
}

TEST_F(RelicSelectionDialogTest, ShortOffersShowFewerButtonsAndAnEmptyOfferLeavesOnlySkip) {
    HoldAllOf(RelicRarity::Rare, 2);
    RelicSelectionDialog* dialog = Open(RelicRarity::Rare);
    EXPECT_EQ(Shown(dialog), 2) << "two records for three asked";
    dialog->_OnSkipPressed();
    match->Step();

    HoldAllOf(RelicRarity::Common);
    GameVars::RelicRerolls = 3;
    // Taken before the window opens, as the skip's gain is checked as a difference.
    const LargeNumber rolls = GameVars::FreeRolls;
    dialog = Open(RelicRarity::Common);
    EXPECT_EQ(Shown(dialog), 0) << "no relic button for an empty offer";
    EXPECT_TRUE(dialog->SelectButton->IsDisabled());
    EXPECT_TRUE(dialog->RerollButton->IsDisabled());
    EXPECT_EQ(Focus(), dialog->SkipButton);
    // Calls the handler directly, past the disabled button, so the handler itself has to refuse.
    dialog->_OnRerollPressed();
    EXPECT_EQ(GameVars::RelicRerolls, 3) << "a disabled reroll spends nothing";
    dialog->SkipButton->Pressed.Emit();
    // Skipping an empty offer still pays the three rolls of a common one.
    EXPECT_EQ(GameVars::FreeRolls.to_string(), rolls.add(LargeNumber::from_int(3)).to_string());
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result.has_value());
}

// The amount the label promises and the amount paid are checked against the same number, so the
// two cannot drift apart: 15 for rare, 7 for uncommon, 3 for common.
TEST_F(RelicSelectionDialogTest, SkippingGivesFreeRollsByTheOffersRarity) {
    for (auto [rarity, gain] : {std::pair{RelicRarity::Rare, 15}, std::pair{RelicRarity::Uncommon, 7}, std::pair{RelicRarity::Common, 3}}) {
        // Read again in each round, since the skip before it has already raised the total.
        const LargeNumber before = GameVars::FreeRolls;
        RelicSelectionDialog* dialog = Open(rarity);
        ASSERT_GT(Shown(dialog), 0);
        EXPECT_EQ(dialog->CompensationLabel->GetText(), Engine::TrFormat("GAIN_ROLLS", {{"rolls", std::to_string(gain)}}));
        dialog->SkipButton->Pressed.Emit();
        EXPECT_EQ(GameVars::FreeRolls.to_string(), before.add(LargeNumber::from_int(gain)).to_string());
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(result.has_value()) << "a skip gives the callback nothing";
        match->Step();
    }
}

TEST_F(RelicSelectionDialogTest, RerollsSpendTheChestsOwnCountOrThePoolAndNeverBringBackAShownKey) {
    // The chest's own count: the pool stays.
    GameVars::RelicRerolls = 5;
    // The window's own count of 2 differs from the pool's 5, so spending from the wrong one would
    // show.
    RelicSelectionDialog* dialog = Open(RelicRarity::Common, 2);
    EXPECT_TRUE(dialog->CustomRerollCount);
    std::set<std::string> shown = Keys(dialog);
    for (int i = 0; i < 2; ++i) {
        dialog->RerollButton->Pressed.Emit();
        for (const std::string& key : Keys(dialog)) EXPECT_EQ(shown.count(key), 0u) << key << " came back";
        const std::set<std::string> now = Keys(dialog);
        // Keys pile up over the rerolls: 3 at the opening, 6 after the first, 9 after the second.
        // The second reroll is thus checked against both earlier offers, not just the last.
        shown.insert(now.begin(), now.end());
        EXPECT_EQ(Shown(dialog), 3);
    }
    EXPECT_EQ(dialog->Rerolls, 0);
    EXPECT_TRUE(dialog->RerollButton->IsDisabled());
    EXPECT_EQ(GameVars::RelicRerolls, 5);
    // A direct call again, to show that the count cannot fall below zero.
    dialog->_OnRerollPressed();
    EXPECT_EQ(dialog->Rerolls, 0) << "no rerolls left: nothing";
    dialog->_OnSkipPressed();
    match->Step();

    // The run's pool of 2: each reroll lowers it and the label reads it.
    GameVars::RelicRerolls = 2;
    dialog = Open(RelicRarity::Common);
    EXPECT_FALSE(dialog->CustomRerollCount);
    ASSERT_TRUE(dialog->RerollButton->IsVisible());
    EXPECT_EQ(dialog->RerollButton->GetText(), Engine::Tr("UI_REROLL") + " (2)");
    dialog->RerollButton->Pressed.Emit();
    EXPECT_EQ(GameVars::RelicRerolls, 1);
    EXPECT_EQ(dialog->RerollButton->GetText(), Engine::Tr("UI_REROLL") + " (1)");
    EXPECT_FALSE(dialog->RerollButton->IsDisabled());
    dialog->RerollButton->Pressed.Emit();
    EXPECT_EQ(GameVars::RelicRerolls, 0);
    EXPECT_TRUE(dialog->RerollButton->IsDisabled());
    dialog->_OnSkipPressed();
    match->Step();

    // No rerolls at all: no Reroll button.
    dialog = Open(RelicRarity::Common);
    // A window opened with an empty pool hides the button, while one that runs out while open is
    // checked above for disabling it.
    EXPECT_FALSE(dialog->RerollButton->IsVisible());
}

// Each row after the first changes one condition from the quiet first row, so each is shown to be
// enough by itself. 14400 seconds is 4 * 60 * 60, the four hours. The tick follows the option
// alone, not the reason the box is visible.
TEST_F(RelicSelectionDialogTest, TheAutoOpenBoxShowsOnlyOnceItMatters) {
    struct Case {
        const char* what;
        bool flag;
        double elapsed;
        bool chest_waiting;
        bool shown;
    };
    const Case cases[] = {
        {"nothing", false, 100.0, false, false},
        {"the option on", true, 100.0, false, true},
        {"four hours played", false, 14400.0, false, true},
        {"another chest waiting", false, 100.0, true, true},
    };
    for (const Case& c : cases) {
        GameVars::AutoOpenRelicChests = c.flag;
        GameVars::ElapsedTimeSeconds = c.elapsed;
        // Spawned before the window opens, so that it already counts as another chest waiting.
        RelicChest* waiting = c.chest_waiting ? scene->_SpawnRelicChest(nullptr, RelicRarity::Common) : nullptr;
        RelicSelectionDialog* dialog = Open();
        EXPECT_EQ(dialog->AutoOpenCheckBox->IsVisible(), c.shown) << c.what;
        EXPECT_EQ(dialog->AutoOpenCheckBox->IsPressed(), c.flag) << c.what;
        dialog->_OnSkipPressed();
        match->Step();
        if (waiting) {
            // The scene's list is emptied before the chest is queued for freeing, so it keeps no
            // pointer to a chest that is gone.
            scene->relic_chests.clear();
            waiting->QueueFree();
        }
    }
    // The last row left the option off, so the box alone can have turned it on.
    RelicSelectionDialog* dialog = Open();
    dialog->AutoOpenCheckBox->SetPressed(true);
    EXPECT_TRUE(GameVars::AutoOpenRelicChests) << "the box sets the option";
}

TEST_F(RelicSelectionDialogTest, AnOwnedStackableRelicIsDescribedWithItsPreviewABlankLineAndItsGain) {
    // Set before any thorns relic is made, so that both the offer and the owned relic describe
    // themselves through GainingRelic.
    ASSERT_TRUE(RelicDb::SetKindFactory("thorns", [] { return std::make_unique<GainingRelic>(); }));
    RelicSelectionDialog* dialog = Open();
    RelicSelectorButton* first = dialog->RelicButtons[0];
    RelicSelectorButton* second = dialog->RelicButtons[1];
    first->SetStoredRelic(RelicData::FromKey("thorns"));
    // The description is refreshed when the focus changes, so the focus goes to the other button
    // first and then comes back.
    second->GrabFocus();
    first->GrabFocus();
    EXPECT_EQ(dialog->Description->GetText(), "count 0\n\ngain 0") << "not owned: no preview";
    // Added while the window is open: the next focus has to read the count afresh, which takes the
    // text from "count 0" to "count 1 with preview".
    ASSERT_TRUE(relics->AddRelic("thorns"));
    second->GrabFocus();
    first->GrabFocus();
    EXPECT_EQ(dialog->Description->GetText(), "count 1 with preview\n\ngain 1");
    EXPECT_EQ(first->GetRelicName(), RelicData::FromKey("thorns")->DisplayName());
    EXPECT_EQ(first->NameLabel()->GetThemeTypeVariation(), "CommonRelicLabel");
}

TEST_F(RelicSelectionDialogTest, TheWindowPutsBackTheDialogFlagItFound) {
    // Starting from true as well as false tells putting the flag back from simply clearing it.
    for (bool before : {true, false}) {
        Game::IsDialogOpen = before;
        RelicSelectionDialog* dialog = Open();
        EXPECT_TRUE(Game::IsDialogOpen);
        dialog->_OnSkipPressed();
        // Checked before the step, so the skip itself has to restore the flag.
        EXPECT_EQ(Game::IsDialogOpen, before);
        match->Step();
    }
}

TEST_F(RelicSelectionDialogTest, InTouchModeAPressOnlySelectsAndSelectOrItsHitAreaPicks) {
    Engine::OSTestAccess::SetName("Android");
    // Touch mode and the system name are both set before the window opens, as the first focus and
    // the Select button are settled by then.
    Engine::ControllerGlyphs::Get().SetTouchMode(true);
    RelicSelectionDialog* dialog = Open();
    ASSERT_TRUE(dialog->SelectButton->IsVisible()) << "Select shows on phones";
    EXPECT_TRUE(dialog->SelectHitArea->IsVisible());
    EXPECT_EQ(dialog->GetSelectedButton(), nullptr) << "no focus is moved in touch mode";
    EXPECT_TRUE(dialog->SelectButton->IsDisabled());
    RelicSelectorButton* option = dialog->RelicButtons[1];
    // The offer is drawn at random and may hold a relic that asks for a carriage. Clearing the
    // mark keeps that prompt from coming between Select and the result.
    option->StoredRelic()->PromptForCarriage = false;
    option->Pressed.Emit();
    EXPECT_EQ(dialog->GetSelectedButton(), option);
    EXPECT_FALSE(dialog->Description->GetText().empty());
    EXPECT_FALSE(dialog->IsClosed()) << "a tap does not pick";
    EXPECT_FALSE(dialog->SelectButton->IsDisabled());
    Engine::InputEventMouseButton press;
    press.Pressed = true;
    // Emitted straight on the hit area's signal, so neither the position of the event nor the
    // layout plays a part.
    dialog->SelectHitArea->GuiInputSignal.Emit(&press);
    EXPECT_TRUE(dialog->IsClosed());
    ASSERT_TRUE(result.has_value());
    // No step has run since the window closed, so the button can still be read.
    EXPECT_EQ(result->Key, option->GetStoredRelic()->Key);
}

TEST_F(RelicSelectionDialogTest, ARelicThatNeedsACarriageAsksForOneAndACancelKeepsTheOptions) {
    RelicSelectionDialog* dialog = Open();
    RelicSelectorButton* option = dialog->RelicButtons[0];
    option->SetStoredRelic(RelicData::FromKey("frenzy"));
    ASSERT_TRUE(option->GetStoredRelic()->PromptForCarriage);
    const std::set<std::string> keys = Keys(dialog);
    const int shows = SelectCarriageDialog::ShowCount();
    // The answer is set before the press, because the carriage dialog is shown and answered while
    // the press is being handled.
    SelectCarriageDialog::AnswerNextShowWith("");
    option->Pressed.Emit();
    EXPECT_EQ(SelectCarriageDialog::ShowCount(), shows + 1);
    EXPECT_FALSE(dialog->IsClosed()) << "a cancel leaves the window open";
    EXPECT_EQ(Keys(dialog), keys);
    EXPECT_EQ(calls, 0);
    SelectCarriageDialog::AnswerNextShowWith("cannon");
    // The same option is pressed again after the cancel, which shows that it stays usable and asks
    // once more.
    option->Pressed.Emit();
    EXPECT_TRUE(dialog->IsClosed());
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->Key, "frenzy");
    EXPECT_EQ(result->SelectedCarriage, "cannon");
    match->Step();

    // Owned, with its carriage recorded in the offer: the stack is taken without a prompt.
    dialog = Open();
    option = dialog->RelicButtons[0];
    // A copy of the catalogue's record, so the count and carriage set below stay with this offer.
    // The relic is not added to the manager: the values in the record are enough to skip the
    // prompt.
    RelicData owned = *RelicData::FromKey("piggy_bank");
    ASSERT_TRUE(owned.PromptForCarriage);
    owned.Count = 1;
    owned.SelectedCarriage = "gold_mine";
    option->SetStoredRelic(owned);
    const int before = SelectCarriageDialog::ShowCount();
    option->Pressed.Emit();
    EXPECT_EQ(SelectCarriageDialog::ShowCount(), before);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->SelectedCarriage, "gold_mine");
}

} // namespace
