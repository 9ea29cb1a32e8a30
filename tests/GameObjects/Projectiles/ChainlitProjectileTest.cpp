// The chain-lightning strike on a quiet field: who the chain takes and in what order, its stuns
// (none at stun time 0, a refused stun keeping the creature in the chain), the report that
// deals nothing by itself, and the two lines drawn at the end of the frame from where the
// carriage stood, at the width of its star level, even when the carriage was freed first.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Engine/Canvas/AnimationPlayer.h"
#include "Engine/Core/Deferred.h"
#include "Engine/Core/Object.h"
#include "GameObjects/Projectiles/Types/ChainlitProjectile.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/Objects/Debuff.h"
#include "ShotFieldTest.h"
#include "Support/TestFieldCarriage.h"
#include "Util/ImmuneTimers.h"
#include "Util/Lightning.h"

namespace {

using Engine::Vector2;

// Fires chain strikes at placed creatures and checks the two halves of their work separately. Fire
// chooses the chain, applies the stuns and reports to the carriage before it returns, so targets
// and reports are checked right after the call. The two lines are drawn by a deferred call at the
// end of the frame, so their points, width and animation are checked only after a step. The strike
// later frees itself, which the tests follow through weak references.
class ChainlitProjectileTest : public ShotFieldTest {
protected:
    // A strike from its layout under the match, reporting to the carriage.
    ChainlitProjectile* Strike(TestFieldCarriage* carriage) {
        auto* strike = Make<ChainlitProjectile>();
        if (strike && carriage) carriage->Connect(*strike);
        return strike;
    }
    Creature* Orc(Vector2 at) { return match->PlaceCreature(at, CreatureType::Weak, 1000.0); }
    static std::vector<CreatureRef> Refs(std::initializer_list<Creature*> creatures) {
        return std::vector<CreatureRef>(creatures.begin(), creatures.end());
    }
    static bool Stunned(const Creature* creature) { return creature->HasDebuff(Debuff::Stunned); }
    const Vector2 Here{600.0f, 500.0f};
};

TEST_F(ChainlitProjectileTest, TheChainJumpsToTheNearestNewCreatureInRangeAndNeverBack) {
    struct Case {
        const char* what;
        // Counts the jumps after the first target, so a chain holds at most one creature more than
        // this.
        std::int64_t bounces;
        double range;
        std::vector<Vector2> field; // offsets from the first target, the first target first
        std::vector<int> chain;     // indices into the field
    };
    // In the fourth case the jump from 0 goes to -100, nearer than 150. From -100 the orc at 150
    // is 250 away, within 260; from there 290 is 140 away. The last orc is over 660 from 290, so
    // the chain ends with bounces to spare. The orc at 290 is out of range of the first target:
    // range is measured from the last one struck.
    const std::vector<Case> cases{
        {"no bounces", 0, 200.0, {{0, 0}, {50, 0}}, {0}},
        {"the only one near", 5, 200.0, {{0, 0}, {400, 0}}, {0}},
        {"two near, never back", 5, 200.0, {{0, 0}, {120, 0}}, {0, 1}},
        {"nearest first from the last struck", 5, 260.0, {{0, 0}, {150, 0}, {-100, 0}, {290, 0}, {0, 600}}, {0, 2, 1, 3}},
        {"as many as its bounces", 2, 200.0, {{0, 0}, {100, 0}, {200, 0}, {300, 0}}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestFieldCarriage* carriage = TestFieldCarriage::Place(Here + Vector2{0.0f, 300.0f});
        std::vector<Creature*> field;
        for (const Vector2 offset : c.field) field.push_back(Orc(Here + offset));
        for (Creature* creature : field) ASSERT_NE(creature, nullptr);
        ChainlitProjectile* strike = Strike(carriage);
        ASSERT_NE(strike, nullptr);
        // After the target come the stun time in seconds, the number of bounces and the range of
        // one jump.
        strike->Fire(carriage, field[0], 1.0, c.bounces, c.range);
        std::vector<CreatureRef> expected;
        std::vector<Vector2> places;
        // The comma joins both calls into the loop's single statement, so creatures and places are
        // gathered in the same order.
        for (const int i : c.chain) expected.emplace_back(field[static_cast<std::size_t>(i)]), places.push_back(Here + c.field[static_cast<std::size_t>(i)]);
        EXPECT_EQ(strike->Targets, expected);
        EXPECT_EQ(strike->Positions, places);
        ASSERT_EQ(carriage->ChainHits.size(), 1u) << "reported at once, when fired";
        EXPECT_EQ(carriage->ChainHits[0], expected);
        EXPECT_TRUE(strike->IsVisible());
        // Lets the deferred drawing run before the creatures are taken away.
        match->Step();
        // The cases share one spot on the field; creatures left over from one would be picked up
        // by the chain of the next.
        for (Creature* creature : field) scene->EmergencyCreatureRemove(creature);
        strike->Remove();
        carriage->QueueFree();
        // Carries out the queued release of the carriage before another is placed at the same
        // point.
        match->Step();
    }
}

TEST_F(ChainlitProjectileTest, NoBouncesDrawOneLineFromTheCarriageToTheTargetAtTheEndOfTheFrame) {
    TestFieldCarriage* carriage = TestFieldCarriage::Place(Here + Vector2{0.0f, 300.0f});
    Creature* first = Orc(Here);
    // A neighbour well within the range of 200, so that only the bounce count of 0 keeps it out of
    // the chain.
    ASSERT_NE(Orc(Here + Vector2{60.0f, 0.0f}), nullptr);
    ChainlitProjectile* strike = Strike(carriage);
    ASSERT_TRUE(strike && first && strike->Lightning1 && strike->Lightning2);
    strike->Fire(carriage, first, 2.0, 0, 200.0);
    EXPECT_EQ(strike->Lightning1->GetPointCount(), 0) << "drawn at the end of the frame";
    match->Step();
    // Both lightning nodes draw the same stretch, from carriage to target.
    for (Lightning* line : {strike->Lightning1, strike->Lightning2}) {
        // 300 units: one line of 4 segments
        ASSERT_EQ(line->GetPointCount(), 5);
        EXPECT_EQ(line->GetPoints().front(), carriage->GetGlobalPosition());
        EXPECT_EQ(line->GetPoints().back(), first->GetGlobalPosition());
        EXPECT_TRUE(line->IsTopLevel()) << "the line stays where it was drawn";
        // The normal fade; a strike in low effects mode uses another animation, as a later test
        // shows.
        EXPECT_EQ(line->Player->GetAssignedAnimation(), Lightning::FadeAnimation);
    }
}

TEST_F(ChainlitProjectileTest, StunsFollowTheStunTimeAndARefusedStunKeepsTheCreatureInTheChain) {
    TestFieldCarriage* carriage = TestFieldCarriage::Place(Here + Vector2{0.0f, 300.0f});
    Creature* a = Orc(Here);
    Creature* immune = Orc(Here + Vector2{100.0f, 0.0f});
    Creature* c = Orc(Here + Vector2{200.0f, 0.0f});
    ASSERT_TRUE(a && immune && c);

    ChainlitProjectile* calm = Strike(carriage);
    // With a range of 150 and orcs 100 apart, c is 200 from a and can be reached only by way of
    // the middle orc. Finding c in the chain therefore proves that the chain went through it.
    calm->Fire(carriage, a, 0.0, 5, 150.0);
    EXPECT_EQ(calm->Targets, Refs({a, immune, c}));
    EXPECT_FALSE(Stunned(a) || Stunned(immune) || Stunned(c)) << "stun time 0 stuns nobody";

    // Immunity makes the coming stun be refused, without making the orc any less a target.
    immune->ImmTimers->make_immune(Debuff::Stunned);
    ChainlitProjectile* stunning = Strike(carriage);
    stunning->Fire(carriage, a, 3.5, 5, 150.0);
    EXPECT_EQ(stunning->Targets, Refs({a, immune, c})) << "the chain goes on past a refused stun";
    EXPECT_TRUE(Stunned(a));
    EXPECT_FALSE(Stunned(immune));
    EXPECT_TRUE(Stunned(c));
    for (const Debuff* debuff : c->Debuffs) {
        if (debuff->Type == Debuff::Stunned) {
            // No step has run since the strike, so the stun still has its whole time left.
            EXPECT_DOUBLE_EQ(debuff->TimeToExpireSecs, 3.5);
        }
    }
    ASSERT_EQ(carriage->ChainHits.size(), 2u);
    EXPECT_EQ(carriage->ChainHits[1], Refs({a, immune, c}));
}

TEST_F(ChainlitProjectileTest, TheStrikeHarmsNobodyItselfAndGoesWhenItsLifeEnds) {
    TestFieldCarriage* carriage = TestFieldCarriage::Place(Here + Vector2{0.0f, 300.0f});
    Creature* a = Orc(Here);
    Creature* b = Orc(Here + Vector2{100.0f, 0.0f});
    ChainlitProjectile* strike = Strike(carriage);
    Engine::WeakRef<ChainlitProjectile> alive(strike);
    strike->Fire(carriage, a, 1.0, 5, 200.0);
    EXPECT_EQ(a->Health, a->MaxHealth);
    EXPECT_EQ(b->Health, b->MaxHealth);
    // The first strike has already reported, so this affects the second one alone; each creature
    // in its chain loses 25 once.
    carriage->DealOnReport = 25.0;
    ChainlitProjectile* dealt = Strike(carriage);
    dealt->Fire(carriage, a, 1.0, 5, 200.0);
    EXPECT_DOUBLE_EQ(a->MaxHealth - a->Health, 25.0) << "only what the carriage deals";
    EXPECT_DOUBLE_EQ(b->MaxHealth - b->Health, 25.0);
    // The two runs end 0.1 s before and 0.1 s after the end of the strike's life.
    match->RunFor(ChainlitProjectile::LifeSeconds - 0.1);
    EXPECT_TRUE(alive.Get());
    match->RunFor(0.2);
    EXPECT_FALSE(alive.Get());
}

TEST_F(ChainlitProjectileTest, LinesAreThreeWideAtStarOneAndSixFromStarFour) {
    struct Case {
        std::int64_t star;
        float width;
    };
    Creature* target = Orc(Here);
    ASSERT_NE(target, nullptr);
    // The width is the star level plus 2, capped at 6: star 3 gives 5, star 4 gives 6, and star 9
    // stays at 6.
    for (const Case c : {Case{1, 3.0f}, Case{2, 4.0f}, Case{3, 5.0f}, Case{4, 6.0f}, Case{9, 6.0f}}) {
        SCOPED_TRACE(c.star);
        // A real weapon here, not the test carriage, since the star level is read from the unit
        // that fires.
        DefensiveCarriage* unit = match->PlaceWeapon("chainlit", c.star, Here + Vector2{0.0f, 250.0f});
        ASSERT_NE(unit, nullptr);
        EXPECT_EQ(ChainlitProjectile::StarLevelOf(unit), c.star);
        ChainlitProjectile* strike = Make<ChainlitProjectile>();
        strike->Fire(unit, target, 0.0, 0, 200.0);
        // The width is checked only after this step, once the lines have been drawn.
        match->Step();
        EXPECT_FLOAT_EQ(strike->Lightning1->GetWidth(), c.width);
        EXPECT_FLOAT_EQ(strike->Lightning2->GetWidth(), c.width);
        // The weapon sits inside a carriage shell; releasing the parent takes both off the field.
        unit->GetParent()->QueueFree();
        match->Step();
    }
    // The cap must also hold for an absurdly high star level.
    EXPECT_FLOAT_EQ(ChainlitProjectile::LineWidth(1000000), 6.0f);
}

// The train releases a merged or removed carriage at the end of the frame, before the strike's
// drawing may run; the drawing uses what the strike captured when it was fired (run this one in
// the sanitizer build: touching the carriage there is a use after free).
TEST_F(ChainlitProjectileTest, TheDrawingUsesTheCapturedPlaceAndStarWhenTheCarriageWasFreedFirst) {
    Creature* target = Orc(Here);
    DefensiveCarriage* unit = match->PlaceWeapon("chainlit", 4, Here + Vector2{0.0f, 250.0f});
    ASSERT_TRUE(target && unit);
    auto* shell = static_cast<TrainCarriage*>(unit->GetParent());
    // Taken before the carriage is moved and freed; the lines are compared with this copy, as the
    // unit cannot be read after the step.
    const Vector2 fired_from = unit->GetGlobalPosition();
    // Queued before Fire queues its drawing, so the carriage is freed first and the drawing finds
    // it gone. The weak reference keeps the call harmless should the shell have gone by another
    // way.
    Engine::CallDeferred([shell = Engine::WeakRef<TrainCarriage>(shell)] {
        if (TrainCarriage* carriage = shell.Get()) carriage->Free();
    });
    ChainlitProjectile* strike = Make<ChainlitProjectile>();
    Engine::WeakRef<ChainlitProjectile> alive(strike);
    // Set before firing; it selects the low effects fade that is expected below.
    strike->LowEffectsMode = true;
    strike->Fire(unit, target, 0.0, 0, 200.0);
    shell->SetGlobalPosition(Here + Vector2{-400.0f, 0.0f}); // moved after firing: not followed
    unit->SetGlobalPosition(Here + Vector2{-400.0f, 0.0f});
    match->Step();
    ASSERT_TRUE(alive.Get());
    for (Lightning* line : {strike->Lightning1, strike->Lightning2}) {
        ASSERT_GT(line->GetPointCount(), 2);
        EXPECT_EQ(line->GetPoints().front(), fired_from);
        EXPECT_EQ(line->GetPoints().back(), target->GetGlobalPosition());
        // Star 4 gives 6, although the unit that held the star level no longer exists when the
        // line is drawn.
        EXPECT_FLOAT_EQ(line->GetWidth(), 6.0f);
        EXPECT_EQ(line->Player->GetAssignedAnimation(), Lightning::FadeStartLowAnimation);
    }
    match->RunFor(ChainlitProjectile::LifeSeconds + 0.1);
    EXPECT_FALSE(alive.Get());
}

TEST_F(ChainlitProjectileTest, AStrikeWithoutALiveTargetReportsNothingAndGoes) {
    TestFieldCarriage* carriage = TestFieldCarriage::Place(Here);
    Creature* dead = Orc(Here + Vector2{50.0f, 0.0f});
    dead->InflictDamage(dead->MaxHealth * 2.0);
    // No target at all, then one that is already dead. The cast gives both entries the same type,
    // which the braced list needs.
    for (Creature* target : {static_cast<Creature*>(nullptr), dead}) {
        ChainlitProjectile* strike = Strike(carriage);
        Engine::WeakRef<ChainlitProjectile> alive(strike);
        strike->Fire(carriage, target, 1.0, 5, 200.0);
        // One step is enough for such a strike to go; it does not wait out its usual life.
        match->Step();
        EXPECT_FALSE(alive.Get());
    }
    EXPECT_TRUE(carriage->ChainHits.empty());
}

} // namespace
