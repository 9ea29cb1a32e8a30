// The small scene helpers: the map part that frees listed objects and then itself, the
// travelling fade of the "cfade" text effect, and the ground shadow of a rising and falling
// object.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Engine/Canvas/Texture.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/UI/RichTextEffect.h"
#include "Global/GameVars.h"
#include "Global/LogCapture.h"
#include "Util/DeleteAfter.h"
#include "Util/RichTextCycleFade.h"
#include "Util/Shadow_Removeme.h"

namespace {

// Delete() only queues the frees: the sign is still a child of the map right after the call and is
// gone once the tree has stepped one frame.
TEST(DeleteAfter, FreesTheListedObjectsAndItselfAtTheEndOfTheFrame) {
    Engine::Deferred::Restart();
    LogCapture log;
    Engine::SceneTree tree;
    Engine::Node* map = tree.GetRoot()->AddNew<Engine::Node>("Map");
    map->AddNew<Engine::Node>("WelcomeSign");
    map->AddNew<Engine::Node>("Track");
    auto* cleanup = map->AddNew<DeleteAfter>();
    // The names are those of siblings under the map. The list mixes one that exists, one that does
    // not, and the cleanup's own name, which it would free anyway; the missing name must cost
    // exactly one warning.
    cleanup->NodesToDelete = {"WelcomeSign", "Gone", "DeleteAfter"};
    cleanup->Delete();
    EXPECT_TRUE(map->HasNode("WelcomeSign")) << "freed at the end of the frame";
    tree.Step(1.0 / 60.0);
    EXPECT_FALSE(map->HasNode("WelcomeSign"));
    EXPECT_FALSE(map->HasNode("DeleteAfter"));
    EXPECT_TRUE(map->HasNode("Track"));
    EXPECT_EQ(log.Count("[WRN][DeleteAfter]: Nothing to free at 'Gone'"), 1);
}

TEST(DeleteAfter, AnEmptyListFreesOnlyItself) {
    Engine::Deferred::Restart();
    Engine::SceneTree tree;
    Engine::Node* map = tree.GetRoot()->AddNew<Engine::Node>("Map");
    map->AddNew<Engine::Node>("Track");
    map->AddNew<DeleteAfter>()->Delete();
    tree.Step(1.0 / 60.0);
    // One child is left, so the cleanup node went although nothing was listed.
    EXPECT_EQ(map->GetChildCount(), 1u);
    EXPECT_TRUE(map->HasNode("Track"));
}

TEST(RichTextCycleFade, AlphaIsAWaveThatTravelsAlongTheText) {
    struct Case {
        double t;
        int i;
        float alpha;
    };
    // The expected alpha is sin(t * 4 - i / 10) * 0.5 + 0.5, which stays within 0 and 1. At t = 1
    // and i = 3 that is sin(4 - 0.3) * 0.5 + 0.5.
    const Case cases[] = {
        {0.0, 0, 0.5f},
        {0.0, 10, static_cast<float>(std::sin(-1.0) * 0.5 + 0.5)},
        {std::acos(-1.0) / 8.0, 0, 1.0f}, // sin(pi / 2)
        {1.0, 3, static_cast<float>(std::sin(4.0 - 0.3) * 0.5 + 0.5)},
    };
    for (const Case& c : cases) EXPECT_NEAR(RichTextCycleFade::Alpha(c.t, c.i, 4.0f, 10.0f), c.alpha, 1e-6f) << c.t << " " << c.i;
    // Neighbours are 0.1 rad apart: the wave reaches character i + 1 a fortieth of a second later.
    EXPECT_NEAR(RichTextCycleFade::Alpha(0.5 + 0.025, 1, 4.0f, 10.0f), RichTextCycleFade::Alpha(0.5, 0, 4.0f, 10.0f), 1e-6f);
    // Dividing the index by a length of 0 would give infinity, whose sine is NaN. Just the absence
    // of NaN is asked here, not a value.
    EXPECT_FALSE(std::isnan(RichTextCycleFade::Alpha(1.0, 5, 4.0f, 0.0f))) << "a length of 0";
}

TEST(RichTextCycleFade, TheTagTakesItsParametersAndLeavesTheColourAlone) {
    const Engine::RichTextEffect* effect = Engine::RichTextEffect::Find("cfade");
    ASSERT_NE(effect, nullptr) << "installed as the program starts";
    Engine::RichEffectSpan span;
    // Tag parameters arrive as text and the effect has to read numbers from them. With index 5 and
    // one second elapsed the phase is 1 * 2 - 5 / 5 = 1.
    span.params["freq"] = "2";
    span.params["length"] = "5";
    Engine::CharFx fx;
    fx.span = &span;
    fx.absoluteIndex = 5;
    fx.elapsed = 1.0;
    fx.color = {0.2f, 0.4f, 0.6f, 1.0f};
    effect->Process(fx);
    EXPECT_NEAR(fx.color.a, std::sin(2.0 - 1.0) * 0.5 + 0.5, 1e-6);
    EXPECT_FLOAT_EQ(fx.color.r, 0.2f);
    EXPECT_FLOAT_EQ(fx.color.b, 0.6f);
    // No span is assigned here, so the effect must manage without parameters. At phase 0 the sine
    // is 0 and alpha is 0.5 whatever the default frequency is.
    Engine::CharFx plain;
    effect->Process(plain);
    EXPECT_NEAR(plain.color.a, 0.5f, 1e-6f) << "defaults at time 0";
}

TEST(Shadow_Removeme, HeightMovesAndGrowsTheShadowAndTheGroundHidesIt) {
    struct Case {
        double height, divisor;
        bool visible;
        float offset, scale;
    };
    // The scale is 1 + 0.3 * height / divisor: 100 over 25 gives 1 + 0.3 * 4 = 2.2. A divisor of 0
    // counts as 1, so height 10 gives 4.0. A height of 0 or below hides the shadow but still sets
    // its offset and scale.
    const Case cases[] = {
        {50, 50, true, 50, 1.3f}, {0, 50, false, 0, 1.0f}, {100, 25, true, 100, 2.2f}, {10, 0, true, 10, 4.0f}, {-5, 50, false, -5, 0.97f},
    };
    for (const Case& c : cases) {
        Shadow_Removeme shadow;
        shadow.SetHeightDivisor(c.divisor);
        shadow.SetHeight(c.height);
        EXPECT_EQ(shadow.IsVisible(), c.visible) << c.height;
        EXPECT_FLOAT_EQ(shadow.GetPosition().y, c.offset);
        EXPECT_NEAR(shadow.GetScale().x, c.scale, 1e-5f) << c.height << " / " << c.divisor;
        EXPECT_EQ(shadow.GetScale().x, shadow.GetScale().y);
    }
    Shadow_Removeme shadow;
    EXPECT_FALSE(shadow.IsVisible()) << "on the ground from the start";
    EXPECT_TRUE(shadow.IsShowBehindParent());
    EXPECT_DOUBLE_EQ(shadow.Gravity, -800.0);
    shadow.SetHeightDivisor(0.0);
    EXPECT_DOUBLE_EQ(shadow.GetHeightDivisor(), 1.0);
}

TEST(Shadow_Removeme, TheSizeChoosesTheTexture) {
    Shadow_Removeme shadow;
    ASSERT_NE(shadow.GetTexture(), nullptr);
    EXPECT_EQ(shadow.GetTexture()->Width(), 16);
    shadow.SetShadowSize({32, 32});
    ASSERT_NE(shadow.GetTexture(), nullptr);
    EXPECT_EQ(shadow.GetTexture()->Width(), 32);
    // A height of 64 does not bring the larger texture when the width is 31; such a size falls
    // back to the 16 pixel one.
    shadow.SetShadowSize({31, 64});
    EXPECT_EQ(shadow.GetTexture()->Width(), 16);
}

TEST(Shadow_Removeme, AFallUnderPositiveGravityEndsOnTheGroundAndStaysThere) {
    Engine::Deferred::Restart();
    Engine::SceneTree tree;
    auto* shadow = tree.GetRoot()->AddNew<Shadow_Removeme>();
    shadow->SetHeight(40.0);
    // A positive velocity lowers the height. From 40, with 20 and a gravity of 300, the ground is
    // reached after about 0.45 s, so most of the 120 steps check that the shadow rests there.
    shadow->HeightVelocity = 20.0;
    shadow->Gravity = 300.0;
    double lowest = 40.0;
    for (int i = 0; i < 120; ++i) {
        tree.Step(1.0 / 60.0);
        EXPECT_LE(shadow->GetHeight(), lowest) << "only falls";
        lowest = shadow->GetHeight();
    }
    // Exactly 0, because the last falling step must be cut off at the ground and not end below it.
    EXPECT_EQ(shadow->GetHeight(), 0.0);
    EXPECT_FALSE(shadow->IsVisible());
}

TEST(Shadow_Removeme, TheFallFollowsTheRunsGameSpeed) {
    Engine::Deferred::Restart();
    Engine::SceneTree tree;
    auto* shadow = tree.GetRoot()->AddNew<Shadow_Removeme>();
    shadow->Gravity = 0.0;
    shadow->HeightVelocity = 60.0;
    shadow->SetHeight(100.0);
    // The game speed is shared by the whole program, so it is put back before the test ends.
    const double kept = GameVars::GameSpeed;
    GameVars::GameSpeed = 2.0;
    for (int i = 0; i < 30; ++i) tree.Step(1.0 / 60.0);
    GameVars::GameSpeed = kept;
    // Thirty steps are 0.5 s. At twice the speed and without gravity the shadow drops 60 * 0.5 * 2
    // = 60, which leaves 40.
    EXPECT_NEAR(shadow->GetHeight(), 100.0 - 60.0 * 0.5 * 2.0, 1e-6);
}

} // namespace
