// Sprites, animation players and particle emitters rest while they have nothing to do (the tree
// passes them by) and wake on whatever gives them work again. Each case runs a node beside a twin
// that never rests (a derived class: only the class itself may rest), both driven by the same
// script, some steps from a node that runs before them in the same pass, some between frames:
// after every frame the two must agree on everything drawn and reported, and the node must rest
// exactly when the script says.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CanvasTestSupport.h"
#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/AnimationPlayer.h"
#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Core/SceneTree.h"

using namespace Engine;
using namespace CanvasTest;

namespace {

// Runs the steps due in this frame from inside the process pass, ahead of the nodes it drives.
struct Director : Node {
    Director() : Node("Director") { SetProcess(true); }
    std::function<void()> due;
    void Process(double) override {
        if (due) std::exchange(due, nullptr)();
    }
};

template <class Kind>
struct Step {
    int frame;                        // done before this frame (1-based)
    bool inPass;                      // from the director, in the frame's pass; else before it
    std::function<void(Kind&)> act;   // on the node and on its twin alike (null: nothing)
    int resting;                      // after the frame and until the next step: 1, 0, -1 (not checked)
};

// Runs the script over `frames` frames of 1/60 s on `node` and `twin`, both already in `tree`
// after `director`, comparing them with `same` after every frame.
template <class Kind>
void RunScript(SceneTree& tree, Director& director, Kind& node, Kind& twin, const std::vector<Step<Kind>>& steps,
               int frames, const std::function<void(const Kind&, const Kind&)>& same) {
    std::size_t next = 0;
    int resting = -1;
    for (int frame = 1; frame <= frames; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        for (; next < steps.size() && steps[next].frame == frame; ++next) {
            const Step<Kind>& s = steps[next];
            resting = s.resting;
            if (!s.act) continue;
            if (s.inPass)
                director.due = [&node, &twin, act = s.act] {
                    act(node);
                    act(twin);
                };
            else {
                s.act(node);
                s.act(twin);
            }
        }
        tree.Step(1.0 / 60);
        EXPECT_FALSE(twin.IsProcessIdle());
        if (resting >= 0) {
            EXPECT_EQ(node.IsProcessIdle(), resting == 1);
        }
        EXPECT_TRUE(node.IsProcessing());
        same(node, twin);
        if (testing::Test::HasFailure()) return;
    }
}

// ---- sprites ----

struct AwakeSprite : AnimatedSprite2D {};

} // namespace

TEST(RestingEffects, ASpriteRestsWhileNotPlayingAndWakesWhenPlayedOrChanged) {
    using S = Step<AnimatedSprite2D>;
    const std::vector<S> steps = {
        {1, false, nullptr, 1}, // never played
        {3, true, [](AnimatedSprite2D& s) { s.Play("walk"); }, 0},
        {20, true, [](AnimatedSprite2D& s) { s.Pause(); }, 1},
        {25, false, [](AnimatedSprite2D& s) { s.Play(); }, 0}, // resumes where it was
        {40, true, [](AnimatedSprite2D& s) { s.Play("attack"); }, 0},
        {50, false, nullptr, -1}, // ends, is played again by its receiver, ends
        {75, false, nullptr, 1},
        {80, true, [](AnimatedSprite2D& s) { s.PlayBackwards("attack"); }, 0},
        {90, false, nullptr, -1},
        {100, false, nullptr, 1},
        {105, true, [](AnimatedSprite2D& s) { s.SetAnimation("walk"); }, 1}, // changed, not played
        {110, false, [](AnimatedSprite2D& s) { s.SetSpriteFrames(WalkAndAttack(12.0f)); }, 1},
        {115, false, [](AnimatedSprite2D& s) { s.SetProperty("playing", true); }, 0},
        {130, true, [](AnimatedSprite2D& s) { s.Stop(); }, 1},
        {135, true, [](AnimatedSprite2D& s) { s.Play("attack", 2.0f); }, 0},
        {140, false, nullptr, -1},
        {148, false, nullptr, 1},
        // Playing an animation it does not have: rests until given one.
        {150, true, [](AnimatedSprite2D& s) { s.Play("jump"); }, 1},
        {155, true, [](AnimatedSprite2D& s) { s.SetAnimation("walk"); }, 0},
        {160, true,
         [](AnimatedSprite2D& s) {
             s.SetSpriteFrames(nullptr);
             s.Play("walk");
         },
         1},
        {165, true, [](AnimatedSprite2D& s) { s.SetSpriteFrames(WalkAndAttack(12.0f)); }, 0},
    };
    SceneTree tree;
    auto* director = tree.GetRoot()->AddNew<Director>();
    auto* sprite = tree.GetRoot()->AddNew<AnimatedSprite2D>("Sprite");
    auto* twin = tree.GetRoot()->AddNew<AwakeSprite>();
    for (AnimatedSprite2D* s : {sprite, static_cast<AnimatedSprite2D*>(twin)}) {
        s->SetSpriteFrames(WalkAndAttack(12.0f));
        s->SetProcess(true);
    }
    SpriteEvents spriteLog(*sprite), twinLog(*twin);
    // A receiver that plays again from inside the end of the first attack.
    int replays[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        AnimatedSprite2D* s = i == 0 ? sprite : twin;
        s->AnimationFinished.Connect([s, i, &replays] {
            if (s->GetAnimation() == "attack" && replays[i]++ == 0) s->Play("attack");
        });
    }
    RunScript<AnimatedSprite2D>(tree, *director, *sprite, *twin, steps, 180, [&](const auto& a, const auto& b) {
        EXPECT_EQ(a.GetAnimation(), b.GetAnimation());
        EXPECT_EQ(a.GetFrame(), b.GetFrame());
        EXPECT_EQ(a.GetFrameProgress(), b.GetFrameProgress());
        EXPECT_EQ(a.IsPlaying(), b.IsPlaying());
        EXPECT_EQ(spriteLog.log, twinLog.log);
    });
    EXPECT_GE(replays[0], 2) << "the replay from the end of the first attack was never reached";
}

// ---- animation players ----

namespace {

struct AwakePlayer : AnimationPlayer {};

// A flash of a sprite's colour and height, and a method key that counts.
void GiveFlash(AnimationPlayer& player, int& calls, bool loop = false) {
    auto flash = std::make_shared<Animation>(0.5);
    const int colour = flash->AddValueTrack("Sprite:modulate");
    flash->InsertKey(colour, 0.0, Colors::White);
    flash->InsertKey(colour, 0.5, Colors::Red);
    const int y = flash->AddValueTrack("Sprite:position:y");
    flash->InsertKey(y, 0.0, 0.0);
    flash->InsertKey(y, 0.5, -40.0);
    const int methods = flash->AddMethodTrack(".");
    flash->InsertMethodKey(methods, 0.25, "count", {}, [&calls](Node*, const std::vector<Variant>&) { ++calls; });
    flash->SetLoop(loop);
    player.AddAnimation("flash", flash);
}

} // namespace

TEST(RestingEffects, APlayerRestsWithNothingPlayingOrHeldBySpeedAndWakesWhenStarted) {
    int calls[2] = {0, 0};
    using S = Step<AnimationPlayer>;
    const std::vector<S> steps = {
        {1, false, nullptr, 1},
        {3, true, [](AnimationPlayer& p) { p.Play("flash"); }, 0},
        {25, false, nullptr, -1},
        {40, false, nullptr, 1}, // 0.5 s: ended on its last values
        {45, true, [](AnimationPlayer& p) { p.Play("flash"); }, 0},
        {50, false, [](AnimationPlayer& p) { p.SetSpeedScale(0.0f); }, 1},
        {58, true, [](AnimationPlayer& p) { p.SetSpeedScale(2.0f); }, 0},
        {62, true, [](AnimationPlayer& p) { p.Pause(); }, 1},
        {66, false, [](AnimationPlayer& p) { p.Play(); }, 0}, // resumes
        {70, false, nullptr, -1},
        {90, false, nullptr, 1},
        {95, false, [](AnimationPlayer& p) { p.Seek(0.1, true); }, 1}, // moved, not played
        {100, true, [](AnimationPlayer& p) { p.Play("flash", -1.0f); }, 0},
        {101, false, nullptr, -1},
        {106, false, nullptr, 1},
        {110, true, [](AnimationPlayer& p) { p.Stop(); }, 1},
    };
    SceneTree tree;
    auto* director = tree.GetRoot()->AddNew<Director>();
    Node* owners[2] = {tree.GetRoot()->AddNew<Node>("A"), tree.GetRoot()->AddNew<Node>("B")};
    Sprite2D* targets[2];
    auto* player = owners[0]->AddNew<AnimationPlayer>("Player");
    auto* twin = owners[1]->AddNew<AwakePlayer>();
    AnimationPlayer* players[2] = {player, twin};
    for (int i = 0; i < 2; ++i) {
        targets[i] = owners[i]->AddNew<Sprite2D>("Sprite");
        GiveFlash(*players[i], calls[i]);
        players[i]->SetProcess(true);
        players[i]->AnimationFinished.Connect([i, &calls](const std::string&) { calls[i] += 100; });
    }
    RunScript<AnimationPlayer>(tree, *director, *player, *twin, steps, 125, [&](const auto& a, const auto& b) {
        EXPECT_EQ(a.GetCurrentAnimationPosition(), b.GetCurrentAnimationPosition());
        EXPECT_EQ(a.IsPlaying(), b.IsPlaying());
        EXPECT_EQ(targets[0]->GetModulate(), targets[1]->GetModulate());
        EXPECT_EQ(targets[0]->GetPosition(), targets[1]->GetPosition());
        EXPECT_EQ(calls[0], calls[1]);
    });
    EXPECT_GE(calls[0], 300) << "three runs of the flash ended";
}

TEST(RestingEffects, APlayerWhoseAnimationIsReplacedOrRemovedFollows) {
    int calls[3] = {0, 0, 0};
    SceneTree tree;
    Node* owner = tree.GetRoot()->AddNew<Node>("Owner");
    owner->AddNew<Sprite2D>("Sprite");
    auto* player = owner->AddNew<AnimationPlayer>("Player");
    GiveFlash(*player, calls[0]);
    player->Play("flash");
    tree.Step(1.0 / 60);
    player->Pause();
    tree.Step(1.0 / 60);
    ASSERT_TRUE(player->IsProcessIdle());
    // The assigned animation replaced: awake until a pass finds that nothing plays.
    GiveFlash(*player, calls[1], true);
    EXPECT_FALSE(player->IsProcessIdle());
    tree.Step(1.0 / 60);
    EXPECT_TRUE(player->IsProcessIdle());
    // Played, then removed while playing: rests.
    player->Play("flash");
    for (int i = 0; i < 60; ++i) tree.Step(1.0 / 60);
    EXPECT_FALSE(player->IsProcessIdle()) << "a looping animation never rests";
    EXPECT_EQ(calls[1], 2);
    player->RemoveAnimation("flash");
    tree.Step(1.0 / 60);
    EXPECT_TRUE(player->IsProcessIdle());
    GiveFlash(*player, calls[2]);
    player->Play("flash");
    for (int i = 0; i < 20; ++i) tree.Step(1.0 / 60);
    EXPECT_EQ(calls[2], 1);
}

// ---- particle emitters ----

namespace {

struct AwakeEmitter : CpuParticles2D {};

void Configure(CpuParticles2D& e) {
    e.SetAmount(12);
    e.SetLifetime(0.4f);
    e.SetSeed(77);
    e.Params().velocityMin = 20.0f;
    e.Params().velocityMax = 60.0f;
    e.Params().spreadDegrees = 180.0f;
    e.SetProcess(true);
}

} // namespace

TEST(RestingEffects, AnEmitterRestsWhenNothingIsLeftAndWakesWhenStartedOrChanged) {
    int finished[2] = {0, 0};
    using S = Step<CpuParticles2D>;
    const std::vector<S> steps = {
        {1, false, [](CpuParticles2D& e) { e.SetEmitting(false); }, 1}, // nothing emitted yet
        {4, true, [](CpuParticles2D& e) { e.SetEmitting(true); }, 0},
        {30, true, [](CpuParticles2D& e) { e.SetEmitting(false); }, 0}, // its particles live on
        {31, false, nullptr, -1},
        {58, false, nullptr, 1}, // and have died
        {60, false, [](CpuParticles2D& e) { e.Restart(); }, 0},
        {65, true, [](CpuParticles2D& e) { e.SetProperty("emitting", false); }, 0},
        {66, false, nullptr, -1},
        {91, false, nullptr, 1},
        // A one-shot burst ends (reported once), then rests.
        {93, true,
         [](CpuParticles2D& e) {
             e.SetOneShot(true);
             e.SetExplosiveness(1.0f);
             e.SetEmitting(true);
         },
         0},
        {94, false, nullptr, -1},
        {122, false, nullptr, 1},
        // Stopped in the middle of a one-shot cycle: the end is still reported when the cycle is
        // over, so it does not rest before that.
        {125, false, [](CpuParticles2D& e) { e.Restart(); }, 0},
        {127, true, [](CpuParticles2D& e) { e.SetEmitting(false); }, 0},
        {128, false, nullptr, -1},
        {155, false, nullptr, 1},
        // Turned back into a running emitter through its settings while resting.
        {160, true, [](CpuParticles2D& e) { e.SetOneShot(false); }, 1},
        {170, true,
         [](CpuParticles2D& e) {
             e.Params().explosiveness = 0.0f;
             e.SetEmitting(true);
         },
         0},
    };
    SceneTree tree;
    auto* director = tree.GetRoot()->AddNew<Director>();
    auto* emitter = tree.GetRoot()->AddNew<CpuParticles2D>("Emitter");
    auto* twin = tree.GetRoot()->AddNew<AwakeEmitter>();
    CpuParticles2D* both[2] = {emitter, twin};
    for (int i = 0; i < 2; ++i) {
        Configure(*both[i]);
        both[i]->SetPosition({100.0f, 50.0f});
        both[i]->Finished.Connect([i, &finished] { ++finished[i]; });
    }
    RunScript<CpuParticles2D>(tree, *director, *emitter, *twin, steps, 190, [&](const auto& a, const auto& b) {
        const auto& pa = a.Simulation().Particles();
        const auto& pb = b.Simulation().Particles();
        ASSERT_EQ(pa.size(), pb.size());
        for (std::size_t i = 0; i < pa.size(); ++i) {
            EXPECT_EQ(pa[i].active, pb[i].active) << i;
            if (pa[i].active) {
                EXPECT_EQ(pa[i].position, pb[i].position) << i;
            }
        }
        EXPECT_EQ(a.GetDrawRect(), b.GetDrawRect());
        EXPECT_EQ(a.IsEmitting(), b.IsEmitting());
        EXPECT_EQ(finished[0], finished[1]);
    });
    EXPECT_EQ(finished[0], 2) << "the burst and the stopped cycle each report their end once";
}

// A resting emitter that leaves the tree and comes back still rests; one restarted from the end
// of its own burst does not.
TEST(RestingEffects, RestingSurvivesLeavingTheTreeAndAReceiverMayRestart) {
    SceneTree tree;
    auto* emitter = tree.GetRoot()->AddNew<CpuParticles2D>("Burst");
    Configure(*emitter);
    emitter->SetOneShot(true);
    emitter->SetExplosiveness(1.0f);
    int ends = 0;
    emitter->Finished.Connect([&] {
        if (++ends == 1) emitter->Restart();
    });
    for (int i = 0; i < 60; ++i) tree.Step(1.0 / 60);
    EXPECT_EQ(ends, 2);
    EXPECT_TRUE(emitter->IsProcessIdle());
    std::unique_ptr<Node> out = tree.GetRoot()->RemoveChild(emitter);
    tree.Step(1.0 / 60);
    tree.GetRoot()->AddChild(std::move(out));
    tree.Step(1.0 / 60);
    EXPECT_TRUE(emitter->IsProcessIdle());
    emitter->Restart();
    tree.Step(1.0 / 60);
    EXPECT_GT(emitter->Simulation().ActiveCount(), 0);
}
