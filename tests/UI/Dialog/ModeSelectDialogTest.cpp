// The new-run dialog over the menu of the real shell: what a profile unlocks, the relic checks
// and what they store, the locked texts, the rates and descriptions, the keys, and that every
// choice reaches the profile's file.
#include <gtest/gtest.h>

#include "Engine/Input/InputEventJoypadButton.h"
#include "Engine/Input/KeyCodes.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/RichTextLabel.h"
#include "Engine/UI/ScrollContainer.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/GameStats.h"
#include "Global/MetaData.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/SeenFile.h"
#include "Global/UnlockableNotification.h"
#include "Support/ScreenHarness.h"
#include "UI/Dialog/ModeSelectDialog.h"
#include "Util/NumberFormat.h"

namespace {
using Difficulty = Global::Difficulty;

// Drives the dialog through real clicks, keys and pad buttons over a booted shell, then compares
// its widgets with the profile, the log and the sounds played. The order matters: a profile is
// written first, Boot loads it, and the dialog is created last, because it takes its unlocked and
// selected choices from the loaded profile. Open does these steps in one go and ends by clearing
// the sounds, so a test hears just what it causes itself. What the dialog reports on closing is
// collected in the closed list, true for a started run and false for a cancelled one.
class ModeSelectDialogTest : public ScreenHarness {
public:
    // Boots the shell with the profile `prepare` makes and opens the dialog over the menu.
    ModeSelectDialog* Open(const std::function<void(MetaData&)>& prepare = {}) {
        // An empty function converts to false, so a plain Open() leaves the profile alone.
        // Preparing after Boot would be too late, as the profile is loaded there.
        if (prepare) Prepare(prepare);
        EXPECT_NE(Boot(), nullptr);
        ModeSelectDialog* dialog = ModeSelectDialog::Create();
        EXPECT_NE(dialog, nullptr);
        if (dialog) dialog->Closed.Connect(dialog, [this](bool started) { closed.push_back(started); });
        // A few frames let the dialog finish its setup and layout, so that the positions the tests
        // click on are settled.
        Frames(4);
        sounds.clear();
        return dialog;
    }
    // The profile, without unlock cards waiting to be shown over everything at start-up.
    void Prepare(const std::function<void(MetaData&)>& prepare) {
        // The pending cards are cleared after prepare has run, because the unlocks made there are
        // what would queue them.
        UseProfile([&](MetaData& meta) {
            prepare(meta);
            meta.ClearPendingUnlockableNotifications();
        });
    }
    // A relic can be chosen when it is both unlocked and seen, so a test that wants it available
    // needs the two steps together.
    static void UnlockAndSee(MetaData& meta, const std::string& relic) {
        meta.Unlock(UnlockableNotification::FromRelic(relic), true);
        meta.Seen.MarkRelicAsSeen(relic);
    }
    // RelicButtons runs parallel to StartingRelics, so a key's index in the table is also its
    // button's index. A key outside the table gives null, which callers here use without a check;
    // pass keys from the table.
    static Engine::Button* RelicButton(ModeSelectDialog* d, const std::string& key) {
        for (std::size_t i = 0; i < ModeSelectDialog::StartingRelics.size(); ++i)
            if (ModeSelectDialog::StartingRelics[i].first == key) return d->RelicButtons[i];
        return nullptr;
    }
    // One entry for each Closed signal, so comparing the whole list also catches a dialog that
    // closes twice.
    std::vector<bool> closed;
};

} // namespace

TEST_F(ModeSelectDialogTest, AFreshProfileOffersEasyAndNormalAndNoRelic) {
    ModeSelectDialog* d = Open();
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->IsSetUp());
    // The buttons stand in the order of difficulty: 0 is Easy, 1 Normal, 2 Hard and 3 Insane.
    EXPECT_FALSE(d->DifficultyButtons[0]->IsDisabled());
    EXPECT_FALSE(d->DifficultyButtons[1]->IsDisabled());
    EXPECT_TRUE(d->DifficultyButtons[2]->IsDisabled());
    EXPECT_TRUE(d->DifficultyButtons[3]->IsDisabled());
    EXPECT_TRUE(d->DifficultyButtons[0]->IsPressed()) << "Easy is stored by default";
    for (Engine::Button* b : d->RelicButtons) {
        EXPECT_TRUE(b->IsDisabled());
        EXPECT_FALSE(b->IsPressed());
    }
    // No choice has two forms: an empty optional in the dialog and an empty string in the stored
    // settings.
    EXPECT_FALSE(d->SelectedRelic.has_value());
    EXPECT_EQ(Global::Meta().LastSelectedGameSettings.GetStartingRelic(), "");
    EXPECT_EQ(d->RelicLabel->GetText(), Engine::Tr("MODEDIALOG_RELIC_LABEL") + " - " + Engine::Tr("RELIC_NONE"));
    EXPECT_EQ(d->ModeLabel->GetText(), Engine::Tr("MODEDIALOG_MODE_LABEL") + " - " + Engine::Tr("MODEDIALOG_MODE_ENDLESS"));
    EXPECT_EQ(d->DifficultyLabel->GetText(), Engine::Tr("MODEDIALOG_DIFFICULTY_LABEL") + " - " + Engine::Tr("MODEDIALOG_DIFFICULTY_EASY"));
    EXPECT_TRUE(d->EndlessButton->IsPressed());
    EXPECT_EQ(Focus(), d->PlayButton);
    // Expects the line once, so a setup that ran twice would fail here.
    EXPECT_EQ(log->Count("Starting relic 'cog_wheel': is_unlocked=false, is_seen=false, is_selected=false"), 1);
    EXPECT_EQ(log->Count("Starting relic 'quick_run': is_unlocked=false, is_seen=true, is_selected=false"), 1)
        << "being seen is not asked of quick_run";
    EXPECT_TRUE(sounds.empty());
}

// With nothing stored, the dialog picks a relic by itself and writes it to the settings at once,
// without a press from the player.
TEST_F(ModeSelectDialogTest, TheFirstAvailableRelicIsChosenAndStoredWhenNoneIsStored) {
    ModeSelectDialog* d = Open([](MetaData& meta) { UnlockAndSee(meta, "cog_wheel"); });
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(RelicButton(d, "cog_wheel")->IsPressed());
    EXPECT_FALSE(RelicButton(d, "cog_wheel")->IsDisabled());
    ASSERT_TRUE(d->SelectedRelic.has_value());
    EXPECT_EQ(d->SelectedRelic->Key, "cog_wheel");
    EXPECT_EQ(Global::Meta().LastSelectedGameSettings.GetStartingRelic(), "cog_wheel");
    // The line already says is_selected=true, so the automatic choice is made before the relic's
    // state is logged.
    EXPECT_EQ(log->Count("[INF][ModeSelectDialog]: Starting relic 'cog_wheel': is_unlocked=true, is_seen=true, is_selected=true"), 1);
    EXPECT_NE(d->Description->GetText().find(d->SelectedRelic->GetFormattedDescription()), std::string::npos);
    auto* image = RelicButton(d, "cog_wheel")->GetNode<Engine::CanvasItem>("Image");
    ASSERT_NE(image, nullptr);
    // The locked look is a material on the button's image: null once the relic is available, still
    // set on one that is locked.
    EXPECT_EQ(image->GetMaterial(), nullptr) << "an available relic loses the locked look";
    EXPECT_NE(RelicButton(d, "lucky_charm")->GetNode<Engine::CanvasItem>("Image")->GetMaterial(), nullptr);
}

TEST_F(ModeSelectDialogTest, AnUnlockedButUnseenRelicStaysLocked) {
    // Loading marks unlocked relics seen; the seen-file is emptied after start-up.
    Prepare([](MetaData& meta) { meta.Unlock(UnlockableNotification::FromRelic("cog_wheel"), true); });
    // Boot and Create are called separately here, because the seen-file has to be emptied between
    // them; Open leaves no room for that.
    ASSERT_NE(Boot(), nullptr);
    Global::Seen().MarkAllAsUnseen();
    ModeSelectDialog* d = ModeSelectDialog::Create();
    ASSERT_NE(d, nullptr);
    Frames(4);
    EXPECT_TRUE(RelicButton(d, "cog_wheel")->IsDisabled());
    EXPECT_EQ(Global::Meta().LastSelectedGameSettings.GetStartingRelic(), "");
}

// A stored relic that is locked is cleared and not replaced. Although cog_wheel is available, it
// is not chosen in its place; the automatic choice applies when nothing was stored.
TEST_F(ModeSelectDialogTest, AStoredRelicNoLongerAvailableIsCleared) {
    ModeSelectDialog* d = Open([](MetaData& meta) {
        UnlockAndSee(meta, "cog_wheel");
        meta.LastSelectedGameSettings.SetStartingRelic("lucky_charm");
    });
    ASSERT_NE(d, nullptr);
    for (Engine::Button* b : d->RelicButtons) EXPECT_FALSE(b->IsPressed());
    EXPECT_FALSE(d->SelectedRelic.has_value());
    EXPECT_EQ(Global::Meta().LastSelectedGameSettings.GetStartingRelic(), "");
}

TEST_F(ModeSelectDialogTest, PressingTheLockedRightHandShowsHowToUnlockIt) {
    // One carriage at level 4 is enough for the progress to read 1, which is checked on its own
    // further down.
    ModeSelectDialog* d = Open([](MetaData& meta) { meta.SetHighestLevelOfCarriage("turret", 4); });
    ASSERT_NE(d, nullptr);
    Engine::Button* hand = RelicButton(d, "right_hand");
    ASSERT_TRUE(hand->IsDisabled());
    // The button is disabled, yet the click must still reach the dialog, since this is how a
    // player learns what unlocks the relic.
    Click(Centre(hand));
    // The red word stands on its own line, followed by the hint, two spaces and the progress as "1
    // / N", where N is the number of carriage keys that are not merge-only.
    const std::string expected = std::string("[color=#f57a7a]Locked.[/color]\n") + Engine::Tr("RELIC_HINT_RIGHT_HAND") + "  " +
                                 Engine::Tr("PROGRESS") + ": " + std::to_string(Global::Meta().GetRightHandManUnlockProgress()) + " / " +
                                 std::to_string(TrainDb::GetAllNonMergeOnlyCarriageKeys().size());
    EXPECT_EQ(ModeSelectDialog::LockedRelicText("right_hand"), expected);
    // The expected text above takes its progress from the same function, so the number is pinned
    // separately.
    EXPECT_EQ(Global::Meta().GetRightHandManUnlockProgress(), 1);
    const std::string& text = d->Description->GetText();
    EXPECT_NE(text.find("[u]" + Engine::Tr("MODEDIALOG_RELIC_LABEL") + " - ???[/u]\n" + expected), std::string::npos) << text;
    EXPECT_FALSE(hand->IsPressed());
    EXPECT_EQ(Global::Meta().LastSelectedGameSettings.GetStartingRelic(), "");
    // A relic without a hint in the table shows the red word alone.
    EXPECT_EQ(ModeSelectDialog::LockedRelicText("no_such_relic"), "[color=#f57a7a]Locked.[/color]");
}

// RateText is static and needs no dialog. The rate has one decimal; 1.0 is white, and the three
// higher rates are green.
TEST_F(ModeSelectDialogTest, TheRatesShowInWhiteForEasyAndGreenAbove) {
    const std::pair<Difficulty, const char*> cases[] = {{Difficulty::Easy, "[color=#ffffff]1.0[/color]"},
                                                        {Difficulty::Normal, "[color=#00ff00]1.5[/color]"},
                                                        {Difficulty::Hard, "[color=#00ff00]4.0[/color]"},
                                                        {Difficulty::Insane, "[color=#00ff00]8.0[/color]"}};
    for (const auto& [difficulty, text] : cases) EXPECT_EQ(ModeSelectDialog::RateText(difficulty), text);
}

TEST_F(ModeSelectDialogTest, TheHardAndInsaneDescriptionsCarryTheirScalingAndTheBestTime) {
    // The best time has to be in the profile before Boot, because the Insane description reads it
    // from there.
    ModeSelectDialog* d = Open([](MetaData& meta) { meta.SetBestTimeImpossibleMode(3725.0); });
    ASSERT_NE(d, nullptr);
    const std::string hard = ModeSelectDialog::DifficultyDescription(Difficulty::Hard);
    // A position of 0 means that the text begins with this line and the coloured list follows
    // directly.
    EXPECT_EQ(hard.find(Engine::Tr("MODEDIALOG_DESC_HARD0") + "\n[color=#eda09a][ul]"), 0u) << hard;
    EXPECT_NE(hard.find(Engine::TrFormat("MODEDIALOG_DESC_HARD1", {{"scaling", NumberFormat::FormatPercent(2.0)}})), std::string::npos);
    // A leftover placeholder would mean that the scaling was never filled in.
    EXPECT_EQ(hard.find("{scaling}"), std::string::npos);
    const std::string insane = ModeSelectDialog::DifficultyDescription(Difficulty::Insane);
    EXPECT_NE(insane.find("[color=#d11b1b][ul]"), std::string::npos);
    EXPECT_NE(insane.find(NumberFormat::FormatPercent(3.75)), std::string::npos) << insane;
    // The best time comes after the closed list and colour, in a line of its own, so it is not
    // drawn as one more drawback. The 3725 seconds are 1 hour, 2 minutes and 5 seconds.
    EXPECT_NE(insane.find("[/ul][/color]\n" + Engine::Tr("MODEDIALOG_DESC_INSANE3") + " " + NumberFormat::FormatTimestamp(3725.0)),
              std::string::npos)
        << insane;
    EXPECT_NE(ModeSelectDialog::DifficultyDescription(Difficulty::Easy).find("[color=green][ul]"), std::string::npos);
    // Normal has no coloured list at all, while Easy has a green one and the two harder modes use
    // shades of red.
    EXPECT_EQ(ModeSelectDialog::DifficultyDescription(Difficulty::Normal).find("[color"), std::string::npos);
    // This difficulty has no text; the result is an empty string, not an error.
    EXPECT_EQ(ModeSelectDialog::DifficultyDescription(Difficulty::Impossible), "");
}

TEST_F(ModeSelectDialogTest, ADifficultyChoiceIsStoredSoundedAndDescribed) {
    ModeSelectDialog* d = Open([](MetaData& meta) {
        // These two features enable the last two buttons, which a fresh profile leaves disabled.
        meta.Unlock(UnlockableNotification::FromFeature(MetaData::Feature_Insane), true);
        meta.Unlock(UnlockableNotification::FromFeature(MetaData::Feature_Impossible), true);
    });
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->DifficultyButtons[2]->IsDisabled());
    EXPECT_FALSE(d->DifficultyButtons[3]->IsDisabled());
    EXPECT_NE(d->DifficultyButtons[2]->GetIcon(), nullptr);
    Click(Centre(d->DifficultyButtons[3]));
    EXPECT_EQ(d->SelectedDifficulty, Difficulty::Insane);
    EXPECT_EQ(Global::Meta().LastSelectedGameSettings.GetSelectedDifficulty(), Difficulty::Insane);
    // Compares the whole list, so Insane plays this one sound and not the usual selection sound as
    // well.
    EXPECT_EQ(sounds, std::vector<std::string>{ModeSelectDialog::SelectImpossibleSound});
    EXPECT_NE(d->Description->GetText().find(ModeSelectDialog::RateText(Difficulty::Insane)), std::string::npos);
    Click(Centre(d->DifficultyButtons[1]));
    EXPECT_EQ(Global::Meta().LastSelectedGameSettings.GetSelectedDifficulty(), Difficulty::Normal);
    // The list still holds the sound of the first click, so the newest entry is the one to look
    // at.
    EXPECT_EQ(sounds.back(), Sounds::MenuSelectOption);
    // Moved back to the top so that the scrolling measured below can come just from the next
    // click.
    d->DescriptionScroll->SetVScroll(0.0f);
    Click(Centre(d->DifficultyButtons[3]));
    Frames(2);
    // A short description cannot scroll as far as the target, so the expected position is the
    // smaller of the target and the largest possible scroll.
    const float end = std::min(ModeSelectDialog::DescriptionScrollTarget, d->DescriptionScroll->GetMaxScroll().y);
    EXPECT_FLOAT_EQ(d->DescriptionScroll->GetVScroll(), end) << "the description scrolls to its relic part";
}

TEST_F(ModeSelectDialogTest, PauseStartsTheRunOnlyFromAController) {
    ModeSelectDialog* d = Open();
    ASSERT_NE(d, nullptr);
    Key(Engine::Key::Space); // the keyboard's pause
    EXPECT_TRUE(closed.empty()) << "not from the keyboard";
    // A pad button makes the controller the current device, then pause acts as Play.
    PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    // Without this check a failed device switch would look like a fault in the pause handling
    // below.
    ASSERT_EQ(PlatformAPI::Instance()->GetCurrentInputDeviceType(), InputDeviceType::Controller);
    // Moving with the pad may have played a sound of its own, which must not count towards the
    // exact list below.
    sounds.clear();
    PadButton(SDL_CONTROLLER_BUTTON_BACK);
    ASSERT_EQ(closed, std::vector<bool>{true});
    // The order is part of the check: the choice sounds first, then the start of the run.
    EXPECT_EQ(sounds, (std::vector<std::string>{Sounds::MenuSelectOption, Sounds::StartGame}));
    EXPECT_FALSE(d->IsVisible());
}

TEST_F(ModeSelectDialogTest, CancelAndTheDirectionKeysSound) {
    ModeSelectDialog* d = Open();
    ASSERT_NE(d, nullptr);
    Action("ui_left");
    EXPECT_EQ(CountSound(Sounds::MenuChangeOption), 1);
    Action("ui_cancel");
    // The cancel press must be marked handled, or the menu underneath would react to it too.
    EXPECT_TRUE(handled);
    // Cancelling reports false, which tells the listener that no run was started.
    EXPECT_EQ(closed, std::vector<bool>{false});
    EXPECT_EQ(sounds.back(), Sounds::MenuCancelOption);
    EXPECT_FALSE(Game::IsDialogOpen);
}

// Difficulty is treated differently from a relic: a stored value whose button is locked is kept,
// shown and used, where a stored relic that is locked would be cleared.
TEST_F(ModeSelectDialogTest, AStoredDifficultyWhoseButtonIsDisabledStaysPressed) {
    // Stored without unlocking the feature, which is how button 3 comes to be both disabled and
    // pressed.
    ModeSelectDialog* d = Open([](MetaData& meta) { meta.LastSelectedGameSettings.SetSelectedDifficulty(Difficulty::Insane); });
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->DifficultyButtons[3]->IsDisabled());
    EXPECT_TRUE(d->DifficultyButtons[3]->IsPressed());
    EXPECT_EQ(d->SelectedDifficulty, Difficulty::Insane);
    EXPECT_EQ(Global::Meta().LastSelectedGameSettings.GetSelectedDifficulty(), Difficulty::Insane);
    EXPECT_NE(d->DifficultyLabel->GetText().find(Engine::Tr("MODEDIALOG_DIFFICULTY_INSANE")), std::string::npos);
    // A press on the disabled button changes nothing.
    Click(Centre(d->DifficultyButtons[2]));
    EXPECT_EQ(d->SelectedDifficulty, Difficulty::Insane);
    // Play accepts the stored difficulty although its button is disabled, and starting the run
    // does not change what is stored.
    Click(Centre(d->PlayButton));
    EXPECT_EQ(closed, std::vector<bool>{true});
    EXPECT_EQ(Global::Meta().LastSelectedGameSettings.GetSelectedDifficulty(), Difficulty::Insane);
}

TEST_F(ModeSelectDialogTest, TheChoicesReadBackAfterTheProfileIsSavedAndLoaded) {
    // With two relics available, the dialog may already have chosen one by itself, so the clicks
    // below prove that the player's choice replaces it.
    ModeSelectDialog* d = Open([](MetaData& meta) {
        UnlockAndSee(meta, "cog_wheel");
        UnlockAndSee(meta, "lucky_charm");
    });
    ASSERT_NE(d, nullptr);
    Click(Centre(RelicButton(d, "lucky_charm")));
    Click(Centre(d->DifficultyButtons[1]));
    EXPECT_TRUE(RelicButton(d, "lucky_charm")->IsPressed());
    // The relic buttons exclude one another: pressing one releases the other.
    EXPECT_FALSE(RelicButton(d, "cog_wheel")->IsPressed());
    EXPECT_EQ(d->RelicLabel->GetText(), Engine::Tr("MODEDIALOG_RELIC_LABEL") + " - " + Engine::Tr("RELIC_NAME_LUCKY_CHARM"));
    ASSERT_EQ(Global::Meta().Save(), ErrorCode::Ok);
    // A second, fresh object is loaded, so the values checked below come from the file and not
    // from the profile in memory.
    MetaData reloaded;
    ASSERT_EQ(reloaded.Load(), ErrorCode::Ok);
    EXPECT_EQ(reloaded.LastSelectedGameSettings.GetStartingRelic(), "lucky_charm");
    EXPECT_EQ(reloaded.LastSelectedGameSettings.GetSelectedDifficulty(), Difficulty::Normal);
}
