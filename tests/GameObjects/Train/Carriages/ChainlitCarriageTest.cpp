// The chain-lightning carriage: its star table in both modes, the chain's damage falling to half
// at its last creature, the bouncing strike in the arena, and the static-discharge mode: no
// bounces, pulses 0.33 s apart, each creature struck at most once per cooldown, and strikes drawn
// faint once more than ten creatures were struck in the last one-second window.
#include <gtest/gtest.h>

#include "GameObjects/Projectiles/Types/ChainlitProjectile.h"
#include "GameObjects/Train/Carriages/Chainlit.h"
#include "Global/Rand.h"
#include "Global/Relics/RelicManager.h"
#include "ShootingArenaTest.h"
#include "Util/GameTimer.h"
#include "Util/MultiTargetCooldownTimer.h"

namespace {

// The carriage has two ways of attacking, and the relic held when it is placed decides between
// them: a single chain that bounces, or timed pulses that send one strike to each creature off
// cooldown. The chain's damage is tested through its hit handler, and the pulses by calling
// ProcessStaticDischarge with chosen times, so the pulse timer, the per-creature cooldowns and the
// one-second window can each be moved separately. Strikes are children of the carriage, which is
// how the fixture finds and counts them.
class ChainlitCarriageTest : public ShootingArenaTest {
protected:
    void HoldStaticDischarge() { ASSERT_TRUE(scene->relic_manager->AddRelic("static_discharge")); }
    // A freed strike can stay among the children until the frame ends, so those already queued for
    // deletion are left out; otherwise counts taken without a step between would include old
    // strikes.
    std::vector<ChainlitProjectile*> Strikes(Chainlit* unit) const {
        std::vector<ChainlitProjectile*> out;
        for (Engine::Node* child : unit->GetChildren())
            if (auto* strike = dynamic_cast<ChainlitProjectile*>(child); strike && !strike->IsQueuedForDeletion()) out.push_back(strike);
        return out;
    }
};

TEST_F(ChainlitCarriageTest, StarTableInNormalMode) {
    struct Case {
        std::int64_t star;
        std::int64_t bounces;
        double stun;
    };
    // Each star adds 3 bounces and 1.5 s of stun: star 3 has 5 + 2 * 3 = 11 and 2 + 2 * 1.5 = 5.
    for (const Case& c : {Case{1, 5, 2.0}, Case{2, 8, 3.5}, Case{3, 11, 5.0}}) {
        auto* unit = Place<Chainlit>("chainlit", c.star);
        ASSERT_NE(unit, nullptr);
        const double m = DefensiveCarriage::GetDefaultMultiplier(c.star);
        EXPECT_EQ(unit->Bounces, c.bounces) << c.star;
        EXPECT_DOUBLE_EQ(unit->StunTime, c.stun) << c.star;
        EXPECT_NEAR(unit->BounceRange, 200.0 * (1.0 + 0.3 * m), 1e-9) << c.star;
        EXPECT_NEAR(unit->BaseAttackSpeed(), 0.5 * (1.0 + 0.5 * m), 1e-9) << c.star;
        EXPECT_NEAR(unit->BaseDamage(), 20.0 * (1.0 + 1.4 * m), 1e-9) << c.star;
        EXPECT_DOUBLE_EQ(unit->AttackRadius, unit->MaxRange()) << c.star;
        EXPECT_FALSE(unit->StaticShockMode());
        EXPECT_EQ(unit->InstantStrikeCooldowns(), nullptr);
    }
    auto* three = Place<Chainlit>("chainlit", 3);
    // The multiplier is about 2.2 at star 3, so the range is 200 * (1 + 0.3 * 2.2) = 332.
    EXPECT_NEAR(three->BounceRange, 332.0, 1e-4);
}

TEST_F(ChainlitCarriageTest, StaticModeStats) {
    HoldStaticDischarge();
    for (std::int64_t star : {1, 3}) {
        auto* unit = Place<Chainlit>("chainlit", star);
        ASSERT_NE(unit, nullptr);
        const double m = DefensiveCarriage::GetDefaultMultiplier(star);
        EXPECT_TRUE(unit->StaticShockMode());
        EXPECT_EQ(unit->Bounces, 0);
        // Stars raise the attack speed ten times less than in normal mode (0.05 against 0.5),
        // while the damage keeps its growth and gains half again, 30 at star 1.
        EXPECT_NEAR(unit->BaseAttackSpeed(), 0.5 * (1.0 + 0.05 * m), 1e-9) << star;
        EXPECT_NEAR(unit->BaseDamage(), 20.0 * (1.0 + 1.4 * m) * 1.5, 1e-9) << star;
        ASSERT_NE(unit->InstantStrikeCooldowns(), nullptr);
        EXPECT_TRUE(unit->InstantStrikeCooldowns()->one_shot);
    }
}

TEST_F(ChainlitCarriageTest, ChainDamageFallsEvenlyToHalf) {
    auto* unit = Place<Chainlit>("chainlit", 1);
    ASSERT_NE(unit, nullptr);
    unit->CriticalStrikeChance = 0.0;
    struct Case {
        int length;
        std::vector<double> factors;
    };
    // Creature i of n takes 1 - 0.5 * i / (n - 1) of the damage; the second of five takes 1 - 0.5
    // / 4 = 0.875. A chain of one has no steps to divide by and takes the whole.
    for (const Case& c : {Case{1, {1.0}}, Case{2, {1.0, 0.5}}, Case{3, {1.0, 0.75, 0.5}}, Case{5, {1.0, 0.875, 0.75, 0.625, 0.5}}}) {
        std::vector<Creature*> chain;
        std::vector<CreatureRef> refs;
        for (int i = 0; i < c.length; ++i) {
            chain.push_back(At(Far + Engine::Vector2{0.0f, 40.0f * static_cast<float>(i)}, 1e9));
            refs.emplace_back(chain.back());
        }
        unit->_OnChainLightningHit(refs);
        // Dividing by the first creature's damage leaves the bare factors, whatever the carriage's
        // damage is.
        const double whole = Taken(chain[0]);
        ASSERT_GT(whole, 0.0);
        for (int i = 0; i < c.length; ++i) EXPECT_NEAR(Taken(chain[i]) / whole, c.factors[i], 1e-12) << c.length << " " << i;
        // Kills the chain and steps a frame so that the next case, placed on the same spots,
        // starts on an empty field.
        for (Creature* creature : chain) creature->InflictDamage(creature->Health + 1.0, false, {}, {});
        match->Step();
    }
}

TEST_F(ChainlitCarriageTest, AStrikeBouncesStunsAndDamagesTheChain) {
    auto* unit = Place<Chainlit>("chainlit", 1);
    ASSERT_NE(unit, nullptr);
    unit->CriticalStrikeChance = 0.0;
    std::vector<Creature*> crowd;
    // Eight creatures 60 apart, well within the bounce range of 200, so the number struck is
    // limited by the bounces and not by a lack of targets.
    for (int i = 0; i < 8; ++i) crowd.push_back(At(Origin + Engine::Vector2{250.0f + 60.0f * static_cast<float>(i), 0.0f}, 1e9));
    ASSERT_TRUE(StepUntil([&] { return !Strikes(unit).empty(); }, 10));
    int struck = 0;
    for (Creature* creature : crowd)
        if (Taken(creature) > 0.0) {
            ++struck;
            const Debuff* stun = DebuffOf(creature, Debuff::Stunned);
            ASSERT_NE(stun, nullptr);
            EXPECT_NEAR(stun->TimeToExpireSecs, 2.0, 1e-9);
        }
    EXPECT_EQ(struck, 6); // the first and five bounces
    EXPECT_FALSE(unit->CanAttack());
}

TEST_F(ChainlitCarriageTest, StaticPulsesStrikeEachCreatureOncePerCooldownWithoutBounces) {
    HoldStaticDischarge();
    auto* unit = Place<Chainlit>("chainlit", 1);
    ASSERT_NE(unit, nullptr);
    unit->CriticalStrikeChance = 0.0;
    // One strike per attack interval: an attack speed of 0.5 gives 2 s.
    ASSERT_NEAR(unit->InstantStrikeCooldowns()->cooldown_time, 2.0, 1e-9);
    Creature* a = At(Origin + Engine::Vector2{100.0f, 0.0f}, 1e9);
    Creature* b = At(Origin + Engine::Vector2{130.0f, 0.0f}, 1e9);
    Creature* outside = At(Origin + Engine::Vector2{700.0f, 0.0f}, 1e9);
    match->Step();
    // The step above may already have moved the pulse timer, so it is zeroed: 0.2 s then stays
    // short of 0.33, and 0.14 more makes 0.34 and sets off one pulse.
    unit->_PulseTimer = 0.0;
    unit->ProcessStaticDischarge(0.2);
    EXPECT_EQ(Taken(a), 0.0) << "no pulse before 0.33 s";
    unit->ProcessStaticDischarge(0.14);
    const double one = Taken(a);
    EXPECT_GT(one, 0.0);
    EXPECT_DOUBLE_EQ(Taken(b), one) << "each strike carries the whole damage, no bounce shares";
    EXPECT_EQ(Taken(outside), 0.0);
    EXPECT_EQ(Strikes(unit).size(), 2u);
    for (ChainlitProjectile* strike : Strikes(unit)) EXPECT_EQ(strike->Targets.size(), 1u);
    // Pulses go on every 0.33 s, but the creatures wait out their 2 s cooldown.
    for (int i = 0; i < 4; ++i) unit->ProcessStaticDischarge(0.33);
    EXPECT_DOUBLE_EQ(Taken(a), one);
    // Just past the 2 s, so both creatures in range can be struck again by the next pulse.
    unit->InstantStrikeCooldowns()->Advance(2.01);
    unit->ProcessStaticDischarge(0.33);
    EXPECT_DOUBLE_EQ(Taken(a), 2.0 * one);
}

TEST_F(ChainlitCarriageTest, StrikesTurnFaintAfterAWindowOfMoreThanTenStrikes) {
    HoldStaticDischarge();
    auto* unit = Place<Chainlit>("chainlit", 1);
    ASSERT_NE(unit, nullptr);
    match->Step(); // the discharge window starts at the end of the entering frame
    GameTimer* window = unit->DischargeGameTimer();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->is_stopped());
    EXPECT_DOUBLE_EQ(window->wait_time, 1.0);

    struct Case {
        int first_window;
        bool faint;
    };
    // Twelve is over the limit of ten. Ten sits exactly on it and must still be drawn in full.
    for (const Case& c : {Case{12, true}, Case{10, false}}) {
        // Seeding again for each case makes the random choice of faint strikes repeatable.
        Rand::Init(64);
        unit->_DischargesInASecond = 0;
        unit->_DischargesLastSecond = 0;
        std::vector<Creature*> crowd;
        for (int i = 0; i < c.first_window; ++i)
            crowd.push_back(At(Origin + Engine::Vector2{50.0f + 10.0f * static_cast<float>(i), 0.0f}, 1e9));
        // Passing the full pulse interval sets off one pulse, and it strikes the whole crowd,
        // which stands 50 to 160 away.
        unit->ProcessStaticDischarge(Chainlit::StaticDischargeCooldownSeconds);
        EXPECT_EQ(unit->_DischargesInASecond, c.first_window);
        unit->_OnDischargeTimeout();
        EXPECT_EQ(unit->_DischargesLastSecond, c.first_window);
        EXPECT_EQ(unit->_DischargesInASecond, 0);
        // Clears the first pulse's strikes so that the count below covers only the second.
        for (ChainlitProjectile* strike : Strikes(unit)) strike->QueueFree();
        // Twenty fresh creatures; the first ones are still cooling down.
        for (int i = 0; i < 20; ++i) At(Origin + Engine::Vector2{0.0f, 50.0f + 10.0f * static_cast<float>(i)}, 1e9);
        unit->ProcessStaticDischarge(Chainlit::StaticDischargeCooldownSeconds);
        int faint = 0;
        int strikes = 0;
        for (ChainlitProjectile* strike : Strikes(unit)) {
            ++strikes;
            // The small margin allows for the opacity being stored as a 32-bit real.
            if (strike->GetModulate().a <= 0.12f + 1e-6f) ++faint;
        }
        EXPECT_EQ(strikes, 20) << c.first_window;
        if (c.faint) {
            // Nine in ten of 20 would be 18; 14 leaves room for the spread, and the upper bound
            // shows that some strikes stay bright.
            EXPECT_GE(faint, 14) << "about nine in ten drawn faint";
            EXPECT_LT(faint, 20);
        } else {
            EXPECT_EQ(faint, 0);
        }
        for (ChainlitProjectile* strike : Strikes(unit)) strike->QueueFree();
        // Removes both crowds, since leftover creatures would be struck in the next case and spoil
        // its counts.
        for (Creature* creature : scene->GetCreaturesInRadius(Origin, 1000.0)) creature->InflictDamage(creature->Health + 1.0, false, {}, {});
        match->Step();
    }
}

TEST_F(ChainlitCarriageTest, TheWindowTimerCountsTheLastSecond) {
    HoldStaticDischarge();
    auto* unit = Place<Chainlit>("chainlit", 1);
    ASSERT_NE(unit, nullptr);
    match->Step();
    unit->_DischargesInASecond = 7;
    // Long enough for one window to end and too short for two; a second would replace the 7 with
    // an empty count.
    match->RunFor(1.05);
    EXPECT_EQ(unit->_DischargesLastSecond, 7);
}

TEST_F(ChainlitCarriageTest, LeavingStaticModeFreesTheCooldownsAndStopsTheWindow) {
    HoldStaticDischarge();
    auto* unit = Place<Chainlit>("chainlit", 1);
    ASSERT_NE(unit, nullptr);
    match->Step();
    ASSERT_NE(unit->InstantStrikeCooldowns(), nullptr);
    unit->SetStaticShockMode(false);
    EXPECT_EQ(unit->InstantStrikeCooldowns(), nullptr);
    EXPECT_TRUE(unit->DischargeGameTimer()->is_stopped());
    // The pointer is cleared at once, but the timer node leaves the tree only when a frame has
    // passed.
    match->Step();
    EXPECT_EQ(unit->FindChild("InstantStrikeCooldowns", false), nullptr);
}

} // namespace
