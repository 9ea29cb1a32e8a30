// The window form of the options dialog over the menu: which audio controls act, the prompts
// that bring the modal background back, the buttons' own sounds, the missing shortcuts and a
// close request that leaves nothing previewed behind.
#include <gtest/gtest.h>

#include "Engine/UI/Button.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/OptionButton.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/TabContainer.h"
#include "Support/ScreenHarness.h"
#include "UI/Dialog/NewOptionsDialog.h"
#include "UI/Dialog/OptionsDialog.h"
#include "UI/OptionsDialogTestSupport.h"

using Engine::ConfigValue;
using namespace OptionsTest;

namespace {

// Opens the options window over a booted game and operates its controls by setting values and
// emitting their signals, as a player's input would. Start writes the changed settings, boots,
// opens the window and hands it back with the sound list emptied. The tests then read the outcome
// from the live configuration, the stored file, the recording environment and the recorded sounds.
// Setting a slider's value and ending its drag are separate steps here, because some sliders react
// to only one of them.
class OptionsDialogTest : public OptionsDialogHarness {
public:
    OptionsDialog* Start(const Settings& changes = {}) {
        BootWith(changes);
        // As the older pause menu opens it.
        OptionsDialog::Show([this] { ++finished; }, {{"ToggleModalBackgroundVisibility", false}, {"exclusive", false}});
        Frames(3);
        auto* window = dynamic_cast<OptionsDialog*>(Game::Instance()->MainCanvas->FindChild("OptionsDialog", false));
        EXPECT_NE(window, nullptr);
        // EXPECT with a null check stands in for ASSERT, which gtest allows only in functions
        // returning void.
        if (window) {
            EXPECT_NE(window->Options, nullptr);
        }
        // Drops whatever booting and opening played, so the tests count only the sounds they
        // cause.
        sounds.clear();
        return window;
    }
    static bool ModalBackgroundShown() {
        // A background that does not exist counts as not shown.
        return Game::Instance()->ModalBackground && Game::Instance()->ModalBackground->IsVisible();
    }

    // How often the window reported that it was done: 0 while it stays open, 1 after one close.
    int finished = 0;
};

} // namespace

TEST_F(OptionsDialogTest, OnlyTheInGameSliderAndMuteAndTheMastersDragEndAct) {
    OptionsDialog* window = Start();
    NewOptionsDialog* options = window->Options;
    EXPECT_FALSE(window->CloseOnFocusOut);
    EXPECT_EQ(Focus(), options->Language);
    EXPECT_FALSE(Game::IsDialogOpen) << "the opener keeps the dialog flag";
    EXPECT_EQ(options->ScientificNotation, nullptr);
    EXPECT_EQ(options->MuteTicketDrop, nullptr);
    EXPECT_EQ(options->OpenLogsFolder, nullptr);
    EXPECT_EQ(options->CreateZipFile, nullptr);

    options->MusicVolume->SetValue(90);
    options->MusicVolume->DragEnded.Emit(true);
    options->SFXVolume->SetValue(10);
    options->MusicMuted->SetPressed(true);
    options->SFXMuted->SetPressed(true);
    options->MasterVolume->SetValue(50);
    // The music and effects values are still the defaults, although their sliders were moved to 90
    // and 10 and their mutes pressed.
    EXPECT_DOUBLE_EQ(LiveReal("music_volume"), 0.3);
    EXPECT_DOUBLE_EQ(LiveReal("sound_effect_volume"), 0.75);
    EXPECT_DOUBLE_EQ(LiveReal("master_volume"), 1.0) << "the master slider acts only on its drag end";
    // The ignored controls must not leave a pending change either, or closing would ask about it.
    EXPECT_FALSE(options->HasPendingChanges());

    options->MasterVolume->DragEnded.Emit(true);
    // The slider runs to 100 and the setting to 1, so 50 is stored as 0.5.
    EXPECT_DOUBLE_EQ(LiveReal("master_volume"), 0.5);
    EXPECT_EQ(CountSound(Sounds::MenuChangeOption), 0) << "silently";
    options->InGameSFXVolume->SetValue(20);
    // No drag end was emitted: this slider acts as soon as its value changes.
    EXPECT_DOUBLE_EQ(LiveReal("in_game_sfx_volume"), 0.2);
    options->InGameSFXMuted->SetPressed(true);
    EXPECT_TRUE(Global::Config().GetValue("in_game_sfx_muted", "Audio").AsBool(false));
    // The live value is not the whole story: the change is also pending, which is what enables the
    // Apply button.
    EXPECT_FALSE(options->GetPendingValue("Audio", "in_game_sfx_volume").IsNil());
    EXPECT_FALSE(options->ApplyButton->IsDisabled());
}

TEST_F(OptionsDialogTest, CancelWithPendingAnsweredNoLeavesTheWindowOpenWithTheModalBackground) {
    OptionsDialog* window = Start();
    // Makes one pending change, without which Cancel would have nothing to ask about.
    window->Options->LowEffectsMode->SetPressed(true);
    window->Options->CancelButton->Pressed.Emit();
    EXPECT_EQ(CountSound(Sounds::MenuCancelOption), 1) << "the button's own sound";
    ASSERT_NE(OpenPrompt(), nullptr);
    EXPECT_GT(OpenPrompt()->GetZIndex(), window->GetZIndex()) << "the prompt shows above the window";
    Answer(false);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_TRUE(ModalBackgroundShown());
    EXPECT_FALSE(Sounds::IsSoundSuppressed);

    // The change is still pending after the No, so a second Cancel asks again, and Yes then closes
    // the window.
    window->Options->CancelButton->Pressed.Emit();
    Answer(true);
    Frames(2);
    EXPECT_EQ(finished, 1);
    // The fallback is true, so a missing value would fail instead of passing as discarded.
    EXPECT_FALSE(Global::Config().GetValue("low_effects_mode", "Display").AsBool(true));
}

TEST_F(OptionsDialogTest, ARestoreDefaultsAnswerShowsTheBackgroundAgainEitherWay) {
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        // Each answer needs a fresh game. The first round tears down what gtest set up, and
        // gtest's own teardown ends the last round.
        TearDown();
        SetUp();
        OptionsDialog* window = Start({{"Gameplay", "health_alert", false}});
        // Hidden beforehand, so that a visible background at the end can only come from the
        // answer.
        Game::HideModalBackground();
        window->Options->RestoreDefaultsPressed();
        Game::HideModalBackground(); // as the prompt's closing does
        Answer(yes);
        EXPECT_TRUE(ModalBackgroundShown());
        // The stored false differs from the default, so Yes gives true and No keeps false. The
        // fallback is the opposite of the expected value, so a missing one fails.
        EXPECT_EQ(Global::Config().GetValue("health_alert", "Gameplay").AsBool(!yes), yes);
        EXPECT_TRUE(window->IsVisible());
    }
}

TEST_F(OptionsDialogTest, TabChangesPlayTheSelectSoundAndCancelAndPauseDoNothing) {
    OptionsDialog* window = Start();
    Action("switch_tab_right");
    Frames(1);
    // Proves that the shortcut arrives, so the cancel and pause actions below are not ignored
    // merely because no input gets through.
    EXPECT_EQ(window->Options->Tabs->GetCurrentTab(), 1);
    EXPECT_EQ(CountSound(Sounds::MenuSelectOption), 1);
    Action("ui_cancel");
    Action("pause_game");
    Frames(2);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(OpenPrompt(), nullptr);
}

TEST_F(OptionsDialogTest, ACloseRequestRunsTheCancelRoutineWithoutAPrompt) {
    OptionsDialog* window = Start({{"Display", "language", "en_US"}});
    NewOptionsDialog* options = window->Options;
    Pick(options->Language, IndexOfName(options->Language, "Deutsch"));
    // Picking a language previews it at once, before anything is saved.
    EXPECT_EQ(fake->locales.back(), "de_DE");
    // Sets the live volume to 0.05, which closing has to turn back into 0.43.
    options->InGameSFXVolume->SetValue(5);
    window->RequestClose();
    Frames(2);
    EXPECT_EQ(OpenPrompt(), nullptr);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(fake->locales.back(), "en_US") << "no previewed language stays";
    EXPECT_EQ(fake->numberLocales.back(), "en_US");
    EXPECT_DOUBLE_EQ(LiveReal("in_game_sfx_volume"), 0.43) << "no live audio value stays";
    // Read from the file itself, so a preview that had been written to disk would show up here.
    EXPECT_EQ(StoredValue("Display", "language").AsString(), "en_US");
}

TEST_F(OptionsDialogTest, SaveAppliesAndHidesTheWindow) {
    OptionsDialog* window = Start();
    window->Options->Vsync->SetPressed(true);
    window->Options->SaveButton->Pressed.Emit();
    Frames(2);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(StoredValue("Display", "vsync").AsInt(-1), 1);
    // Booting cleared the recorded calls, so this list means saving set vsync exactly once.
    EXPECT_EQ(fake->vsyncs, std::vector<int>{1});
    EXPECT_EQ(Game::Instance()->MainCanvas->FindChild("OptionsDialog", false), nullptr) << "freed once hidden";
}
