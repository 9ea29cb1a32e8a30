// The main menu over the real match: Continue with and without a run save, the new-run steps
// (the silent erase, the overwrite question, its yes and no, unreadable statistics), the
// new-run dialog's two ends with the fade, Exit, the web and phone columns, touch mode, the
// one focus sound a frame, the version and the music toggle.
#include "Scenes/MainMenuTestSupport.h"

#include "Engine/Files/FilePaths.h"
#include "Engine/Files/TextFile.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/OS/OS.h"
#include "Engine/UI/Label.h"
#include "Global/GameConfig.h"
#include "Global/MetaData.h"
#include "Global/Platform/PlatformAPI.h"
#include "UI/Dialog/CreditsDialog.h"
#include "Global/UnlockableNotification.h"
#include "UI/Dialog/GameOverDialog.h"
#include "UI/Scenes/BoonsScreen.h"
#include "UI/Scenes/CollectionsScreen.h"
#include "UI/Dialog/ConfirmCashOutPrompt.h"

namespace {

// Boots the menu over a chosen run save, profile or platform name, acts on it through its own
// methods or simulated input, and checks the screens, sounds and files that result. The New Game
// tests follow one decision: with no save or a worthless one the new-run dialog opens directly,
// while a run of value or unreadable statistics bring up a question first. Saves, profiles and
// platform names are prepared before the boot, since the menu settles its buttons, column and
// first focus there. Many effects show only after another frame, so the frame steps between action
// and check matter.
class MainMenuTest : public MainMenuHarness {
public:
    // Returns the whole file as one string, so a copy taken before an action can be compared with
    // one taken after it.
    std::string ReadFile(const char* path) {
        std::string text;
        Engine::TextFile::Read(path, text);
        return text;
    }
    // The question asked before a saved run is replaced, answered.
    void AnswerOverwrite(bool yes) {
        // The prompt must be up already, so callers run a frame between pressing New Game and
        // answering. The asserts need a void function, and a failed one leaves only this helper.
        ConfirmCashOutPrompt* prompt = ConfirmCashOutPrompt::Current();
        ASSERT_NE(prompt, nullptr);
        ASSERT_TRUE(prompt->IsAsking());
        prompt->Answer(yes);
        // Gives the menu a frame to act on the answer before the caller checks the result.
        Frames(1);
    }
};

} // namespace

TEST_F(MainMenuTest, WithoutARunSaveContinueIsDisabledAndNewGameHasTheFocus) {
    MainMenu* menu = BootMenu();
    Engine::Button* cont = menu->GetButton(MainMenu::Continue);
    ASSERT_NE(cont, nullptr);
    EXPECT_TRUE(cont->IsDisabled());
    // Without a focus mode, keyboard and controller moves pass the disabled button by.
    EXPECT_EQ(cont->GetFocusMode(), Engine::FocusMode::None);
    EXPECT_EQ(cont->GetDefaultCursorShape(), Engine::CursorShape::Arrow);
    EXPECT_EQ(Focus(), menu->GetButton(MainMenu::NewGame));
    EXPECT_TRUE(menu->GetButton(MainMenu::Exit)->IsVisible());
    EXPECT_EQ(menu->VersionLabel->GetText(), "v" + Engine::OS::Get().GetVersion());
    EXPECT_EQ(log->Count("[INF][MainMenu]: Game Version: " + Engine::OS::Get().GetVersion()), 1);
    // Calls the menu directly instead of clicking, so the menu itself has to refuse and not just
    // the disabled button.
    menu->PressContinue();
    EXPECT_TRUE(menu->IsVisible()) << "a disabled Continue does nothing";
    EXPECT_TRUE(sounds.empty()) << "no focus sound during set-up";
}

TEST_F(MainMenuTest, WithARunSaveContinueTakesTheFocusAndLoadsTheRun) {
    WriteRunSave(100.0f, 0);
    MainMenu* menu = BootMenu();
    Engine::Button* cont = menu->GetButton(MainMenu::Continue);
    EXPECT_FALSE(cont->IsDisabled());
    EXPECT_EQ(cont->GetDefaultCursorShape(), Engine::CursorShape::PointingHand);
    EXPECT_EQ(Focus(), cont);
    Action("ui_accept");
    // The first sound recorded is the start itself, which also shows that giving Continue the
    // focus at boot was silent.
    EXPECT_EQ(sounds.front(), Sounds::StartGame);
    EXPECT_FALSE(menu->IsVisible());
}

TEST_F(MainMenuTest, ASaveWorthNothingIsErasedSilentlyAndTheDialogOpens) {
    WriteWorthlessRunSave();
    MainMenu* menu = BootMenu();
    // Even a worthless save enables Continue and gives it the first focus, so one step down is
    // needed here.
    Action("ui_down"); // Continue -> New Game
    ASSERT_EQ(Focus(), menu->GetButton(MainMenu::NewGame));
    Action("ui_accept");
    // Both the save's own check and the file on disk are looked at, so a save that is merely
    // marked as gone would not pass.
    EXPECT_FALSE(GameSaveFile::Exists());
    EXPECT_FALSE(Engine::FileSystem::Exists("user://save/game.sav"));
    EXPECT_EQ(ConfirmCashOutPrompt::Current(), nullptr);
    EXPECT_NE(Find<ModeSelectDialog>(), nullptr);
    EXPECT_TRUE(menu->GetButton(MainMenu::Continue)->IsDisabled());
    EXPECT_FALSE(menu->IsVisible());
}

TEST_F(MainMenuTest, DecliningTheOverwriteKeepsTheSaveAndFocusesNewGame) {
    WriteRunSave(100.0f, 1);
    MainMenu* menu = BootMenu();
    menu->PressNewGame();
    Frames(1);
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_EQ(Find<ModeSelectDialog>(), nullptr);
    // It never answers by itself.
    RunFor(2.0);
    // Two seconds on, the question is still open; the menu stays hidden until it is answered.
    ASSERT_NE(ConfirmCashOutPrompt::Current(), nullptr);
    AnswerOverwrite(false);
    EXPECT_TRUE(GameSaveFile::Exists());
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_FALSE(menu->GetButton(MainMenu::Continue)->IsDisabled());
    EXPECT_EQ(Focus(), menu->GetButton(MainMenu::NewGame));
    // Declining books nothing from the old run, whereas accepting the same save earns one ticket.
    EXPECT_EQ(Global::Meta().GetTickets(), 0);
}

TEST_F(MainMenuTest, AcceptingTheOverwriteRecordsOnceShowsTheResultsThenTheDialog) {
    WriteRunSave(100.0f, 1);
    MainMenu* menu = BootMenu();
    menu->PressNewGame();
    Frames(1);
    AnswerOverwrite(true);
    // The save is already erased and the ticket booked while the results are still on screen, so
    // neither waits for the player to press Continue there.
    EXPECT_FALSE(GameSaveFile::Exists());
    EXPECT_TRUE(menu->GetButton(MainMenu::Continue)->IsDisabled());
    EXPECT_EQ(Global::Meta().GetTickets(), 1) << "the old run's ticket is booked once";
    GameOverDialog* results = GameOverDialog::Current();
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(Find<ModeSelectDialog>(), nullptr) << "the new-run dialog waits for the results";
    // The results move through their stages over time, so frames are run until they wait for the
    // player. The cap of 3000 makes a stuck stage fail at the next assert instead of hanging.
    for (int frame = 0; frame < 3000 && results->GetStage() != GameOverDialog::Stage::WaitingForContinue; ++frame) Frame();
    ASSERT_EQ(results->GetStage(), GameOverDialog::Stage::WaitingForContinue);
    results->Continue();
    for (int frame = 0; frame < 60 && GameOverDialog::Current(); ++frame) Frame();
    ASSERT_EQ(GameOverDialog::Current(), nullptr) << "it closes by itself after Continue";
    Frames(2);
    EXPECT_NE(Find<ModeSelectDialog>(), nullptr);
    // Counted again at the end, because closing the results must not book the run a second time.
    EXPECT_EQ(Global::Meta().GetTickets(), 1);
}

TEST_F(MainMenuTest, UnreadableStatisticsAreAskedAboutAndYesErasesWithoutRecording) {
    WriteDamagedRunSave();
    MainMenu* menu = BootMenu();
    // Continue depends on the save being there, not on its statistics being readable.
    EXPECT_FALSE(menu->GetButton(MainMenu::Continue)->IsDisabled());
    menu->PressNewGame();
    Frames(1);
    ASSERT_NE(ConfirmCashOutPrompt::Current(), nullptr);
    // Taken before the answer, so an equal value afterwards shows that the damaged run added no
    // experience.
    const std::int64_t exp = Global::Meta().GetEXP();
    AnswerOverwrite(true);
    EXPECT_FALSE(GameSaveFile::Exists());
    EXPECT_EQ(GameOverDialog::Current(), nullptr);
    EXPECT_EQ(Global::Meta().GetEXP(), exp);
    EXPECT_NE(Find<ModeSelectDialog>(), nullptr) << "straight to the new run";
}

TEST_F(MainMenuTest, CancellingTheDialogFocusesNewGameAndPlayFadesOutIntoOneStart) {
    MainMenu* menu = BootMenu();
    ModeSelectDialog* dialog = menu->OpenModeSelect();
    ASSERT_NE(dialog, nullptr);
    Frames(4);
    Action("ui_cancel");
    Frames(1);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_EQ(Focus(), menu->GetButton(MainMenu::NewGame));
    EXPECT_EQ(Find<ModeSelectDialog>(), nullptr) << "the menu frees it";

    // The first dialog has been freed, so its pointer can't be used again and a second one is
    // opened for the Play half.
    dialog = menu->OpenModeSelect();
    Frames(4);
    dialog->Play();
    EXPECT_TRUE(menu->IsTransitioning());
    EXPECT_FALSE(menu->IsTakingInput());
    // The start is requested at the press, not at the end of the fade, and the count is checked
    // again later to show that the fade adds no second one.
    EXPECT_EQ(startRequests, 1);
    // New Game during the fade reaches nothing.
    menu->GetButton(MainMenu::NewGame)->Pressed.Emit();
    Frames(1);
    EXPECT_EQ(Find<ModeSelectDialog>(), nullptr);
    // The two waits stand on either side of the fade's end: 0.3 s is short of 0.4 s, and 0.3 +
    // 0.15 = 0.45 s is past it.
    RunFor(0.3);
    EXPECT_TRUE(menu->IsTransitioning());
    RunFor(0.15);
    EXPECT_FALSE(menu->IsTransitioning()) << "the fade takes 0.4 s";
    EXPECT_FALSE(menu->IsVisible());
    // The fade lowers the alpha, so it has to be back at 1 once the menu is hidden, or the menu
    // would be see-through when shown again.
    EXPECT_FLOAT_EQ(menu->GetModulate().a, 1.0f);
    EXPECT_EQ(startRequests, 1);
}

TEST_F(MainMenuTest, ExitSavesTheProfileShutsThePlatformDownAndQuitsWithZero) {
    WriteRunSave(100.0f, 1);
    MainMenu* menu = BootMenu();
    Frames(2);
    // Copies of the run save and the settings, to show at the end that leaving the game changes
    // neither.
    const std::string save = ReadFile("user://save/game.sav");
    const std::string config = ReadFile("user://game.cfg");
    // Changes the profile in memory without saving it, so the 7 can reach the disk only through a
    // later write.
    Global::Meta().SetTickets(7);
    // Removed first, so finding the file after Exit proves that it was written during the exit and
    // not before.
    Engine::FileSystem::Remove("user://ach.dat");
    ASSERT_FALSE(Engine::FileSystem::Exists("user://ach.dat"));
    menu->PressExit();
    ASSERT_TRUE(os->quitCode.has_value());
    EXPECT_EQ(*os->quitCode, 0);
    EXPECT_FALSE(Global::Meta().HasChanges()) << "the profile was written";
    // A second profile object loaded from disk reads what was stored, not what the running game
    // holds in memory.
    MetaData stored;
    ASSERT_EQ(stored.Load(), ErrorCode::Ok);
    EXPECT_EQ(stored.GetTickets(), 7);
    EXPECT_TRUE(Engine::FileSystem::Exists("user://ach.dat")) << "the platform layer shut down and wrote its achievements";
    Frames(2);
    EXPECT_EQ(ReadFile("user://save/game.sav"), save);
    EXPECT_EQ(ReadFile("user://game.cfg"), config);
}

TEST_F(MainMenuTest, NoExitInTheWebBuildNorInThePhoneColumn) {
    Engine::OSTestAccess::SetName("Web");
    MainMenu* menu = BootMenu();
    ASSERT_FALSE(menu->IsPhoneLayout());
    // The web build uses the desktop column, where the Exit button exists but is hidden; in the
    // phone column there is no such button and the lookup gives null.
    EXPECT_FALSE(menu->GetButton(MainMenu::Exit)->IsVisible());
    EXPECT_EQ(menu->PhoneColumn, nullptr) << "the unused column is freed";
}

TEST_F(MainMenuTest, ThePhoneColumnHasNoExit) {
    Engine::OSTestAccess::SetName("Android");
    MainMenu* menu = BootMenu();
    ASSERT_TRUE(menu->IsPhoneLayout());
    EXPECT_EQ(menu->GetButton(MainMenu::Exit), nullptr);
    EXPECT_EQ(menu->DesktopColumn, nullptr);
    ASSERT_NE(menu->PhoneColumn, nullptr);
    EXPECT_EQ(menu->PhoneColumn->GetNode("ExitButton"), nullptr);
}

TEST_F(MainMenuTest, InTouchModeNothingIsFocusedUntilAControllerIsUsed) {
    Engine::OSTestAccess::SetName("Android");
    Engine::ControllerGlyphs::Get().SetTouchMode(true);
    MainMenu* menu = BootMenu();
    EXPECT_TRUE(menu->IsTouchModeCopy());
    EXPECT_EQ(Focus(), nullptr);
    // Credits and back: no focus.
    menu->PressCredits();
    Frames(2);
    // The first sound is the one for choosing an option, so no focus sound came before it in touch
    // mode.
    EXPECT_EQ(sounds.front(), Sounds::MenuSelectOption);
    auto* credits = Find<CreditsDialog>();
    ASSERT_NE(credits, nullptr);
    Touch(Centre(credits->CloseButton));
    Frames(2);
    EXPECT_EQ(Find<CreditsDialog>(), nullptr);
    EXPECT_EQ(Focus(), nullptr);
    // The first controller input focuses the phone column's first button.
    PadButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    // One controller press is enough to end touch mode for the menu, and from then on a button
    // holds the focus.
    EXPECT_FALSE(menu->IsTouchModeCopy());
    EXPECT_NE(Focus(), nullptr);
    EXPECT_TRUE(Focus() == menu->GetButton(MainMenu::NewGame) || Focus() == menu->GetButton(MainMenu::Options))
        << "New Game (Continue is disabled), or the next one if the same press also moved the focus";
    EXPECT_EQ(Focus()->GetParent(), menu->PhoneColumn);
    Engine::ControllerGlyphs::Get().SetTouchMode(false);
}

TEST_F(MainMenuTest, SeveralFocusMovesInOneFramePlayOneSound) {
    MainMenu* menu = BootMenu();
    Frames(2);
    // Drops what was recorded so far, so the counts below cover only the moves made here.
    sounds.clear();
    menu->GetButton(MainMenu::Options)->GrabFocus();
    menu->GetButton(MainMenu::Collections)->GrabFocus();
    menu->GetButton(MainMenu::Credits)->GrabFocus();
    // The three grabs happen with no frame between them, so they share one sound; after more
    // frames a fourth grab brings the count to 2.
    EXPECT_EQ(CountSound(Sounds::MenuChangeOption), 1);
    Frames(2);
    menu->GetButton(MainMenu::Options)->GrabFocus();
    EXPECT_EQ(CountSound(Sounds::MenuChangeOption), 2) << "the next frame sounds again";
}

TEST_F(MainMenuTest, TheMusicToggleFlipsTheIconAndTheSettingAfterTheFrame) {
    MainMenu* menu = BootMenu();
    Frames(2);
    // Kept from the unmuted state: the first click must show a different icon, and the second must
    // bring this one back.
    const Engine::TexturePtr on = menu->MusicButton->GetIcon();
    ASSERT_NE(on, nullptr);
    Click(Centre(menu->MusicButton));
    EXPECT_TRUE(Global::Config().GetValue("music_muted", "Audio").AsBool(false));
    EXPECT_NE(menu->MusicButton->GetIcon(), on);
    // The setting changes in memory with the click, but the file is checked only after a frame,
    // when the write has happened.
    Frames(1);
    EXPECT_NE(ReadFile("user://game.cfg").find("music_muted=true"), std::string::npos) << ReadFile("user://game.cfg");
    Click(Centre(menu->MusicButton));
    EXPECT_EQ(menu->MusicButton->GetIcon(), on);
}

TEST_F(MainMenuTest, TheBoonsAfterAGameOverOpenInTheHubOverAFreshMenu) {
    UseProfile([](MetaData& meta) {
        meta.Unlock(UnlockableNotification::FromBoonsMenu(1), true);
        // Clears the notices left by the unlock, so no unlock card comes up over the menu.
        meta.ClearPendingUnlockableNotifications();
    });
    MainMenu* menu = BootMenu();
    // Opens the boons without going through the menu's buttons; the hub is still put underneath,
    // so Back has somewhere to return to.
    Game::OpenBoonsMenu();
    Frames(2);
    auto* hub = Find<CollectionsScreen>();
    ASSERT_NE(hub, nullptr);
    EXPECT_FALSE(hub->IsVisible()) << "the hub waits behind the boons";
    auto* boons = dynamic_cast<BoonsScreen*>(hub->GetChild());
    ASSERT_NE(boons, nullptr);
    EXPECT_FALSE(menu->IsVisible());
    EXPECT_TRUE(Focus() == nullptr || boons->IsAncestorOf(Focus())) << "the menu behind takes no focus";
    boons->Back();
    Frames(1);
    EXPECT_TRUE(hub->IsVisible());
    // The focus lands on the Boons button although it was never pressed in this test.
    EXPECT_EQ(Focus(), hub->BoonsButton);
}

TEST_F(MainMenuTest, BackFromARunTheMenuShowsWithNewGameFocusedOverAFreshWorld) {
    MainMenu* menu = BootMenu();
    ModeSelectDialog* dialog = menu->OpenModeSelect();
    ASSERT_NE(dialog, nullptr);
    Frames(4);
    dialog->Play();
    RunFor(0.5);
    ASSERT_FALSE(menu->IsVisible());
    // The null check comes first, because having no focus at all is also a valid result here.
    EXPECT_FALSE(Focus() && menu->IsAncestorOf(Focus())) << "a hidden menu holds no focus";
    Game::SwitchToMainMenu();
    Frames(2);
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_TRUE(menu->IsTakingInput());
    // New Game gets the focus afresh, since the menu gave it up when it was hidden for the run.
    EXPECT_EQ(Focus(), menu->GetButton(MainMenu::NewGame));
    EXPECT_FALSE(Game::IsRunning());
}
