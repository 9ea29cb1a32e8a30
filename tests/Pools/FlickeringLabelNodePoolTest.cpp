// The label pool: its stock at the end of its first frame, the damage-number look, returns
// that reset the label, and refusals.
#include <gtest/gtest.h>

#include <memory>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/SceneTree.h"
#include "Engine/UI/Theme.h"
#include "Global/LogCapture.h"
#include "Pools/FlickeringLabelNodePool.h"
#include "PoolTestTypes.h"

namespace {

TEST(FlickeringLabelNodePool, StockLookAndReturns) {
    // The layouts are registered before the pool is created, since the frame stepped below builds
    // its labels.
    PoolTest::RegisterLayouts();
    Engine::Deferred::Restart();
    Engine::SceneTree tree;
    LogCapture log;
    // The stocking message counted below carries the [DBG] tag, so the level is lowered before the
    // frame that logs it.
    Log::LogLevel = Log::Level::Debug;
    auto* pool = tree.GetRoot()->AddNew<FlickeringLabelNodePool>();
    EXPECT_EQ(pool->GetChildCount(), 0u) << "made at the end of the frame";
    tree.Step(1.0 / 60.0);
    EXPECT_EQ(log.Count("[DBG][FlickeringLabelNodePool]: Took "), 1);
    // Stock is kept per animation key: each key has its own 20 free labels, not a share of one
    // total.
    for (std::string_view key : FlickeringLabelNodePool::FlickeringLabelAnimations) {
        EXPECT_EQ(pool->FreeCount(key), 20u) << key;
        EXPECT_EQ(pool->LeasedCount(key), 0u) << key;
    }
    auto* label = pool->AcquireAs<PoolTest::DamageLabel>("flicker_red_2");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetParent(), pool) << "labels stay children of the pool";
    EXPECT_EQ(label->Owner, pool);
    EXPECT_EQ(label->AnimationName(), "flicker_red_2");
    EXPECT_EQ(label->GetThemeTypeVariation(), "DamagePopupNumber");
    EXPECT_EQ(label->GetZIndex(), 25);
    EXPECT_FALSE(label->IsVisible());
    EXPECT_EQ(label->GetTheme(), Engine::Theme::Default());

    // Text, position and visibility are all changed first, so the checks after the return show a
    // real reset and not values left untouched since the lease.
    label->SetText("1.2K");
    label->SetPosition({300.0f, 200.0f});
    label->Show();
    EXPECT_TRUE(pool->Relinquish(label));
    EXPECT_EQ(label->GetText(), "");
    EXPECT_FALSE(label->IsVisible());
    EXPECT_EQ(label->GetPosition(), Engine::Vector2(-999.0f, -999.0f));
    // 20 stocked, one leased, one returned: back to 20, so the label rejoined the list of its own
    // key.
    EXPECT_EQ(pool->FreeCount("flicker_red_2"), 20u);
    EXPECT_FALSE(pool->Relinquish(label));
    EXPECT_EQ(log.Count("[ERR][FlickeringLabelNodePool]: This label was never leased!"), 1);
    // An unknown key yields null and one logged error.
    EXPECT_EQ(pool->Acquire("sparkle"), nullptr);
    EXPECT_EQ(log.Count("[ERR][FlickeringLabelNodePool]: No label pool for the animation 'sparkle'"), 1);
}

} // namespace
