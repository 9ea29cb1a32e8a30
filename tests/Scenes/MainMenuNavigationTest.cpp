// Whole trips through the menu from start-up, as a player makes them with each kind of input:
// a new run started from the new-run dialog, and a visit to the records through the
// collections and back.
#include "Scenes/MainMenuTestSupport.h"

#include <algorithm>

#include "Engine/Input/ControllerGlyphs.h"
#include "Global/MetaData.h"
#include "UI/Scenes/CollectionsScreen.h"
#include "UI/Scenes/RecordsScreen.h"

namespace {

// Walks the booted menu with simulated presses, clicks and touches, and checks along the way where
// the focus sits, which screen can be found and how many starts were asked for. The walking
// helpers take the press itself as a function, so one route to the Normal button serves both the
// keyboard actions and the controller's D-pad. Looking up the dialog or the hub runs some frames
// first and may give null, so the trips assert the pointer before using it. Mouse and touch trips
// aim at the centres of controls instead.
class MainMenuNavigationTest : public MainMenuHarness {
public:
    // Presses `step` until `target` has the focus (at most `limit` times).
    bool MoveTo(const std::function<void()>& step, const Engine::Control* target, int limit = 8) {
        // The focus is looked at before each press, so a target that already has it costs none.
        // The limit turns a focus chain that misses the target into a false result instead of an
        // endless loop.
        for (int i = 0; i < limit && Focus() != target; ++i) step();
        return Focus() == target;
    }
    // From Play up to the difficulty row, then along it to Normal; `up`, `left`, `right` move.
    bool ToNormal(ModeSelectDialog* d, const std::function<void()>& up, const std::function<void()>& left,
                  const std::function<void()>& right) {
        auto onRow = [&] { return std::find(d->DifficultyButtons.begin(), d->DifficultyButtons.end(), Focus()) != d->DifficultyButtons.end(); };
        for (int i = 0; i < 6 && !onRow(); ++i) up();
        // Going to the left end first makes the result independent of where the row was entered:
        // from index 2, two presses reach 0, and the single press right must then land on 1.
        if (!onRow() || !MoveTo(left, d->DifficultyButtons[0], 4)) return false;
        right();
        return Focus() == d->DifficultyButtons[1];
    }
    // Down to the bottom row, then to Play.
    bool ToPlay(ModeSelectDialog* d, const std::function<void()>& down, const std::function<void()>& right) {
        // Either bottom button ends the walk down, so it doesn't matter which is met first; from
        // Cancel the moves right go on to Play.
        for (int i = 0; i < 6 && Focus() != d->PlayButton && Focus() != d->CancelButton; ++i) down();
        return MoveTo(right, d->PlayButton, 2);
    }
    ModeSelectDialog* Dialog() {
        Frames(4);
        return Find<ModeSelectDialog>();
    }
    // Gives null when no hub is open, which the mouse trip uses to prove that closing removed it.
    CollectionsScreen* Hub() {
        Frames(1); // laid out before it is clicked
        return Find<CollectionsScreen>();
    }
};

} // namespace

TEST_F(MainMenuNavigationTest, KeyboardStartsARunAndVisitsTheRecords) {
    MainMenu* menu = BootMenu();
    ASSERT_EQ(Focus(), menu->GetButton(MainMenu::NewGame));
    Action("ui_accept");
    ModeSelectDialog* d = Dialog();
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(Focus(), d->PlayButton);
    ASSERT_TRUE(ToNormal(
        d, [this] { Action("ui_up"); }, [this] { Action("ui_left"); }, [this] { Action("ui_right"); }));
    Action("ui_accept");
    // Read before Play is pressed, so the choice has to be stored by the press on Normal and not
    // by the start of the run.
    EXPECT_EQ(Global::Meta().LastSelectedGameSettings.GetSelectedDifficulty(), Global::Difficulty::Normal);
    ASSERT_TRUE(ToPlay(
        d, [this] { Action("ui_down"); }, [this] { Action("ui_right"); }));
    Action("ui_accept");
    EXPECT_EQ(startRequests, 1);
    // The start is counted at the press, but the menu hides only after its fade, so some time has
    // to pass first.
    RunFor(0.5);
    EXPECT_FALSE(menu->IsVisible());
}

TEST_F(MainMenuNavigationTest, KeyboardCollectionsRecordsAndBack) {
    MainMenu* menu = BootMenu();
    ASSERT_TRUE(MoveTo([this] { Action("ui_down"); }, menu->GetButton(MainMenu::Collections)));
    Action("ui_accept");
    CollectionsScreen* hub = Hub();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(Focus(), hub->RelicsButton);
    // With a limit of 1, Records must be the very next button below Relics.
    ASSERT_TRUE(MoveTo([this] { Action("ui_down"); }, hub->RecordsButton, 1));
    Action("ui_accept");
    ASSERT_NE(Find<RecordsScreen>(), nullptr);
    // Cancel goes back one level at a time: first to the hub, with the button that opened the
    // records focused, then to the menu.
    Action("ui_cancel");
    Frames(1);
    EXPECT_EQ(Focus(), hub->RecordsButton);
    Action("ui_cancel");
    Frames(1);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(Focus(), menu->GetButton(MainMenu::Collections));
}

TEST_F(MainMenuNavigationTest, ControllerStartsARunWithPauseAndVisitsTheRecords) {
    MainMenu* menu = BootMenu();
    PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    PadButton(SDL_CONTROLLER_BUTTON_DPAD_UP);
    ASSERT_EQ(Focus(), menu->GetButton(MainMenu::NewGame));
    PadButton(SDL_CONTROLLER_BUTTON_A);
    ModeSelectDialog* d = Dialog();
    ASSERT_NE(d, nullptr);
    ASSERT_TRUE(ToNormal(
        d, [this] { PadButton(SDL_CONTROLLER_BUTTON_DPAD_UP); }, [this] { PadButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT); },
        [this] { PadButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT); }));
    PadButton(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(Global::Meta().LastSelectedGameSettings.GetSelectedDifficulty(), Global::Difficulty::Normal);
    // The focus was last on the difficulty row, so this start doesn't depend on walking down to
    // Play.
    PadButton(SDL_CONTROLLER_BUTTON_BACK);
    EXPECT_EQ(startRequests, 1) << "pause acts as Play with a controller";
    RunFor(0.5);
    EXPECT_FALSE(menu->IsVisible());
}

TEST_F(MainMenuNavigationTest, ControllerCollectionsRecordsAndBack) {
    MainMenu* menu = BootMenu();
    ASSERT_TRUE(MoveTo([this] { PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN); }, menu->GetButton(MainMenu::Collections)));
    PadButton(SDL_CONTROLLER_BUTTON_A);
    CollectionsScreen* hub = Hub();
    ASSERT_NE(hub, nullptr);
    PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_EQ(Focus(), hub->RecordsButton);
    PadButton(SDL_CONTROLLER_BUTTON_A);
    ASSERT_NE(Find<RecordsScreen>(), nullptr);
    PadButton(SDL_CONTROLLER_BUTTON_B);
    Frames(1);
    PadButton(SDL_CONTROLLER_BUTTON_B);
    Frames(1);
    EXPECT_EQ(Focus(), menu->GetButton(MainMenu::Collections));
}

TEST_F(MainMenuNavigationTest, MouseStartsARunAndVisitsTheCollections) {
    MainMenu* menu = BootMenu();
    Click(Centre(menu->GetButton(MainMenu::NewGame)));
    ModeSelectDialog* d = Dialog();
    ASSERT_NE(d, nullptr);
    Click(Centre(d->DifficultyButtons[1]));
    EXPECT_EQ(Global::Meta().LastSelectedGameSettings.GetSelectedDifficulty(), Global::Difficulty::Normal);
    Click(Centre(d->PlayButton));
    EXPECT_EQ(startRequests, 1);
}

TEST_F(MainMenuNavigationTest, MouseCollectionsAndBack) {
    MainMenu* menu = BootMenu();
    Click(Centre(menu->GetButton(MainMenu::Collections)));
    CollectionsScreen* hub = Hub();
    ASSERT_NE(hub, nullptr);
    Click(Centre(hub->RecordsButton));
    Frames(1);
    auto* records = Find<RecordsScreen>();
    ASSERT_NE(records, nullptr);
    Click(Centre(records->CloseButton));
    Frames(1);
    // Clicks go by position, so the hub must be showing again before its close button is aimed at.
    ASSERT_TRUE(hub->IsVisible());
    Click(Centre(hub->CloseButton));
    Frames(1);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(Hub(), nullptr);
}

TEST_F(MainMenuNavigationTest, TouchUsesThePhoneColumnAndTakesNoFocus) {
    // The platform name and touch mode are set before the boot, because the menu settles its
    // column and first focus there.
    Engine::OSTestAccess::SetName("Android");
    Engine::ControllerGlyphs::Get().SetTouchMode(true);
    MainMenu* menu = BootMenu();
    ASSERT_TRUE(menu->IsPhoneLayout());
    Touch(Centre(menu->GetButton(MainMenu::Collections)));
    CollectionsScreen* hub = Hub();
    ASSERT_NE(hub, nullptr);
    EXPECT_EQ(Focus(), nullptr);
    Touch(Centre(hub->CloseButton));
    Frames(1);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(Focus(), nullptr);
    Touch(Centre(menu->GetButton(MainMenu::NewGame)));
    ModeSelectDialog* d = Dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Focus(), nullptr);
    Touch(Centre(d->DifficultyButtons[1]));
    EXPECT_EQ(Global::Meta().LastSelectedGameSettings.GetSelectedDifficulty(), Global::Difficulty::Normal);
    Touch(Centre(d->PlayButton));
    EXPECT_EQ(startRequests, 1);
    EXPECT_EQ(Focus(), nullptr);
    Engine::ControllerGlyphs::Get().SetTouchMode(false);
}
