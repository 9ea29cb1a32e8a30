// The pop-up word over a control: where it sits, the flash then the fade, its end, changing
// its flash while it shows, and the notification layer when no parent is given.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Engine/Canvas/AnimationPlayer.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/UI/Control.h"
#include "Engine/UI/RichTextLabel.h"
#include "Game.h"
#include "Global/Global.h"
#include "Support/MatchHarness.h"
#include "Util/Effects/PopUpText.h"

namespace {

// The card's left edge is at 100 and it is 80 wide, so the middle of its top edge is at x = 100 +
// 80 / 2 = 140, y = 200.
class PopUpTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Deferred::Restart();
        tree = std::make_unique<Engine::SceneTree>();
        layer = tree->GetRoot()->AddNew<Engine::Control>("Layer");
        card = layer->AddNew<Engine::Control>("Card");
        card->SetPosition({100.0f, 200.0f});
        card->SetSize({80.0f, 40.0f});
    }
    // Advances in whole frames of 1/60 second and cuts off a fraction of a frame: Run(3.0) makes
    // 180 steps.
    void Run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) tree->Step(1.0 / 60.0);
    }
    std::unique_ptr<Engine::SceneTree> tree;
    Engine::Control* layer = nullptr;
    Engine::Control* card = nullptr;
};

TEST_F(PopUpTextTest, ItSitsOnTheMiddleOfTheTopEdgeFlashesFadesAndGoes) {
    PopUpText* popup = PopUpText::Show(*card, "GET", layer);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetParent(), layer);
    EXPECT_EQ(popup->GetPosition(), Engine::Vector2(140.0f, 200.0f));
    EXPECT_EQ(popup->GetZIndex(), Global::Z_Tooltip);
    Engine::AnimationPlayer* player = popup->Player();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetCurrentAnimation(), "flash_blue");
    auto* label = popup->GetNode<Engine::RichTextLabel>("RichTextLabel", true);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetParsedText(), "GET");

    // The pop-up deletes itself, so after Run the raw pointers to it, its player and its label
    // must not be used; the weak reference can still be asked.
    const Engine::WeakRef<PopUpText> ref(popup);
    std::string seen;
    // The flash is already playing when this is connected, so only the animation that follows it
    // is recorded.
    player->AnimationStarted.Connect([&](const std::string& name) { seen += name + " "; });
    Run(3.0);
    EXPECT_EQ(seen, "fade_out ");
    EXPECT_FALSE(ref.IsValid()) << "freed after its fade";
}

TEST_F(PopUpTextTest, ANewFlashPlaysAtOnceAndTheTextFollows) {
    PopUpText* popup = PopUpText::Show(*card, "GO", layer);
    ASSERT_NE(popup, nullptr);
    popup->SetFlashAnimationName("flash_gold");
    // No frame has been stepped since the call, so the new flash must replace the running one
    // inside the setter.
    EXPECT_EQ(popup->Player()->GetCurrentAnimation(), "flash_gold");
    popup->SetText("x<y");
    // The text is shown literally: the "<" must come through and not be taken as the start of
    // markup.
    EXPECT_EQ(popup->GetNode<Engine::RichTextLabel>("RichTextLabel", true)->GetParsedText(), "x<y");
    // A flash the layout does not have goes straight to the fade, so the pop-up still ends.
    popup->SetFlashAnimationName("flash_plaid");
    EXPECT_EQ(popup->Player()->GetCurrentAnimation(), "fade_out");
    const Engine::WeakRef<PopUpText> ref(popup);
    // One second is enough here because no flash comes before the fade.
    Run(1.0);
    EXPECT_FALSE(ref.IsValid());
}

// Needs a running match, since the layer belongs to the Game instance. The card itself is in no
// tree, so the parent cannot come from it. The call also relies on the default text and the
// default flash.
TEST(PopUpTextInGame, WithoutAParentItGoesToTheNotificationLayer) {
    MatchHarness match;
    match.StartRun();
    Game* game = Game::Instance();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->NotificationCanvasLayer, nullptr);
    Engine::Control card("Card");
    card.SetSize({80.0f, 40.0f});
    PopUpText* popup = PopUpText::Show(card);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->GetParent(), game->NotificationCanvasLayer);
    EXPECT_EQ(popup->GetText(), "GET");
    EXPECT_EQ(popup->GetFlashAnimationName(), "flash_blue");
}

} // namespace
