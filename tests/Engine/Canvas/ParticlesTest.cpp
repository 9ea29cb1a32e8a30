/*
 * Checks a fixed-pool particle simulation, both driven directly and through the emitter node that
 * owns one. Time goes in through Update or Advance together with the emitter's place; each step
 * ages the particles, emits the slots that have come due and keeps the count of those alive. The
 * tests set parameters before the first step, pin random ranges or seeds so that results can be
 * computed by hand, then compare the pool, the live count or the recorded draw calls with those
 * numbers.
 */
#include <gtest/gtest.h>

#include "CanvasTestSupport.h"
#include "Engine/Canvas/CpuParticles2D.h"
#include "Engine/Canvas/ParticleSimulation.h"
#include "Engine/Core/SceneTree.h"

using namespace Engine;
using namespace CanvasTest;

// Slot i is due at (1 - explosiveness) * i / 10 seconds. With 0.5 after 0.26 s, slots 0 to 5 (due
// at 0 to 0.25) are out, which makes 6. At 1.45 s slots 0 to 4 have started a second life while 5
// to 9 are still in their first, so all 10 are alive.
TEST(Particles, EmissionIsSpreadOverTheLifetimeByExplosiveness) {
    struct Case {
        float explosiveness;
        float after;
        int active;
    };
    // 10 particles over a 1 s cycle: one every 0.1 s, or all at once
    const Case cases[] = {{0.0f, 0.05f, 1}, {0.0f, 0.35f, 4}, {0.0f, 0.95f, 10}, {1.0f, 0.01f, 10},
                          {0.5f, 0.26f, 6}, {0.0f, 1.45f, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.explosiveness << " @ " << c.after);
        ParticleSimulation sim(10);
        sim.Params().gravity = {};
        sim.Params().explosiveness = c.explosiveness;
        // The whole span is one step, so a single Update has to emit every slot that came due
        // inside it, even across the end of a cycle as in the 1.45 s case.
        sim.Update(c.after, {});
        EXPECT_EQ(sim.ActiveCount(), c.active);
    }
}

// A step visits only the slots due in it: whatever the step sizes, each slot is emitted once per
// cycle, none early and none missed on a window's edge.
TEST(Particles, EverySlotIsEmittedOncePerCycleWhateverTheSteps) {
    struct Case {
        int amount;
        float explosiveness;
        float step;
        int steps;
    };
    // Every row stops short of the 1 s cycle (9 x 0.1, 63 x 0.015625, 70 x 0.013 and so on), so no
    // particle has died yet and no slot has come round again. The steps are chosen to land on or
    // very near due times, where rounding could drop or double a slot.
    const Case cases[] = {{10, 0.0f, 0.1f, 9},        {10, 0.0f, 0.05f, 19},      {75, 0.0f, 1.0f / 60.0f, 59},
                          {75, 0.4f, 1.0f / 60.0f, 59}, {7, 0.0f, 1.0f / 3.0f, 2}, {1000, 0.0f, 0.001f, 997},
                          {33, 1.0f, 0.25f, 3},        {64, 0.0f, 0.015625f, 63}, {100, 0.9f, 0.013f, 70}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " particles, explosiveness " << c.explosiveness << ", steps of "
                                        << c.step);
        ParticleSimulation sim(c.amount);
        sim.Params().gravity = {};
        sim.Params().lifetime = 1.0f;
        sim.Params().explosiveness = c.explosiveness;
        // A slot is due at spread * i / amount; the particles live a whole cycle, so after the
        // steps exactly the slots due before the time reached are alive.
        const float spread = 1.0f - c.explosiveness;
        // Time is summed in float step by step, not computed as k * step, so that it carries the
        // rounding of a running clock.
        float time = 0.0f;
        for (int k = 0; k < c.steps; ++k) {
            sim.Update(c.step, {});
            time += c.step;
            int due = 0;
            // The comparison is strict: a slot due exactly at the time reached belongs to the next
            // step. With 10 slots and steps of 0.1, slot 1 is due at 0.1, so the first step counts
            // slot 0 alone.
            for (int i = 0; i < c.amount; ++i) due += spread * float(i) / float(c.amount) < time ? 1 : 0;
            ASSERT_EQ(sim.ActiveCount(), due) << "after step " << k + 1;
        }
    }
}

TEST(Particles, OneShotBurstFinishesOnceAndStopsEmitting) {
    ParticleSimulation sim(20);
    sim.Params().oneShot = true;
    sim.Params().explosiveness = 1.0f;
    sim.Params().lifetime = 0.5f;
    int finished = 0;
    // 120 steps are 2 s, four times the lifetime, so a burst that reported its end again or
    // started over would push the sum past 1.
    for (int i = 0; i < 120; ++i) finished += sim.Update(1.0f / 60.0f, {}) ? 1 : 0;
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(sim.ActiveCount(), 0);
    EXPECT_FALSE(sim.IsEmitting());
    // The finished burst has switched emission off, so Restart must switch it on again. With
    // explosiveness 1 all 20 slots are due at once and 0.01 s is enough to see them.
    sim.Restart();
    sim.Update(0.01f, {});
    EXPECT_EQ(sim.ActiveCount(), 20);
}

TEST(Particles, MotionFollowsVelocityGravityAndDamping) {
    ParticleSimulation sim(1);
    auto& p = sim.Params();
    p.explosiveness = 1.0f;
    p.spreadDegrees = 0.0f;
    p.direction = {1, 0};
    // Equal minimum and maximum leave nothing to the random draw, and together with the zero
    // spread they make the path computable.
    p.velocityMin = p.velocityMax = 100.0f;
    p.gravity = {0, 0};
    p.dampingMin = p.dampingMax = 50.0f;
    p.lifetime = 10.0f;
    const Transform2D emitter = Transform2D::FromParts({10, 20}, Pi / 2, {1, 1}); // turned to +y
    for (int i = 0; i < 60; ++i) sim.Update(1.0f / 60.0f, emitter);
    // The lifetime of 10 s keeps the single slot in its first life through the whole second, so
    // this is still the particle emitted at the start.
    const Particle& q = sim.Particles()[0];
    // speed falls 100 -> 50 over the second: 75 px travelled along +y
    EXPECT_NEAR(q.velocity.Length(), 50.0f, 0.5f);
    EXPECT_NEAR(q.position.x, 10.0f, 0.5f);
    // The average speed is (100 + 50) / 2 = 75. The wider tolerance leaves room for summing the
    // motion in 60 steps instead of integrating it exactly.
    EXPECT_NEAR(q.position.y, 20.0f + 75.0f, 1.5f);
}

TEST(Particles, SameSeedSameBurstAndNoGrowthOfThePool) {
    // Returns the position of every slot in the pool, alive or not, so two runs compare equal only
    // if the slots match in order and in exact float value.
    auto run = [](std::uint64_t seed) {
        ParticleSimulation sim(50);
        sim.SetSeed(seed);
        sim.Params().shape = EmissionShape::Circle;
        sim.Params().circleRadius = 30.0f;
        sim.Params().velocityMin = 10;
        sim.Params().velocityMax = 200;
        sim.Params().spreadDegrees = 180;
        for (int i = 0; i < 30; ++i) sim.Update(1.0f / 60.0f, {});
        std::vector<Vector2> out;
        for (const Particle& p : sim.Particles()) out.push_back(p.position);
        return out;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));

    ParticleSimulation sim(50);
    // The address is taken before the first step. Ten seconds of emission must reuse the same
    // slots, so storage that was reallocated along the way would show as a different pointer.
    const Particle* pool = sim.Particles().data();
    for (int i = 0; i < 600; ++i) sim.Update(1.0f / 60.0f, {});
    EXPECT_EQ(sim.Particles().data(), pool);
    EXPECT_EQ(sim.GetAmount(), 50);
}

TEST(Particles, ScaleAndColourOverLife) {
    ParticleSimulation sim(1);
    sim.Params().scaleCurve = {{0.0f, 1.0f}, {1.0f, 0.0f}};
    sim.Params().colorRamp = {{0.0f, Colors::White}, {0.5f, Colors::Red}};
    sim.Params().color = Color(1, 1, 1, 0.5f);
    // The particle is built by hand and no Update is run: scale and colour depend on its age and
    // lifetime and on the parameters.
    Particle p;
    p.lifetime = 2.0f;
    p.age = 0.5f;
    // Age 0.5 of 2 s is 0.25 of the life, so the scale is 1 - 0.25 = 0.75. The ramp is then
    // halfway from white to red, and the base colour halves the alpha.
    EXPECT_NEAR(sim.ScaleAt(p), 0.75f, 1e-5f);
    EXPECT_TRUE(sim.ColorAt(p).IsEqualApprox(Color(1, 0.5f, 0.5f, 0.5f)));
    p.age = 1.5f;
    // At 0.75 of the life the last ramp key, at 0.5, is already behind, and its colour holds to
    // the end.
    EXPECT_TRUE(sim.ColorAt(p).IsEqualApprox(Color(1, 0, 0, 0.5f)));
}

TEST(Particles, RunningEmitterTakesNewAmountLifetimeScaleAndAlpha) {
    HeadlessCanvas canvas;
    Node root("Root");
    auto* emitter = root.AddNew<CpuParticles2D>();
    emitter->SetPosition({400, 400});
    emitter->Params().gravity = {};
    emitter->SetAmount(10);
    emitter->Advance(0.5);
    emitter->SetAmount(40);
    emitter->SetLifetime(2.0f);
    emitter->SetProperty("scale_amount", 3.0);
    emitter->SetProperty("color:a", 0.5);
    emitter->Advance(1.0);
    EXPECT_EQ(emitter->GetAmount(), 40);
    // 40 slots over 2 s are one every 0.05 s, about 20 in the second advanced. More than 10 alive
    // shows that slots beyond the old amount are in use.
    EXPECT_GT(emitter->Simulation().ActiveCount(), 10);
    canvas.renderer.Draw(&root);
    ASSERT_EQ(canvas.device.Recorded().size(), 1u);
    const auto& call = canvas.device.Recorded()[0];
    ASSERT_FALSE(call.vertices.empty());
    // An alpha of 0.5 is 127.5 of 255, which rounds up to 128.
    EXPECT_EQ(int(call.vertices[0].color.a), 128);
    // a square of side scale x 1 px (no texture)
    EXPECT_NEAR(call.vertices[1].position.x - call.vertices[0].position.x, 3.0f, 1e-3f);
}

TEST(Particles, WorldCoordinatesStayBehindAMovingEmitterLocalOnesFollowIt) {
    for (const bool local : {false, true}) {
        CpuParticles2D emitter;
        emitter.Params().gravity = {};
        emitter.Params().explosiveness = 1.0f;
        emitter.Params().lifetime = 10.0f;
        emitter.SetAmount(1);
        emitter.SetLocalCoords(local);
        emitter.SetPosition({100, 0});
        emitter.Advance(0.1);
        emitter.SetPosition({500, 0});
        emitter.Advance(0.1);
        // Local particles are stored in the emitter's space and must pass through its current
        // transform, giving 500. World particles are stored where they were emitted, at 100, and
        // are compared untransformed below.
        const Vector2 drawnAt = emitter.GetGlobalTransform().Xform(emitter.Simulation().Particles()[0].position);
        const Vector2 expected = local ? Vector2(500, 0) : Vector2(100, 0);
        EXPECT_TRUE((local ? drawnAt : emitter.Simulation().Particles()[0].position).IsEqualApprox(expected, 1e-3f));
    }
}

TEST(Particles, AnEmitterInTheTreeRunsWithItsFramesAndReportsTheEndOfABurst) {
    Engine::SceneTree tree;
    auto* burst = tree.GetRoot()->AddNew<CpuParticles2D>("Burst");
    burst->SetAmount(8);
    burst->SetLifetime(0.5f);
    burst->SetOneShot(true);
    burst->SetExplosiveness(1.0f);
    int finished = 0;
    // Connected before emission starts, so the end of the burst cannot be missed.
    burst->Finished.Connect([&] { ++finished; });
    burst->SetEmitting(true);
    tree.Step(1.0 / 60);
    EXPECT_GT(burst->Simulation().ActiveCount(), 0) << "the frames never reached the emitter";
    // 60 frames are 1 s, twice the lifetime; the loop leaves as soon as the signal arrives, and
    // the bound keeps a burst that never ends from hanging the test.
    for (int i = 0; i < 60 && finished == 0; ++i) tree.Step(1.0 / 60);
    EXPECT_EQ(finished, 1) << "a one-shot burst never ended";
}

namespace {
// Counts from the pool itself, independent of the simulation's own running count.
int CountAlive(const ParticleSimulation& sim) {
    int n = 0;
    for (const Particle& p : sim.Particles()) n += p.active ? 1 : 0;
    return n;
}
} // namespace

// A steady emitter asks for its place only in the steps that emit, once at most, and its
// particles are those of an emitter handed the same place every step.
TEST(Particles, TheEmitterIsAskedOnlyInStepsThatEmitAndEmitsTheSameParticles) {
    // Both simulations need the same seed and the same parameters, because their particles match
    // only if they draw the same random numbers in the same order.
    auto configure = [](ParticleSimulation& sim) {
        sim.SetSeed(11);
        auto& p = sim.Params();
        p.lifetime = 0.8f;
        p.lifetimeRandomness = 0.4f;
        p.shape = EmissionShape::Circle;
        p.circleRadius = 6.0f;
        p.velocityMin = 5.0f;
        p.velocityMax = 40.0f;
        p.dampingMin = p.dampingMax = 3.0f;
        p.spreadDegrees = 180.0f;
    };
    ParticleSimulation given(4), asked(4);
    configure(given);
    configure(asked);
    struct Place {
        Transform2D transform;
        // Mutable because the callback receives its owner as a const pointer and still has to
        // count the call.
        mutable int asks = 0;
        static Transform2D Ask(const void* owner) {
            const auto* self = static_cast<const Place*>(owner);
            ++self->asks;
            return self->transform;
        }
    } place;
    // The mix holds a zero step, which must neither emit nor ask, and a 0.25 s step, longer than
    // the 0.2 s that four slots over 0.8 s have between them on average.
    const float steps[] = {1.0f / 60.0f, 0.004f, 0.25f, 1.0f / 30.0f, 0.0f, 0.19f};
    int stepsThatEmitted = 0, stepsAsked = 0, total = 0;
    for (int k = 0; k < 240; ++k) {
        SCOPED_TRACE(testing::Message() << "step " << k);
        const float dt = steps[k % 6];
        // The place changes in every step, so a transform kept from an earlier step would show up
        // as a different position.
        place.transform = Transform2D::FromParts({float(k) * 3.0f, 40.0f - float(k)}, 0.01f * float(k), {1, 1});
        place.asks = 0;
        std::vector<float> ages;
        // Ages are copied before the update; -1 marks a dead slot, since a living particle's age
        // is not negative.
        for (const Particle& p : given.Particles()) ages.push_back(p.active ? p.age : -1.0f);
        given.Update(dt, place.transform);
        asked.Update(dt, &Place::Ask, &place);
        bool emitted = false;
        for (std::size_t i = 0; i < ages.size(); ++i) {
            const Particle& p = given.Particles()[i];
            // a particle carried on has aged by exactly the step; one emitted in it has not
            emitted |= p.active && (ages[i] < 0.0f || p.age != ages[i] + dt);
        }
        ASSERT_LE(place.asks, 1);
        EXPECT_EQ(place.asks == 1, emitted);
        stepsThatEmitted += emitted ? 1 : 0;
        stepsAsked += place.asks;
        ++total;
        ASSERT_EQ(asked.ActiveCount(), given.ActiveCount());
        for (std::size_t i = 0; i < ages.size(); ++i) {
            const Particle& a = asked.Particles()[i];
            const Particle& b = given.Particles()[i];
            ASSERT_EQ(a.active, b.active) << i;
            // Fields left in a dead slot carry no meaning and need not match.
            if (!a.active) continue;
            EXPECT_EQ(a.position, b.position) << i;
            EXPECT_EQ(a.velocity, b.velocity) << i;
            EXPECT_EQ(a.age, b.age) << i;
            EXPECT_EQ(a.lifetime, b.lifetime) << i;
        }
    }
    EXPECT_EQ(stepsAsked, stepsThatEmitted);
    EXPECT_LT(stepsAsked, total / 2) << "most steps of four particles over 0.8 s emit nothing";

    // not emitting: never asked
    asked.SetEmitting(false);
    place.asks = 0;
    // 120 steps are 2 s, more than the 0.8 s lifetime, so the particles already out have died by
    // the end as well.
    for (int k = 0; k < 120; ++k) asked.Update(1.0f / 60.0f, &Place::Ask, &place);
    EXPECT_EQ(place.asks, 0);
    EXPECT_EQ(asked.ActiveCount(), 0);
}

// The number alive is kept as particles are born and die; it must agree with the pool through
// steps of every size (a long one emits particles that die at once), new amounts and restarts.
TEST(Particles, TheLiveCountFollowsBirthsDeathsNewAmountsAndRestarts) {
    ParticleSimulation sim(16);
    sim.SetSeed(5);
    sim.Params().lifetime = 0.5f;
    sim.Params().lifetimeRandomness = 0.9f;
    sim.Params().explosiveness = 0.3f;
    // The script of changes has its own seeded generator: a failing step can be repeated, and its
    // draws do not disturb those of the simulation.
    RandomGenerator script(99);
    for (int k = 0; k < 600; ++k) {
        SCOPED_TRACE(testing::Message() << "step " << k);
        // Of 20 equally likely values, 0 to 3 change the emitter, 4 makes a long step and the
        // other 15 just let it run.
        const int what = int(script.RandiRange(0, 19));
        if (what == 0) sim.SetAmount(int(script.RandiRange(1, 40)));
        else if (what == 1) sim.Restart();
        else if (what == 2) sim.SetEmitting(!sim.IsEmitting());
        else if (what == 3) sim.Params().oneShot = !sim.Params().oneShot;
        // 1.7 s covers more than three cycles of 0.5 s, so particles are born and die within a
        // single step.
        const float dt = what == 4 ? 1.7f : float(script.RandfRange(0.0, 0.05));
        sim.Update(dt, {});
        ASSERT_EQ(sim.ActiveCount(), CountAlive(sim));
        // This holds one way only: at rest means nobody is alive, but an empty pool may still be
        // waiting for its next emission.
        if (sim.IsAtRest()) {
            ASSERT_EQ(CountAlive(sim), 0);
        }
    }
}
