// A sprite's step inside its current frame is taken without the frame-by-frame loop; over many
// seeded sprites (frame lengths, rates, directions, loops, where in the frame it stands) and
// steps, Advance must leave exactly what the loop alone leaves: the frame, the progress bit for
// bit, whether it plays, and the same signals in the same number.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/SpriteFrames.h"

namespace Engine {

class AnimatedSprite2DTestAccess {
public:
    // The frame-by-frame loop on its own, as Advance calls it once the checks have passed.
    static void Loop(AnimatedSprite2D& sprite, double delta) {
        if (!sprite._Playing || !sprite._Anim || sprite._Anim->frames.empty() || delta <= 0.0) return;
        const float speed = sprite._Anim->speed * sprite._SpeedScale * sprite._CustomSpeed;
        if (speed == 0.0f || !std::isfinite(speed)) return;
        sprite.AdvanceFrames(delta, speed);
    }
};

namespace {

struct Counts {
    int frames = 0, loops = 0, finished = 0;
    bool operator==(const Counts&) const = default;
};

void Listen(AnimatedSprite2D& sprite, Counts& counts) {
    sprite.FrameChanged.Connect([&counts] { ++counts.frames; });
    sprite.AnimationLooped.Connect([&counts] { ++counts.loops; });
    sprite.AnimationFinished.Connect([&counts] { ++counts.finished; });
}

TEST(AnimatedSpriteStepTest, AStepInsideTheFrameLeavesWhatTheFrameLoopLeaves) {
    std::mt19937_64 random(4093);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    int inside = 0, across = 0;
    for (int sprite_case = 0; sprite_case < 400; ++sprite_case) {
        SCOPED_TRACE(sprite_case);
        auto frames = std::make_shared<SpriteFrames>();
        const int count = 1 + static_cast<int>(random() % 8);
        frames->AddAnimation("walk");
        frames->SetAnimationSpeed("walk", 0.5f + 20.0f * unit(random));
        frames->SetAnimationLoop("walk", random() % 3 != 0);
        for (int i = 0; i < count; ++i) frames->AddFrame("walk", nullptr, {}, 0.25f + 2.0f * unit(random));
        AnimatedSprite2D fast, loop;
        Counts fastCounts, loopCounts;
        const float custom = (random() % 4 == 0 ? -1.0f : 1.0f) * (0.25f + 2.0f * unit(random));
        const float scale = 0.5f + 1.5f * unit(random);
        const int start = static_cast<int>(random() % static_cast<std::uint64_t>(count));
        const float progress = unit(random);
        for (AnimatedSprite2D* s : {&fast, &loop}) {
            s->SetSpriteFrames(frames);
            s->Play("walk", custom);
            s->SetSpeedScale(scale);
            s->SetFrameAndProgress(start, progress);
        }
        Listen(fast, fastCounts);
        Listen(loop, loopCounts);
        for (int step = 0; step < 60 && loop.IsPlaying(); ++step) {
            const double delta = step % 9 == 0 ? 0.5 * unit(random) : 1.0 / 60.0;
            const Counts before = loopCounts;
            fast.Advance(delta);
            AnimatedSprite2DTestAccess::Loop(loop, delta);
            (loopCounts == before ? inside : across)++;
            ASSERT_EQ(fast.GetFrame(), loop.GetFrame()) << step;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(fast.GetFrameProgress()), std::bit_cast<std::uint32_t>(loop.GetFrameProgress()))
                << step;
            ASSERT_EQ(fast.IsPlaying(), loop.IsPlaying()) << step;
            ASSERT_TRUE(fastCounts == loopCounts) << step;
        }
    }
    EXPECT_GT(inside, 1000);
    EXPECT_GT(across, 1000);
}

} // namespace
} // namespace Engine
