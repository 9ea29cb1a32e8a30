// The combat-text label of its layout: the flicker that repeats with the colour written into
// its key, the tint written into "color", orange's own animation, and what going back to the
// pool leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Canvas/AnimationPlayer.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/Core/Tween.h"
#include "Engine/Resources/Layout.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Pools/FlickeringLabelNodePool.h"
#include "UI/Components/FlickeringLabel.h"

namespace {

// Another test of this process may have put a stand-in label under the layout's path.
void UseRealLabelLayout() {
    Engine::LayoutRegistry::Get().Register(FlickeringLabel::LayoutPath, &FlickeringLabel::BuildLayout);
    FlickeringLabelNodePool::FlickeringLabelScene.reset();
    Global::Resources().UnloadResource(std::string(FlickeringLabel::LayoutPath));
}

// Puts a single label, built from its real layout, into a tree of its own without a pool. Time
// moves only when a test steps the tree, and the names of finished animations are collected so
// that plays can be counted.
class FlickeringLabelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Deferred calls are queued outside the tree, so the queue is started afresh for each
        // test.
        Engine::Deferred::Restart();
        UseRealLabelLayout();
        tree = std::make_unique<Engine::SceneTree>();
        auto layout = Engine::LayoutRegistry::Get().Make(FlickeringLabel::LayoutPath);
        ASSERT_NE(layout, nullptr);
        std::unique_ptr<FlickeringLabel> made = layout->InstantiateAs<FlickeringLabel>();
        ASSERT_NE(made, nullptr);
        // The plain pointer is taken before ownership moves to the tree; afterwards the unique_ptr
        // is empty.
        label = made.get();
        tree->GetRoot()->AddChild(std::move(made));
        player = label->Player();
        ASSERT_NE(player, nullptr);
        player->AnimationFinished.Connect([this](const std::string& name) { finished.push_back(name); });
    }
    // Steps one sixtieth of a second by default; a longer step carries an animation further in one
    // go.
    void Frame(double seconds = 1.0 / 60.0) { tree->Step(seconds); }

    std::unique_ptr<Engine::SceneTree> tree;
    FlickeringLabel* label = nullptr;
    Engine::AnimationPlayer* player = nullptr;
    // One entry per finished play, in order, so a repeated animation appears several times.
    std::vector<std::string> finished;
};

TEST_F(FlickeringLabelTest, TheLayoutHoldsTheTenAnimationsAndALabelAtRest) {
    for (const char* name : {"RESET", "flicker", "color", "flicker_red_1", "flicker_red_2", "flicker_red_3",
                             "color_dark_gray", "color_orange", "color_gold", "flicker_cyan_2"})
        EXPECT_TRUE(player->HasAnimation(name)) << name;
    // A fresh label must already be hidden and parked, the same resting state that a reset returns
    // it to.
    EXPECT_FALSE(label->IsVisible());
    EXPECT_EQ(label->GetPosition(), FlickeringLabel::ParkedPosition);
}

TEST_F(FlickeringLabelTest, FlickerWritesItsColourAndPlaysOnceMoreThanItsRepeats) {
    const Engine::Color aqua{0.0f, 1.0f, 1.0f, 1.0f};
    label->SetText("x");
    // The second argument counts repeats after the first play, so 2 gives three plays in all.
    label->Flicker(aqua, 2);
    EXPECT_TRUE(label->IsVisible());
    EXPECT_EQ(player->GetCurrentAnimation(), "flicker");
    // Track 0, key 1 holds the flash; the colour is written into the animation itself, so the next
    // flicker with another colour has to overwrite it.
    EXPECT_EQ(player->GetAnimation("flicker")->GetKeyValue(0, 1), Engine::Variant(aqua)) << "the flash key";
    // 120 frames make two seconds, enough for all three plays to finish.
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_EQ(std::count(finished.begin(), finished.end(), "flicker"), 3);
    EXPECT_EQ(label->RepeatsLeft(), 0);
    EXPECT_TRUE(label->GetSelfModulate().IsEqualApprox({1, 1, 1, 1})) << "ends white";
}

TEST_F(FlickeringLabelTest, SetColorTintsThroughTheColourKeyButOrangeHasItsOwnAnimation) {
    const Engine::Color lime{0.2f, 1.0f, 0.2f, 1.0f};
    label->SetColor(lime);
    EXPECT_EQ(player->GetCurrentAnimation(), "color");
    EXPECT_EQ(player->GetAnimation("color")->GetKeyValue(0, 0), Engine::Variant(lime));
    // The tint reaches the label through the playing animation, so time must pass before the
    // colour can be read from it.
    Frame(0.2);
    EXPECT_TRUE(label->GetSelfModulate().IsEqualApprox(lime));

    label->SetColor(FlickeringLabel::Orange);
    EXPECT_EQ(player->GetAssignedAnimation(), "color_orange");
    // Still lime, which proves that orange took its own path and did not write into the shared
    // colour key.
    EXPECT_EQ(player->GetAnimation("color")->GetKeyValue(0, 0), Engine::Variant(lime)) << "left alone";
    label->FlickerRed(2);
    // The number passed in picks the animation of that number.
    EXPECT_EQ(player->GetCurrentAnimation(), "flicker_red_2");
    label->FlickerCyan2();
    EXPECT_EQ(player->GetCurrentAnimation(), "flicker_cyan_2");
}

TEST_F(FlickeringLabelTest, ResetHidesEmptiesParksAndStopsItsMotionAndFlicker) {
    // Every property is moved away from its resting value first; otherwise the checks after Remove
    // would pass even if nothing were reset.
    label->SetText("123");
    label->Show();
    label->SetPosition({10, 10});
    label->SetScale({2, 2});
    label->SetModulate({1, 1, 1, 0.3f});
    label->Flicker({1, 0, 0, 1}, 5);
    std::shared_ptr<Engine::Tween> motion = label->CreateTween();
    // Ten seconds is far longer than the test runs, so the tween can only become invalid by being
    // stopped, not by finishing.
    motion->TweenInterval(10.0);
    label->SetMotion(motion);
    // Kept to compare later: the serial changes on reset, so whoever noted the old one can tell
    // that the label has since been given up.
    const std::uint64_t serial = label->Serial();

    label->Remove(); // a free-standing label has no pool: it only rests
    EXPECT_FALSE(label->IsVisible());
    EXPECT_EQ(label->GetText(), "");
    EXPECT_EQ(label->GetScale(), Engine::Vector2(1, 1));
    EXPECT_EQ(label->GetPosition(), FlickeringLabel::ParkedPosition);
    EXPECT_FLOAT_EQ(label->GetModulate().a, 1.0f);
    EXPECT_FALSE(motion->IsValid());
    EXPECT_NE(label->Serial(), serial);
    EXPECT_EQ(label->RepeatsLeft(), 0);
    EXPECT_FALSE(player->IsPlaying());
}

TEST(FlickeringLabelPool, ThePoolLendsRealLabelsAndTakesThemBack) {
    Engine::Deferred::Restart();
    UseRealLabelLayout();
    Engine::SceneTree tree;
    auto* pool = tree.GetRoot()->AddNew<FlickeringLabelNodePool>();
    tree.Step(1.0 / 60.0);
    // The pool files its labels by animation name, and the loan comes back already carrying that
    // name.
    auto* label = pool->AcquireAs<FlickeringLabel>("flicker_red_3");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Pool(), pool);
    EXPECT_EQ(label->AnimationName(), "flicker_red_3");
    label->SetText("9");
    label->Show();
    label->Remove();
    // Remove has to return the label under the same key it was borrowed with, so that key's count
    // falls back to zero.
    EXPECT_EQ(pool->LeasedCount("flicker_red_3"), 0u);
    EXPECT_FALSE(label->IsVisible());
}

} // namespace
