// The pause menu over a real match (MatchHarness): what it offers before and after the first
// chest and on each platform, its keys and sounds, every way of closing it with the dialog mark
// and the pause it leaves, the options sub-window, and the three ways out of the run carried
// through to the result screen, the main menu, a run save that continues, or the quit.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Core/SceneTree.h"
#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/InputEventKey.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Input/InputEventMouseMotion.h"
#include "Engine/Input/InputMap.h"
#include "Engine/OS/OSTestAccess.h"
#include "Engine/OS/RecordingOSSink.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/Label.h"
#include "Game.h"
#include "Global/MetaData.h"
#include "Global/Sounds.h"
#include "Global/UISFXPlayer.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "UI/Dialog/ConfirmCashOutPrompt.h"
#include "UI/Dialog/GameOverDialog.h"
#include "UI/Dialog/MobileOptionsDialog.h"
#include "UI/Dialog/NewEscMenuDialog.h"
#include "UI/Dialog/NewOptionsDialog.h"
#include "UI/Dialog/YesNoPrompt.h"
#include "Util/GameSave/GameSaveFile.h"

namespace {

// Drives the menu through a real match with emitted signals and with key, pad and mouse events,
// and reads the result from the menu, the shared pause and dialog flags, the save file and the
// recorded quit code. Begin() builds the match and must come first; Open() then presses the pause
// action and silences the menu, so that later sound checks start from quiet. Closing and answering
// act partly inside the call and partly at the next step, so many checks stand on both sides of a
// Step(). For the ways out, NextWorld() waits until the old scene is gone.
template <class T>
T* Find(Engine::Node* root) {
    if (!root) return nullptr;
    // A hidden match is passed over, but its children are still searched, so null means that no
    // node of type T under the root is itself visible.
    if (auto* hit = dynamic_cast<T*>(root); hit && hit->IsVisible()) return hit;
    // Depth first: the first child's whole subtree is searched before the next child, and the
    // first hit ends the search.
    for (Engine::Node* child : root->GetChildren())
        if (T* hit = Find<T>(child)) return hit;
    return nullptr;
}

// A null prompt and a missing label both give "<no prompt>", so a comparison fails with readable
// text instead of a crash. Tests can therefore compare the text before they assert the prompt
// itself.
std::string PromptText(YesNoPrompt* prompt) {
    auto* label = prompt ? prompt->GetNode<Engine::Label>("Center/Panel/Column/Text") : nullptr;
    return label ? label->GetText() : "<no prompt>";
}

// Holds one match at a time. The OS name, the glyphs and the dialog mark are shared by the whole
// process, so they are put back after each test.
class NewEscMenuDialogTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The match goes first, so whatever its destruction does to the dialog mark or the glyphs
        // is overwritten by the resets below.
        match.reset();
        Engine::OSTestAccess::Reset();
        Engine::ControllerGlyphs::Get().Reset();
        Game::IsDialogOpen = false;
    }
    // A run on the menu world; `started` buys its first chest.
    GameScene* Begin(bool started, const char* os_name = nullptr) {
        // The name is set before the harness exists, so the scene and its menu are built under
        // that platform.
        if (os_name) Engine::OSTestAccess::SetName(os_name);
        // The new harness is built before the assignment destroys the old one. Tests that call
        // Begin() in a loop therefore reset match at the end of each pass, or two matches would
        // overlap.
        match = std::make_unique<MatchHarness>();
        match->StartRun();
        if (started) match->BuyFirstChest();
        match->Step();
        return match->Scene();
    }
    NewEscMenuDialog* Open() {
        // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns
        // a value. If no menu came up the result is null, and callers assert that.
        EXPECT_TRUE(match->PressAction("open_pause_menu"));
        match->Step();
        NewEscMenuDialog* menu = NewEscMenuDialog::Current();
        if (menu) StopSounds(menu);
        return menu;
    }
    static void StopSounds(NewEscMenuDialog* menu) {
        // Null players are skipped. A player left running would make a later IsPlaying() check
        // true for a sound that belongs to an earlier action.
        for (UISFXPlayer* p : {menu->ChangeSound, menu->SelectSound, menu->OpenSound, menu->CloseSound})
            if (p) p->Stop();
    }
    Engine::Control* Focus() { return Engine::Gui::Of(match->Tree()).GetFocusOwner(); }
    Engine::Node* Root() { return match->Tree().GetRoot(); }
    // Sends a full press and release, so the same key can be pressed again afterwards as a new
    // press. The result says whether the down event was handled; the release is not reported.
    bool Press(int key) {
        Engine::InputEventKey down(key, true);
        match->Tree().PushInput(down);
        Engine::InputEventKey up(key, false);
        match->Tree().PushInput(up);
        return down.IsHandled();
    }
    void Click(const Engine::Control* c) {
        const Engine::Rect2 r = c->GetGlobalRect();
        // The middle of the control: at x 100 with a width of 40 the click lands at 120.
        Click(r.position + r.size * 0.5f);
    }
    void Click(Engine::Vector2 at) {
        // The pointer is moved to the spot before the button goes down, as with a real mouse.
        Engine::InputEventMouseMotion move(at, {});
        match->Tree().PushInput(move);
        Engine::InputEventMouseButton press(Engine::MouseButton::Left, true, at);
        match->Tree().PushInput(press);
        Engine::InputEventMouseButton release(Engine::MouseButton::Left, false, at);
        match->Tree().PushInput(release);
    }
    // Steps until the world is replaced and the next has stood for a few frames.
    GameScene* NextWorld(const Engine::WeakRef<GameScene>& old) {
        // Ends once the old scene is freed and another one stands, or after 20 steps, so a match
        // that does not change worlds cannot hang the test. In that case the old scene can come
        // back as the result, which is why some tests also check that the weak reference is dead.
        for (int i = 0; i < 20 && (old.IsValid() || !match->Scene()); ++i) match->Step();
        match->Step(2);
        return match->Scene();
    }

    // Null until Begin() and again after reset(); Focus(), Root(), Press() and Click() dereference
    // it without a check.
    std::unique_ptr<MatchHarness> match;
};

// An unstarted run has nothing to keep: quitting the game asks the plain PROMPT_EXIT, and leaving
// for the menu asks nothing. Once a chest is bought, both entries ask QUIT_CONFIRM.
TEST_F(NewEscMenuDialogTest, BeforeTheFirstChestCashOutIsOffAndTheSaveEntriesAskWhatTheRunNeeds) {
    struct Case {
        bool started;
        bool cash_out_enabled;
        const char* quit_game_question;
    } cases[] = {{false, false, "PROMPT_EXIT"}, {true, true, "QUIT_CONFIRM"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.started);
        ASSERT_NE(Begin(c.started), nullptr);
        Engine::ControllerGlyphs::InputType announced{};
        int announcements = 0;
        // Connected before the menu opens, because the announcement is made during the opening.
        Engine::Connection heard = Engine::ControllerGlyphs::Get().InputTypeChanged.Connect([&](Engine::ControllerGlyphs::InputType t) {
            announced = t;
            ++announcements;
        });
        // Not through Open(), which would stop the opening sound that is checked below.
        ASSERT_TRUE(match->PressAction("open_pause_menu"));
        NewEscMenuDialog* menu = NewEscMenuDialog::Current();
        ASSERT_NE(menu, nullptr);
        EXPECT_TRUE(Game::IsPaused());
        EXPECT_TRUE(Game::IsDialogOpen);
        EXPECT_EQ(menu->GetParent(), match->Scene()->ui_canvas_layer);
        EXPECT_TRUE(menu->OpenSound->IsPlaying());
        EXPECT_EQ(announcements, 1) << "the glyphs refresh for the device in use";
        EXPECT_EQ(announced, Engine::ControllerGlyphs::Get().GetInputType());
        // The handler refers to locals of this loop pass while the glyphs object lives on, so it
        // has to be disconnected before those locals go out of scope.
        heard.Disconnect();
        EXPECT_EQ(Focus(), menu->ResumeButton);
        EXPECT_EQ(menu->CashOutAndQuitGameButton->IsDisabled(), !c.cash_out_enabled);
        EXPECT_TRUE(menu->SaveAndQuitGameButton->IsVisible());

        menu->SaveAndQuitGameButton->Pressed.Emit();
        EXPECT_TRUE(menu->SubWindowOpened);
        EXPECT_FALSE(menu->IsVisible());
        EXPECT_TRUE(Game::IsDialogOpen) << "a sub-window keeps the mark";
        EXPECT_TRUE(Game::IsPaused());
        YesNoPrompt* prompt = Find<YesNoPrompt>(Root());
        EXPECT_EQ(PromptText(prompt), c.quit_game_question);
        ASSERT_NE(prompt, nullptr);
        prompt->Answer(false);
        EXPECT_FALSE(menu->IsVisible()) << "the menu comes back at the next step";
        match->Step();
        EXPECT_TRUE(menu->IsVisible());
        EXPECT_FALSE(menu->SubWindowOpened);

        // Taken before the menu leaves, because the scene may be freed afterwards and a plain
        // pointer could not tell.
        const Engine::WeakRef<GameScene> old(match->Scene());
        menu->SaveAndQuitToMenuButton->Pressed.Emit();
        if (c.started) {
            EXPECT_EQ(PromptText(Find<YesNoPrompt>(Root())), "QUIT_CONFIRM");
            Find<YesNoPrompt>(Root())->Answer(false);
            match->Step();
            EXPECT_TRUE(menu->IsVisible());
            menu->Close();
        } else {
            // No question: the menu is gone at once and the match leaves at the next step.
            EXPECT_EQ(Find<YesNoPrompt>(Root()), nullptr);
            EXPECT_FALSE(Game::IsDialogOpen);
            EXPECT_FALSE(Game::IsPaused());
            EXPECT_TRUE(old.IsValid());
            GameScene* next = NextWorld(old);
            EXPECT_FALSE(old.IsValid());
            ASSERT_NE(next, nullptr);
            EXPECT_FALSE(next->started);
            EXPECT_FALSE(GameSaveFile::Exists()) << "an unstarted run leaves nothing to continue";
        }
        match.reset();
    }
}

TEST_F(NewEscMenuDialogTest, PhonesAndBrowsersHaveNoQuitGameAndPhonesGetTheirOwnOptions) {
    // The two columns are independent: Web lacks the quit entry like Android but gets the desktop
    // options like Linux.
    struct Case {
        const char* os;
        bool quit_game_shown;
        bool phone_options;
    } cases[] = {{"Android", false, true}, {"Web", false, false}, {"Linux", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.os);
        ASSERT_NE(Begin(true, c.os), nullptr);
        NewEscMenuDialog* menu = Open();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->SaveAndQuitGameButton->IsVisible(), c.quit_game_shown);
        menu->OptionsButton->Pressed.Emit();
        match->Step();
        EXPECT_TRUE(menu->SubWindowOpened);
        EXPECT_FALSE(menu->IsVisible());
        auto* phone = Find<MobileOptionsDialog>(Root());
        auto* desktop = Find<NewOptionsDialog>(Root());
        EXPECT_EQ(phone != nullptr, c.phone_options);
        // Together with the line above this demands exactly one of the two dialogs, so opening
        // both would fail as well.
        EXPECT_EQ(desktop != nullptr, !c.phone_options);
        if (phone) phone->Close();
        if (desktop) desktop->Close();
        match->Step(2);
        EXPECT_TRUE(menu->IsVisible());
        EXPECT_FALSE(menu->SubWindowOpened);
        EXPECT_TRUE(Game::IsDialogOpen);
        EXPECT_TRUE(Game::IsPaused());
        // The return of the focus is checked for the desktop dialog only.
        if (desktop) {
            EXPECT_EQ(Focus(), menu->OptionsButton) << "back where the player left";
        }
        menu->Close();
        match.reset();
        Engine::OSTestAccess::Reset();
    }
}

TEST_F(NewEscMenuDialogTest, KeysMoveTheFocusWithSoundsOnlyWhereThereIsAnEntryToGoTo) {
    ASSERT_NE(Begin(true), nullptr);
    NewEscMenuDialog* menu = Open();
    ASSERT_NE(menu, nullptr);
    // A key bound to both directions.
    Engine::InputMap::Get().ActionAddEvent("ui_up", Engine::InputEventKey(Engine::Key::F9, true));
    // One press of F9 now means up and down together. The input map outlives the match, so both
    // bindings are erased after the loop. Only EXPECTs stand in between, since an ASSERT would
    // return early and leave F9 bound for later tests.
    Engine::InputMap::Get().ActionAddEvent("ui_down", Engine::InputEventKey(Engine::Key::F9, true));
    // The entries run Resume, Options, cash out, save to menu, save and quit, and do not wrap: up
    // on the first and down on the last are silent and keep the focus. Without a focus, down lands
    // on Resume. Up and down together cancel out. Space plays the select sound on Options but not
    // on Resume, and it leaves the menu open even there, unlike Enter in the keyboard test.
    struct Case {
        const char* what;
        Engine::Button* focus; // null: nothing focused
        int key;
        bool change_sound;
        bool select_sound;
        Engine::Button* focus_after;
    } cases[] = {
        {"up on Resume", menu->ResumeButton, Engine::Key::Up, false, false, menu->ResumeButton},
        {"down on Resume", menu->ResumeButton, Engine::Key::Down, true, false, menu->OptionsButton},
        {"down on the last", menu->SaveAndQuitGameButton, Engine::Key::Down, false, false, menu->SaveAndQuitGameButton},
        {"up on the last", menu->SaveAndQuitGameButton, Engine::Key::Up, true, false, menu->SaveAndQuitToMenuButton},
        {"down with no focus", nullptr, Engine::Key::Down, true, false, menu->ResumeButton},
        {"both at once", menu->OptionsButton, Engine::Key::F9, false, false, menu->OptionsButton},
        {"select on Options", menu->OptionsButton, Engine::Key::Space, false, true, menu->OptionsButton},
        {"select on Resume", menu->ResumeButton, Engine::Key::Space, false, false, menu->ResumeButton},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.focus) c.focus->GrabFocus();
        else if (Focus()) Focus()->ReleaseFocus();
        // Done after the focus is placed, so only the key press below can set a player going.
        StopSounds(menu);
        Press(c.key);
        EXPECT_EQ(menu->ChangeSound->IsPlaying(), c.change_sound);
        EXPECT_EQ(menu->SelectSound->IsPlaying(), c.select_sound);
        EXPECT_EQ(Focus(), c.focus_after);
        EXPECT_EQ(NewEscMenuDialog::Current(), menu);
    }
    Engine::InputMap::Get().ActionEraseEvent("ui_up", Engine::InputEventKey(Engine::Key::F9, true));
    Engine::InputMap::Get().ActionEraseEvent("ui_down", Engine::InputEventKey(Engine::Key::F9, true));

    // Behind a sub-window the menu hears nothing.
    menu->SaveAndQuitGameButton->Pressed.Emit();
    YesNoPrompt* prompt = Find<YesNoPrompt>(Root());
    ASSERT_NE(prompt, nullptr);
    // Silenced again after the prompt opened. If the menu still listened, Backspace would close it
    // and Down would start the change sound.
    StopSounds(menu);
    Press(Engine::Key::Backspace);
    Press(Engine::Key::Down);
    EXPECT_FALSE(menu->ChangeSound->IsPlaying());
    EXPECT_EQ(NewEscMenuDialog::Current(), menu);
    EXPECT_TRUE(menu->SubWindowOpened);
}

TEST_F(NewEscMenuDialogTest, EveryWayOfClosingClearsTheMarkAndPutsThePauseBack) {
    // Each entry gets both the harness and the menu, so that a button signal and real key or pad
    // input fit in one table.
    struct Case {
        const char* how;
        std::function<void(MatchHarness&, NewEscMenuDialog*)> close;
    } cases[] = {
        {"Resume", [](MatchHarness&, NewEscMenuDialog* m) { m->ResumeButton->Pressed.Emit(); }},
        {"Escape", [](MatchHarness& h, NewEscMenuDialog*) { h.PressAction("open_pause_menu"); }},
        {"Backspace", [](MatchHarness& h, NewEscMenuDialog*) { h.PressAction("close_dialog"); }},
        {"pad B", [](MatchHarness& h, NewEscMenuDialog*) { h.PressJoypadAction("ui_cancel"); }},
        {"pad Start", [](MatchHarness& h, NewEscMenuDialog*) { h.PressJoypadAction("open_pause_menu"); }},
    };
    ASSERT_NE(Begin(true), nullptr);
    for (const Case& c : cases) {
        // Each way of closing is tried from a running and from a paused game, ten openings in a
        // single match. The menu has to restore the pause it found, not simply unpause.
        for (bool paused_before : {false, true}) {
            SCOPED_TRACE(std::string(c.how) + (paused_before ? " paused before" : ""));
            if (paused_before) Game::PauseGame();
            match->Step();
            NewEscMenuDialog* menu = Open();
            ASSERT_NE(menu, nullptr);
            Engine::WeakRef<NewEscMenuDialog> ref(menu);
            int closed = 0;
            menu->Closed.Connect([&] { ++closed; });
            // The count before closing is also the index of the first sound the close adds: with 7
            // sounds recorded so far, the closing sound must be number 7 counting from 0.
            const std::size_t sounds = match->Sounds().size();
            c.close(*match, menu);
            // The signal, the mark, the pause and the sound are all due inside the closing call;
            // only the freeing waits for the step below.
            EXPECT_EQ(closed, 1);
            EXPECT_FALSE(Game::IsDialogOpen);
            EXPECT_EQ(Game::IsPaused(), paused_before);
            // Fatal, because the next line would read past the end if no sound had been added.
            ASSERT_GT(match->Sounds().size(), sounds);
            EXPECT_EQ(match->Sounds()[sounds], Sounds::MenuClose);
            match->Step();
            EXPECT_FALSE(ref.IsValid()) << "freed";
            EXPECT_EQ(NewEscMenuDialog::Current(), nullptr);
            // In the paused case the game is rightly still paused here, which would spoil the next
            // round.
            Game::UnpauseGame();
        }
    }
    // Opened without pausing: the pause stays as it was, either way.
    for (bool paused_before : {false, true}) {
        if (paused_before) Game::PauseGame();
        // With false the menu leaves the pause alone, so it must match paused_before both while
        // the menu is open and after it closes.
        NewEscMenuDialog* menu = NewEscMenuDialog::Show(false);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(Game::IsPaused(), paused_before);
        menu->Close();
        EXPECT_EQ(Game::IsPaused(), paused_before);
        EXPECT_FALSE(Game::IsDialogOpen);
        match->Step();
        Game::UnpauseGame();
    }
}

TEST_F(NewEscMenuDialogTest, CashOutAsksWithTheRunsFiguresAndYesEndsItThroughTheResultScreen) {
    GameScene* scene = Begin(true);
    ASSERT_NE(scene, nullptr);
    // Tickets bring the question up; a run fresh from Begin(true) leaves without one, as the next
    // test shows.
    scene->stats.TicketsEarned = 3;
    NewEscMenuDialog* menu = Open();
    ASSERT_NE(menu, nullptr);
    menu->CashOutAndQuitGameButton->Pressed.Emit();
    match->Step();
    ConfirmCashOutPrompt* prompt = ConfirmCashOutPrompt::Current();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->IsAsking());
    EXPECT_TRUE(menu->SubWindowOpened);

    // No: back to the menu at the next step, the run goes on.
    prompt->Answer(false);
    match->Step();
    EXPECT_TRUE(menu->IsVisible());
    EXPECT_TRUE(Game::IsDialogOpen);
    EXPECT_TRUE(Game::IsPaused());

    menu->CashOutAndQuitGameButton->Pressed.Emit();
    match->Step();
    prompt = ConfirmCashOutPrompt::Current();
    ASSERT_NE(prompt, nullptr);
    // From here on the old scene may go away, so NextWorld() gets a weak reference instead of the
    // pointer.
    const Engine::WeakRef<GameScene> old(scene);
    prompt->Answer(true);
    // Yes clears the mark and the pause inside the call, while the result screen opens one step
    // later.
    EXPECT_FALSE(Game::IsDialogOpen);
    EXPECT_FALSE(Game::IsPaused());
    EXPECT_EQ(GameOverDialog::Current(), nullptr) << "not before the next step";
    match->Step();
    GameOverDialog* dialog = GameOverDialog::Current();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->AfterContinueGoToMainMenu);
    EXPECT_EQ(dialog->Records.TicketsEarned, 3);
    // A run that was cashed out must not be left to continue.
    EXPECT_FALSE(GameSaveFile::Exists());
    ASSERT_TRUE(match->FinishGameOver());
    GameScene* next = NextWorld(old);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->started);
    // A world that is not started could also be a run waiting for its first chest; both flags must
    // be false for the main menu.
    EXPECT_FALSE(next->waiting_for_first_buy) << "the main menu";
}

TEST_F(NewEscMenuDialogTest, AWorthlessRunCashesOutWithoutAQuestionStraightToTheMenu) {
    GameScene* scene = Begin(true);
    ASSERT_NE(scene, nullptr);
    // Checks the premise. If a fresh run came to be worth 1 EXP or more, the test would stop here
    // instead of failing on a question it does not expect.
    ASSERT_LT(scene->stats.CalculateEXP(), 1.0);
    NewEscMenuDialog* menu = Open();
    ASSERT_NE(menu, nullptr);
    const Engine::WeakRef<GameScene> old(scene);
    menu->CashOutAndQuitGameButton->Pressed.Emit();
    match->Step(3);
    EXPECT_FALSE(Game::IsDialogOpen);
    EXPECT_EQ(GameOverDialog::Current(), nullptr);
    GameScene* next = NextWorld(old);
    EXPECT_FALSE(old.IsValid());
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->started);
    EXPECT_FALSE(GameSaveFile::Exists());
}

TEST_F(NewEscMenuDialogTest, SaveAndQuitToMenuLeavesARunThatContinues) {
    GameScene* scene = Begin(true);
    ASSERT_NE(scene, nullptr);
    (void)GameSaveFile::Erase();
    match->RunFor(2.0);
    NewEscMenuDialog* menu = Open();
    ASSERT_NE(menu, nullptr);
    const Engine::WeakRef<GameScene> old(scene);
    menu->SaveAndQuitToMenuButton->Pressed.Emit();
    YesNoPrompt* prompt = Find<YesNoPrompt>(Root());
    ASSERT_NE(prompt, nullptr);
    prompt->Answer(true);
    EXPECT_FALSE(Game::IsDialogOpen);
    EXPECT_FALSE(Game::IsPaused());
    // The file was erased at the start, so its presence shows that this answer wrote it, and did
    // so before the scene is replaced.
    EXPECT_TRUE(GameSaveFile::Exists());
    GameScene* next = NextWorld(old);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->started);
    // Reads the save back: a file that exists but cannot be continued as a run would fail here.
    EXPECT_EQ(match->ContinueRun(), MatchHarness::ContinueResult::Run);
}

TEST_F(NewEscMenuDialogTest, SaveAndQuitGameSavesTheRunAndTheProfileThenQuitsWithCodeZero) {
    GameScene* scene = Begin(true);
    ASSERT_NE(scene, nullptr);
    (void)GameSaveFile::Erase();
    NewEscMenuDialog* menu = Open();
    ASSERT_NE(menu, nullptr);
    menu->SaveAndQuitGameButton->Pressed.Emit();
    YesNoPrompt* prompt = Find<YesNoPrompt>(Root());
    ASSERT_NE(prompt, nullptr);
    // Choosing the entry must only ask; the quit waits for the answer.
    EXPECT_FALSE(match->Os().quitCode.has_value());
    // Marks the profile as changed beforehand; otherwise HasChanges() could be false below without
    // anything having been written.
    Global::Meta().MarkChanges();
    prompt->Answer(true);
    EXPECT_TRUE(GameSaveFile::Exists());
    EXPECT_FALSE(Global::Meta().HasChanges()) << "the profile was written";
    // The harness records the quit code and the test carries on. The check is fatal because the
    // next line dereferences the optional.
    ASSERT_TRUE(match->Os().quitCode.has_value());
    EXPECT_EQ(*match->Os().quitCode, 0);
    EXPECT_FALSE(Game::IsDialogOpen);
}

// ---- navigation scripts: the player's own inputs from opening to leaving ----

TEST_F(NewEscMenuDialogTest, ByKeyboardThePlayerWalksToCashOutThinksBetterOfItAndResumes) {
    GameScene* scene = Begin(true);
    ASSERT_NE(scene, nullptr);
    scene->stats.TicketsEarned = 2;
    NewEscMenuDialog* menu = Open();
    ASSERT_NE(menu, nullptr);
    // The focus starts on Resume, so two steps down pass Options and reach cash out.
    Press(Engine::Key::Down);
    Press(Engine::Key::Down);
    EXPECT_EQ(Focus(), menu->CashOutAndQuitGameButton);
    Press(Engine::Key::Enter);
    match->Step();
    ConfirmCashOutPrompt* prompt = ConfirmCashOutPrompt::Current();
    ASSERT_NE(prompt, nullptr);
    auto* yes = prompt->GetNode<Engine::Button>("Center/Panel/Column/Buttons/Yes");
    auto* no = prompt->GetNode<Engine::Button>("Center/Panel/Column/Buttons/No");
    // The question opens with No focused, so pressing Enter straight away does not end the run.
    EXPECT_EQ(Focus(), no);
    Press(Engine::Key::Left);
    EXPECT_EQ(Focus(), yes);
    Press(Engine::Key::Escape); // the question has no key of its own
    match->Step();
    EXPECT_EQ(ConfirmCashOutPrompt::Current(), prompt);
    EXPECT_TRUE(menu->SubWindowOpened);
    // The focus was moved to Yes above; Right takes it back to No, and Enter then declines.
    Press(Engine::Key::Right);
    Press(Engine::Key::Enter);
    match->Step();
    EXPECT_EQ(ConfirmCashOutPrompt::Current(), nullptr);
    EXPECT_TRUE(menu->IsVisible());
    // The menu takes the keys again: up to Resume and away.
    menu->CashOutAndQuitGameButton->GrabFocus();
    // Two steps up from cash out: first Options, then Resume.
    Press(Engine::Key::Up);
    Press(Engine::Key::Up);
    EXPECT_EQ(Focus(), menu->ResumeButton);
    Press(Engine::Key::Enter);
    EXPECT_EQ(NewEscMenuDialog::Current(), nullptr);
    EXPECT_FALSE(Game::IsDialogOpen);
    EXPECT_FALSE(Game::IsPaused());
    EXPECT_TRUE(scene->started) << "the run goes on";
}

TEST_F(NewEscMenuDialogTest, ByControllerThePlayerCancelsTheSaveQuestionThenSavesAndLeaves) {
    GameScene* scene = Begin(true);
    ASSERT_NE(scene, nullptr);
    (void)GameSaveFile::Erase();
    // Opened with the pad and not through Open(), so that the whole path uses controller input.
    ASSERT_TRUE(match->PressJoypadAction("open_pause_menu"));
    match->Step();
    NewEscMenuDialog* menu = NewEscMenuDialog::Current();
    ASSERT_NE(menu, nullptr);
    // Three steps down from Resume: Options, cash out, save and quit to menu.
    for (int i = 0; i < 3; ++i) match->PressJoypadAction("ui_down");
    EXPECT_EQ(Focus(), menu->SaveAndQuitToMenuButton);
    match->PressJoypadAction("ui_accept");
    YesNoPrompt* prompt = Find<YesNoPrompt>(Root());
    ASSERT_NE(prompt, nullptr);
    match->PressJoypadAction("ui_cancel"); // B answers No
    match->Step();
    EXPECT_EQ(Find<YesNoPrompt>(Root()), nullptr);
    EXPECT_TRUE(menu->IsVisible());
    // The save was erased at the start, so a file here would mean that No had saved the run.
    EXPECT_FALSE(GameSaveFile::Exists());

    // Sets the focus outright, so the second round does not depend on where it returned after the
    // cancel.
    menu->SaveAndQuitToMenuButton->GrabFocus();
    match->PressJoypadAction("ui_accept");
    prompt = Find<YesNoPrompt>(Root());
    ASSERT_NE(prompt, nullptr);
    match->PressJoypadAction("ui_left"); // to Yes
    const Engine::WeakRef<GameScene> old(scene);
    match->PressJoypadAction("ui_accept");
    EXPECT_TRUE(GameSaveFile::Exists());
    GameScene* next = NextWorld(old);
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->started);
}

TEST_F(NewEscMenuDialogTest, ByMouseTheBackdropSaysNoAndTheYesButtonCashesOut) {
    GameScene* scene = Begin(true);
    ASSERT_NE(scene, nullptr);
    scene->stats.TicketsEarned = 4;
    NewEscMenuDialog* menu = Open();
    ASSERT_NE(menu, nullptr);
    Click(menu->CashOutAndQuitGameButton);
    match->Step();
    ConfirmCashOutPrompt* prompt = ConfirmCashOutPrompt::Current();
    ASSERT_NE(prompt, nullptr);
    // The point lies outside the question's panel, and a click there counts as No.
    Click({20.0f, 450.0f}); // beside the question
    match->Step();
    EXPECT_EQ(ConfirmCashOutPrompt::Current(), nullptr);
    EXPECT_TRUE(menu->IsVisible());

    Click(menu->CashOutAndQuitGameButton);
    match->Step();
    prompt = ConfirmCashOutPrompt::Current();
    ASSERT_NE(prompt, nullptr);
    const Engine::WeakRef<GameScene> old(scene);
    Click(prompt->GetNode<Engine::Button>("Center/Panel/Column/Buttons/Yes"));
    // The mark is already clear before the step; the result screen is looked for only after it.
    EXPECT_FALSE(Game::IsDialogOpen);
    match->Step();
    ASSERT_NE(GameOverDialog::Current(), nullptr);
    // The 4 tickets set on the run's stats must arrive in the result screen's own records.
    EXPECT_EQ(GameOverDialog::Current()->Records.TicketsEarned, 4);
}

} // namespace
