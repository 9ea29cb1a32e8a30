// The phone options dialog over the menu with a fixture "game.cfg" and a recording settings
// environment: the frame-cap table, v-sync modes, Cancel's seven writes, Save's single
// notification, the restore values re-read at each refresh, the working copy that never
// touches "game.cfg", and the dialog driven by touch.
#include <gtest/gtest.h>

#include "Engine/Input/InputEventScreenDrag.h"
#include "Engine/Input/InputEventScreenTouch.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CheckBox.h"
#include "Engine/UI/OptionButton.h"
#include "Engine/UI/ScrollContainer.h"
#include "Engine/UI/Slider.h"
#include "Engine/UI/TabContainer.h"
#include "Support/ScreenHarness.h"
#include "UI/Dialog/JukeboxDialog.h"
#include "UI/Dialog/MobileOptionsDialog.h"
#include "UI/OptionsDialogTestSupport.h"

using Engine::ConfigValue;
using namespace OptionsTest;

namespace {

// Every test talks to a real dialog opened over a booted game. The counter closed goes up with
// each run of the close callback, and updates with each ConfigUpdated of the live settings, so a
// test can tell a write from no write even when the value stays equal.
class MobileOptionsDialogTest : public OptionsDialogHarness {
public:
    void SetUp() override {
        OptionsDialogHarness::SetUp();
        // The platform name is set before Start boots the game, so the boot and the dialog both
        // run as on Android.
        Engine::OSTestAccess::SetName("Android");
    }
    // Open can also be called alone, to show a second dialog in the same running game and see what
    // the first one left behind.
    MobileOptionsDialog* Start(const Settings& changes = {}) {
        BootWith(changes);
        return Open();
    }
    MobileOptionsDialog* Open() {
        // Drops what the boot recorded, so vectors such as fps hold only the calls made by this
        // dialog.
        fake->Clear();
        closed = 0;
        MobileOptionsDialog* dialog = MobileOptionsDialog::Show([this] { ++closed; });
        EXPECT_NE(dialog, nullptr);
        Frames(3);
        // Connected and zeroed only after the opening frames, so notifications and sounds of the
        // opening itself are not counted. A second Open connects again, to the new dialog.
        Global::Config().ConfigUpdated.Connect(dialog, [this] { ++updates; });
        updates = 0;
        sounds.clear();
        return dialog;
    }
    static GameConfig& Live() { return Global::Config(); }

    int closed = 0;
    int updates = 0;
};

} // namespace

TEST_F(MobileOptionsDialogTest, TheFrameCapTable) {
    struct Case {
        std::int64_t stored;
        int shown;
        int picked; // -1: none
        std::int64_t saved;
    };
    // A stored number outside the list is shown as some item but must not be replaced by it: 45
    // shows item 2, the same as 60, and Save still keeps 45. Only a pick changes the number: from
    // 60, item 3 gives 120.
    const Case cases[] = {{45, 2, -1, 45}, {-7, 0, -1, -7}, {0, 0, -1, 0},    {240, 4, -1, 240},
                          {60, 2, 3, 120}, {60, 2, 0, 0},   {30, 1, 4, 240}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stored " + std::to_string(c.stored) + ", picked " + std::to_string(c.picked));
        // The fixture was set up once for the whole test, so each row tears it down and builds it
        // again to start from its own file.
        TearDown();
        SetUp();
        MobileOptionsDialog* dialog = Start({{"Display", "fps_cap", c.stored}});
        EXPECT_EQ(dialog->FpsCap->GetSelected(), c.shown);
        if (c.picked >= 0) {
            Pick(dialog->FpsCap, c.picked);
            // Comparing the whole vector also proves that the pick set the cap exactly once.
            EXPECT_EQ(fake->fps, std::vector<int>{static_cast<int>(c.saved)}) << "the cap is previewed at once";
            EXPECT_EQ(CountSound(Sounds::MenuSelectOption), 1);
        }
        dialog->Save();
        Frames(2);
        EXPECT_EQ(Live().GetValue("fps_cap", "Display").AsInt(), c.saved);
        EXPECT_EQ(StoredValue("Display", "fps_cap").AsInt(), c.saved);
    }
    // The list has items 0 to 4; an index beyond them falls back to 60.
    EXPECT_EQ(MobileOptionsDialog::IndexToFpsCap(7), 60);
}

TEST_F(MobileOptionsDialogTest, AnyVsyncModeButDisabledShowsTickedAndTheBoxStoresZeroOrOne) {
    // Both 2 and 3 show as ticked. Unticking and ticking again gives 1, so the original mode is
    // not remembered once the box has been used.
    for (const int stored : {2, 3}) {
        SCOPED_TRACE(stored);
        TearDown();
        SetUp();
        MobileOptionsDialog* dialog = Start({{"Display", "vsync", stored}});
        EXPECT_TRUE(dialog->Vsync->IsPressed());
        dialog->Vsync->SetPressed(false);
        // The fallback of -1 keeps an unreadable value from passing as 0.
        EXPECT_EQ(dialog->GetConfigValue("vsync", "Display").AsInt(-1), 0);
        dialog->Vsync->SetPressed(true);
        EXPECT_EQ(dialog->GetConfigValue("vsync", "Display").AsInt(-1), 1);
        EXPECT_EQ(Live().GetValue("vsync", "Display").AsInt(-1), stored) << "only the working copy changed";
    }
}

TEST_F(MobileOptionsDialogTest, CancelAtOnceWritesTheSevenAudioValuesBackUnchanged) {
    // The values written back are the ones found at opening, here one volume and one mute flag,
    // both read again after the close.
    MobileOptionsDialog* dialog = Start({{"Audio", "music_volume", 0.45}, {"Audio", "in_game_sfx_muted", true}});
    dialog->Cancel();
    EXPECT_EQ(updates, 7) << "each write notifies, changed or not";
    EXPECT_EQ(closed, 1);
    EXPECT_DOUBLE_EQ(Live().GetValue("music_volume", "Audio").AsReal(), 0.45);
    EXPECT_TRUE(Live().GetValue("in_game_sfx_muted", "Audio").AsBool(false));
    EXPECT_EQ(CountSound(Sounds::MenuCancelOption), 1);
}

TEST_F(MobileOptionsDialogTest, SaveWithoutDifferencesNotifiesNobodyButPutsCapVsyncAndLanguageBack) {
    MobileOptionsDialog* dialog = Start({{"Display", "fps_cap", 30}, {"Display", "vsync", 1}, {"Display", "language", "de_DE"}});
    dialog->Save();
    // With no difference the live settings stay silent, yet the environment still gets the cap,
    // the v-sync mode and both locales once each, because a preview could have changed them.
    EXPECT_EQ(updates, 0);
    EXPECT_EQ(fake->fps, std::vector<int>{30});
    EXPECT_EQ(fake->vsyncs, std::vector<int>{1});
    EXPECT_EQ(fake->locales, std::vector<std::string>{"de_DE"});
    EXPECT_EQ(fake->numberLocales, std::vector<std::string>{"de_DE"});
    EXPECT_EQ(closed, 1);
}

TEST_F(MobileOptionsDialogTest, AVolumeChangeThenALanguageChoiceSurvivesCancel) {
    MobileOptionsDialog* dialog = Start();
    // The phone slider uses the same 0 to 1 scale as the setting, so 0.62 is stored as it is.
    dialog->MusicVolume->SetValue(0.62);
    EXPECT_DOUBLE_EQ(Live().GetValue("music_volume", "Audio").AsReal(), 0.62) << "heard at once";
    EXPECT_EQ(CountSound(Sounds::ScoreTick), 1);
    // The order matters: the language choice refreshes the dialog, which takes its restore values
    // again from the live settings. The 0.62 already written there becomes what Cancel writes
    // back.
    Pick(dialog->Language, 4); // Deutsch
    EXPECT_EQ(fake->locales.back(), "de_DE");
    EXPECT_EQ(fake->numberLocales.back(), "de_DE");
    EXPECT_DOUBLE_EQ(dialog->GetRestoreVolumes().at("music_volume"), 0.62) << "re-read at the refresh";
    dialog->Cancel();
    EXPECT_DOUBLE_EQ(Live().GetValue("music_volume", "Audio").AsReal(), 0.62);
    EXPECT_EQ(fake->locales.back(), GameConfig::GetSystemLocale()) << "the stored language (not set) comes back";
}

TEST_F(MobileOptionsDialogTest, ASavedJukeboxThenCancelKeepsItsValues) {
    MobileOptionsDialog* dialog = Start();
    dialog->JukeboxBtn->Pressed.Emit();
    Frames(3);
    JukeboxDialog* jukebox = dialog->GetJukebox();
    ASSERT_NE(jukebox, nullptr);
    // The dialog takes no input of its own while the jukebox is open; the gate opens again once
    // the jukebox has closed.
    EXPECT_FALSE(dialog->InputGate);
    jukebox->SetIsMusicMuted(true);
    jukebox->SetMusicVolume(0.15);
    // The saved jukebox values go into the live settings and the dialog refreshes from them,
    // restore values included, so the later Cancel writes back 0.15 and muted.
    jukebox->Save();
    Frames(2);
    EXPECT_TRUE(dialog->InputGate);
    EXPECT_TRUE(dialog->MusicMuted->IsPressed());
    EXPECT_DOUBLE_EQ(dialog->MusicVolume->GetValue(), 0.15);
    dialog->Cancel();
    EXPECT_TRUE(Live().GetValue("music_muted", "Audio").AsBool(false));
    EXPECT_DOUBLE_EQ(Live().GetValue("music_volume", "Audio").AsReal(), 0.15);
}

TEST_F(MobileOptionsDialogTest, GameCfgStaysAsItWasWhileOnlyTheWorkingCopyChanges) {
    MobileOptionsDialog* dialog = Start({{"Gameplay", "mobile_upgrade_click", 1}});
    // Read after the boot and the opening, so only what the edits and the close do to the file is
    // compared.
    const std::string before = ReadBytes("game.cfg");
    EXPECT_EQ(dialog->MobileUpgradeClick->GetSelected(), 1);
    dialog->ShowDamageNumbers->SetPressed(false);
    dialog->LowEffectsMode->SetPressed(true);
    Pick(dialog->MobileUpgradeClick, 0);
    Pick(dialog->FpsCap, 4);
    // Gives a delayed write the time to happen before the bytes are compared.
    Frames(5);
    EXPECT_EQ(ReadBytes("game.cfg"), before) << "the working copy never writes the file";
    EXPECT_FALSE(dialog->GetConfigValue("show_damage_numbers", "Gameplay").AsBool(true));
    dialog->Cancel();
    Frames(3);
    EXPECT_EQ(ReadBytes("game.cfg"), before);
    EXPECT_EQ(fake->fps.back(), 60) << "the stored cap is put back";

    // The second dialog starts from the live settings, so the cancelled picks are gone: after one
    // changed box, Save notifies once and mobile_upgrade_click is still 1, not the 0 picked
    // before.
    dialog = Open();
    dialog->ShowDamageNumbers->SetPressed(false);
    dialog->Save();
    Frames(2);
    EXPECT_EQ(updates, 1);
    EXPECT_FALSE(StoredValue("Gameplay", "show_damage_numbers").AsBool(true));
    EXPECT_EQ(StoredValue("Gameplay", "mobile_upgrade_click").AsInt(), 1);
}

TEST_F(MobileOptionsDialogTest, TheTabActionsStopAtTheFirstAndLastTabAndUiCancelCancels) {
    MobileOptionsDialog* dialog = Start();
    Action("switch_tab_left");
    EXPECT_EQ(dialog->Tabs->GetCurrentTab(), 0);
    // Three steps to the right from tab 0 make only two moves, to tabs 1 and 2; the third is
    // ignored and makes no sound.
    Action("switch_tab_right");
    Action("switch_tab_right");
    Action("switch_tab_right");
    EXPECT_EQ(dialog->Tabs->GetCurrentTab(), 2);
    EXPECT_EQ(CountSound(Sounds::MenuSelectOption), 2);
    Action("ui_cancel");
    EXPECT_TRUE(handled);
    EXPECT_EQ(closed, 1);
}

TEST_F(MobileOptionsDialogTest, TouchDragsATabsListTapsABoxAndPicksAFrameCap) {
    MobileOptionsDialog* dialog = Start();
    // The Audio list is taller than its area: a finger drags it up.
    dialog->Tabs->SetCurrentTab(1);
    Frames(2);
    auto* page = dynamic_cast<Engine::ScrollContainer*>(dialog->Tabs->GetTabControl(1));
    ASSERT_NE(page, nullptr);
    const Engine::Rect2 area = page->GetGlobalRect();
    // The finger starts near the bottom edge, 10 units inside, to have room for a drag of 200
    // units upwards.
    const Engine::Vector2 from{area.position.x + area.size.x * 0.5f, area.position.y + area.size.y - 10};
    Engine::InputEventScreenTouch down(0, true, from);
    Push(down);
    // All three events carry finger index 0 and so form one gesture; the drag gives the new
    // position and the movement since the last one.
    Engine::InputEventScreenDrag drag(0, from - Engine::Vector2{0, 200}, {0, -200});
    Push(drag);
    Engine::InputEventScreenTouch up(0, false, from - Engine::Vector2{0, 200});
    Push(up);
    Frames(1);
    EXPECT_GT(page->GetVScroll(), 0) << "the list moved with the finger";

    dialog->Tabs->SetCurrentTab(0);
    Frames(2);
    // The state is read first, so the test holds whichever way the box starts.
    const bool before = dialog->LowEffectsMode->IsPressed();
    Touch(Centre(dialog->LowEffectsMode));
    Frames(1);
    EXPECT_NE(dialog->LowEffectsMode->IsPressed(), before);
    // The old state is also the fallback, so a missing value fails the check.
    EXPECT_EQ(dialog->GetConfigValue("low_effects_mode", "Display").AsBool(before), !before);

    Touch(Centre(dialog->FpsCap));
    Frames(1);
    Engine::Control* list = dialog->FpsCap->GetPopup()->GetList();
    ASSERT_TRUE(list->IsVisibleInTree());
    const Engine::Rect2 items = list->GetGlobalRect();
    // The five items share the height equally, so 3.5 fifths down is the middle of the fourth one,
    // index 3, which stands for 120.
    Touch({items.position.x + items.size.x * 0.5f, items.position.y + items.size.y * (3.5f / 5.0f)});
    Frames(1);
    EXPECT_EQ(dialog->FpsCap->GetSelected(), 3);
    EXPECT_EQ(dialog->GetConfigValue("fps_cap", "Display").AsInt(), 120);
    EXPECT_EQ(fake->fps.back(), 120);
    EXPECT_EQ(dialog->FpsCap->GetPopup()->GetList()->GetThemeTypeVariation(), MobileOptionsDialog::PopupVariation);
}
