// The hidden cheat menu and its three openers, driven through the whole shell as a player would:
// the typed code, the D-pad sequence, the click pattern, then the menu by keys, controller and
// mouse. The flags live for the process and are never stored.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "Engine/Files/FilePaths.h"
#include "Engine/Input/KeyCodes.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/CheckBox.h"
#include "Global/Cheats.h"
#include "Global/GameVars.h"
#include "Support/ScreenHarness.h"
#include "UI/Components/CheatInput.h"
#include "UI/Dialog/CheatMenu.h"
#include "UI/Dialog/YesNoPrompt.h"

namespace fs = std::filesystem;

namespace {

const std::string ReferencePath = std::string(CLATTERMOOR_TEST_SOURCE_DIR) + "/UI/reference/cheat_menu.png";

// Boots the whole shell for each test and counts openings through the CheatMenuUnlocked signal.
// The count can therefore show an opening even when the menu has closed again before the test
// looks for it.
class CheatMenuTest : public ScreenHarness {
public:
    void SetUp() override {
        ScreenHarness::SetUp();
        // The flags and the unlocked mark are statics that outlive a test, so both are cleared
        // before Boot starts the shell.
        ResetFlags();
        CheatInput::IsCheatMenuUnlocked = false;
        ASSERT_NE(Boot(), nullptr);
        input = Game::Instance()->GetNode<CheatInput>("CheatInputSlot/CheatInput", true);
        ASSERT_NE(input, nullptr) << "the main layout holds the opener";
        input->CheatMenuUnlocked.Connect(input, [this] { ++unlocked; });
        // Whatever booting recorded is dropped, so the sound counts in the tests start at zero.
        sounds.clear();
    }
    void TearDown() override {
        // Without this the flags would carry over into the next test of the same process,
        // whichever fixture it uses.
        ResetFlags();
        ScreenHarness::TearDown();
    }
    static void ResetFlags() {
        Cheats::InfiniteMoney = Cheats::Immunity = Cheats::Tickets = Cheats::AllInAlwaysAvailable = false;
    }
    // Gives null when there is no game, no canvas, no such node, or when the node found is already
    // closed. A closed menu still in the tree thus counts as gone, which lets a test check for
    // closing without caring when the node is removed.
    CheatMenu* Menu() const {
        Engine::Node* canvas = Game::Instance() ? Game::Instance()->MainCanvas : nullptr;
        auto* menu = canvas ? canvas->GetNode<CheatMenu>("CheatMenu", true) : nullptr;
        return menu && !menu->IsClosed() ? menu : nullptr;
    }
    // Opens by the code and lets the menu settle (its first focus comes a step later).
    CheatMenu* OpenByCode() {
        Type("lanterns");
        Frames(2);
        return Menu();
    }
    // Clicks on the left (0) or right (1) half of the screen.
    void ClickSide(int side) { Click({side == 0 ? 200.0f : 1500.0f, 120.0f}); }

    // Belongs to the scene tree; the fixture only borrows it.
    CheatInput* input = nullptr;
    // Total since SetUp, not reset between openings: tests with several openings compare a running
    // total or a difference.
    int unlocked = 0;
};

} // namespace

TEST_F(CheatMenuTest, TheTypedCodeOpensTheMenu) {
    // Two stray letters ahead of the code: the input reads "qwlanterns", so the match must be made
    // on the latest letters and not on the whole input.
    Type("qw");
    EXPECT_EQ(Menu(), nullptr);
    Type("lanterns");
    EXPECT_NE(Menu(), nullptr);
    EXPECT_EQ(unlocked, 1);
    EXPECT_TRUE(CheatInput::IsCheatMenuUnlocked);
    EXPECT_TRUE(Game::IsDialogOpen);
    EXPECT_EQ(log->Count("[INF][CheatInput]: Cheat menu unlocked!"), 1);
    EXPECT_EQ(CountSound(Sounds::CheatMenuOpened), 1);
    EXPECT_FALSE(handled) << "the watcher never takes the key";
}

TEST_F(CheatMenuTest, ModifiersAndDialogsDecideWhatTheTypedCodeDoes) {
    // One row per way of typing. The function gets the fixture so that it can press keys and raise
    // the dialog flag between letters.
    struct Case {
        const char* name;
        std::function<void(CheatMenuTest&)> type;
        bool opens;
    };
    const Case cases[] = {
        {"Shift held on every letter", [](CheatMenuTest& t) { t.Type("lanterns", Engine::KeyModifier::Shift); }, false},
        {"Caps Lock on",
         [](CheatMenuTest& t) {
             t.Key(SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK);
             t.Type("lanterns");
         },
         true},
        {"Ctrl held on the last letter",
         [](CheatMenuTest& t) {
             // Seven of the eight letters are typed plainly, so the Ctrl on the last one alone
             // decides that nothing opens.
             t.Type("lantern");
             t.Type("s", Engine::KeyModifier::Ctrl);
         },
         false},
        {"letters typed while a dialog is open do not count",
         [](CheatMenuTest& t) {
             // "lante" counts, "xyz" is dropped while the flag is up, and "rns" completes
             // "lanterns". Had "xyz" been kept, the input would end in "xyzrns" and not match.
             t.Type("lante");
             Game::IsDialogOpen = true;
             t.Type("xyz");
             Game::IsDialogOpen = false;
             t.Type("rns");
         },
         true},
        {"the code typed under an open dialog",
         [](CheatMenuTest& t) {
             Game::IsDialogOpen = true;
             t.Type("lanterns");
             // Lowering the flag must not make the letters typed under it count after the fact.
             Game::IsDialogOpen = false;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counter runs on through all the cases, so each case is judged by its difference.
        const int before = unlocked;
        // Eight letters, as many as the code has, push out what the case before left behind, such
        // as the "lantern" of the Ctrl case.
        Type("zzzzzzzz"); // a clean buffer
        c.type(*this);
        EXPECT_EQ(unlocked - before, c.opens ? 1 : 0);
        EXPECT_EQ(Menu() != nullptr, c.opens);
        // An open menu keeps the dialog flag up, and letters typed under that flag do not count,
        // so a menu left open would spoil the next case.
        if (CheatMenu* menu = Menu()) menu->Close();
        Frames(2);
    }
}

TEST_F(CheatMenuTest, AfterAMatchTheEndOfTheCodeDoesNotReopen) {
    ASSERT_NE(OpenByCode(), nullptr);
    Action("ui_cancel");
    Frames(2);
    ASSERT_EQ(Menu(), nullptr);
    // Also a precondition for the rest of the test: with the flag still up, the letters below
    // would be ignored for the wrong reason.
    EXPECT_FALSE(Game::IsDialogOpen);
    Type("terns");
    EXPECT_EQ(Menu(), nullptr);
    // The count rules out an opening that closed again before Menu() was asked.
    EXPECT_EQ(unlocked, 1);
    Type("lanterns");
    EXPECT_NE(Menu(), nullptr) << "the openers watch again once the menu has closed";
}

TEST_F(CheatMenuTest, TheDpadSequenceWorksAtAnyPaceAndAFaceButtonBreaksIt) {
    for (std::size_t i = 0; i < CheatInput::OpenCheatMenuJoy.size(); ++i) {
        // The A press falls between the fourth and the fifth direction, so every direction is
        // pressed in the right order and only the foreign button can break the sequence.
        if (i == 4) PadButton(Engine::JoyButton::A);
        PadButton(CheatInput::OpenCheatMenuJoy[i]);
        // Longer than the 1.6 seconds that break the click pattern, to show that this opener has
        // no such limit.
        RunFor(3.0);
    }
    EXPECT_EQ(Menu(), nullptr) << "broken by the face button";
    // The full sequence starts straight after the tail of the broken attempt, which must not get
    // in its way.
    for (const int button : CheatInput::OpenCheatMenuJoy) {
        PadButton(button);
        RunFor(10.0);
    }
    EXPECT_NE(Menu(), nullptr);
    EXPECT_EQ(unlocked, 1);
}

TEST_F(CheatMenuTest, TheClickPatternCountsRealTimeAtAnyGameSpeed) {
    // At triple speed a pause of 1.4 real seconds is 4.2 seconds of game time. Measured in game
    // time, the pattern would break, since a pause of 1.6 is already too long.
    SetTimeScale(3.0);
    for (std::size_t i = 0; i < CheatInput::OpenCheatMenuMouse.size(); ++i) {
        if (i > 0) RunFor(1.4);
        ClickSide(CheatInput::OpenCheatMenuMouse[i]);
    }
    EXPECT_EQ(Menu(), nullptr) << "it opens at the end of the frame";
    // Unlike the typed code, the last click opens the menu only when the frame ends, so the check
    // needs this frame.
    Frame();
    ASSERT_NE(Menu(), nullptr);
    Menu()->Close();
    Frames(2);

    // A pause of 1.6 real seconds starts the pattern again from the next click.
    for (std::size_t i = 0; i < 5; ++i) {
        // The long pause comes before the click at index 4. The first four clicks are dropped and
        // that click becomes the first of a new attempt.
        if (i > 0) RunFor(i == 4 ? 1.6 : 0.5);
        ClickSide(CheatInput::OpenCheatMenuMouse[i]);
    }
    for (std::size_t i = 5; i < CheatInput::OpenCheatMenuMouse.size(); ++i) {
        RunFor(0.5);
        ClickSide(CheatInput::OpenCheatMenuMouse[i]);
    }
    Frame();
    // All the clicks were made in the right order, yet only those from index 4 on belong to the
    // running attempt, so the pattern is not complete.
    EXPECT_EQ(Menu(), nullptr);
    for (const int side : CheatInput::OpenCheatMenuMouse) {
        RunFor(0.5);
        ClickSide(side);
    }
    Frame();
    EXPECT_NE(Menu(), nullptr) << "eight clicks after the long pause";
    // One opening from the first run and one from the last; the interrupted run adds none.
    EXPECT_EQ(unlocked, 2);
}

TEST_F(CheatMenuTest, OpenersAndMenuWorkWhileTheGameIsPaused) {
    Game::PauseGame();
    ASSERT_TRUE(Game::IsPaused());
    for (const int side : CheatInput::OpenCheatMenuMouse) {
        RunFor(1.0);
        ClickSide(side);
    }
    Frame();
    CheatMenu* menu = Menu();
    ASSERT_NE(menu, nullptr) << "the click window runs while paused";
    // The menu's first focus comes a step after it opens. Without this frame, "ui_up" would have
    // no focused Close button to move from.
    Frame();
    Action("ui_up");
    Action("ui_select");
    EXPECT_TRUE(Cheats::AllInAlwaysAvailable);
    Action("ui_cancel");
    Frames(2);
    EXPECT_EQ(Menu(), nullptr);
    // Closing the menu must leave the pause as it found it; the game was paused before the menu
    // opened.
    EXPECT_TRUE(Game::IsPaused());
    Game::UnpauseGame();
}

TEST_F(CheatMenuTest, UpAndDownMoveThroughTheListWithoutWrapping) {
    CheatMenu* menu = OpenByCode();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Focus(), menu->CloseButton) << "Close has the focus at first";
    EXPECT_EQ(CountSound(Sounds::MenuChangeOption), 0) << "the first focus is silent";
    // The action counts as handled even though the focus has nowhere to go.
    EXPECT_TRUE(Action("ui_down"));
    Frame();
    EXPECT_EQ(Focus(), menu->CloseButton) << "nothing below the last control";
    // From the top the order is InfiniteMoney, Immunity, Tickets, AllIn, Close. The fifth press
    // finds nothing above the first box and stays, hence its second entry here and four sounds for
    // five presses.
    for (Engine::Control* expected : std::initializer_list<Engine::Control*>{menu->AllIn, menu->Tickets, menu->Immunity,
                                                                            menu->InfiniteMoney, menu->InfiniteMoney}) {
        EXPECT_TRUE(Action("ui_up"));
        Frame();
        EXPECT_EQ(Focus(), expected);
    }
    EXPECT_EQ(CountSound(Sounds::MenuChangeOption), 4) << "one sound per focus change";

    GetGui().ReleaseFocus();
    EXPECT_TRUE(Action("ui_down"));
    Frame();
    EXPECT_EQ(Focus(), menu->InfiniteMoney) << "with no focus, down takes the first box";
}

TEST_F(CheatMenuTest, SelectTogglesTheFocusedBoxAndSilencesTheNextFocusChange) {
    CheatMenu* menu = OpenByCode();
    ASSERT_NE(menu, nullptr);
    int toggles = 0;
    menu->CheatToggled.Connect(menu, [&] { ++toggles; });
    // Four presses lead from Close past AllIn, Tickets and Immunity to InfiniteMoney. No frame is
    // run between them, so each press must move the focus at once.
    for (int i = 0; i < 4; ++i) Action("ui_up");
    Frame();
    ASSERT_EQ(Focus(), menu->InfiniteMoney);
    sounds.clear();

    EXPECT_TRUE(Action("ui_select"));
    EXPECT_TRUE(Cheats::InfiniteMoney);
    EXPECT_TRUE(menu->InfiniteMoney->IsPressed());
    EXPECT_EQ(toggles, 1);
    // Switching a box on plays the select sound, switching it off the cancel sound. The exact list
    // also shows that no second sound came with the toggle.
    EXPECT_EQ(sounds, std::vector<std::string>{Sounds::MenuSelectOption});
    Action("ui_select");
    EXPECT_FALSE(Cheats::InfiniteMoney);
    EXPECT_EQ(toggles, 2);
    EXPECT_EQ(sounds.back(), Sounds::MenuCancelOption);

    // The focus change after a toggle is silent (here one the menu's keys did not ask for);
    // up and down allow the sound again, as they always do.
    sounds.clear();
    menu->Tickets->GrabFocus();
    Frame();
    EXPECT_TRUE(sounds.empty()) << "the change after a toggle is silent";
    // The silence covers a single change: Tickets used it up, so this one sounds.
    menu->Immunity->GrabFocus();
    Frame();
    EXPECT_EQ(sounds, std::vector<std::string>{Sounds::MenuChangeOption});
    sounds.clear();
    // The focus is on Immunity here. The toggle would silence the next change, but "ui_down" lifts
    // that, so both sounds are expected, in this order.
    Action("ui_select");
    Action("ui_down");
    Frame();
    EXPECT_EQ(Focus(), menu->Tickets);
    EXPECT_EQ(sounds, (std::vector<std::string>{Sounds::MenuSelectOption, Sounds::MenuChangeOption}));
}

TEST_F(CheatMenuTest, CancelAndABackgroundClickCloseItAndGiveTheDialogFlagBack) {
    // The second round opens the menu again in the same shell, which works only if the first
    // closing gave the dialog flag back.
    for (const bool by_click : {false, true}) {
        SCOPED_TRACE(by_click ? "background click" : "ui_cancel");
        CheatMenu* menu = OpenByCode();
        ASSERT_NE(menu, nullptr);
        int closed = 0;
        menu->Closed.Connect(menu, [&] { ++closed; });
        sounds.clear();
        if (by_click) EXPECT_TRUE(Click({60, 60}));
        else EXPECT_TRUE(Action("ui_cancel"));
        // Checked before any further frame: the signal is sent while the closing input is being
        // handled.
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(sounds, std::vector<std::string>{Sounds::MenuCancelOption});
        Frames(2);
        EXPECT_EQ(Menu(), nullptr);
        EXPECT_FALSE(Game::IsDialogOpen);
    }
}

TEST_F(CheatMenuTest, ShowPutsBackTheDialogFlagItFoundAndCallsBack) {
    Game::IsDialogOpen = true; // a dialog below it stays open
    int called = 0;
    // Opened directly, because the typed code is ignored while the dialog flag is up.
    CheatMenu* menu = CheatMenu::Show([&] { ++called; });
    ASSERT_NE(menu, nullptr);
    Frames(2);
    menu->Close();
    EXPECT_EQ(called, 1);
    // The menu must restore the value it found. Simply clearing the flag on closing would pass the
    // other tests and fail here.
    EXPECT_TRUE(Game::IsDialogOpen);
}

TEST_F(CheatMenuTest, NavigationScriptsByKeyboardControllerAndMouse) {
    // Keyboard: up to Tickets, toggle with Space, Escape.
    CheatMenu* menu = OpenByCode();
    ASSERT_NE(menu, nullptr);
    Key(Engine::Key::Up);
    Key(Engine::Key::Up);
    Frame();
    EXPECT_EQ(Focus(), menu->Tickets);
    Key(Engine::Key::Space);
    EXPECT_TRUE(Cheats::Tickets);
    Key(Engine::Key::Escape);
    Frames(2);
    EXPECT_EQ(Menu(), nullptr);

    // Controller: D-pad up to All-in, A toggles it, down to Close, A closes.
    Frames(1);
    menu = OpenByCode();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->Tickets->IsPressed()) << "the boxes show the flags";
    PadButton(Engine::JoyButton::DpadUp);
    Frame();
    EXPECT_EQ(Focus(), menu->AllIn);
    PadButton(Engine::JoyButton::A);
    EXPECT_TRUE(Cheats::AllInAlwaysAvailable);
    PadButton(Engine::JoyButton::DpadDown);
    Frame();
    EXPECT_EQ(Focus(), menu->CloseButton);
    PadButton(Engine::JoyButton::A);
    Frames(2);
    EXPECT_EQ(Menu(), nullptr);
    Frames(1);

    // Mouse: each box, then Close.
    menu = OpenByCode();
    ASSERT_NE(menu, nullptr);
    // Tickets and AllIn are still on from the keyboard and controller rounds, the other two are
    // off. One click on each box therefore ends with on, on, off, off from top to bottom.
    for (Engine::CheckBox* box : {menu->InfiniteMoney, menu->Immunity, menu->Tickets, menu->AllIn}) {
        const Engine::Rect2 r = box->GetGlobalRect();
        Click(r.position + r.size * 0.5f);
        Frame();
    }
    EXPECT_TRUE(Cheats::InfiniteMoney);
    EXPECT_TRUE(Cheats::Immunity);
    EXPECT_FALSE(Cheats::Tickets) << "it was on, the click switched it off";
    EXPECT_FALSE(Cheats::AllInAlwaysAvailable);
    const Engine::Rect2 close = menu->CloseButton->GetGlobalRect();
    Click(close.position + close.size * 0.5f);
    Frames(2);
    EXPECT_EQ(Menu(), nullptr);
    EXPECT_FALSE(Game::IsDialogOpen);
}

TEST_F(CheatMenuTest, FlagsOutliveTheMenuAndReachNoFile) {
    // Maps each file's path to its whole content, so a file that was added, removed or changed
    // makes two snapshots differ.
    auto snapshot = [] {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(Engine::FilePaths::UserDir())) {
            // Files directly in a "logs" folder are left out: opening the menu writes a log line,
            // which would differ each time.
            if (!entry.is_regular_file() || entry.path().parent_path().filename() == "logs") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            files[entry.path().string()] = text.str();
        }
        return files;
    };
    // Gives writes left over from the start time to finish, so they do not show up as a difference
    // later.
    Frames(5);
    const auto before = snapshot();
    CheatMenu* menu = OpenByCode();
    ASSERT_NE(menu, nullptr);
    menu->InfiniteMoney->SetPressed(true);
    menu->Immunity->SetPressed(true);
    Action("ui_cancel");
    Frames(5);
    EXPECT_TRUE(Cheats::InfiniteMoney);
    EXPECT_TRUE(Cheats::Immunity);
    EXPECT_EQ(snapshot(), before) << "no file changed";

    // A chest's price is spent through SubtractGoldCount: with infinite money nothing goes.
    GameVars::GoldCount = LargeNumber::from_int(500);
    GameVars::SubtractGoldCount(120);
    // Both ways of spending are tried. If they took effect, 500 would drop to 380 and then to 80.
    GameVars::SubtractGoldCountLargeNumber(LargeNumber::from_int(300));
    EXPECT_EQ(GameVars::GoldCount.to_string(), "500");
    Cheats::InfiniteMoney = false;
    GameVars::SubtractGoldCount(120);
    EXPECT_EQ(GameVars::GoldCount.to_string(), "380");
}

// The menu as the player sees it, over the title screen; compared only inside the menu's
// panel (the screen behind it changes with the main menu's own work).
TEST_F(CheatMenuTest, PictureOfTheMenuMatchesTheReference) {
    if (!OpenWindow()) GTEST_SKIP() << "no display to open a window on";
    Frames(60);
    // Set before the menu opens, as the boxes take their state from the flags when it does.
    Cheats::InfiniteMoney = true; // one box shows its tick
    CheatMenu* menu = OpenByCode();
    ASSERT_NE(menu, nullptr);
    // Moves the focus from Close to AllIn, so the picture holds a focused box as well as a ticked
    // one.
    Action("ui_up");
    Frames(60);
    auto* panel = menu->GetNode<Engine::Control>("Center/Panel");
    ASSERT_NE(panel, nullptr);
    // Serves twice: for the bounds checks and as the only area in which the pictures are compared.
    const Engine::Rect2 area = panel->GetGlobalRect();
    // Everything of the menu lies on the screen.
    EXPECT_GE(area.position.x, 0);
    EXPECT_GE(area.position.y, 0);
    EXPECT_LE(area.position.x + area.size.x, Engine::Gui::DesignSize.x);
    EXPECT_LE(area.position.y + area.size.y, Engine::Gui::DesignSize.y);
    const Engine::Image shot = Shot();
    ASSERT_FALSE(shot.IsEmpty());
    ReferencePicture::ExpectMatchesInside(shot, ReferencePath, {area}, "cheat_menu-actual.png");
}
