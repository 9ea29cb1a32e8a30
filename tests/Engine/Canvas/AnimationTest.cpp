/*
 * Drives frame-based sprites and keyed animation players by hand-fed time steps and checks which
 * frame, value or callback results, then checks how a sheet sprite becomes four vertices. The
 * sprite tests call Advance directly or step a SceneTree, and read signals back as a text log, so
 * order and repetition are tested together. The player tests share a fixture whose one-second
 * animation writes four properties of a sprite and calls two logged methods; its callbacks append
 * to the same log as the finished signal. The drawing tests render into a headless device and read
 * the recorded vertices.
 */
#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/AnimationPlayer.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Canvas/TextureCache.h"

using namespace Engine;
using namespace CanvasTest;

// Events are connected before playing starts, yet no case expects a log entry for the starting
// frame. Backwards "attack" begins on frame 2, so its log opens with f1. Eight steps are 0.4 s:
// the four frames of "walk" take exactly that and wrap to 0, while the three of "attack" end at
// 0.3 s and stay on the last one shown.
TEST(AnimatedSprite, FramesAndSignalsAtFixedDeltas) {
    struct Case {
        const char* animation;
        bool backwards;
        int steps;       // of 0.05 s, at 10 fps: a frame every two steps
        const char* log;
        int frame;
        bool playing;
    };
    const Case cases[] = {
        {"walk", false, 3, "f1 ", 1, true},
        {"walk", false, 8, "f1 f2 f3 loop f0 ", 0, true},
        {"attack", false, 8, "f1 f2 done ", 2, false},
        {"attack", true, 8, "f1 f0 done ", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.animation) + (c.backwards ? " backwards" : ""));
        AnimatedSprite2D sprite;
        sprite.SetSpriteFrames(WalkAndAttack());
        SpriteEvents events(sprite);
        if (c.backwards) sprite.PlayBackwards(c.animation);
        else sprite.Play(c.animation);
        for (int i = 0; i < c.steps; ++i) sprite.Advance(0.05);
        EXPECT_EQ(events.log, c.log);
        EXPECT_EQ(sprite.GetFrame(), c.frame);
        EXPECT_EQ(sprite.IsPlaying(), c.playing);
    }
}

// A single Advance must emit every frame it passes, not just the one it lands on. After 0.1 s
// frame 2 has only just appeared and still has its own 0.05 s to run, so the sprite is playing and
// "done" comes with the next call, once, however far that call overshoots.
TEST(AnimatedSprite, LongDeltaStepsThroughEveryFrameAndSpeedScaleCounts) {
    AnimatedSprite2D sprite;
    sprite.SetSpriteFrames(WalkAndAttack());
    SpriteEvents events(sprite);
    sprite.SetSpeedScale(2.0f);
    sprite.Play("attack");
    sprite.Advance(0.1); // 20 frames a second: two frames
    EXPECT_EQ(events.log, "f1 f2 ");
    EXPECT_TRUE(sprite.IsPlaying());
    sprite.Advance(1.0);
    EXPECT_EQ(events.log, "f1 f2 done ");
}

TEST(AnimatedSprite, PlayRestartsAFinishedAnimationAndResumesAPausedOne) {
    AnimatedSprite2D sprite;
    sprite.SetSpriteFrames(WalkAndAttack());
    sprite.Play("attack");
    sprite.Advance(1.0);
    ASSERT_FALSE(sprite.IsPlaying());
    sprite.Play("attack");
    EXPECT_EQ(sprite.GetFrame(), 0);
    // Leaves frame 1 half shown, with 0.05 s spent. The pause must keep that remainder: 0.06 s
    // after resuming the total is 0.21 s, which is frame 2. A restart would still be on frame 0,
    // and a lost remainder would leave it on frame 1.
    sprite.Advance(0.15);
    sprite.Pause();
    sprite.Advance(1.0);
    EXPECT_EQ(sprite.GetFrame(), 1);
    sprite.Play();
    sprite.Advance(0.06);
    EXPECT_EQ(sprite.GetFrame(), 2);
    sprite.SetFrame(0);
    EXPECT_EQ(sprite.GetFrame(), 0);
    // An index past the end is clamped to the last of the three frames instead of being refused.
    sprite.SetFrame(99);
    EXPECT_EQ(sprite.GetFrame(), 2);
    sprite.Stop();
    EXPECT_EQ(sprite.GetFrame(), 0);
}

// The receiver calls Play while Advance is still emitting, so the state for the finished run must
// be settled before the signal goes out; otherwise the restart would be overwritten and the count
// would stay at 1. Each run takes 0.3 s, so the 2 s stepped here leave ample room for three, and
// the third finish asks for no more.
TEST(AnimatedSprite, ReceiverMayRestartFromInsideTheFinishedSignal) {
    AnimatedSprite2D sprite;
    sprite.SetSpriteFrames(WalkAndAttack());
    int finishes = 0;
    sprite.AnimationFinished.Connect([&] {
        if (++finishes < 3) sprite.Play("attack");
    });
    sprite.Play("attack");
    for (int i = 0; i < 40; ++i) sprite.Advance(0.05);
    EXPECT_EQ(finishes, 3);
}

TEST(AnimatedSprite, FollowsTreePauseAndTimeScale) {
    SceneTree tree;
    auto* sprite = new AnimatedSprite2D();
    sprite->SetSpriteFrames(WalkAndAttack());
    sprite->SetAutoplay("walk");
    tree.GetRoot()->AddChild(sprite);
    // A step of zero length lets autoplay begin without using up any animation time, so the sums
    // below start from 0.
    tree.Step(0.0);
    ASSERT_TRUE(sprite->IsPlaying());
    tree.SetTimeScale(0.5);
    tree.Step(0.15); // 0.075 s of game time: still frame 0
    EXPECT_EQ(sprite->GetFrame(), 0);
    // Adds 0.05 s of game time to the 0.075 s already spent. The total of 0.125 s is past the 0.1
    // s a frame lasts.
    tree.Step(0.1);
    EXPECT_EQ(sprite->GetFrame(), 1);
    tree.SetPaused(true);
    tree.Step(1.0);
    EXPECT_EQ(sprite->GetFrame(), 1);
}

namespace {

// A player with two targets: a sprite and a plain node used as the method target.
struct PlayerFixture : ::testing::Test {
    // Sprite and Player are siblings under Owner. Track paths such as "Sprite:modulate" are
    // therefore resolved from the player's parent, and "." on the method track means Owner itself.
    void SetUp() override {
        owner = std::make_unique<Node>("Owner");
        sprite = owner->AddNew<Sprite2D>("Sprite");
        player = owner->AddNew<AnimationPlayer>("Player");

        auto flash = std::make_shared<Animation>(1.0);
        // White to red to white, blended linearly between keys: at 0.25 s the colour is halfway to
        // red, (1, 0.5, 0.5).
        const int colour = flash->AddValueTrack("Sprite:modulate");
        flash->InsertKey(colour, 0.0, Colors::White);
        flash->InsertKey(colour, 0.5, Colors::Red);
        flash->InsertKey(colour, 1.0, Colors::White);
        const int y = flash->AddValueTrack("Sprite:position:y");
        flash->InsertKey(y, 0.0, 0.0);
        flash->InsertKey(y, 1.0, -40.0);
        // Step holds a key's value until the next key, so the frame stays 0 up to 0.6 s and never
        // passes through 1.
        const int frame = flash->AddValueTrack("Sprite:frame", Animation::Interpolation::Step);
        flash->InsertKey(frame, 0.0, std::int64_t(0));
        flash->InsertKey(frame, 0.6, std::int64_t(2));
        // Added without Step, but a bool has nothing in between: the sprite stays visible until
        // the key at 0.9 s.
        const int shown = flash->AddValueTrack("Sprite:visible");
        flash->InsertKey(shown, 0.0, true);
        flash->InsertKey(shown, 0.9, false);
        const int calls = flash->AddMethodTrack(".");
        flash->InsertMethodKey(calls, 0.0, "start", {}, [this](Node*, const std::vector<Variant>&) { log += "start "; });
        // The argument is spelled as std::int64_t because the callback reads exactly that
        // alternative with std::get, which throws if the variant holds another type.
        flash->InsertMethodKey(calls, 0.25, "hit", {std::int64_t(7)}, [this](Node*, const std::vector<Variant>& a) {
            log += "hit" + std::to_string(std::get<std::int64_t>(a[0])) + " ";
        });
        player->AddAnimation("flash", flash);

        auto reset = std::make_shared<Animation>(0.1);
        const int r = reset->AddValueTrack("Sprite:modulate");
        reset->InsertKey(r, 0.0, Colors::Blue);
        player->AddAnimation("RESET", reset);

        // Three columns of 10 pixels, so that frame 2, which the frame track writes, exists on the
        // sheet.
        sprite->SetTexture(SolidTexture(30, 10, Colors::White));
        sprite->SetHFrames(3);
        player->AnimationFinished.Connect([this](const std::string& name) { log += "finished:" + name + " "; });
    }
    // Owns the whole little tree. The two raw pointers below are borrowed from it and stay valid
    // only as long as Owner lives, also after a test hands Owner to a SceneTree.
    std::unique_ptr<Node> owner;
    Sprite2D* sprite = nullptr;
    AnimationPlayer* player = nullptr;
    std::string log;
};

} // namespace

// The table holds absolute times while Advance takes a delta, hence the running `now`. The last
// row is 0.45 s into the half-second fade from red to white, 0.9 of the way, which gives (1, 0.9,
// 0.9); y is 0.95 x -40 = -38.
TEST_F(PlayerFixture, TracksAtFixedTimes) {
    struct At {
        double time;
        Color modulate;
        float y;
        int frame;
        bool visible;
    };
    const At at[] = {
        {0.25, Color(1, 0.5f, 0.5f), -10.0f, 0, true},
        {0.5, Colors::Red, -20.0f, 0, true},
        {0.75, Color(1, 0.5f, 0.5f), -30.0f, 2, true},
        {0.95, Color(1, 0.9f, 0.9f), -38.0f, 2, false},
    };
    player->Play("flash");
    double now = 0.0;
    for (const At& a : at) {
        player->Advance(a.time - now);
        now = a.time;
        SCOPED_TRACE(a.time);
        EXPECT_TRUE(sprite->GetModulate().IsEqualApprox(a.modulate, 1e-4f));
        EXPECT_NEAR(sprite->GetPosition().y, a.y, 1e-3f);
        EXPECT_EQ(sprite->GetFrame(), a.frame);
        EXPECT_EQ(sprite->IsVisible(), a.visible);
        EXPECT_TRUE(player->IsPlaying());
    }
    // Runs to 1.45 s on purpose. The position must stop at the length, the last keys must be
    // applied, and each method key and the finished signal must have been logged just once over
    // the whole run.
    player->Advance(0.5);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_DOUBLE_EQ(player->GetCurrentAnimationPosition(), 1.0);
    EXPECT_TRUE(sprite->GetModulate().IsEqualApprox(Colors::White));
    EXPECT_EQ(log, "start hit7 finished:flash ");
}

TEST_F(PlayerFixture, BackwardsSeekResetAndRuntimeKeys) {
    player->PlayBackwards("flash");
    EXPECT_NEAR(sprite->GetPosition().y, -40.0f, 1e-4f); // the end applied at once
    player->Advance(0.5);
    EXPECT_NEAR(sprite->GetPosition().y, -20.0f, 1e-4f);
    // The remaining 0.5 s is overshot. Going backwards, the key at 0.25 s is crossed before the
    // one at 0, so the log is in reverse order, and the key at time 0 still fires.
    player->Advance(0.6);
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_EQ(log, "hit7 start finished:flash ");

    // a key value written while the game runs is used by the next play
    Animation* flash = player->GetAnimation("flash");
    ASSERT_NE(flash, nullptr);
    const int track = flash->FindTrack("Sprite:modulate");
    ASSERT_GE(track, 0);
    // Key 1 is the middle one at 0.5 s, red until now. Seeking exactly there shows its value
    // without any blending.
    flash->SetKeyValue(track, 1, Colors::Green);
    player->Play("flash");
    // With true as second argument the values are written during the seek itself; no Advance comes
    // before the check.
    player->Seek(0.5, true);
    EXPECT_TRUE(sprite->GetModulate().IsEqualApprox(Colors::Green));

    // cutting a running animation with RESET applies the rest values at once
    player->Play("RESET");
    EXPECT_TRUE(sprite->GetModulate().IsEqualApprox(Colors::Blue));
    EXPECT_EQ(player->GetCurrentAnimation(), "RESET");
}

// This receiver is connected in addition to the fixture's own one. Three one-second runs fit into
// the 4 s stepped, and the third finish no longer replays. A refused name must log one error and
// leave the assigned animation as it was.
TEST_F(PlayerFixture, FinishedReceiverCanReplayAndMissingNamesAreRefused) {
    int plays = 0;
    player->AnimationFinished.Connect([&](const std::string& name) {
        if (name.compare("flash") == 0 && ++plays < 3) player->Play("flash");
    });
    player->Play("flash");
    for (int i = 0; i < 40; ++i) player->Advance(0.1);
    EXPECT_EQ(plays, 3);
    LogCatcher catcher;
    player->Play("nope");
    EXPECT_EQ(catcher.Count(LogLevel::Error, "nope"), 1);
    EXPECT_EQ(player->GetAssignedAnimation(), "flash");
}

// The second Advance crosses the end at 1.0 s, then the keys at 0 and 0.25 s of the next lap, and
// lands on 0.3 s. Both calls are therefore logged twice, and a loop gives no finished entry.
TEST_F(PlayerFixture, LoopingAnimationWrapsAndCallsKeysEachLap) {
    Animation* flash = player->GetAnimation("flash");
    flash->SetLoop(true);
    player->Play("flash");
    player->Advance(0.3);
    player->Advance(1.0); // 1.3: wrapped once
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_NEAR(player->GetCurrentAnimationPosition(), 0.3, 1e-9);
    EXPECT_EQ(log, "start hit7 start hit7 ");
}

TEST_F(PlayerFixture, AutoplayHonoursPauseAndSpeedScale) {
    SceneTree tree;
    player->SetAutoplay("flash");
    player->SetSpeedScale(2.0f);
    // Ownership passes to the tree's root, so the fixture's pointers are valid only while the
    // local `tree` exists. Autoplay is set beforehand because it takes effect once the player is
    // in the tree.
    tree.GetRoot()->AddChild(owner.release());
    tree.Step(0.0);
    ASSERT_EQ(player->GetCurrentAnimation(), "flash");
    tree.Step(0.25); // 0.5 s into the animation
    EXPECT_NEAR(player->GetCurrentAnimationPosition(), 0.5, 1e-9);
    tree.SetPaused(true);
    tree.Step(0.25);
    EXPECT_NEAR(player->GetCurrentAnimationPosition(), 0.5, 1e-9);
}

// Frame 5 of a 4 x 2 sheet is column 1, row 1, a 10 x 10 cell: u from 0.25 to 0.5, v from 0.5 to
// 1, with its corner 5 pixels up and left when centred. A flip swaps the two u values and leaves
// the corner alone. Frames inside a region divide the region, not the texture: frame 1 starts at x
// = 30, so u is 0.75.
TEST(Sprite, SheetFramesRegionsCentringAndFlips) {
    struct Case {
        int hframes, vframes, frame;
        bool region, centered, flipH;
        Vector2 uv0, uv1;     // texture coordinates of the first and third corner
        Vector2 corner;       // first corner on screen
    };
    // a 40 x 20 texture at (100, 100)
    const Case cases[] = {
        {1, 1, 0, false, true, false, {0, 0}, {1, 1}, {80, 90}},
        {4, 2, 5, false, true, false, {0.25f, 0.5f}, {0.5f, 1}, {95, 95}},
        {4, 2, 5, false, false, true, {0.5f, 0.5f}, {0.25f, 1}, {100, 100}},
        {2, 1, 1, true, false, false, {0.75f, 0}, {1, 0.5f}, {100, 100}}, // region (20,0,20,10), right half of it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hframes << "x" << c.vframes << " frame " << c.frame);
        HeadlessCanvas canvas;
        Node root("Root");
        auto* s = root.AddNew<Sprite2D>();
        s->SetTexture(SolidTexture(40, 20, Colors::White));
        s->SetPosition({100, 100});
        s->SetHFrames(c.hframes);
        s->SetVFrames(c.vframes);
        s->SetFrame(c.frame);
        if (c.region) s->SetRegion(true, Rect2(20, 0, 20, 10));
        s->SetCentered(c.centered);
        s->SetFlipH(c.flipH);
        canvas.renderer.Draw(&root);
        ASSERT_EQ(canvas.device.Recorded().size(), 1u);
        const auto& v = canvas.device.Recorded()[0].vertices;
        EXPECT_TRUE(Vector2(v[0].tex_coord.x, v[0].tex_coord.y).IsEqualApprox(c.uv0));
        EXPECT_TRUE(Vector2(v[2].tex_coord.x, v[2].tex_coord.y).IsEqualApprox(c.uv1));
        EXPECT_TRUE(Vector2(v[0].position.x, v[0].position.y).IsEqualApprox(c.corner));
    }
}

// A failed load must still give something drawable. The catcher is alive before the load and
// through the draw, so the count of one also shows that drawing does not report the failure again.
TEST(Sprite, MissingPictureDrawsTheMagentaPlaceholder) {
    HeadlessCanvas canvas;
    LogCatcher log;
    Node root("Root");
    auto* s = root.AddNew<Sprite2D>();
    s->SetTexture(TextureCache::Global().Load("/nonexistent/creature.png"));
    canvas.renderer.Draw(&root);
    ASSERT_EQ(canvas.device.Recorded().size(), 1u);
    EXPECT_EQ(canvas.device.Recorded()[0].texture, TextureCache::Placeholder().get());
    EXPECT_EQ(log.Count(LogLevel::Error, "creature.png"), 1);
}

// Asking for what already plays (by its name or by "") goes on where it is, with the new speed
// factor and no second start; a replacement under the playing name is what goes on.
TEST_F(PlayerFixture, PlayingWhatAlreadyPlaysGoesOnWithTheNewSpeed) {
    int starts = 0;
    player->AnimationStarted.Connect([&](const std::string&) { ++starts; });
    player->Play("flash");
    player->Advance(0.2);
    // The first pass goes from 0.2 to 0.3 at double speed and to 0.35 at normal speed; the second
    // starts there and ends at 0.5, which the replacement below carries on from. The key at 0.25 s
    // is crossed in the first pass only.
    for (const std::string& again : {std::string("flash"), std::string()}) {
        SCOPED_TRACE(again);
        const double at = player->GetCurrentAnimationPosition();
        player->Play(again, 2.0f);
        EXPECT_DOUBLE_EQ(player->GetCurrentAnimationPosition(), at);
        player->Advance(0.05);
        EXPECT_NEAR(player->GetCurrentAnimationPosition(), at + 0.1, 1e-9) << "twice as fast";
        player->Play(again, 0.0f); // a zero factor means 1
        player->Advance(0.05);
        EXPECT_NEAR(player->GetCurrentAnimationPosition(), at + 0.15, 1e-9);
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(log, "start hit7 ") << "each key once";

    auto longer = std::make_shared<Animation>(2.0);
    const int y = longer->AddValueTrack("Sprite:position:y");
    longer->InsertKey(y, 0.0, 0.0);
    longer->InsertKey(y, 2.0, 100.0);
    // Replaces "flash" while it is playing at 0.5 s. After 0.1 s more the position is 0.6 of 2 s,
    // so y is 100 x 0.3 = 30.
    player->AddAnimation("flash", longer);
    player->Play("flash");
    player->Advance(0.1);
    EXPECT_NEAR(player->GetCurrentAnimationPosition(), 0.6, 1e-9);
    EXPECT_NEAR(sprite->GetPosition().y, 30.0f, 1e-3f) << "the replacement's keys";
    EXPECT_EQ(starts, 1);

    // a different animation still starts, and a removed one is refused
    player->Play("RESET");
    EXPECT_EQ(starts, 2);
    // RESET is the current animation at this moment, so the checks below also cover removing what
    // is in use: asking for it again logs one error and nothing is left playing.
    player->RemoveAnimation("RESET");
    LogCatcher catcher;
    player->Play("RESET");
    EXPECT_EQ(catcher.Count(LogLevel::Error, "RESET"), 1);
    EXPECT_FALSE(player->IsPlaying());
}
