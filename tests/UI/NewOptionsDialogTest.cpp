// The desktop options dialog over the menu, with a fixture "game.cfg" and a recording settings
// environment: what reaches the live settings, "game.cfg" and "input.cfg" on Apply, Save,
// Cancel and Restore defaults, the previewed language and audio, stored values the controls
// cannot show, the failure toasts, and the dialog driven by keyboard, controller and mouse.
#include <gtest/gtest.h>

#include <cmath>

#include "Engine/Audio/AudioStreamPlayer.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/KeyCodes.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/LineEdit.h"
#include "Engine/UI/OptionButton.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/SpinBox.h"
#include "Engine/UI/TabBar.h"
#include "Engine/UI/TabContainer.h"
#include "Global/InputConfig.h"
#include "Global/Jukebox.h"
#include "Global/Platform/PlatformAPI.h"
#include "Support/ScreenHarness.h"
#include "UI/Components/ButtonRemapRow.h"
#include "UI/Components/ButtonRemapTabContainer.h"
#include "UI/Components/Toast.h"
#include "UI/Dialog/JukeboxDialog.h"
#include "UI/Dialog/NewOptionsDialog.h"
#include "UI/OptionsDialogTestSupport.h"

using Engine::ConfigValue;
using namespace OptionsTest;
namespace fs = std::filesystem;

namespace {

// Runs the desktop dialog on a booted game with the recording environment of the base harness. The
// tests compare three places: the live settings, the files on disk and the calls the environment
// received. The counter finished goes up each time the dialog reports that it has closed.
class NewOptionsDialogTest : public OptionsDialogHarness {
public:
    // Starts the game on a "game.cfg" with these changes, then opens the dialog.
    NewOptionsDialog* Start(const Settings& changes = {}) {
        // The boot reads the settings file, so the changes have to be in it before the dialog is
        // opened. Open alone shows another dialog in the same running game.
        BootWith(changes);
        return Open();
    }
    NewOptionsDialog* Open() {
        // Forgets the calls made during the boot, so the recorded modes, caps and locales come
        // from this dialog.
        fake->Clear();
        finished = 0;
        NewOptionsDialog* dialog = NewOptionsDialog::Show([this] { ++finished; });
        EXPECT_NE(dialog, nullptr);
        Frames(3);
        // The sounds of the opening are dropped after its frames have run, so later counts start
        // at zero.
        sounds.clear();
        return dialog;
    }
    static GameConfig& Live() { return Global::Config(); }

    int finished = 0;
};

} // namespace

TEST_F(NewOptionsDialogTest, OpeningThenCancelClosesWithoutAPromptAndLeavesTheFileAsItWas) {
    WriteSettings({{"Display", "vsync", 2}, {"Audio", "music_volume", 0.55}});
    // The bytes are taken before the boot, so a rewrite by the boot, the opening or the close
    // would all show. A v-sync of 2 has no state of its own in a tick box, so writing the controls
    // back would change the file.
    const std::string before = ReadBytes("game.cfg");
    ASSERT_NE(Boot(), nullptr);
    NewOptionsDialog* dialog = Open();
    EXPECT_TRUE(Game::IsDialogOpen);
    EXPECT_TRUE(dialog->ApplyButton->IsDisabled()) << "nothing is pending after opening";
    EXPECT_EQ(Focus(), dialog->Language);
    Action("ui_cancel");
    EXPECT_TRUE(handled);
    // The prompt appears only when something is pending; here Cancel goes straight to closing.
    EXPECT_EQ(OpenPrompt(), nullptr);
    Frames(3);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(CountSound(Sounds::MenuCancelOption), 1);
    EXPECT_FALSE(Game::IsDialogOpen);
    EXPECT_EQ(ReadBytes("game.cfg"), before);
}

TEST_F(NewOptionsDialogTest, PauseGameWithNothingPendingWritesAppliesAndCloses) {
    Start({{"Display", "fps_cap", 144}});
    // With the file removed, finding it again after the action proves that it was written although
    // no setting had changed.
    fs::remove(UserFile("game.cfg"));
    Action("pause_game");
    Frames(2);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(fs::exists(UserFile("game.cfg")));
    // The whole vector is compared: the cap is applied exactly once, with the stored 144.
    EXPECT_EQ(fake->fps, std::vector<int>{144});
    EXPECT_EQ(fake->vsyncs, std::vector<int>{0});
    EXPECT_FALSE(fake->numberLocales.empty()) << "the number format follows the applied language";
}

TEST_F(NewOptionsDialogTest, ListItemsStoreTheirOptionValues) {
    struct Case {
        const char* list;
        int item;
        const char* section;
        const char* key;
        std::int64_t stored;
    };
    // The position in the list is not the stored number: item 1 of the display modes stores 4 and
    // item 2 stores 3. For the log level the two agree.
    const Case cases[] = {{"DisplayMode", 1, "Display", "display_mode", 4},
                          {"DisplayMode", 2, "Display", "display_mode", 3},
                          {"DisplayMode", 0, "Display", "display_mode", 0},
                          {"LogLevel", 3, "Advanced", "log_level", 3},
                          {"LogLevel", 0, "Advanced", "log_level", 0}};
    NewOptionsDialog* dialog = Start({{"Display", "display_mode", 4}, {"Advanced", "log_level", 1}});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.list) + " item " + std::to_string(c.item));
        // Turning one side into a string makes this compare the text and not two pointers.
        Pick(c.list == std::string("DisplayMode") ? dialog->DisplayMode : dialog->LogLevel, c.item);
        dialog->ApplyPressed();
        Frames(1);
        EXPECT_EQ(Live().GetValue(c.key, c.section).AsInt(-1), c.stored);
        EXPECT_EQ(StoredValue(c.section, c.key).AsInt(-1), c.stored);
        EXPECT_TRUE(dialog->ApplyButton->IsDisabled()) << "Apply leaves nothing pending";
    }
    // Only three of the five rows concern the window. The first picks 4 while 4 is already stored,
    // so it makes no call; the next two give 3 and then 0.
    EXPECT_EQ(fake->modes, (std::vector<int>{3, 0})) << "window modes change only through the environment";
}

TEST_F(NewOptionsDialogTest, NotSetShowsTheSystemLanguageAtOnceAndStoresEmpty) {
    NewOptionsDialog* dialog = Start({{"Display", "language", "de_DE"}});
    EXPECT_EQ(dialog->Language->GetItemText(dialog->Language->GetSelected()), "Deutsch");
    // Item 0 is the system language.
    Pick(dialog->Language, 0);
    const std::string system = GameConfig::GetSystemLocale();
    ASSERT_FALSE(fake->locales.empty());
    EXPECT_EQ(fake->locales.back(), system);
    EXPECT_EQ(fake->numberLocales.back(), system) << "texts and numbers switch together";
    // Unlike the volumes, a language choice stays out of the live settings until it is applied;
    // only the locales of the environment change.
    EXPECT_EQ(Live().GetValue("language", "Display").AsString(), "de_DE") << "only previewed";
    EXPECT_FALSE(dialog->ApplyButton->IsDisabled());
    dialog->SavePressed();
    Frames(2);
    EXPECT_EQ(StoredValue("Display", "language").AsString(), "");
}

TEST_F(NewOptionsDialogTest, ALanguageChoiceSwitchesBothLocalesAndTheTitlesAtOnceAndCancelSwitchesBack) {
    NewOptionsDialog* dialog = Start({{"Display", "language", "en_US"}});
    EXPECT_EQ(dialog->Tabs->Translated(dialog->Tabs->GetTabTitle(0)), "Display");
    // The item is looked up by its name, so the test does not depend on the order of the
    // languages.
    Pick(dialog->Language, IndexOfName(dialog->Language, "Deutsch"));
    EXPECT_EQ(fake->locales.back(), "de_DE");
    EXPECT_EQ(fake->numberLocales.back(), "de_DE");
    EXPECT_EQ(dialog->Tabs->Translated(dialog->Tabs->GetTabTitle(0)), "Anzeige");
    EXPECT_EQ(dialog->Language->GetItemText(0), "Systemsprache") << "the lists are rebuilt in the new language";
    // The map gains the new names and keeps the old ones, so a name from before the switch still
    // finds its value. Here two names lead to the same stored value.
    EXPECT_EQ(dialog->LanguageMap.at("System language"), "") << "names shown earlier stay known";
    EXPECT_EQ(dialog->LanguageMap.at("Systemsprache"), "");
    dialog->CancelPressed();
    // The pending language makes Cancel ask first, and Yes puts both locales back to the stored
    // language.
    Answer(true);
    EXPECT_EQ(fake->locales.back(), "en_US");
    EXPECT_EQ(fake->numberLocales.back(), "en_US");
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(StoredValue("Display", "language").AsString(), "en_US");
}

TEST_F(NewOptionsDialogTest, StoredValuesTheControlsCannotShowSurviveOpeningEveryTabAndSave) {
    struct Case {
        const char* section;
        const char* key;
        ConfigValue stored;
    };
    // Each value is one its control cannot show as it is: a v-sync mode beyond on and off, an
    // unknown display mode, log level or language, a cap below zero or above the field's maximum
    // of 500, and volumes outside 0 to 1.
    const Case cases[] = {{"Display", "vsync", 2},          {"Display", "vsync", 3},
                          {"Display", "display_mode", 7},   {"Display", "fps_cap", -7},
                          {"Display", "fps_cap", 900},      {"Advanced", "log_level", 9},
                          {"Display", "language", "xx_YY"}, {"Audio", "music_volume", 1.7},
                          {"Audio", "master_volume", -0.2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + Engine::ConfigFile::Encode(c.stored));
        // Each row needs its own boot, so the fixture is torn down and built again inside the
        // test.
        TearDown();
        SetUp();
        NewOptionsDialog* dialog = Start({{c.section, c.key, c.stored}});
        EXPECT_TRUE(dialog->ApplyButton->IsDisabled());
        // Four steps reach the last of the five tabs; the fifth changes nothing. Every page has
        // been shown by then, in case a page alters its values when it first appears.
        for (int i = 0; i < 5; ++i) Action("switch_tab_right");
        Frames(2);
        // A control that clamps what it is given must not report that as an edit, or Save would
        // write the clamped number.
        EXPECT_FALSE(dialog->HasPendingChanges());
        dialog->SavePressed();
        Frames(2);
        // The value read back must equal the stored one exactly: a volume of 1.7 stays 1.7 and
        // does not become 1.
        EXPECT_EQ(StoredValue(c.section, c.key), c.stored);
    }
}

TEST_F(NewOptionsDialogTest, AVsyncOfTwoComesBackWhenTheBoxReturnsToUnticked) {
    NewOptionsDialog* dialog = Start({{"Display", "vsync", 2}});
    // In this dialog a stored 2 shows as unticked.
    EXPECT_FALSE(dialog->Vsync->IsPressed());
    dialog->Vsync->SetPressed(true);
    EXPECT_EQ(dialog->GetPendingValue("Display", "vsync").AsInt(-1), 1);
    // Unticking does not store 0. The box is back at what it showed for the stored 2, so the
    // pending entry is dropped and Save has nothing to write over it.
    dialog->Vsync->SetPressed(false);
    EXPECT_FALSE(dialog->HasPendingChanges()) << "the box shows the stored value again";
    dialog->SavePressed();
    Frames(2);
    EXPECT_EQ(StoredValue("Display", "vsync").AsInt(-1), 2);
}

TEST_F(NewOptionsDialogTest, TheMusicSliderIsHeardAtOnceCancelAsksAndYesRestoresWhileSaveKeeps) {
    NewOptionsDialog* dialog = Start();
    const double before = LiveReal("music_volume");
    Engine::AudioStreamPlayer* stream = Game::Instance()->Music->GetMusicStream();
    ASSERT_NE(stream, nullptr);
    // The loudness in decibels before the change is the reference for hearing the slider take
    // effect.
    const float heard = stream->GetVolumeDb();
    // The desktop slider runs from 0 to 100 and the setting from 0 to 1, so 80 becomes 0.8.
    dialog->MusicVolume->SetValue(80);
    Frames(1);
    EXPECT_GT(stream->GetVolumeDb(), heard) << "the music player follows at once";
    EXPECT_DOUBLE_EQ(LiveReal("music_volume"), 0.8) << "written live at once";
    EXPECT_NEAR(Live().GetMusicVolume(), 0.8, 1e-9);
    EXPECT_FALSE(dialog->ApplyButton->IsDisabled());
    dialog->CancelPressed();
    ASSERT_NE(OpenPrompt(), nullptr);
    // While the prompt is open the dialog takes no input. No opens the gate again and keeps the
    // change pending; Yes closes the dialog.
    EXPECT_FALSE(dialog->InputGate);
    Answer(false);
    EXPECT_TRUE(dialog->InputGate);
    EXPECT_EQ(finished, 0) << "No changes nothing";
    EXPECT_DOUBLE_EQ(LiveReal("music_volume"), 0.8);
    dialog->CancelPressed();
    Answer(true);
    EXPECT_EQ(finished, 1);
    EXPECT_DOUBLE_EQ(LiveReal("music_volume"), before);
    Frames(2);
    // The file is checked as well as the live settings, since the volume was already live before
    // the cancel.
    EXPECT_DOUBLE_EQ(StoredValue("Audio", "music_volume").AsReal(), before);

    // The same kind of change again, this time kept: 65 has to arrive as 0.65 both live and on
    // disk.
    dialog = Open();
    dialog->MusicVolume->SetValue(65);
    dialog->SavePressed();
    Frames(2);
    EXPECT_DOUBLE_EQ(LiveReal("music_volume"), 0.65);
    EXPECT_DOUBLE_EQ(StoredValue("Audio", "music_volume").AsReal(), 0.65);
}

TEST_F(NewOptionsDialogTest, AVolumeChangeThenALanguageChoiceKeepsTheVolumePending) {
    NewOptionsDialog* dialog = Start();
    dialog->SFXVolume->SetValue(20);
    // The language choice refills every control, so the volume is changed first to see whether its
    // pending state outlives the refill.
    Pick(dialog->Language, IndexOfName(dialog->Language, "Deutsch"));
    EXPECT_FALSE(dialog->GetPendingValue("Audio", "sound_effect_volume").IsNil());
    EXPECT_DOUBLE_EQ(dialog->SFXVolume->GetValue(), 20) << "the refill shows the pending volume";
    dialog->CancelPressed();
    Answer(true);
    // The value from the opening is kept through the refill: Cancel brings back 0.75 and not the
    // 0.2 that was live when the language changed.
    EXPECT_DOUBLE_EQ(LiveReal("sound_effect_volume"), 0.75);
}

TEST_F(NewOptionsDialogTest, OneReboundKeyMakesCancelAskSaveWritesInputCfgAndCancelYesRestores) {
    NewOptionsDialog* dialog = Start();
    ASSERT_NE(dialog->ButtonRemapTab, nullptr);
    // Rebinds open_chest the way a player does: show the key bindings tab, find the row, start its
    // button capturing and press the key. A failed ASSERT inside the lambda leaves only the
    // lambda, so the test itself goes on.
    const auto rebind = [&](int keycode) {
        dialog->Tabs->SetCurrentTab(4);
        Frames(2);
        RemapButton* button = nullptr;
        for (ButtonRemapRow* row : dialog->ButtonRemapTab->GetRows(RemapButton::InputType::Keyboard, 1))
            if (row->GetAction() == "open_chest") button = row->GetButton();
        ASSERT_NE(button, nullptr);
        button->GrabFocus();
        // Pressing the button starts the capture, and the next key becomes the binding. The check
        // that it is capturing comes first, since otherwise the key would act as ordinary input.
        button->SetPressed(true);
        ASSERT_TRUE(button->IsCapturing());
        Key(keycode);
        Frames(1);
    };
    // Reads the bindings in force from the input map and keeps only the keyboard ones, so
    // controller bindings of the same action do not disturb the comparison.
    const auto keys = [] {
        std::vector<int> out;
        for (const auto& e : Engine::InputMap::Get().ActionGetEvents("open_chest"))
            if (const auto* k = dynamic_cast<const Engine::InputEventKey*>(e.get())) out.push_back(k->Keycode);
        return out;
    };
    const std::vector<int> original = keys();
    // Removed first, so a key code found in the file later can only come from this dialog's save.
    fs::remove(UserFile("input.cfg"));
    rebind(SDLK_k);
    EXPECT_TRUE(dialog->HasPendingChanges());
    EXPECT_FALSE(dialog->ApplyButton->IsDisabled()) << "Apply follows a new binding";
    dialog->CancelPressed();
    // No leaves the new binding pending, which lets the following Save write it.
    Answer(false);
    dialog->SavePressed();
    Frames(2);
    // The file holds the key code as a decimal number, so it is searched for as text.
    EXPECT_NE(ReadBytes("input.cfg").find(std::to_string(SDLK_k)), std::string::npos);
    const std::vector<int> saved = keys();

    // The second dialog starts from the saved K. J is in force as soon as it is captured, and Yes
    // has to return to K, not to the binding the game started with.
    dialog = Open();
    rebind(SDLK_j);
    EXPECT_NE(keys(), saved);
    dialog->CancelPressed();
    Answer(true);
    EXPECT_EQ(keys(), saved);
    // Without this, a first rebind that did nothing would let the comparisons above pass.
    EXPECT_NE(saved, original);
}

TEST_F(NewOptionsDialogTest, RestoreDefaultsWithYesThenCancelLeavesTheDefaultsInBothFiles) {
    Engine::ConfigDictionary opacity{{"machine_gun", 0.25}};
    // Every value here differs from its default, so each check after the reset proves a change:
    // for example 2.5 has to become 1.0 and the volume 0.9 has to become 0.3.
    NewOptionsDialog* dialog = Start({{"Gameplay", "carriage_effect_opacity", ConfigValue(opacity)},
                                      {"Gameplay", "dps_meter_tick_rate", 2.5},
                                      {"Display", "vsync", 2},
                                      {"Audio", "music_volume", 0.9}});
    Live().GetSection("UserDefined");
    // Removed so that its presence at the end shows the reset wrote it.
    fs::remove(UserFile("input.cfg"));
    dialog->RestoreDefaultsPressed();
    EXPECT_FALSE(dialog->InputGate);
    // Yes resets and stores at once. Nothing is left pending, so Apply is disabled.
    Answer(true);
    EXPECT_TRUE(dialog->InputGate);
    EXPECT_TRUE(dialog->ApplyButton->IsDisabled());
    EXPECT_DOUBLE_EQ(dialog->MusicVolume->GetValue(), 30) << "the controls show the defaults";
    // Cancel after a reset does not return to the values of the opening; the defaults have become
    // the stored state and the dialog closes without asking.
    dialog->CancelPressed();
    EXPECT_EQ(OpenPrompt(), nullptr) << "the reset left nothing to ask about";
    Frames(3);
    EXPECT_EQ(finished, 1);
    const ConfigValue stored = StoredValue("Gameplay", "carriage_effect_opacity");
    // The pointer is tested before the next line follows it, since a value that is no dictionary
    // gives null.
    ASSERT_NE(stored.AsDictionary(), nullptr);
    EXPECT_TRUE(stored.AsDictionary()->empty());
    EXPECT_DOUBLE_EQ(StoredValue("Gameplay", "dps_meter_tick_rate").AsReal(), 1.0);
    EXPECT_EQ(StoredValue("Display", "vsync").AsInt(-1), 0);
    EXPECT_DOUBLE_EQ(StoredValue("Audio", "music_volume").AsReal(), 0.3);
    EXPECT_TRUE(fs::exists(UserFile("input.cfg"))) << "the bindings file is regenerated";
}

TEST_F(NewOptionsDialogTest, ApplyIsDisabledAfterOpeningAfterApplyAndAfterRestoreDefaults) {
    NewOptionsDialog* dialog = Start();
    EXPECT_TRUE(dialog->ApplyButton->IsDisabled());
    // While disabled, the button is also left out of focus movement, so keyboard and controller
    // pass it by.
    EXPECT_EQ(dialog->ApplyButton->GetFocusMode(), Engine::FocusMode::None);
    dialog->LowEffectsMode->SetPressed(true);
    EXPECT_FALSE(dialog->ApplyButton->IsDisabled());
    EXPECT_EQ(dialog->ApplyButton->GetDefaultCursorShape(), Engine::CursorShape::PointingHand);
    dialog->ApplyPressed();
    Frames(1);
    EXPECT_TRUE(dialog->ApplyButton->IsDisabled());
    // Apply disables its own button, so the focus has to move somewhere usable: the Save button.
    EXPECT_EQ(Focus(), dialog->SaveButton);
    EXPECT_TRUE(Live().GetValue("low_effects_mode", "Display").AsBool(false));
    // Leaves one change pending, so the reset has something to clear.
    dialog->ShowDamageNumbers->SetPressed(false);
    dialog->RestoreDefaultsPressed();
    Answer(true);
    EXPECT_TRUE(dialog->ApplyButton->IsDisabled());
    EXPECT_EQ(dialog->ApplyButton->GetDefaultCursorShape(), Engine::CursorShape::Arrow);
}

TEST_F(NewOptionsDialogTest, OnlyTheMasterSlidersDragEndSounds) {
    NewOptionsDialog* dialog = Start();
    for (Engine::HSlider* slider : {dialog->MusicVolume, dialog->SFXVolume, dialog->InGameSFXVolume, dialog->MasterVolume}) {
        sounds.clear();
        // Moving the value by code does not end a drag, so DragEnded is emitted by hand. For the
        // three other sliders neither step may make the sound.
        slider->SetValue(slider->GetValue() - 10);
        slider->DragEnded.Emit(true);
        EXPECT_EQ(CountSound(Sounds::MenuChangeOption), slider == dialog->MasterVolume ? 1 : 0) << slider->GetName();
    }
    // Master started at 100, so ten less gives 0.9.
    EXPECT_NEAR(LiveReal("master_volume"), 0.9, 1e-9);
}

TEST_F(NewOptionsDialogTest, TheFrameRateFieldStepsByFiveAndStaysAtItsMaximum) {
    NewOptionsDialog* dialog = Start({{"Display", "fps_cap", 500}});
    // The steps are taken with the focus in the text field, where left and right change the
    // number.
    Engine::LineEdit* field = dialog->FPSCap->GetLineEdit();
    field->GrabFocus();
    Action("ui_right");
    // At the maximum of 500 the action is still consumed, though the value stays, so it does not
    // move the focus away. As nothing changed, nothing becomes pending.
    EXPECT_TRUE(handled);
    EXPECT_DOUBLE_EQ(dialog->FPSCap->GetValue(), 500);
    EXPECT_FALSE(dialog->HasPendingChanges());
    // One step down is five: 500 becomes 495, and that is what waits for Apply.
    Action("ui_left");
    EXPECT_DOUBLE_EQ(dialog->FPSCap->GetValue(), 495);
    EXPECT_EQ(dialog->GetPendingValue("Display", "fps_cap").AsInt(-1), 495);
}

TEST_F(NewOptionsDialogTest, JukeboxValuesSavedThenCancelWithYesBringBackTheOpeningsMusicValues) {
    NewOptionsDialog* dialog = Start({{"Audio", "music_volume", 0.4}});
    dialog->JukeboxPressed();
    Frames(3);
    JukeboxDialog* jukebox = dialog->GetJukebox();
    ASSERT_NE(jukebox, nullptr);
    EXPECT_FALSE(dialog->InputGate);
    // The gate is shut while the jukebox is open, so this action must neither close the dialog nor
    // bring up its prompt.
    Action("ui_cancel");
    EXPECT_EQ(OpenPrompt(), nullptr) << "the dialog takes no input while the jukebox is open";
    jukebox->SetIsMusicMuted(true);
    jukebox->SetMusicVolume(0.9);
    // The jukebox writes its values live. On return the dialog shows them, 0.9 as 90, and counts
    // them as its own pending changes, so Cancel has something to ask about.
    jukebox->Save();
    Frames(2);
    EXPECT_TRUE(dialog->InputGate);
    EXPECT_EQ(Focus(), dialog->JukeboxButton);
    EXPECT_TRUE(dialog->MusicMuted->IsPressed());
    EXPECT_DOUBLE_EQ(dialog->MusicVolume->GetValue(), 90);
    EXPECT_TRUE(dialog->HasPendingChanges());
    dialog->CancelPressed();
    Answer(true);
    // Yes goes back to the values from the opening of this dialog, so the jukebox's own save does
    // not move the point of return.
    EXPECT_DOUBLE_EQ(LiveReal("music_volume"), 0.4);
    EXPECT_FALSE(Live().GetValue("music_muted", "Audio").AsBool(true));
}

TEST_F(NewOptionsDialogTest, TheDataFolderAndBugReportButtonsShowOnlyOnComputers) {
    for (const bool web : {false, true}) {
        SCOPED_TRACE(web ? "web" : "computer");
        TearDown();
        SetUp();
        // Set after the fixture is built and before the game boots, so the platform is known when
        // the dialog decides what to show.
        if (web) Engine::OSTestAccess::SetName("Web");
        NewOptionsDialog* dialog = Start();
        EXPECT_EQ(PlatformAPI::IsUsingPC(), !web);
        EXPECT_EQ(dialog->OpenLogsFolder->IsVisible(), !web);
        EXPECT_EQ(dialog->CreateZipFile->IsVisible(), !web);
    }
}

TEST_F(NewOptionsDialogTest, FailedWritesOfEitherFileShowAToast) {
    NewOptionsDialog* dialog = Start();
    // A folder where each file should be: neither can be written.
    fs::remove(UserFile("input.cfg"));
    // A folder with something in it cannot be opened as a file, nor removed by a plain delete. The
    // file has to go first, because a folder cannot be created where a file of that name exists.
    fs::create_directories(UserFile("input.cfg") / "x");
    fs::remove(UserFile("game.cfg"));
    fs::create_directories(UserFile("game.cfg") / "x");
    dialog->Tabs->SetCurrentTab(4);
    Frames(2);
    // One new binding gives Apply something to save in the bindings file.
    RemapButton* button = dialog->ButtonRemapTab->GetRows(RemapButton::InputType::Keyboard, 1).front()->GetButton();
    button->GrabFocus();
    button->SetPressed(true);
    Key(SDLK_k);
    dialog->ApplyPressed();
    Frames(2);
    std::vector<std::string> texts;
    for (Engine::Node* node : Toasts())
        if (auto* toast = dynamic_cast<Toast*>(node)) texts.push_back(toast->GetText());
    // Only the start of each text is compared, since the rest depends on the error. Searching
    // backwards from position 0 matches nowhere but at the beginning.
    const auto shown = [&](const std::string& start) {
        return std::any_of(texts.begin(), texts.end(), [&](const std::string& t) { return t.rfind(start, 0) == 0; });
    };
    EXPECT_TRUE(shown("Failed to save input bindings: ")) << ::testing::PrintToString(texts);
    EXPECT_TRUE(shown("Failed to save config: ")) << ::testing::PrintToString(texts);
    EXPECT_TRUE(dialog->ApplyButton->IsDisabled()) << "the pending set is cleared all the same";
}

TEST_F(NewOptionsDialogTest, TheStickyTargetingRowDescribesItselfUnderThePointer) {
    NewOptionsDialog* dialog = Start();
    dialog->Tabs->SetCurrentTab(2);
    Frames(2);
    // The box sits directly in its row, and the row is what carries the description.
    auto* row = dynamic_cast<Engine::Control*>(dialog->StickyTargeting->GetParent());
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->IsInGroup("OptionDescribable"));
    // The pointer first goes over the name, not the box, to show that the whole row reacts.
    Engine::InputEventMouseMotion over(Centre(row->GetNode<Engine::Control>("Name")), {});
    Push(over);
    Frames(1);
    EXPECT_EQ(dialog->Description->GetText(),
              "On: a carriage picks its target again each time it looks for one. Off: it keeps a live target while it "
              "stays in range.");
    Engine::InputEventMouseMotion onTheBox(Centre(dialog->StickyTargeting), {});
    Push(onTheBox);
    Frames(1);
    EXPECT_NE(dialog->Description->GetText(), "") << "the box is part of the row";
    // Moving to a control outside the row has to empty the panel again.
    Engine::InputEventMouseMotion away(Centre(dialog->CancelButton), {});
    Push(away);
    Frames(1);
    EXPECT_EQ(dialog->Description->GetText(), "");
}

// ---- navigation ----

TEST_F(NewOptionsDialogTest, KeyboardAndControllerWalkTheFiveTabsStoppingAtBothEnds) {
    NewOptionsDialog* dialog = Start();
    EXPECT_FALSE(dialog->ControllerContainer->IsVisible()) << "keyboard and mouse: no controller hints";
    Action("switch_tab_left");
    Frames(1);
    EXPECT_EQ(dialog->Tabs->GetCurrentTab(), 0);
    EXPECT_EQ(CountSound(Sounds::MenuChangeOption), 0) << "nothing moved, nothing sounds";
    // Indexed by tab: the control that should get the focus when that tab opens. The last tab has
    // no entry, so for it the focus only has to be somewhere inside the bindings page.
    Engine::Control* const firsts[] = {dialog->Language, dialog->MasterVolume, dialog->ShowDamageNumbers, dialog->LogEnabled};
    for (int tab = 1; tab < 5; ++tab) {
        sounds.clear();
        Action("switch_tab_right");
        Frames(1);
        EXPECT_EQ(dialog->Tabs->GetCurrentTab(), tab);
        EXPECT_EQ(CountSound(Sounds::MenuChangeOption), 1) << "the tab's sound, the focus silent";
        if (tab < 4) EXPECT_EQ(Focus(), firsts[tab]);
        else EXPECT_TRUE(dialog->ButtonRemapTab->IsAncestorOf(Focus()));
        // The bindings tab has no description panel; the other tabs show it.
        EXPECT_EQ(dialog->DescriptionPanel->IsVisible(), tab != 4);
    }
    Action("switch_tab_right");
    Frames(1);
    EXPECT_EQ(dialog->Tabs->GetCurrentTab(), 4);
    EXPECT_EQ(dialog->ButtonRemapTab->GetCurrentTab(), 0) << "the dialog's tab action is not the keybinds' own";

    // A controller: the hints row appears, and the pad's shoulder buttons walk back.
    const auto& bound = Engine::InputMap::Get().ActionGetEvents("switch_tab_left");
    // The button is read from the binding itself, so the test follows whatever the action is bound
    // to. A value still at -1 means no controller button was found, and the check below stops the
    // test.
    int shoulder = -1;
    for (const auto& e : bound)
        if (const auto* b = dynamic_cast<const Engine::InputEventJoypadButton*>(e.get())) shoulder = b->ButtonIndex;
    ASSERT_GE(shoulder, 0);
    // Four presses lead from tab 4 back to tab 0; the fifth, after the loop, has to stay there.
    for (int tab = 3; tab >= 0; --tab) {
        PadButton(shoulder);
        Frames(1);
        EXPECT_EQ(dialog->Tabs->GetCurrentTab(), tab);
    }
    EXPECT_TRUE(dialog->ControllerContainer->IsVisible());
    PadButton(shoulder);
    Frames(1);
    EXPECT_EQ(dialog->Tabs->GetCurrentTab(), 0);
    EXPECT_EQ(Focus(), dialog->Language);
    sounds.clear();
    // A key press hides the controller hints and, in the same step, moves the focus from the
    // language list to the one below it.
    Key(Engine::Key::Down);
    Frames(1);
    EXPECT_FALSE(dialog->ControllerContainer->IsVisible()) << "back on the keyboard";
    EXPECT_EQ(Focus(), dialog->DisplayMode);
    EXPECT_EQ(CountSound(Sounds::MenuChangeOption), 1) << "a focus move sounds";
}

TEST_F(NewOptionsDialogTest, TheMouseClicksATabDragsASliderPicksAListItemAndAppliesAndSaves) {
    NewOptionsDialog* dialog = Start();
    Engine::TabBar* bar = dialog->Tabs->GetTabBar();
    const Engine::Rect2 audioTab = bar->GetTabRect(1);
    // The tab's rectangle is relative to the bar, so the bar's global position is added; half the
    // size leads to its middle.
    Click(bar->GetGlobalRect().position + audioTab.position + audioTab.size * 0.5f);
    Frames(2);
    ASSERT_EQ(dialog->Tabs->GetCurrentTab(), 1);

    // Drag the music slider from its left end to its middle.
    const Engine::Rect2 r = dialog->MusicVolume->GetGlobalRect();
    // Starting 2 units inside the left edge keeps the press on the slider.
    const Engine::Vector2 from{r.position.x + 2, r.position.y + r.size.y * 0.5f};
    const Engine::Vector2 to{r.position.x + r.size.x * 0.5f, from.y};
    // Ending at half the width should give about 0.5; the check allows 0.06 either way, as a
    // position in pixels does not hit a value exactly.
    MouseDrag(from, to);
    Frames(1);
    EXPECT_NEAR(LiveReal("music_volume"), 0.5, 0.06);
    EXPECT_FALSE(dialog->ApplyButton->IsDisabled());

    // Back to Display and pick full screen from the list.
    const Engine::Rect2 displayTab = bar->GetTabRect(0);
    Click(bar->GetGlobalRect().position + displayTab.position + displayTab.size * 0.5f);
    Frames(2);
    Click(Centre(dialog->DisplayMode));
    Frames(1);
    Engine::Control* list = dialog->DisplayMode->GetPopup()->GetList();
    ASSERT_TRUE(list->IsVisibleInTree());
    const Engine::Rect2 items = list->GetGlobalRect();
    // Three items share the height, so 1.5 thirds down is the middle of the second, index 1, which
    // stores 4.
    Click({items.position.x + items.size.x * 0.5f, items.position.y + items.size.y * (1.5f / 3.0f)});
    Frames(1);
    EXPECT_EQ(dialog->DisplayMode->GetSelected(), 1);
    EXPECT_EQ(dialog->GetPendingValue("Display", "display_mode").AsInt(-1), 4);

    // Apply writes the changes of both tabs together, the display mode and the volume, and leaves
    // the dialog open.
    Click(Centre(dialog->ApplyButton));
    Frames(2);
    EXPECT_EQ(StoredValue("Display", "display_mode").AsInt(-1), 4);
    EXPECT_NEAR(StoredValue("Audio", "music_volume").AsReal(), 0.5, 0.06);
    EXPECT_TRUE(dialog->ApplyButton->IsDisabled());
    // With nothing pending any more, Save still closes the dialog, and finished goes up once.
    Click(Centre(dialog->SaveButton));
    Frames(2);
    EXPECT_EQ(finished, 1);
}
