// Toasts: lifetimes fixed in real time at the speed of their creation, the column's order,
// running through a pause, the height of an inline image, and dropping without a runner.
#include <gtest/gtest.h>

#include "UI/UiGameFixture.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Timer.h"
#include "Engine/UI/Panel.h"
#include "Engine/UI/RichTextLabel.h"
#include "Game.h"
#include "Global/MetaData.h"
#include "UI/Components/Toast.h"
#include "UI/Components/ToastRunner.h"

using namespace Engine;

namespace {
// The scene root owns the runner, and the fixture keeps a plain pointer to it. ToastRunner::Show
// reaches the runner through the static instance, so that has to be registered before a test shows
// anything.
struct ToastTest : UiTest::GameUiFixture {
    ToastRunner* runner = nullptr;
    void SetUp() override {
        GameUiFixture::SetUp();
        runner = tree.GetRoot()->AddNew<ToastRunner>();
        ToastRunner::SetInstance(runner);
    }
    void TearDown() override {
        // The static pointer outlives the fixture, so it is cleared before the base class tears
        // down.
        ToastRunner::SetInstance(nullptr);
        GameUiFixture::TearDown();
    }
};
} // namespace

TEST_F(ToastTest, LifetimeIsFixedInRealTimeAtTheSpeedOfCreation) {
    struct Case {
        double speedAtCreation, speedAfter;
        double stillThereAt, goneBy; // real seconds
    } cases[] = {
        // 5 s shown, then a fade of 0.25 s of game time.
        {1.0, 1.0, 5.2, 5.3},
        {3.0, 3.0, 5.02, 5.12},
        // Made at speed 2 and slowed to 1: its game-time timer of 10 s now lasts 10 s.
        {2.0, 1.0, 9.9, 10.3},
    };
    // The fade runs in game time, so it lasts 0.25 s at speed 1 and about 0.083 s at speed 3. The
    // toasts therefore end near 5.25, 5.083 and 10.25 real seconds, and each row brackets its end
    // closely.
    for (const Case& c : cases) {
        tree.SetTimeScale(c.speedAtCreation);
        // The toast frees itself when its time is up, so a weak reference is needed to ask about
        // it afterwards.
        WeakRef<Toast> toast(ToastRunner::Show("Saved"));
        ASSERT_TRUE(toast.IsValid());
        tree.SetTimeScale(c.speedAfter);
        RunFor(c.stillThereAt);
        EXPECT_TRUE(toast.IsValid()) << "speed " << c.speedAtCreation;
        // Runs just the remainder, since the first wait has already passed.
        RunFor(c.goneBy - c.stillThereAt);
        EXPECT_FALSE(toast.IsValid()) << "speed " << c.speedAtCreation;
    }
    EXPECT_EQ(runner->GetChildCount(), 0u);
}

TEST_F(ToastTest, ToastsStackInCallOrderAndTheColumnClosesUp) {
    // The second argument is the lifetime in milliseconds. After 1.5 s the first toast has had its
    // 1 s and its fade, while the second, with the default of 5 s, is still up.
    Toast* first = ToastRunner::Show("first", 1000);
    Toast* second = ToastRunner::Show("second");
    ASSERT_TRUE(first && second);
    // The column places its children during a frame; before that the two heights could not be
    // compared.
    Frame();
    ASSERT_EQ(runner->GetChild(0), first);
    EXPECT_LT(first->GetPosition().y, second->GetPosition().y);
    bool expired = false;
    // The first toast is gone after the wait, so the signal leaves its mark in a local variable
    // and the pointer is not touched again.
    first->Expired.Connect([&] { expired = true; });
    RunFor(1.5);
    EXPECT_TRUE(expired);
    ASSERT_EQ(runner->GetChildCount(), 1u);
    EXPECT_EQ(runner->GetChild(0), second);
    EXPECT_FLOAT_EQ(second->GetPosition().y, 0.0f);
}

TEST_F(ToastTest, ToastsRunWhileTheTreeIsPaused) {
    WeakRef<Toast> toast(ToastRunner::Show("paused", 1000));
    // Paused after the toast was made: 1 s shown and 0.25 s of fade must still run off within 1.5
    // s.
    tree.SetPaused(true);
    RunFor(1.5);
    EXPECT_FALSE(toast.IsValid());
}

TEST_F(ToastTest, FadesInFromTransparent) {
    Toast* toast = ToastRunner::Show("hi");
    // Checked before any frame, so a toast never flashes up opaque. The fade is under way at 0.1 s
    // and complete by 0.4 s.
    EXPECT_FLOAT_EQ(toast->GetModulate().a, 0.0f);
    RunFor(0.1);
    EXPECT_GT(toast->GetModulate().a, 0.0f);
    EXPECT_LT(toast->GetModulate().a, 1.0f);
    RunFor(0.3);
    EXPECT_FLOAT_EQ(toast->GetModulate().a, 1.0f);
}

TEST_F(ToastTest, InlineImageMakesTheToastExactlyItsHeightTaller) {
    Toast* plain = ToastRunner::Show("Lost a controller");
    // Same words plus a picture 32 high, so any difference in size comes from the image tag alone.
    Toast* pictured = ToastRunner::Show("Lost a controller[img=32]Resources/Sprites/Achievements/hidden.png[/img]");
    const Vector2 a = plain->GetCustomMinimumSize();
    const Vector2 b = pictured->GetCustomMinimumSize();
    EXPECT_GT(a.y, Toast::TextPadding.y) << "the text was measured with a real font";
    EXPECT_FLOAT_EQ(b.y - a.y, 32.0f);
    EXPECT_FLOAT_EQ(b.x, a.x) << "the picture's path is not measured as text";
}

TEST_F(ToastTest, TextSetBeforeEnteringTheTreeIsShown) {
    auto toast = std::make_unique<Toast>();
    // Built by hand with the child names Panel, Label and Timer, because the label is looked up by
    // the path "Panel/Label".
    toast->AddNew<Engine::Panel>("Panel")->AddNew<RichTextLabel>("Label");
    toast->AddNew<Engine::Timer>("Timer");
    toast->SetText("later");
    EXPECT_EQ(toast->GetText(), "later");
    // Taken before the move, after which the unique_ptr is empty and the tree owns the toast.
    Toast* raw = toast.get();
    runner->AddChild(std::move(toast));
    EXPECT_EQ(raw->GetNode<RichTextLabel>("Panel/Label")->GetText(), "later");
    EXPECT_GT(raw->GetCustomMinimumSize().x, Toast::TextPadding.x);
}

TEST_F(ToastTest, WithoutARegisteredRunnerMessagesAreDropped) {
    ToastRunner::SetInstance(nullptr);
    EXPECT_EQ(ToastRunner::Show("nobody"), nullptr);
    EXPECT_EQ(runner->GetChildCount(), 0u);
    ToastRunner::SetInstance(runner);
    // RemoveChild hands over ownership, so the runner is still alive here. The instance is cleared
    // by leaving the tree and not by destruction.
    std::unique_ptr<Node> detached = tree.GetRoot()->RemoveChild(runner);
    EXPECT_EQ(ToastRunner::Instance(), nullptr) << "a runner that leaves the tree unregisters";
}

TEST_F(ToastTest, ToastWiderThanTheScreenWrapsInsideItAndStaysCentred) {
    std::string longText = "Patience cash-out: 12,345,678 gold";
    while (longText.size() < 400) longText += " and then some more gold for the train";
    Toast* wide = ToastRunner::Show(longText);
    Toast* narrow = ToastRunner::Show("Saved");
    Frame();
    const Rect2 screen = Game::ScreenRect();
    // The narrow toast shares the column with the wide one, so both are checked for staying on
    // screen and centred.
    for (Toast* toast : {wide, narrow}) {
        const Rect2 r = toast->GetGlobalRect();
        EXPECT_GE(r.position.x, screen.position.x);
        EXPECT_LE(r.End().x, screen.End().x);
        EXPECT_NEAR(r.Center().x, screen.Center().x, 1.0f) << "the column stays centred";
    }
    EXPECT_LE(wide->GetSize().x, screen.size.x * Toast::MaxWidthOfScreen + 0.5f);
    auto* label = wide->GetNode<RichTextLabel>("Panel/Label");
    EXPECT_GT(label->GetLineCount(), 1) << "the long text wraps";
    // The wrapped text must fit its label both ways, and the label must end inside the toast; the
    // small tolerances absorb float rounding.
    EXPECT_LE(label->GetContentWidth(), label->GetSize().x);
    EXPECT_LE(label->GetGlobalRect().End().y - 0.01f, wide->GetGlobalRect().End().y) << "every line inside the toast";
    EXPECT_LE(label->GetContentHeight(), label->GetSize().y + 0.01f);
    EXPECT_EQ(narrow->GetNode<RichTextLabel>("Panel/Label")->GetLineCount(), 1);
}

TEST_F(ToastTest, ProfileToastShowsAFileNameLiterally) {
    MetaData::ShowFileToast("ERROR_META_OPENREAD", "user://save/[color=red]x.sav", "File is corrupted");
    ASSERT_EQ(runner->GetChildCount(), 1u);
    auto* label = static_cast<Toast*>(runner->GetChild(0))->GetNode<RichTextLabel>("Panel/Label");
    // The parsed text has its markup removed. Had the bracketed part of the file name been taken
    // as a tag, it would be missing here and a run would carry a colour.
    const std::string shown = label->GetParsedText();
    EXPECT_NE(shown.find("[color=red]x.sav"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("user://"), std::string::npos) << "the player sees the file's name, not the internal path";
    for (const RichParagraph& para : label->GetDocument().paragraphs)
        for (const RichRun& run : para.runs) EXPECT_FALSE(run.style.color.has_value()) << "no markup from outside";
}
