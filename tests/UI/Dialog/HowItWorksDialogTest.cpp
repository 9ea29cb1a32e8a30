// The all-in help in a running match: its three paragraphs with the cooldown in whole seconds,
// the focus on its close button in touch mode too, and the three ways to close it, each of
// which marks the press handled, plays the cancel sound, calls back, emits Closed and frees the
// help while the pause state and the open-dialog flag stay as they were.
#include "UI/Dialog/HowItWorksDialog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "Engine/Input/ControllerGlyphs.h"
#include "Engine/Input/InputEventMouseButton.h"
#include "Engine/Translation/TranslationServer.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Gui.h"
#include "Engine/UI/RichTextLabel.h"
#include "Game.h"
#include "Global/GameVars.h"
#include "Global/Sounds.h"
#include "Support/QuietFieldMatchTest.h"

namespace {

class HowItWorksDialogTest : public QuietFieldMatchTest {
protected:
    void TearDown() override {
        Engine::ControllerGlyphs::Get().SetTouchMode(false);
        GameVars::AllInCooldownSeconds = 30.0;
        Game::IsDialogOpen = false;
        QuietFieldMatchTest::TearDown();
    }
    HowItWorksDialog* Open() {
        calls = 0;
        closed = 0;
        HowItWorksDialog* help = HowItWorksDialog::Show([this] { ++calls; });
        EXPECT_NE(help, nullptr);
        if (help) help->Closed.Connect([this] { ++closed; });
        match->Step();
        return help;
    }
    bool Press(Engine::Vector2 at) {
        Engine::InputEventMouseButton press(Engine::MouseButton::Left, true, at);
        match->Tree().PushInput(press);
        Engine::InputEventMouseButton release(Engine::MouseButton::Left, false, at);
        match->Tree().PushInput(release);
        return press.IsHandled();
    }
    static Engine::Vector2 Centre(const Engine::Control* c) {
        const Engine::Rect2 r = c->GetGlobalRect();
        return r.position + r.size * 0.5f;
    }
    int CancelSounds() const {
        int n = 0;
        for (const std::string& s : match->Sounds()) n += s == Sounds::MenuCancelOption;
        return n;
    }
    Engine::Control* Focus() const {
        const Engine::Gui* gui = Engine::Gui::Find(&match->Tree());
        return gui ? gui->GetFocusOwner() : nullptr;
    }

    int calls = 0;
    int closed = 0;
};

TEST_F(HowItWorksDialogTest, TheTextHoldsThreeParagraphsWithTheCooldownInWholeSeconds) {
    HowItWorksDialog* help = Open();
    ASSERT_TRUE(help && help->TextLabel);
    const std::string expected = Engine::Tr("ALLIN_HOWITWORKS_0") + "\n\n" + Engine::Tr("ALLIN_HOWITWORKS_1") + "\n\n" +
                                 Engine::TrFormat("ALLIN_HOWITWORKS_2", {{"cooldown", "30"}});
    EXPECT_EQ(help->TextLabel->GetText(), expected);
    EXPECT_NE(help->TextLabel->GetText().find("30 seconds"), std::string::npos);
    EXPECT_EQ(help->TextLabel->GetText().find("{cooldown}"), std::string::npos);
    // A cooldown a boon shortened to a fraction still reads as whole seconds.
    GameVars::AllInCooldownSeconds = 22.5;
    EXPECT_NE(HowItWorksDialog::HelpText().find("23 seconds"), std::string::npos) << HowItWorksDialog::HelpText();
}

TEST_F(HowItWorksDialogTest, TheCloseButtonTakesTheFocusInTouchModeToo) {
    Engine::ControllerGlyphs::Get().SetTouchMode(true);
    HowItWorksDialog* help = Open();
    ASSERT_NE(help, nullptr);
    match->Step();
    EXPECT_EQ(Focus(), help->CancelButton);
}

// Each way closes the help once, and the press goes no further.
TEST_F(HowItWorksDialogTest, TheCancelActionTheCloseButtonAndAPressOutsideTheWindowCloseIt) {
    struct Way {
        const char* name;
        std::function<bool(HowItWorksDialog*)> close;
    };
    const Way ways[] = {
        {"cancel action", [this](HowItWorksDialog*) { return match->PressAction("ui_cancel"); }},
        {"close button", [this](HowItWorksDialog* h) { return Press(Centre(h->CancelButton)); }},
        {"outside the window", [this](HowItWorksDialog*) { return Press({6.0f, 6.0f}); }},
    };
    Game::PauseGame();
    Game::IsDialogOpen = true;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        HowItWorksDialog* help = Open();
        ASSERT_NE(help, nullptr);
        Engine::WeakRef<HowItWorksDialog> alive(help);
        const int sounds = CancelSounds();
        EXPECT_TRUE(way.close(help)) << "the press is marked handled";
        EXPECT_TRUE(help->IsClosed());
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(CancelSounds(), sounds + 1);
        match->Step();
        EXPECT_FALSE(alive.IsValid()) << "freed once hidden";
        EXPECT_TRUE(Game::IsPaused()) << "the help leaves the pause alone";
        EXPECT_TRUE(Game::IsDialogOpen) << "and the open-dialog flag";
    }
    Game::UnpauseGame();
}

TEST_F(HowItWorksDialogTest, APressOnTheWindowItselfLeavesItOpen) {
    HowItWorksDialog* help = Open();
    ASSERT_TRUE(help && help->TextLabel);
    Press(Centre(help->TextLabel));
    EXPECT_FALSE(help->IsClosed());
    EXPECT_EQ(calls, 0);
    help->Close();
}

} // namespace
