// The collections hub and the records screen over the menu of the real shell: the level line
// and bar, the first focus, the child screens and the silent focus return, the platform's own
// achievements screen, the best-over-difficulties rule of the records, and their tab keys.
#include <gtest/gtest.h>

#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Label.h"
#include "Engine/UI/ProgressBar.h"
#include "Engine/UI/TabContainer.h"
#include "Global/MetaData.h"
#include "Global/Platform/PlatformAPI.h"
#include "Global/UISFXPlayer.h"
#include "Global/UnlockableNotification.h"
#include "Scenes/MainMenu.h"
#include "Support/ScreenHarness.h"
#include "UI/Scenes/BoonsScreen.h"
#include "UI/Scenes/CollectionsScreen.h"
#include "UI/Scenes/RecordsScreen.h"
#include "UI/Scenes/RelicsScreen.h"
#include "Util/FastNumberFormat.h"
#include "Util/NumberFormat.h"

namespace {
using Difficulty = Global::Difficulty;

// A platform layer with an achievements screen of its own.
class OwnAchievementsPlatform : public PlatformAPI {
public:
    std::string GetName() const override { return "OwnAchievementsPlatform"; }
    // With this and the next method returning true, the hub leaves the achievements to the
    // platform and opens no child screen.
    bool IsCustomAchievementScreenEnabled() const override { return true; }
    bool OpenCustomAchievementsScreen() override {
        ++Opened;
        return true;
    }
    int Opened = 0;
};

// Open() reaches the hub through the main menu of the booted game, so focus, visibility and the
// return to the menu run through the real scenes.
class CollectionsScreenTest : public ScreenHarness {
public:
    // An empty `prepare` leaves the profile alone. Otherwise the profile is changed before Boot(),
    // so the menu and the hub start from it. The checks are EXPECTs because the ASSERT macros
    // can't be used in a function that returns a value; callers assert the result instead.
    CollectionsScreen* Open(const std::function<void(MetaData&)>& prepare = {}) {
        if (prepare)
            UseProfile([&](MetaData& meta) {
                prepare(meta);
                // Unlocks made by `prepare` may have queued notifications; clearing them keeps any
                // from waiting when the menu comes up.
                meta.ClearPendingUnlockableNotifications();
            });
        EXPECT_NE(Boot(), nullptr);
        CollectionsScreen* hub = Game::Instance()->MainMenuScene->OpenCollections();
        EXPECT_NE(hub, nullptr);
        Frames(2);
        sounds.clear();
        return hub;
    }
    // Stops sounds left from earlier steps, so that a later IsPlaying() speaks only for what
    // happened after this call.
    static void Silence(CollectionsScreen* hub) {
        for (UISFXPlayer* p : {hub->FocusSound, hub->SelectSound, hub->CancelSound}) p->Stop();
    }
};

// Shows the records screen by its scene path, without the hub, after the same preparation of the
// profile.
class RecordsScreenTest : public ScreenHarness {
public:
    RecordsScreen* Open(const std::function<void(MetaData&)>& prepare = {}) {
        if (prepare)
            UseProfile([&](MetaData& meta) {
                prepare(meta);
                meta.ClearPendingUnlockableNotifications();
            });
        EXPECT_NE(Boot(), nullptr);
        auto* screen = dynamic_cast<RecordsScreen*>(ShowOnMainCanvas(RecordsScreen::RecordsScreenSceneResourcePath));
        Frames(1);
        sounds.clear();
        return screen;
    }
    // The name has to be one of the screen's value labels, because the result is dereferenced at
    // once.
    std::string Text(RecordsScreen* s, const char* name) { return s->GetValueLabel(name)->GetText(); }
};

} // namespace

TEST_F(CollectionsScreenTest, TheBarAndTheLevelFollowTheExperience) {
    struct Case {
        std::int64_t exp;
        std::int64_t level;
        const char* progress;
        double value, max;
    };
    // Levels 0, 1 and 2 start at 0, 40 and 160 total experience, so the bar's lengths are 40, 120
    // and 200. With 159 the player is at level 1 and 159 - 40 = 119 of 120 are filled; one point
    // more starts level 2 with an empty bar.
    for (const Case& c : {Case{0, 0, "0 / 40", 0, 40}, Case{40, 1, "0 / 120", 0, 120}, Case{159, 1, "119 / 120", 119, 120},
                          Case{160, 2, "0 / 200", 0, 200}}) {
        SCOPED_TRACE(c.exp);
        Global::Meta().SetEXP(c.exp);
        auto hub = CollectionsScreen::CreateScreen();
        ASSERT_NE(hub, nullptr);
        CollectionsScreen* raw = hub.get();
        tree->GetRoot()->AddChild(std::move(hub));
        EXPECT_EQ(raw->ProgressText->GetText(), c.progress);
        EXPECT_DOUBLE_EQ(raw->ExpBar->GetValue(), c.value);
        EXPECT_DOUBLE_EQ(raw->ExpBar->GetMax(), c.max);
        EXPECT_EQ(raw->LevelLabel->GetText(), CollectionsScreen::LevelLine(c.level, c.exp));
        // Each case builds its own screen after setting the experience, so the old one goes before
        // the next is made.
        raw->Free();
    }
    // In the loop LevelLine() supplies its own expected text, so its wording is pinned here once
    // from its parts.
    EXPECT_EQ(CollectionsScreen::LevelLine(12, 12345),
              Engine::Tr("UI_LEVEL") + " 12        " + Engine::Tr("UI_TOTAL_EXP") + " " + FastNumberFormat::format_int_with_separators(12345));
}

TEST_F(CollectionsScreenTest, WithBoonsLockedRelicsTakesTheFirstFocusSilently) {
    CollectionsScreen* hub = Open();
    ASSERT_NE(hub, nullptr);
    EXPECT_TRUE(hub->BoonsButton->IsDisabled());
    EXPECT_EQ(hub->BoonsButton->GetDefaultCursorShape(), Engine::CursorShape::Arrow);
    EXPECT_EQ(hub->RelicsButton->GetDefaultCursorShape(), Engine::CursorShape::PointingHand);
    // With boons unlocked the first focus is on that button; while it is disabled the focus passes
    // on to this one.
    EXPECT_EQ(Focus(), hub->RelicsButton);
    EXPECT_FALSE(hub->FocusSound->IsPlaying()) << "opening makes no focus sound";
    EXPECT_FALSE(Game::Instance()->MainMenuScene->IsVisible());
    Action("ui_down");
    EXPECT_TRUE(hub->FocusSound->IsPlaying()) << "a later focus move sounds";
}

TEST_F(CollectionsScreenTest, AChildScreenHidesTheHubAndItsReturnFocusesItsButtonSilently) {
    CollectionsScreen* hub = Open([](MetaData& meta) { meta.Unlock(UnlockableNotification::FromBoonsMenu(1), true); });
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(Focus(), hub->BoonsButton);
    Action("ui_down");
    Action("ui_right");
    ASSERT_EQ(Focus(), hub->RecordsButton);
    // The two focus moves may still be sounding; without this the sound checks below could be
    // answered by an old sound.
    Silence(hub);
    Action("ui_accept");
    EXPECT_TRUE(hub->SelectSound->IsPlaying());
    auto* records = dynamic_cast<RecordsScreen*>(hub->GetChild());
    ASSERT_NE(records, nullptr);
    EXPECT_FALSE(hub->IsVisible());
    Frames(1);
    Silence(hub);
    // One cancel goes in while the hub is hidden behind its child. The checks after it show that
    // the child used it up, and that the hub came back with the focus on the button that had
    // opened the child.
    Action("ui_cancel");
    EXPECT_TRUE(handled);
    Frames(1);
    EXPECT_FALSE(hub->IsClosed()) << "the cancel that closed the child does not close the hub";
    EXPECT_TRUE(hub->IsVisible());
    EXPECT_EQ(Focus(), hub->RecordsButton);
    EXPECT_FALSE(hub->FocusSound->IsPlaying());
    EXPECT_EQ(hub->GetChild(), nullptr);
    // The boons screen comes from the process-wide cache.
    hub->ShowBoons();
    EXPECT_NE(dynamic_cast<BoonsScreen*>(hub->GetChild()), nullptr);
    EXPECT_NE(CollectionsScreen::BoonsLayout(), nullptr);
}

TEST_F(CollectionsScreenTest, InTouchModeNoButtonTakesTheFocus) {
    // Set before Open() so that the first focus already follows it. The glyph object is shared by
    // the whole process, hence the reset at the end for the tests that follow.
    Engine::ControllerGlyphs::Get().SetTouchMode(true);
    CollectionsScreen* hub = Open();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(Focus(), nullptr);
    hub->ShowRelics();
    auto* relics = dynamic_cast<RelicsScreen*>(hub->GetChild());
    ASSERT_NE(relics, nullptr);
    relics->Close(false);
    Frames(1);
    EXPECT_TRUE(hub->IsVisible());
    // After a child closes outside touch mode, the button that opened it gets the focus; here it
    // must not.
    EXPECT_NE(Focus(), hub->RelicsButton);
    Engine::ControllerGlyphs::Get().SetTouchMode(false);
}

TEST_F(CollectionsScreenTest, ThePlatformsOwnAchievementsScreenLeavesTheHubUp) {
    // Installed before the boot. The pointer stays usable after the move because SetPlatformAPI()
    // returns the installed object, which is of the type just passed in, so the static cast holds.
    auto* platform = static_cast<OwnAchievementsPlatform*>(PlatformAPI::SetPlatformAPI(std::make_unique<OwnAchievementsPlatform>()));
    ASSERT_NE(platform, nullptr);
    CollectionsScreen* hub = Open();
    ASSERT_NE(hub, nullptr);
    Click(Centre(hub->AchievementsButton));
    EXPECT_EQ(platform->Opened, 1);
    EXPECT_EQ(hub->GetChild(), nullptr);
    EXPECT_TRUE(hub->IsVisible());
    Action("ui_cancel");
    EXPECT_TRUE(hub->IsClosed()) << "the hub still takes input";
}

TEST_F(CollectionsScreenTest, ClosingTheHubSoundsFreesItAndBringsTheMenuBack) {
    CollectionsScreen* hub = Open();
    ASSERT_NE(hub, nullptr);
    MainMenu* menu = Game::Instance()->MainMenuScene;
    Action("ui_cancel");
    EXPECT_TRUE(handled);
    // Checked before the next frame, after which the hub may be gone; from then on only `menu`,
    // fetched earlier, is used.
    EXPECT_TRUE(hub->CancelSound->IsPlaying());
    Frames(1);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(Focus(), menu->GetButton(MainMenu::Collections));
}

TEST_F(RecordsScreenTest, TheBestOverTheDifficultiesNamesTheLowestOnATie) {
    // Easy and Hard tie at 500 kills and Easy, the lower, is named. Score and gold have a single
    // holder each. Normal's 90.0 beats Insane's 61.5, so the best time is the longest, and it is
    // shown without a name.
    RecordsScreen* s = Open([](MetaData& meta) {
        meta.RecordsOf(Difficulty::Easy).HighestKills = 500;
        meta.RecordsOf(Difficulty::Hard).HighestKills = 500;
        meta.RecordsOf(Difficulty::Normal).HighestKills = 20;
        meta.RecordsOf(Difficulty::Impossible).HighestScore = LargeNumber::from_int(123456);
        meta.RecordsOf(Difficulty::Normal).BestTime = 90.0;
        meta.RecordsOf(Difficulty::Insane).BestTime = 61.5;
        meta.RecordsOf(Difficulty::Hard).HighestGoldCollected = LargeNumber::from_int(7);
        meta.SetHighestEXPEarned(1234567);
        meta.SetHighestTicketsEarned(42);
        meta.SetTotalCreaturesKilled(LargeNumber::from_int(2500));
        meta.SetTotalGoldCollected(LargeNumber::from_int(1000));
    });
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Text(s, "HighestKills"), NumberFormat::FormatNumberWithSeparators(500, false) + " (" + Engine::Tr("MODEDIALOG_DIFFICULTY_EASY") + ")");
    EXPECT_EQ(Text(s, "HighestScore"),
              LargeNumber::from_int(123456).to_scientific_notation(10) + " (" + Engine::Tr("MODEDIALOG_DIFFICULTY_IMPOSSIBLE") + ")");
    EXPECT_EQ(Text(s, "HighestGold"), LargeNumber::from_int(7).to_scientific_notation(10) + " (" + Engine::Tr("MODEDIALOG_DIFFICULTY_HARD") + ")");
    EXPECT_EQ(Text(s, "BestTime"), NumberFormat::FormatTimestamp(90.0));
    EXPECT_EQ(Text(s, "HighestExp"), NumberFormat::FormatNumberWithSeparators(1234567, false));
    EXPECT_EQ(Text(s, "HighestTickets"), "42");
    EXPECT_EQ(Text(s, "TotalKills"), NumberFormat::FormatLargeNumber(LargeNumber::from_int(2500)));
    EXPECT_EQ(Text(s, "TotalGold"), LargeNumber::from_int(1000).to_scientific_notation(10));
    EXPECT_EQ(Focus(), s->CloseButton);
    EXPECT_TRUE(sounds.empty()) << "the first focus is silent";
}

TEST_F(RecordsScreenTest, AFreshProfileShowsZerosWithoutNames) {
    RecordsScreen* s = Open();
    ASSERT_NE(s, nullptr);
    for (const char* row : {"HighestKills", "HighestScore", "HighestGold"}) EXPECT_EQ(Text(s, row), NumberFormat::Format(0.0)) << row;
    EXPECT_EQ(Text(s, "BestTime"), NumberFormat::FormatTimestamp(0.0));
    EXPECT_EQ(Text(s, "HighestExp"), "0");
    // Difficulty names stand in parentheses, so a "(" in any value would mean that a difficulty
    // was named for an empty record.
    for (const char* row : RecordsScreen::ValueLabels) EXPECT_EQ(Text(s, row).find('('), std::string::npos) << row;
}

TEST_F(RecordsScreenTest, AbsurdValuesShowAsNumbersOrZeros) {
    // Negative records count as no record and show zero. The two experience values sit at the top
    // of the signed 64-bit range, where adding to them could overflow.
    RecordsScreen* s = Open([](MetaData& meta) {
        meta.RecordsOf(Difficulty::Easy).HighestKills = -40;
        meta.RecordsOf(Difficulty::Normal).BestTime = -5.0;
        meta.RecordsOf(Difficulty::Hard).HighestScore = LargeNumber::from_int(-9);
        meta.SetEXP(std::numeric_limits<std::int64_t>::max() - 1);
        meta.SetHighestEXPEarned(std::numeric_limits<std::int64_t>::max());
    });
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Text(s, "HighestKills"), NumberFormat::Format(0.0));
    EXPECT_EQ(Text(s, "BestTime"), NumberFormat::FormatTimestamp(0.0));
    EXPECT_EQ(Text(s, "HighestScore"), NumberFormat::Format(0.0));
    EXPECT_FALSE(Text(s, "HighestExp").empty());
    // The hub's bar takes the same profile.
    auto hub = CollectionsScreen::CreateScreen();
    ASSERT_NE(hub, nullptr);
    CollectionsScreen* raw = hub.get();
    tree->GetRoot()->AddChild(std::move(hub));
    EXPECT_GE(raw->ExpBar->GetValue(), 0.0);
    EXPECT_FALSE(raw->ProgressText->GetText().empty());
}

TEST_F(RecordsScreenTest, OnlyTheOverallTabShowsAndTheTabKeysDoNothing) {
    RecordsScreen* s = Open();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->Tabs->GetTabCount(), 4);
    EXPECT_EQ(s->Tabs->GetTabTitle(0), Engine::Tr("RECORDS_TAB_OVERALL"));
    EXPECT_EQ(s->Tabs->GetTabTitle(3), "???") << "Hard is unnamed until Insane is earned";
    EXPECT_EQ(s->Tabs->GetTabTitle(1), Engine::Tr("MODEDIALOG_DIFFICULTY_EASY"));
    // Both directions are tried, and the first tab has to stay current after each press.
    for (const char* action : {"switch_tab_right", "switch_tab_left", "switch_tab_right"}) {
        Action(action);
        EXPECT_EQ(s->Tabs->GetCurrentTab(), 0) << action;
    }
    EXPECT_TRUE(sounds.empty());
    Action("ui_cancel");
    EXPECT_TRUE(s->IsClosed());
    // The whole list is compared, so the cancel sound is the only one since Open() cleared it.
    EXPECT_EQ(sounds, std::vector<std::string>{Sounds::MenuCancelOption});
}
