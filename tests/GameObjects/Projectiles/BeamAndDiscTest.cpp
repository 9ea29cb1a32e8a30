// The beam and the disc on a quiet field, with the test field carriage playing their carriage:
// the beam's list of creatures inside (entry order, once per stay, pruned of the dead), its
// spinning reports and its open-fire-close cycle; the disc's orbit, charge cycle, permanent
// charge with its coil zone, scale and strikes; and that neither harms a creature by itself.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Canvas/Texture.h"
#include "Engine/Core/Object.h"
#include "Engine/Physics/CollisionShape2D.h"
#include "GameObjects/Projectiles/Types/BeamProjectile.h"
#include "GameObjects/Projectiles/Types/DiscProjectile.h"
#include "Global/InGameSFXCollection.h"
#include "Global/InGameSFXPlayer.h"
#include "Global/Relics/ChargedDiscsRelic.h"
#include "ShotFieldTest.h"
#include "Support/TestFieldCarriage.h"
#include "Util/Lightning.h"

namespace {

using Engine::Vector2;

// Puts a beam or a disc on the test field, wires it to a TestFieldCarriage that records what it is
// told, then steps the match by hand and compares those records with the projectile's public
// state. The beam stands on its own in the match, while a disc made by the helper is a child of
// the carriage, so its orbit is relative to it. The carriage's records grow through a test, so
// later expectations include earlier reports. Overlaps show up after the match has stepped, which
// is why moves are followed by a step or two; where many hits are needed, the tests call
// _OnBodyEntered directly.
class BeamAndDiscTest : public ShotFieldTest {
protected:
    Creature* Orc(Vector2 at) { return match->PlaceCreature(at, CreatureType::Weak, 1000.0); }
    // A beam from its layout at the point, facing +x, reporting to the carriage.
    BeamProjectile* Beam(TestFieldCarriage* carriage, Vector2 at) {
        auto* beam = Make<BeamProjectile>();
        if (!beam) return nullptr;
        beam->SetGlobalPosition(at);
        // Without a carriage the beam still lists creatures but nobody hears its signals, which is
        // enough for the scale test.
        if (carriage) carriage->Connect(*beam);
        return beam;
    }
    // A disc from its layout under the carriage, reporting to it.
    DiscProjectile* Disc(TestFieldCarriage& carriage) {
        const auto layout = Global::Resources().GetAs<Engine::Layout>(DiscProjectile::LayoutPath);
        if (!layout) return nullptr;
        // Being a child of the carriage makes the disc's position local to it and ties its
        // lifetime to the carriage's.
        auto* disc = static_cast<DiscProjectile*>(carriage.AddChild(layout->InstantiateAs<DiscProjectile>()));
        carriage.Connect(*disc);
        return disc;
    }
    // Turns raw pointers into the element type of the recorded lists, so one EXPECT_EQ checks
    // members, order and duplicates together.
    static std::vector<CreatureRef> Refs(std::initializer_list<Creature*> creatures) {
        return std::vector<CreatureRef>(creatures.begin(), creatures.end());
    }
    static std::string TextureOf(const DiscProjectile& disc) {
        // A missing sprite or texture gives an empty path, so the comparison fails with a message
        // instead of crashing the run.
        return disc.Sprite && disc.Sprite->GetTexture() ? disc.Sprite->GetTexture()->GetPath() : std::string();
    }
    const Vector2 Here{300.0f, 450.0f};
};

// ---- beam ----

TEST_F(BeamAndDiscTest, ABeamListsACreatureOncePerStayAndAppendsItAgainOnReentry) {
    TestFieldCarriage* carriage = TestFieldCarriage::Place(Here);
    BeamProjectile* beam = Beam(carriage, Here);
    ASSERT_NE(beam, nullptr);
    Creature* a = Orc(Here + Vector2{300.0f, 0.0f});
    Creature* b = Orc(Here + Vector2{600.0f, 10.0f});
    // 200 units off the beam's axis, this one must not appear in the list at any point.
    Creature* outside = Orc(Here + Vector2{300.0f, 200.0f});
    ASSERT_TRUE(a && b && outside);
    // Ten steps rather than two: a list that appended on every frame of overlap would hold
    // duplicates by now.
    match->Step(10);
    EXPECT_EQ(beam->CreaturesInHitBox, Refs({a, b})) << "in order of entry, each once while it stays";
    a->SetGlobalPosition(Here + Vector2{300.0f, -300.0f});
    match->Step(2);
    EXPECT_EQ(beam->CreaturesInHitBox, Refs({b}));
    // Only the place in the list tells a fresh entry from a remembered one: b has stayed inside,
    // so a must now follow it.
    a->SetGlobalPosition(Here + Vector2{200.0f, 0.0f});
    match->Step(2);
    EXPECT_EQ(beam->CreaturesInHitBox, Refs({b, a})) << "a creature coming back goes to the end";
    // The same entries do fill Hits in the next beam test but one, where SpinningBeamMode is set.
    EXPECT_TRUE(carriage->Hits.empty()) << "a main beam reports no entries";
    EXPECT_EQ(a->Health, a->MaxHealth);
    EXPECT_EQ(b->Health, b->MaxHealth);
}

TEST_F(BeamAndDiscTest, AScaledBeamReachesAsFarAsItsScale) {
    BeamProjectile* beam = Beam(nullptr, {100.0f, 450.0f});
    ASSERT_NE(beam, nullptr);
    Creature* far = Orc({100.0f + 1300.0f, 450.0f + 40.0f}); // past the end and the side of a beam at scale 1
    match->Step(2);
    EXPECT_TRUE(beam->CreaturesInHitBox.empty());
    // At scale 1.5 the orc lies 1300 / 1.5 = 866.7 along and 40 / 1.5 = 26.7 aside in the beam's
    // own units. The height argument must not stretch the beam, so both axes are expected at 1.5.
    beam->SetScaleAndHeight(1.5, 99.0);
    EXPECT_EQ(beam->GetScale(), Vector2(1.5f, 1.5f));
    // The orc has not moved; it is the grown beam that takes it in, and that has to count as an
    // entry too.
    match->Step(2);
    EXPECT_EQ(beam->CreaturesInHitBox, Refs({far}));
}

TEST_F(BeamAndDiscTest, ASpinningBeamReportsEachEntryOnceAndTheDeadArePrunedOnTheTimer) {
    TestFieldCarriage* carriage = TestFieldCarriage::Place(Here);
    BeamProjectile* beam = Beam(carriage, Here);
    ASSERT_NE(beam, nullptr);
    // Set before the orcs are placed, so that their first entry already falls under this mode.
    beam->SpinningBeamMode = true;
    Creature* a = Orc(Here + Vector2{400.0f, 0.0f});
    Creature* b = Orc(Here + Vector2{500.0f, 0.0f});
    match->Step(20);
    EXPECT_EQ(carriage->Hits, Refs({a, b}));
    // Out and back in is a new stay and so a new report. Hits is a history, not a list of who is
    // inside, so a appears in it twice.
    a->SetGlobalPosition(Here + Vector2{400.0f, 300.0f});
    match->Step(2);
    a->SetGlobalPosition(Here + Vector2{400.0f, 0.0f});
    match->Step(2);
    EXPECT_EQ(carriage->Hits, Refs({a, b, a}));

    b->InflictDamage(b->MaxHealth * 2.0);
    ASSERT_FALSE(b->IsAlive());
    // The list stood at b, a after the return of a; trimming takes out b without waiting for the
    // timer.
    EXPECT_EQ(beam->TrimCreaturesInHitBox(), Refs({a})) << "trimming drops the dead at once";
    Creature* c = Orc(Here + Vector2{700.0f, 0.0f});
    match->Step(2);
    c->InflictDamage(c->MaxHealth * 2.0);
    // Death alone does not take a creature off the list: a and the dead c are both still there
    // until the timer runs.
    ASSERT_EQ(beam->CreaturesInHitBox.size(), 2u);
    // A full period and a little more contains at least one run of the timer, wherever in its
    // period the timer stands now.
    match->RunFor(BeamProjectile::PrunePeriodSeconds + 0.05);
    EXPECT_EQ(beam->CreaturesInHitBox, Refs({a})) << "the timer drops the dead";
    // The entries of a, b, a again and c make four; pruning adds no report.
    EXPECT_EQ(carriage->Hits.size(), 4u);
}

TEST_F(BeamAndDiscTest, ABeamOpensFiresWhileAttackingAndClosesHidden) {
    TestFieldCarriage* carriage = TestFieldCarriage::Place(Here);
    BeamProjectile* beam = Beam(carriage, Here);
    ASSERT_NE(beam, nullptr);
    match->Step();
    EXPECT_FALSE(beam->IsVisible());
    EXPECT_EQ(beam->Sprite->GetAnimation(), "default");
    beam->PlayAttackAnimation();
    EXPECT_TRUE(beam->IsVisible());
    EXPECT_TRUE(beam->Attacking);
    EXPECT_EQ(beam->Sprite->GetAnimation(), "open");
    EXPECT_EQ(carriage->BeamStarts, 1);
    // Long enough for the opening animation to end; the beam then goes on to firing without
    // another call.
    match->RunFor(0.3);
    EXPECT_EQ(beam->Sprite->GetAnimation(), "fire");
    match->RunFor(2.0);
    EXPECT_EQ(beam->Sprite->GetAnimation(), "fire") << "firing repeats";
    EXPECT_TRUE(beam->Sprite->IsPlaying());
    beam->StopAttackAnimation();
    EXPECT_EQ(beam->Sprite->GetAnimation(), "close");
    // Stopping only begins the closing animation. The end is reported, and the beam hidden, when
    // that animation has finished.
    EXPECT_EQ(carriage->BeamEnds, 0);
    EXPECT_TRUE(beam->IsVisible());
    match->RunFor(0.3);
    EXPECT_FALSE(beam->IsVisible());
    EXPECT_EQ(carriage->BeamEnds, 1);
    // Neither the repeats of the firing animation nor the closing counts as another start.
    EXPECT_EQ(carriage->BeamStarts, 1);
}

// ---- disc ----

TEST_F(BeamAndDiscTest, ADiscCirclesItsCarriageAtItsOrbitSpeedAndSpinsBackwards) {
    TestFieldCarriage* carriage = TestFieldCarriage::Place(Here);
    DiscProjectile* disc = Disc(*carriage);
    ASSERT_NE(disc, nullptr);
    EXPECT_FLOAT_EQ(disc->Lightning1->GetWidth(), 3.0f);
    // In order: start angle in radians, orbit speed in radians a second, orbit radius, extra spin
    // speed and star level. Star level 3 widens both lightning lines from 3 to 5.
    disc->StartOrbit(0.5, 2.0, 300.0, 1.0, 3);
    EXPECT_EQ(disc->StarLevel, 3);
    EXPECT_DOUBLE_EQ(disc->RotationSpeed, DiscProjectile::DefaultRotationSpeed + 1.0);
    EXPECT_FLOAT_EQ(disc->Lightning1->GetWidth(), 5.0f);
    EXPECT_FLOAT_EQ(disc->Lightning2->GetWidth(), 5.0f);
    // Checked before any step, since StartOrbit itself must place the disc: cos(0.5) * 300 is
    // about 263.3 and sin(0.5) * 300 about 143.8.
    EXPECT_NEAR(disc->GetPosition().x, std::cos(0.5) * 300.0, 1e-3) << "on its orbit at once";
    EXPECT_NEAR(disc->GetPosition().y, std::sin(0.5) * 300.0, 1e-3);
    const int steps = 45;
    match->Step(steps);
    // 45 steps of 1/60 s are 0.75 s, so the disc has gone 1.5 radians further, to 2.0. The angle
    // can be held to 1e-9, while the positions pass through floats and get a wider tolerance.
    const double angle = 0.5 + 2.0 * steps / 60.0;
    EXPECT_NEAR(disc->OrbitAngle, angle, 1e-9);
    const Vector2 relative = disc->GetGlobalPosition() - carriage->GetGlobalPosition();
    EXPECT_NEAR(relative.x, std::cos(angle) * 300.0, 1e-2);
    EXPECT_NEAR(relative.y, std::sin(angle) * 300.0, 1e-2);
    // The spin runs against the orbit: -16 * 0.75 = -12 radians. fmod keeps the sign of its first
    // argument, leaving about -5.717, and GetRotation is expected in that same negative form.
    const double spun = std::fmod(-16.0 * steps / 60.0, 2.0 * 3.14159265358979);
    EXPECT_NEAR(disc->GetRotation(), spun, 1e-3);
}

TEST_F(BeamAndDiscTest, ADiscReportsOnlyLiveReadyCreaturesAndHarmsNobodyItself) {
    TestFieldCarriage* carriage = TestFieldCarriage::Place(Here);
    DiscProjectile* disc = Disc(*carriage);
    // Angle 0 and radius 200 put the disc right where the ready orc is placed next.
    disc->StartOrbit(0.0, 1.0, 200.0, 0.0, 1);
    Creature* ready = Orc(Here + Vector2{200.0f, 0.0f});
    match->Step(2);
    ASSERT_EQ(carriage->Hits, Refs({ready})) << "a creature the disc passes";
    EXPECT_EQ(ready->Health, ready->MaxHealth);
    EXPECT_TRUE(Played(DiscProjectile::HitSound));
    // Every cut sounds, not only the first: the sound is kept once found.
    InGameSFXPlayer* player = scene->in_game_sfx->Streams.at(Global::Resources().GetAs<Engine::AudioStream>(DiscProjectile::HitSound));
    ASSERT_TRUE(player->IsPlaying());
    match->Step(); // a new frame's allowance of sounds
    // Silenced first, so that a playing sound further down can only come from the second cut.
    player->Stop();
    Creature* second = Orc(Here + Vector2{0.0f, 400.0f});
    // This orc stands far from the disc; calling the handler directly stands in for the overlap.
    disc->_OnBodyEntered(second);
    EXPECT_EQ(carriage->Hits.size(), 2u);
    EXPECT_TRUE(player->IsPlaying()) << "the second cut";
    // Drops the extra record, so the count below starts again from one.
    carriage->Hits.pop_back();

    Creature* waiting = Orc(Here + Vector2{0.0f, 500.0f});
    // Alive but not ready to fight: this alone must keep it from being reported.
    waiting->ReadyToFight = false;
    Creature* dead = Orc(Here + Vector2{0.0f, 600.0f});
    dead->InflictDamage(dead->MaxHealth * 2.0);
    disc->_OnBodyEntered(waiting);
    disc->_OnBodyEntered(dead);
    EXPECT_EQ(carriage->Hits.size(), 1u);
    // Up to here the carriage dealt nothing on a report, which is why health stayed full; from now
    // on it takes 10 from whoever is reported.
    carriage->DealOnReport = 10.0;
    disc->_OnBodyEntered(ready);
    EXPECT_DOUBLE_EQ(ready->MaxHealth - ready->Health, 10.0) << "only what the carriage deals";
}

TEST_F(BeamAndDiscTest, AChargingDiscIsFullOnItsFifteenthCountedHitAndLapsesThirtySecondsLater) {
    TestFieldCarriage* carriage = TestFieldCarriage::Place(Here);
    DiscProjectile* disc = Disc(*carriage);
    disc->StartOrbit(0.0, 0.0, 2000.0, 0.0, 1); // far from everything: hits come by hand
    // Hits count toward the charge only in this mode, so it has to be on before the first one.
    disc->IsChargeMode = true;
    Creature* orc = Orc(Here + Vector2{0.0f, 300.0f});
    EXPECT_EQ(TextureOf(*disc), DiscProjectile::Picture);
    // One hit short of full. The tint comes from blue falling while red stays up, which the two
    // modulate checks below look at.
    for (int hit = 1; hit <= 14; ++hit) disc->_OnBodyEntered(orc);
    EXPECT_EQ(disc->Charges, 14);
    EXPECT_FALSE(disc->IsFullyCharged);
    EXPECT_EQ(carriage->FullCharges, 0);
    EXPECT_GT(disc->Sprite->GetModulate().r, 0.99f);
    EXPECT_LT(disc->Sprite->GetModulate().b, 0.35f) << "tinted toward yellow by the charges";
    disc->_OnBodyEntered(orc);
    EXPECT_TRUE(disc->IsFullyCharged);
    // The count stays at 15 for as long as the charge lasts and goes back to 0 when it lapses.
    EXPECT_EQ(disc->Charges, 15);
    EXPECT_EQ(carriage->FullCharges, 1);
    EXPECT_EQ(TextureOf(*disc), DiscProjectile::ChargedPicture);
    EXPECT_EQ(disc->Sprite->GetModulate().b, 1.0f) << "the charged picture untinted";
    for (int hit = 0; hit < 10; ++hit) disc->_OnBodyEntered(orc);
    EXPECT_EQ(disc->Charges, 15) << "hits while charged are not counted";
    EXPECT_EQ(carriage->FullCharges, 1);
    // 14 + 1 + 10 hits: reporting does not depend on whether a hit was counted.
    EXPECT_EQ(carriage->Hits.size(), 25u) << "every hit is reported";

    // No time has passed since the fifteenth hit, so the two runs bracket the lapse: half a second
    // before it, then 0.1 s after it.
    match->RunFor(ChargedDiscsRelic::ChargeDurationSeconds - 0.5);
    EXPECT_TRUE(disc->IsFullyCharged);
    match->RunFor(0.6);
    EXPECT_FALSE(disc->IsFullyCharged);
    EXPECT_EQ(disc->Charges, 0);
    EXPECT_EQ(disc->ChargedAttackTimer, 0.0);
    EXPECT_EQ(TextureOf(*disc), DiscProjectile::Picture);
    disc->_OnBodyEntered(orc);
    EXPECT_EQ(disc->Charges, 1) << "charging again";

    disc->IsChargeMode = false;
    disc->_OnBodyEntered(orc);
    EXPECT_EQ(disc->Charges, 1) << "out of charge mode nothing counts";
}

TEST_F(BeamAndDiscTest, APermanentlyChargedDiscNeverChargesOrLapsesAndItsCoilZoneReports) {
    TestFieldCarriage* carriage = TestFieldCarriage::Place(Here);
    DiscProjectile* disc = Disc(*carriage);
    // Orbit speed 0 holds the disc still at 300 to the right of the carriage, 50 units from the
    // orc.
    disc->StartOrbit(0.0, 0.0, 300.0, 0.0, 1);
    ASSERT_FALSE(disc->CoilZone->IsMonitoring());
    Creature* near = Orc(Here + Vector2{300.0f, 50.0f}); // inside the coil zone, clear of the disc
    match->Step(3);
    EXPECT_TRUE(carriage->CoilHits.empty()) << "no coil zone without the permanent charge";

    // The orc is already inside when the zone is switched on; it must still be reported as an
    // entry at the following steps.
    disc->SetPermanentlyFullCharged(true);
    EXPECT_TRUE(disc->CoilZone->IsMonitoring());
    EXPECT_FALSE(disc->CoilShape->IsDisabled());
    EXPECT_EQ(TextureOf(*disc), DiscProjectile::ChargedPicture);
    match->Step(2);
    EXPECT_EQ(carriage->CoilHits, Refs({near}));
    EXPECT_TRUE(carriage->Hits.empty());

    disc->IsChargeMode = true;
    // Twenty hits would pass the fifteen of a normal charge even with charge mode on, so a zero
    // count shows that the permanent charge shuts counting off.
    for (int hit = 0; hit < 20; ++hit) disc->_OnBodyEntered(near);
    EXPECT_EQ(disc->Charges, 0);
    EXPECT_EQ(carriage->FullCharges, 0);
    match->RunFor(ChargedDiscsRelic::ChargeDurationSeconds + 1.0);
    EXPECT_EQ(TextureOf(*disc), DiscProjectile::ChargedPicture) << "never lapses";
    // The orc has stood in the zone all this time and was reported just the once.
    EXPECT_EQ(carriage->CoilHits.size(), 1u) << "once per entry";

    disc->SetPermanentlyFullCharged(false);
    EXPECT_FALSE(disc->CoilZone->IsMonitoring());
    EXPECT_TRUE(disc->CoilShape->IsDisabled());
    EXPECT_EQ(TextureOf(*disc), DiscProjectile::Picture);
}

TEST_F(BeamAndDiscTest, ScaleSetsTheCoilRadiusAndStrikesUseTheLinesAsked) {
    TestFieldCarriage* carriage = TestFieldCarriage::Place(Here);
    DiscProjectile* disc = Disc(*carriage);
    EXPECT_DOUBLE_EQ(disc->GetElectricCoilRadius(), DiscProjectile::DefaultElectricCoilRadius);
    disc->SetScale(2.5);
    EXPECT_EQ(disc->GetScale(), Vector2(2.5f, 2.5f));
    // The zone radius grows with the scale but the extra 100 does not: it is added after the
    // multiplication.
    EXPECT_DOUBLE_EQ(disc->GetElectricCoilRadius(), DiscProjectile::CoilZoneRadius * 2.5 + 100.0);
    EXPECT_DOUBLE_EQ(disc->ElectricCoilRadiusSq(), std::pow(DiscProjectile::CoilZoneRadius * 2.5 + 100.0, 2));

    disc->StartOrbit(0.0, 0.0, 100.0, 0.0, 1);
    // The disc stands at Here + (100, 0), so the strike runs 300 units straight along y.
    const Vector2 target = Here + Vector2{100.0f, 300.0f};
    // Requests are clamped to one or two lines: 0 and 1 give one, 2 and 7 give two.
    for (const std::int64_t asked : {std::int64_t{0}, std::int64_t{1}, std::int64_t{2}, std::int64_t{7}}) {
        SCOPED_TRACE(asked);
        disc->SetLightningLinesToUse(asked);
        EXPECT_EQ(disc->GetLightningLinesToUse(), std::clamp<std::int64_t>(asked, 1, 2));
        // Both are emptied first, so that a count of 0 on the second line means it was not drawn
        // in this round, rather than left over from the last.
        disc->Lightning1->ClearPoints();
        disc->Lightning2->ClearPoints();
        disc->LightningStrike(target);
        disc->LightningStrike(target); // redrawn, not appended
        EXPECT_EQ(disc->Lightning1->GetPoints().front(), disc->GetGlobalPosition());
        EXPECT_EQ(disc->Lightning1->GetPoints().back(), target);
        EXPECT_EQ(disc->Lightning1->GetPointCount(), 5);
        EXPECT_EQ(disc->Lightning2->GetPointCount(), asked >= 2 ? 5 : 0);
    }
}

// Discs live with their carriage; a disc whose carriage went reports to nobody.
TEST_F(BeamAndDiscTest, ACarriageFreedWhileItsDiscsOrbitGetsNoFurtherReport) {
    TestFieldCarriage* carriage = TestFieldCarriage::Place(Here);
    DiscProjectile* child = Disc(*carriage);
    child->StartOrbit(0.0, 3.0, 200.0, 0.0, 1);
    // The disc will be freed during the test, so its life is checked through a weak reference and
    // not through the raw pointer.
    Engine::WeakRef<DiscProjectile> child_alive(child);
    // A disc left in the match, reporting to the same carriage.
    auto* loose = Make<DiscProjectile>();
    ASSERT_NE(loose, nullptr);
    carriage->Connect(*loose);
    const Vector2 spot = Here + Vector2{0.0f, 300.0f}; // a standing disc: its orbit at the match's origin
    // Turns the spot (300, 750) into polar form, an angle of about 1.190 and a radius of about
    // 807.8; speed 0 keeps the disc there.
    loose->StartOrbit(std::atan2(spot.y, spot.x), 0.0, std::hypot(spot.x, spot.y), 0.0, 1);
    Creature* orc = Orc(Here + Vector2{0.0f, 300.0f});
    int reports = 0;
    // A second listener that outlives the carriage, to show that the disc goes on reporting.
    loose->Hit.Connect([&reports](Creature*) { ++reports; });
    match->Step(2);
    ASSERT_EQ(carriage->Hits.size(), 1u);
    ASSERT_EQ(reports, 1);
    carriage->DealOnReport = 50.0; // it would deal, were it still there
    const double health = orc->Health;
    // The carriage is released at the end of a frame, so the step below is needed before its disc
    // can be gone.
    carriage->QueueFree();
    match->Step();
    EXPECT_FALSE(child_alive.Get()) << "a disc goes with its carriage";
    // A report needs a new entry, so the orc is taken well away and then put back on the disc.
    orc->SetGlobalPosition(Here + Vector2{0.0f, 900.0f});
    match->Step(2);
    orc->SetGlobalPosition(Here + Vector2{0.0f, 300.0f});
    match->Step(2);
    EXPECT_EQ(reports, 2) << "the loose disc reports again";
    // A report that still reached the carriage would have cost the orc 50.
    EXPECT_EQ(orc->Health, health) << "to no one";
}

} // namespace
