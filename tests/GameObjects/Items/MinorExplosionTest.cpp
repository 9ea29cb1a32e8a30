// The small explosion: its scale for the area's radius, its opacity, requests made before its
// layout arrived, a layout that arrives after the match ended, and its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Core/SceneTree.h"
#include "GameObjects/Items/MinorExplosion.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/QuietFieldMatchTest.h"

namespace {

// Starts every test without the layout, so that its first Create has to load it.
class MinorExplosionTest : public QuietFieldMatchTest {
protected:
    // Both the class's own layout and the loader's copy must go; with either one left, a test
    // could miss the loading it is about.
    void SetUp() override {
        MinorExplosion::ForgetLayout();
        Global::Resources().UnloadResource(std::string(MinorExplosion::LayoutPath));
        QuietFieldMatchTest::SetUp();
    }
    void TearDown() override {
        QuietFieldMatchTest::TearDown();
        MinorExplosion::ForgetLayout();
    }
    // Lists the live explosions in child order, so the one added first comes first. Those queued
    // for deletion are left out, as they may still be children.
    std::vector<MinorExplosion*> Explosions() const {
        std::vector<MinorExplosion*> out;
        for (std::size_t i = 0; i < scene->GetChildCount(); ++i)
            if (auto* e = dynamic_cast<MinorExplosion*>(scene->GetChild(i)); e && !e->IsQueuedForDeletion()) out.push_back(e);
        return out;
    }
};

TEST_F(MinorExplosionTest, TheRadiusScalesTheBlastAgainstItsBaseSizeOf48) {
    struct Case {
        double radius;
        float scale;
    };
    // The scale is 1 + radius / 48: 96 gives 3, 24 gives 1.5 and a radius of 0 still gives 1.
    const Case cases[] = {{96.0, 3.0f}, {0.0, 1.0f}, {MinorExplosion::BaseSize, 2.0f}, {24.0, 1.5f}};
    for (const Case& c : cases) {
        MinorExplosion::Create({300.0f, 200.0f}, c.radius, 0.4);
        const auto made = Explosions();
        ASSERT_EQ(made.size(), 1u) << c.radius;
        MinorExplosion* e = made.front();
        EXPECT_FLOAT_EQ(e->GetScale().x, c.scale) << c.radius;
        EXPECT_FLOAT_EQ(e->GetScale().y, c.scale);
        EXPECT_EQ(e->GetGlobalPosition(), Engine::Vector2(300.0f, 200.0f));
        EXPECT_FLOAT_EQ(e->GetModulate().a, 0.4f);
        EXPECT_EQ(e->GetZIndex(), Global::Z_Units + 2);
        EXPECT_TRUE(e->IsPlaying());
        EXPECT_EQ(e->GetAnimation(), "explosion");
        // Drops this explosion from the list, so that the next round again finds exactly one.
        e->QueueFree();
    }
    MinorExplosion::Create({10.0f, 10.0f});
    ASSERT_EQ(Explosions().size(), 1u);
    EXPECT_FLOAT_EQ(Explosions().front()->GetScale().x, 2.0f) << "the default radius";
    EXPECT_FLOAT_EQ(Explosions().front()->GetModulate().a, 1.0f) << "the default opacity";
}

TEST_F(MinorExplosionTest, RequestsMadeBeforeTheLayoutArrivesEachAppearWhenItDoes) {
    // Asked for again while the first request's layout is being handed out.
    bool asked = false;
    // Connected before the first Create, because that call loads the layout before it returns. The
    // flag lets the handler make its request only once.
    Engine::Connection during = Global::Resources().Loaded.Connect(
        [&](const Engine::ResourcePtr&, ErrorCode, const std::string& path) {
            if (path != MinorExplosion::LayoutPath || asked) return;
            asked = true;
            MinorExplosion::Create({50.0f, 60.0f}, 96.0);
            // The first request is still waiting at this point, so the new one joins it and
            // neither may be lost or shown twice.
            EXPECT_EQ(MinorExplosion::PendingCount(), 2u);
        });
    MinorExplosion::Create({10.0f, 20.0f});
    during.Disconnect();
    ASSERT_TRUE(asked);
    EXPECT_EQ(MinorExplosion::PendingCount(), 0u);
    const auto made = Explosions();
    ASSERT_EQ(made.size(), 2u);
    // Requests are served in the order they were made, each with its own place and radius: 96
    // again gives a scale of 3.
    EXPECT_EQ(made[0]->GetGlobalPosition(), Engine::Vector2(10.0f, 20.0f));
    EXPECT_EQ(made[1]->GetGlobalPosition(), Engine::Vector2(50.0f, 60.0f));
    EXPECT_FLOAT_EQ(made[1]->GetScale().x, 3.0f);
}

TEST_F(MinorExplosionTest, ALayoutArrivingAfterTheMatchEndedIsKeptButShowsNothing) {
    // Clears the game state in the middle of loading, so the waiting request finds no match to
    // appear in.
    Engine::Connection during = Global::Resources().Loaded.Connect([&](const Engine::ResourcePtr&, ErrorCode, const std::string& path) {
        if (path == MinorExplosion::LayoutPath) Global::SetGameState(nullptr);
    });
    MinorExplosion::Create({10.0f, 20.0f});
    // Without this the handler could clear the state again during the second Create.
    during.Disconnect();
    EXPECT_TRUE(Explosions().empty());
    Global::SetGameState(scene);
    MinorExplosion::Create({10.0f, 20.0f});
    // Exactly one also shows that the first request was dropped and does not turn up late.
    EXPECT_EQ(Explosions().size(), 1u) << "the layout was kept";
}

TEST_F(MinorExplosionTest, TheBlastFreesItselfWhenItsAnimationEnds) {
    MinorExplosion::Create({300.0f, 200.0f});
    ASSERT_EQ(Explosions().size(), 1u);
    // No test code frees the explosion here; one second is enough for the animation to end and the
    // node to go.
    match->RunFor(1.0);
    EXPECT_TRUE(Explosions().empty());
}

} // namespace
