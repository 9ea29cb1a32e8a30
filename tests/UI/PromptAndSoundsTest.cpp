// The yes/no prompt's answers and the dialog flag it puts back, and the sounding buttons'
// rule that only keyboard or controller focus moves sound.
#include <gtest/gtest.h>

#include "UI/UiGameFixture.h"
#include "Engine/Input/InputMap.h"
#include "Engine/UI/BoxContainer.h"
#include "Engine/UI/Button.h"
#include "Game.h"
#include "UI/Components/ButtonSounds.h"
#include "UI/Components/ButtonWithSounds.h"
#include "UI/Dialog/BaseDialog.h"
#include "UI/Dialog/YesNoPrompt.h"

using namespace Engine;

namespace {
// Game::IsDialogOpen is static and outlives a test, so the fixture clears it on both sides.
// Several tests here end with the prompt still open, which leaves the flag set until TearDown.
struct PromptTest : UiTest::GameUiFixture {
    void SetUp() override {
        GameUiFixture::SetUp();
        InputMap::Get().AddAction("ui_cancel");
        // Binds Escape to the cancel action, which the "escape" row below uses to close the
        // prompt.
        InputMap::Get().ActionAddEvent("ui_cancel", InputEventKey(Key::Escape, true));
        Game::IsDialogOpen = false;
    }
    void TearDown() override {
        Game::IsDialogOpen = false;
        GameUiFixture::TearDown();
    }
    // Overwrites opts.parent whatever the caller set, so the prompt hangs in the fixture's own
    // tree. The options come by value, so the caller's copy is unchanged.
    YesNoPrompt* Open(YesNoPrompt::AnswerCallback cb, YesNoPrompt::Options opts = {}) {
        opts.parent = tree.GetRoot();
        YesNoPrompt* p = YesNoPrompt::Prompt("PROMPT_DESTROY", std::move(cb), opts);
        Frame();
        return p;
    }
};
} // namespace

// Both starting values matter: from false alone, a prompt that merely cleared the flag would pass
// too. Starting from true tells restoring from clearing.
TEST_F(PromptTest, PromptPutsTheDialogFlagBackToItsEarlierValue) {
    for (bool before : {false, true}) {
        Game::IsDialogOpen = before;
        YesNoPrompt* p = Open(nullptr);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(Game::IsDialogOpen);
        p->Answer(true);
        // No frame runs after Answer, so the flag has to be back by the time Answer returns, not
        // when the prompt is freed.
        EXPECT_EQ(Game::IsDialogOpen, before);
    }
}

// Each row opens a new prompt, answers it by one input and checks order, sound and freeing. The
// "escape" row has yes as its default and requires an answer, yet expects "cb no", "sig no" and
// the cancel sound: Escape means no whatever the default is.
TEST_F(PromptTest, AnswersCallbackFirstThenSignal) {
    struct Case {
        const char* how;
        // The default answer decides which button holds the focus at the start. The first two rows
        // differ only in it, and the same Enter gives no, then yes.
        bool defaultAnswer, answerRequired;
        bool expected; // -1 none
        const char* sound;
    } cases[] = {
        {"accept focused", false, false, false, Sounds::MenuCancelOption},
        {"accept focused", true, false, true, Sounds::MenuSelectOption},
        {"escape", true, true, false, Sounds::MenuCancelOption},
        {"background", false, false, false, Sounds::MenuCancelOption},
    };
    for (const Case& c : cases) {
        // Cleared before the prompt opens, so a sound made by the opening would show up as an
        // extra entry in the comparison below.
        sounds.clear();
        // The callback and the signal write to one list, which is what makes their order visible.
        std::vector<std::string> order;
        YesNoPrompt::Options opts;
        opts.default_answer = c.defaultAnswer;
        opts.answer_required = c.answerRequired;
        // A weak reference, because the prompt is gone by the end of the row and a raw pointer
        // could not be asked whether it still exists.
        WeakRef<YesNoPrompt> p(Open([&](bool yes) { order.push_back(yes ? "cb yes" : "cb no"); }, opts));
        p.Get()->Answered.Connect([&](bool yes) { order.push_back(yes ? "sig yes" : "sig no"); });
        const std::string how = c.how;
        if (how == "accept focused") Tap(Key::Enter);
        else if (how == "escape") EXPECT_TRUE(Key(Key::Escape)) << "the cancel key is taken";
        else Click({5, 5});
        Frame();
        const std::string answer = c.expected ? "yes" : "no";
        EXPECT_EQ(order, (std::vector<std::string>{"cb " + answer, "sig " + answer})) << c.how;
        EXPECT_EQ(sounds, std::vector<std::string>{c.sound}) << c.how << ": opening is silent, the answer sounds";
        EXPECT_FALSE(p.IsValid()) << "freed after answering";
    }
}

// The same click at {5,5} answers no in the "background" row above. Requiring an answer turns off
// only that way out, as the "escape" row still gets its no.
TEST_F(PromptTest, BackgroundClickDoesNotAnswerWhenAnAnswerIsRequired) {
    YesNoPrompt::Options opts;
    opts.answer_required = true;
    int calls = 0;
    WeakRef<YesNoPrompt> p(Open([&](bool) { ++calls; }, opts));
    Click({5, 5});
    Frame();
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(p.IsValid());
}

// A callback without an argument runs for no as well as for yes, so it cannot tell which was
// chosen. Prompt is called directly because Open takes only the kind that receives the answer.
TEST_F(PromptTest, CallbackWithoutArgumentRunsAfterEitherAnswer) {
    for (bool yes : {true, false}) {
        int calls = 0;
        YesNoPrompt::Options opts;
        opts.parent = tree.GetRoot();
        YesNoPrompt* p = YesNoPrompt::Prompt("QUIT_CONFIRM", [&] { ++calls; }, opts);
        p->Answer(yes);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(PromptTest, FocusChangeSoundsAfterTheFirstFocus) {
    YesNoPrompt* p = Open(nullptr);
    // Drops whatever the opening recorded, so the count below belongs to the arrow key alone.
    sounds.clear();
    Tap(Key::Left);
    Frame();
    EXPECT_EQ(Count(Sounds::MenuChangeOption), 1);
    (void)p;
}

namespace {
// A covers y 10 to 50 and B y 100 to 140 in one column: Down from A reaches B, and the point {50,
// 120} used below lies on B.
struct SoundingButtons : UiTest::GameUiFixture {
    ButtonWithSounds* a = nullptr;
    ButtonWithSounds* b = nullptr;
    void SetUp() override {
        GameUiFixture::SetUp();
        // The silent first focus is remembered across all buttons of this class, so without the
        // reset the first expectation would depend on which tests ran earlier.
        ButtonWithSounds::ResetSharedState();
        auto* holder = tree.GetRoot()->AddNew<Control>("Holder");
        holder->SetRect(Rect2(0, 0, 400, 400));
        holder->SetMouseFilter(MouseFilter::Ignore);
        a = holder->AddNew<ButtonWithSounds>("A", "A");
        a->SetRect(Rect2(10, 10, 100, 40));
        b = holder->AddNew<ButtonWithSounds>("B", "B");
        b->SetRect(Rect2(10, 100, 100, 40));
        // As the layouts do: hovering a button gives it the focus.
        b->MouseEntered.Connect([this] { b->GrabFocus(); });
        a->MouseEntered.Connect([this] { a->GrabFocus(); });
        Frame();
    }
};
} // namespace

TEST_F(SoundingButtons, OnlyKeyboardFocusMovesSound) {
    a->GrabFocus();
    EXPECT_EQ(Count(Sounds::MenuChangeOption), 0) << "the first focus since start-up is silent";
    Tap(Key::Down);
    EXPECT_EQ(gui.GetFocusOwner(), b);
    EXPECT_EQ(Count(Sounds::MenuChangeOption), 1) << "one arrow move, one sound";
    Tap(Key::Up);
    EXPECT_EQ(Count(Sounds::MenuChangeOption), 2);
    sounds.clear();
    // The hover handler calls GrabFocus just as the test does, so the silence has to come from the
    // mouse having caused the move.
    Move({50, 120});
    EXPECT_EQ(gui.GetFocusOwner(), b);
    EXPECT_EQ(Count(Sounds::MenuChangeOption), 0) << "focus that follows the mouse is silent";
    // A grab from code that no hover caused does sound. The second grab changes nothing and adds
    // nothing, hence one sound for two calls.
    a->GrabFocus();
    a->GrabFocus();
    EXPECT_EQ(Count(Sounds::MenuChangeOption), 1) << "re-focusing the same button is silent";
}

TEST_F(SoundingButtons, PressPlaysSelectUnlessSuppressed) {
    a->GrabFocus();
    // The click also moves the focus from A to B. Comparing the whole list, not a count, shows
    // that this move adds no second sound.
    Click({50, 120});
    EXPECT_EQ(sounds, std::vector<std::string>{Sounds::MenuSelectOption});
    sounds.clear();
    b->SuppressSounds = true;
    Click({50, 120});
    EXPECT_TRUE(sounds.empty());
}

TEST_F(SoundingButtons, SuppressionLastsUntilTheEndOfTheFrame) {
    // Uses up the silent first focus, so that the silence of B's grab below can only come from the
    // suppression.
    a->GrabFocus();
    ButtonSounds::SuppressSoundsUntilEndOfFrame();
    b->GrabFocus();
    EXPECT_EQ(Count(Sounds::MenuChangeOption), 0);
    Frame();
    a->GrabFocus();
    EXPECT_EQ(Count(Sounds::MenuChangeOption), 1);
}

using ButtonSoundsTest = UiTest::GameUiFixture;
TEST_F(ButtonSoundsTest, ClickPlaysOnlySelect) {
    auto* holder = tree.GetRoot()->AddNew<Control>("Holder");
    holder->SetRect(Rect2(0, 0, 400, 400));
    auto* one = holder->AddNew<Engine::Button>("One", "1");
    one->SetRect(Rect2(0, 0, 100, 40));
    one->SetFocusMode(FocusMode::All);
    auto* two = holder->AddNew<Engine::Button>("Two", "2");
    two->SetRect(Rect2(0, 100, 100, 40));
    two->SetFocusMode(FocusMode::All);
    // Applied to a container, it gives sounds to the plain buttons beneath it, which have none of
    // their own.
    ButtonSounds::Apply(holder);
    Frame();
    one->GrabFocus();
    Frame();
    sounds.clear();
    Move({50, 120});
    // Press and release are separate, with a frame between them, so the focus change caused by the
    // press is handled while the mouse button is still down.
    Button({50, 120}, true);
    Frame();
    Button({50, 120}, false);
    Frame();
    EXPECT_EQ(gui.GetFocusOwner(), two);
    EXPECT_EQ(sounds, std::vector<std::string>{Sounds::MenuSelectOption}) << "the focus sounds find the button held";
    sounds.clear();
    Tap(Key::Up);
    Frame();
    EXPECT_EQ(sounds, std::vector<std::string>{Sounds::MenuChangeOption});
}

// Applied to a button it serves that button alone, unlike on a plain container, where the buttons
// beneath are served.
TEST_F(ButtonSoundsTest, UnderAButtonItServesOnlyThatButton) {
    auto* outer = tree.GetRoot()->AddNew<Engine::Button>("Outer", "outer");
    outer->SetRect(Rect2(0, 0, 400, 400));
    outer->SetFocusMode(FocusMode::All);
    auto* inner = outer->AddNew<Engine::Button>("Inner", "inner");
    inner->SetRect(Rect2(10, 10, 100, 40));
    inner->SetFocusMode(FocusMode::All);
    ButtonSounds* node = ButtonSounds::Apply(outer);
    Frame();
    inner->GrabFocus();
    Frame();
    EXPECT_TRUE(sounds.empty()) << "the inner button is not served";
    outer->GrabFocus();
    Frame();
    EXPECT_EQ(Count(Sounds::MenuChangeOption), 1);
    // Returning false stops the sound. The hook is given the sound's name, so it can veto one kind
    // and let others through.
    node->BeforePlaySoundEffect = [](const char* sound) { return std::string(sound) != Sounds::MenuChangeOption; };
    // The outer button already has the focus, so the focus must leave it first for the next grab
    // to be a change.
    inner->GrabFocus();
    outer->GrabFocus();
    Frame();
    EXPECT_EQ(Count(Sounds::MenuChangeOption), 1) << "vetoed";
}

// The first click ticks the box and plays the change sound, the second unticks it and plays the
// cancel sound. No select sound joins them, unlike a press on ButtonWithSounds.
TEST_F(SoundingButtons, CheckBoxPlaysOnlyItsToggleSounds) {
    auto* box = a->GetParent()->AddNew<CheckBoxWithSounds>("Box", "Music");
    box->SetRect(Rect2(10, 200, 100, 40));
    Frame();
    Click({50, 220});
    Click({50, 220});
    EXPECT_EQ(sounds, (std::vector<std::string>{Sounds::MenuChangeOption, Sounds::MenuCancelOption}));
}

namespace {
// A dialog opened as the later dialogs open: sounds suppressed for the frame, then its first
// button grabbed with a deferred grab, over a menu whose button had the focus.
struct DialogOpeningSounds : UiTest::GameUiFixture {
    // Each call sets up one source of sound: buttons that sound themselves, or plain ones served
    // by ButtonSounds. With both at once a single move could sound twice.
    template <class ButtonType>
    void OpenThenMoveOnce(bool servedByButtonSounds) {
        ButtonWithSounds::ResetSharedState();
        // the menu and the dialog opened over it share one interface root
        auto* menu = tree.GetRoot()->AddNew<Control>("Menu");
        menu->SetAnchorsAndOffsetsPreset(LayoutPreset::FullRect);
        menu->SetMouseFilter(MouseFilter::Ignore);
        auto* behind = menu->AddNew<ButtonWithSounds>("Behind", "menu");
        behind->SetRect(Rect2(10, 10, 100, 40));
        // Takes the silent first focus, so the dialog's own grab is not silent merely for being
        // the first.
        behind->GrabFocus();
        Frame();
        sounds.clear();

        // No frame may run between this and the deferred grab below, or the suppression would have
        // ended before the grab happens.
        ButtonSounds::SuppressSoundsUntilEndOfFrame();
        auto made = std::make_unique<BaseDialog>("Dialog");
        auto* column = made->AddNew<VBoxContainer>("Column");
        auto* first = column->AddNew<ButtonType>("First", "first");
        auto* second = column->AddNew<ButtonType>("Second", "second");
        for (Engine::Button* b : {static_cast<Engine::Button*>(first), static_cast<Engine::Button*>(second)}) {
            b->SetFocusMode(FocusMode::All);
            b->SetCustomMinimumSize({200, 50});
        }
        if (servedByButtonSounds) ButtonSounds::Apply(made.get());
        // Kept because the move below hands ownership to the menu and empties the unique_ptr.
        BaseDialog* dialog = made.get();
        menu->AddChild(std::move(made));
        ASSERT_TRUE(dialog->PopupCentered(menu));
        // Only queued here; it takes effect within the next Frame, which is still covered by the
        // suppression.
        first->CallDeferredGrabFocus();
        Frame();
        EXPECT_EQ(gui.GetFocusOwner(), first);
        EXPECT_TRUE(sounds.empty()) << "opening the dialog is silent";

        Tap(Key::Up);
        Frame();
        EXPECT_EQ(gui.GetFocusOwner(), first) << "the focus does not leave the modal dialog for the menu behind it";
        EXPECT_TRUE(sounds.empty());
        Tap(Key::Down);
        Frame();
        EXPECT_EQ(gui.GetFocusOwner(), second);
        EXPECT_EQ(sounds, std::vector<std::string>{Sounds::MenuChangeOption}) << "the next key move sounds once";
        dialog->RequestClose();
        menu->Free();
        Frame();
        Game::IsDialogOpen = false;
    }
};
} // namespace

TEST_F(DialogOpeningSounds, DeferredGrabAfterSuppressionIsSilentWithButtonsThatSoundThemselves) {
    OpenThenMoveOnce<ButtonWithSounds>(false);
}

TEST_F(DialogOpeningSounds, DeferredGrabAfterSuppressionIsSilentWithButtonsServedByButtonSounds) {
    OpenThenMoveOnce<Engine::Button>(true);
}
