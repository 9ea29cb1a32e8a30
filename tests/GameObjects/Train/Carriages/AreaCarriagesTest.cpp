// The curse, the earthbreaker, the elementalist and the pulsing carriage in the carriage arena:
// their star figures, who they curse, strike, freeze or pull and how hard, what they leave alone,
// and what a carriage leaving the train takes with it.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Engine/Canvas/AnimationPlayer.h"
#include "Engine/Core/Object.h"
#include "Engine/UI/ColorRect.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Items/PowerUps.h"
#include "GameObjects/Projectiles/Types/CurseMiasma.h"
#include "GameObjects/Projectiles/Types/EarthbreakerColumn.h"
#include "GameObjects/Projectiles/Types/ElementalistProjectile.h"
#include "GameObjects/Train/Carriages/Curse.h"
#include "GameObjects/Train/Carriages/Earthbreaker.h"
#include "GameObjects/Train/Carriages/Elementalist.h"
#include "GameObjects/Train/Carriages/Pulsing.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/GameConfig.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/LogCapture.h"
#include "Global/Objects/Debuff.h"
#include "Global/Rand.h"
#include "Global/Relics/RelicManager.h"
#include "Global/Upgrades/Custom/BaseDamageUpgrade.h"
#include "Global/Upgrades/Upgrades.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/QuietFieldMatchTest.h"

namespace {

using Element = ElementalistProjectile::ElementalType;
// Base point for At and the default for Place. Tests that need several carriages usually step 3000
// units down from here, to keep one case's creatures away from the next carriage.
const Engine::Vector2 Origin{3000.0f, 3000.0f};
constexpr double Loop = ElementalistProjectile::SecondsPerLoop;

// Fixture for the carriage tests. Place and At fill the match, StepUntil runs it, and Children and
// DebuffsOf read back what the carriages left in the scene and on the creatures.
class AreaCarriagesTest : public QuietFieldMatchTest {
protected:
    // These values are global and outlive a match, so a bonus left set would change the damage
    // figures of whichever test runs next. They are put back before the base fixture tears the
    // match down.
    void TearDown() override {
        Global::Config().SetValue("sticky_targeting", true, "Gameplay");
        Upgrades::BaseDamage().Value = 0.0;
        GameVars::BaseDamage = 0.0;
        PowerUps::CarriageDamageBonusPercent = 0.0;
        QuietFieldMatchTest::TearDown();
    }
    // Gives null when the placed weapon is not a T, so callers assert the result before using it.
    template <class T>
    T* Place(const std::string& key, std::int64_t star, Engine::Vector2 at = Origin) {
        return dynamic_cast<T*>(match->PlaceWeapon(key, star, at));
    }
    // The default health of 1e9 lets a creature take many strikes and still be alive to inspect;
    // tests that want a death pass a small value.
    Creature* At(Engine::Vector2 offset, double health = 1e9, CreatureType type = CreatureType::Weak) {
        return match->PlaceCreature(Origin + offset, type, health);
    }
    // Keeps the scene's child order, so back() is the node added last; several tests rely on that
    // to pick up the field, column or cloud they just caused. Nodes already queued for deletion
    // are left out.
    template <class T>
    std::vector<T*> Children() const {
        std::vector<T*> found;
        for (Engine::Node* child : scene->GetChildren())
            if (auto* node = dynamic_cast<T*>(child); node && !node->IsQueuedForDeletion()) found.push_back(node);
        return found;
    }
    // Steps before it asks, so even a condition that already holds costs one frame. Running out of
    // frames gives false, which the caller's assertion reports.
    template <class F>
    bool StepUntil(F done, int limit = 300) {
        for (int i = 0; i < limit; ++i) {
            match->Step();
            if (done()) return true;
        }
        return false;
    }
    // The pointers are borrowed from the creature, in the order of its list, and are good only
    // while those debuffs last.
    static std::vector<const Debuff*> DebuffsOf(const Creature& creature, int kind) {
        std::vector<const Debuff*> found;
        for (const Debuff* debuff : creature.Debuffs)
            if (debuff->Type == kind) found.push_back(debuff);
        return found;
    }
};

// ---- curse ----

TEST_F(AreaCarriagesTest, CurseIncreaseByStarJumpsAtTwentyTwoAndTheStarOneRowShowsTwentyPercent) {
    struct Row {
        std::int64_t star;
        double increase;
    };
    // Stars below one give no increase. Star 21 gives 50 and star 22 gives 160, a jump of 110,
    // after which star 23 adds only 5.
    for (const Row row : {Row{-1, 0.0}, Row{0, 0.0}, Row{1, 0.2}, Row{2, 0.35}, Row{21, 50.0}, Row{22, 160.0}, Row{23, 165.0}})
        EXPECT_NEAR(Curse::GetDamageIncrease(row.star), row.increase, 1e-6) << row.star;
    // Compared exactly, unlike the rows above: 0.2f widened to a double is slightly more than 0.2,
    // so a value kept as a double would fail here while passing the tolerance.
    EXPECT_EQ(Curse::GetDamageIncrease(1), static_cast<double>(0.2f)) << "kept as a 32-bit real";

    auto* one = Place<Curse>("curse", 1);
    auto* two = Place<Curse>("curse", 2, Origin + Engine::Vector2{0.0f, 3000.0f});
    ASSERT_TRUE(one && two);
    EXPECT_DOUBLE_EQ(one->CurseSeconds(), 7.0);
    EXPECT_NEAR(one->CurseDamageIncrease(), 0.2, 1e-6);
    EXPECT_NEAR(two->CurseSeconds(), 12.845, 1e-5);
    EXPECT_NEAR(two->IncreasedDamageTaken, 0.35, 1e-6);
    EXPECT_EQ(two->MaxAnimationLoops, 5);
    // The radius starts at 150 and grows by 0.8 of the default multiplier for the star.
    EXPECT_NEAR(two->AreaOfEffect(), 150.0 * (1.0 + 0.8 * DefensiveCarriage::GetDefaultMultiplier(2)), 1e-6);
    const CustomDataFields rows = one->GetCustomDataFields();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].first, "UI_DAMAGE_INCREASE_LABEL");
    EXPECT_EQ(std::get<std::string>(rows[0].second), "20%");
}

TEST_F(AreaCarriagesTest, ACurseCarriageNeitherCursesNorRefreshesItsOwnCurseButASecondCarriageCursesToo) {
    auto* first = Place<Curse>("curse", 1);
    Creature* orc = At({200.0f, 0.0f});
    Creature* outside = At({200.0f, 400.0f}); // beyond the cloud's radius of 150 around the orc
    ASSERT_TRUE(first && orc && outside);
    ASSERT_TRUE(StepUntil([&] { return first->IsCursedByThis(orc); }));
    EXPECT_FALSE(first->IsCursedByThis(outside));
    EXPECT_NEAR(orc->IncreasedDamageTakenPercent, 0.2, 1e-6);
    // The debuff pointer is kept so that the later look can tell the same curse running on from a
    // new one of equal length.
    const auto curses = DebuffsOf(*orc, Debuff::Cursed);
    ASSERT_EQ(curses.size(), 1u);
    EXPECT_DOUBLE_EQ(curses[0]->TimeToExpireSecs, 7.0);
    EXPECT_EQ(Children<CurseMiasma>().size(), 1u);

    // Two more attacks (one every 2 s): the same curse, running on.
    match->RunFor(4.5);
    const auto later = DebuffsOf(*orc, Debuff::Cursed);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0], curses[0]);
    // After 4.5 more seconds a refresh by either later attack would have left Elapsed well under
    // 4. The curse lasts 7 seconds, so it cannot have run out and been laid again in that time.
    EXPECT_GT(later[0]->Elapsed, 4.0) << "not refreshed";

    auto* second = Place<Curse>("curse", 1, Origin + Engine::Vector2{0.0f, 100.0f});
    ASSERT_NE(second, nullptr);
    // Each carriage answers only for its own curse, so the second does not count the orc as cursed
    // until it has laid one itself, and the orc then carries two.
    ASSERT_TRUE(StepUntil([&] { return second->IsCursedByThis(orc); }));
    EXPECT_EQ(DebuffsOf(*orc, Debuff::Cursed).size(), 2u);
    EXPECT_TRUE(first->IsCursedByThis(orc));
}

TEST_F(AreaCarriagesTest, FromStarTwentyEveryCreatureIsCursedEachAttackWithACloudAtTheObjectiveOnOneDrawInFour) {
    auto* curse = Place<Curse>("curse", 20);
    ASSERT_NE(curse, nullptr);
    ASSERT_TRUE(curse->HitEveryone);
    std::vector<Creature*> far;
    // The nearest of these stands about 6400 units away, far outside any cloud around the
    // carriage, so only the hit-everyone rule can reach them.
    for (int i = 0; i < 6; ++i) far.push_back(At({5000.0f + 900.0f * i, -4000.0f}));
    match->Step();
    for (const Creature* creature : far) EXPECT_TRUE(curse->IsCursedByThis(creature));

    // The attacks themselves, replayed against the run's generator.
    const Engine::Vector2 objective = GameScene::GetObjectivePosition();
    int expected = 0, clouds = 0;
    for (int attack = 0; attack < 40; ++attack) {
        // Looks ahead at the draw the attack is about to make: note the generator's seed and
        // state, draw once, then put both back so FireNoTarget draws the same number. This holds
        // only while the cloud's draw is the first one the attack makes.
        const std::uint64_t seed = Rand::GetSeed(), state = Rand::GetState();
        const bool draw = Rand::Chance1In4();
        Rand::Restore(seed, state);
        // No frame is stepped inside the loop, so a cloud cannot expire between the two counts and
        // a larger count means this attack made one.
        const std::size_t before = Children<CurseMiasma>().size();
        curse->FireNoTarget();
        const auto now = Children<CurseMiasma>();
        expected += draw;
        if (now.size() > before) {
            ++clouds;
            EXPECT_EQ(now.back()->GetGlobalPosition(), objective);
        }
        EXPECT_EQ(now.size() > before, draw) << attack;
    }
    EXPECT_EQ(clouds, expected);
    // Shows that both outcomes came up in the 40 attacks; otherwise the comparison with the draw
    // would have tested only one branch.
    EXPECT_GT(clouds, 0);
    EXPECT_LT(clouds, 40);
}

// ---- earthbreaker ----

TEST_F(AreaCarriagesTest, EarthLinesFollowTheStarScale) {
    struct Row {
        std::int64_t star;
        double scale, spacing;
        std::size_t columns;
        double last, knockback;
    };
    int n = 0;
    // Star one traced: a scale of 3 goes with a spacing of 72, and the queue's last column, the
    // sixteenth, stands at 72 * 0.85 * 15 = 918. At star two the larger columns need only seven
    // for a line of similar length: 172.2 * 0.85 * 6 = 878.22.
    for (const Row row : {Row{1, 3.0, 72.0, 16, 918.0, 950.0}, Row{2, 7.175, 172.2, 7, 172.2 * 0.85 * 6, 1450.0}}) {
        SCOPED_TRACE(row.star);
        const Engine::Vector2 at = Origin + Engine::Vector2{0.0f, 3000.0f * static_cast<float>(n++)};
        auto* eb = Place<Earthbreaker>("earthbreaker", row.star, at);
        ASSERT_NE(eb, nullptr);
        EXPECT_NEAR(eb->ColumnScale, row.scale, 1e-5);
        EXPECT_NEAR(eb->KnockbackStrength, row.knockback, 1e-9);
        // The column of the previous row may still be standing, so the count is taken relative to
        // this one.
        const std::size_t before = Children<EarthbreakerColumn>().size();
        eb->CreateLineOfColumns({1.0f, 0.0f});
        const auto standing = Children<EarthbreakerColumn>();
        ASSERT_EQ(standing.size(), before + 1) << "only the first column rises at once";
        EXPECT_NEAR(standing.back()->GetGlobalPosition().x - at.x, 32.0, 1e-3);
        // The queue holds the columns yet to rise; with the one already standing they make up the
        // whole line, 15 + 1 at star one.
        ASSERT_EQ(eb->_ColumnCreationQueue.size() + 1, row.columns);
        // Queued columns are not in the scene yet, so their own position is read and not a global
        // one.
        EXPECT_NEAR(eb->_ColumnCreationQueue.back()->GetPosition().x - at.x, row.last, 1e-2);
        EXPECT_NEAR(eb->_ColumnCreationQueue.back()->GetScale().x, row.scale, 1e-5);
    }
}

TEST_F(AreaCarriagesTest, AColumnStrikesHarderAndKnocksFartherNearItsMiddleAndIgnoresTheFlatBonuses) {
    auto* eb = Place<Earthbreaker>("earthbreaker", 1);
    ASSERT_NE(eb, nullptr);
    // One attack in 10,000 seconds, so only the direct OnHit calls below strike anything.
    eb->SetAttackSpeed(0.0001); // no attacks of its own
    const double d = eb->Damage();
    const double reach = eb->ColumnScale * 16.0; // 48
    struct Case {
        double distance, factor, knock;
    };
    int i = 0;
    // Reach is 3 * 16 = 48. Up to half of it, 24, a strike gets the full bonus: 1.5 times the
    // damage and 475, half the carriage's 950 knockback. From there both fall evenly to nothing at
    // 48, so at 36, halfway, they are 1.25 and 237.5.
    for (const Case c : {Case{10.0, 1.5, 475.0}, Case{24.0, 1.5, 475.0}, Case{36.0, 1.25, 237.5}, Case{reach, 1.0, 0.0},
                         Case{80.0, 1.0, 0.0}}) {
        SCOPED_TRACE(c.distance);
        // Each case gets its own spot, column and creature. Reusing a creature would run into the
        // cooldown that a strike leaves on it.
        const Engine::Vector2 spot = Origin + Engine::Vector2{-2000.0f, 400.0f * static_cast<float>(i++)};
        EarthbreakerColumn* column = EarthbreakerColumn::Create(spot, static_cast<float>(eb->ColumnScale));
        Creature* orc = match->PlaceCreature(spot + Engine::Vector2{static_cast<float>(c.distance), 0.0f}, CreatureType::Weak, 1e9);
        ASSERT_TRUE(column && orc);
        eb->OnHit(orc, column);
        EXPECT_NEAR(eb->LastTotalDamage, d * c.factor, 1e-6);
        if (c.knock > 0.0) {
            EXPECT_EQ(orc->GetState(), CreatureState::Knockback);
            // The push is divided by the creature's weight, so the expected speed must be too.
            EXPECT_NEAR(orc->Velocity.Length(), c.knock / orc->Weight, 1e-2);
        } else {
            EXPECT_NE(orc->GetState(), CreatureState::Knockback) << "no push beyond the reach";
        }
    }

    // +3 % per base-damage level; the flat base damage and the damage power-up change nothing.
    GameVars::BaseDamage = 40.0;
    PowerUps::CarriageDamageBonusPercent = 1.0;
    // Five levels at 3 % each give the factor 1.15 expected below.
    Upgrades::BaseDamage().Value = 5.0;
    const Engine::Vector2 spot = Origin + Engine::Vector2{-4000.0f, 0.0f};
    EarthbreakerColumn* column = EarthbreakerColumn::Create(spot, static_cast<float>(eb->ColumnScale));
    // At 100 units the creature is beyond the reach of 48, so the distance bonus is 1 and the
    // upgrade is all that can change the damage.
    Creature* orc = match->PlaceCreature(spot + Engine::Vector2{100.0f, 0.0f}, CreatureType::Weak, 1e9);
    ASSERT_TRUE(column && orc);
    eb->OnHit(orc, column);
    EXPECT_NEAR(eb->LastTotalDamage, d * 1.15, 1e-6);
}

TEST_F(AreaCarriagesTest, ACreatureStruckAndNotKilledIgnoresTheCarriagesColumnsForHalfASecond) {
    auto* eb = Place<Earthbreaker>("earthbreaker", 1);
    ASSERT_NE(eb, nullptr);
    eb->SetAttackSpeed(0.0001);
    const Engine::Vector2 spot = Origin + Engine::Vector2{-2000.0f, 0.0f};
    // Placed 200 units out, beyond a column's reach, so the strikes do not push it about.
    Creature* orc = match->PlaceCreature(spot + Engine::Vector2{200.0f, 0.0f}, CreatureType::Weak, 1e9);
    ASSERT_NE(orc, nullptr);
    // A fresh column for each strike (a column goes once its animation ends).
    const auto strike = [&] {
        // A strike counts as landed only if it cost health, which is how a strike ignored during
        // the cooldown shows.
        const double before = orc->Health;
        eb->OnHit(orc, EarthbreakerColumn::Create(spot, 3.0f));
        return orc->Health < before;
    };
    EXPECT_TRUE(strike());
    EXPECT_FALSE(strike());
    match->RunFor(0.4);
    EXPECT_FALSE(strike());
    // This makes 0.55 seconds since the strike that landed. It also shows that ignored strikes do
    // not restart the cooldown: counted from the one at 0.4 seconds, it would still be running.
    match->RunFor(0.15);
    EXPECT_TRUE(strike());
}

// The carriage's sorted look-up of cooling creatures against the plain rule (an entry of the
// creature's id in the list), through strikes spread over frames, expiries, a death, and changes
// made to the list from outside.
TEST_F(AreaCarriagesTest, TheCooldownLookUpAnswersAsTheListThroughStrikesExpiriesADeathAndOutsideChanges) {
    auto* eb = Place<Earthbreaker>("earthbreaker", 1);
    ASSERT_NE(eb, nullptr);
    eb->SetAttackSpeed(0.0001);
    const Engine::Vector2 spot = Origin + Engine::Vector2{-2000.0f, 0.0f};
    std::vector<Creature*> crowd;
    for (int i = 0; i < 24; ++i) crowd.push_back(match->PlaceCreature(spot + Engine::Vector2{150.0f + 3.0f * i, 0.0f}, CreatureType::Weak, 1e9));
    // The plain rule used as the reference: a linear search of the list by creature id,
    // independent of the carriage's sorted look-up.
    const auto listed = [&](const Creature* creature) {
        return std::any_of(eb->HitCooldowns.begin(), eb->HitCooldowns.end(),
                           [creature](const auto& entry) { return entry.first.Id() == creature->Id; });
    };
    // Checks each creature still in the crowd against the plain rule and returns how many are
    // cooling, so callers can also check that the comparison covered real entries.
    const auto agree = [&](const char* when) {
        int cooling = 0;
        for (Creature* creature : crowd) {
            if (!creature) continue;
            EXPECT_EQ(eb->IsOnHitCooldown(creature), listed(creature)) << when << ", creature " << creature->Id;
            cooling += listed(creature) ? 1 : 0;
        }
        return cooling;
    };
    // Strikes in three waves a few frames apart, in an order unlike the ids'.
    int peak = 0;
    // Each wave strikes every third creature counted from the back: indices 23, 20 down to 2, then
    // 22 down to 1, then 21 down to 0. The insertions thus arrive out of id order, which a sorted
    // look-up has to cope with.
    for (int wave = 0; wave < 3; ++wave) {
        for (std::size_t i = static_cast<std::size_t>(wave); i < crowd.size(); i += 3)
            eb->OnHit(crowd[crowd.size() - 1 - i], EarthbreakerColumn::Create(spot, 3.0f));
        peak = std::max(peak, agree("after a wave"));
        match->RunFor(0.2);
        agree("a wave later");
    }
    // The third wave lands 0.4 seconds after the first, inside the half-second cooldown, so all 24
    // are cooling at once. The look 0.2 seconds later then sees the first wave expired and the
    // others still listed.
    EXPECT_EQ(peak, 24);
    // A death drops its entry at the next update.
    crowd[5]->InflictDamage(1e12);
    match->Step();
    // Emptied so that agree skips this slot and does not touch the dead creature again.
    crowd[5] = nullptr;
    agree("after a death");
    // From outside: an entry added, then the list emptied.
    eb->HitCooldowns.emplace_back(CreatureRef(crowd[0]), 10.0);
    agree("after an outside entry");
    eb->HitCooldowns.clear();
    EXPECT_EQ(agree("after the list was emptied"), 0);
    // Exactly one must be cooling: a look-up that still held entries from before the clear would
    // report more.
    eb->OnHit(crowd[1], EarthbreakerColumn::Create(spot, 3.0f));
    EXPECT_EQ(agree("after a strike on the emptied list"), 1);
    match->RunFor(0.6);
    EXPECT_EQ(agree("after every cooldown ran out"), 0);
}

TEST_F(AreaCarriagesTest, AnOverlappingLineReleasesFasterAndALeavingCarriageTakesItsQueueWithIt) {
    auto* eb = Place<Earthbreaker>("earthbreaker", 1);
    Creature* orc = At({400.0f, 0.0f});
    ASSERT_TRUE(eb && orc);
    // Called directly, so the second Fire below can start a line without waiting for the attack
    // cooldown.
    eb->Fire(orc);
    EXPECT_EQ(eb->_NumberToAdd, 1);
    EXPECT_FALSE(eb->CanAttack());
    match->Step(2);
    ASSERT_FALSE(eb->_ColumnCreationQueue.empty());
    eb->Fire(orc);
    EXPECT_EQ(eb->_NumberToAdd, 2) << "a line cast while the last one still waits";

    // Two per 0.02 s from now on; then the carriage goes with columns still queued.
    const std::size_t queued = eb->_ColumnCreationQueue.size();
    // Weak references watch the queued columns without keeping them alive; the queue is their
    // owner.
    std::vector<Engine::WeakRef<EarthbreakerColumn>> waiting;
    for (const auto& column : eb->_ColumnCreationQueue) waiting.emplace_back(column.get());
    match->Step();
    EXPECT_EQ(eb->_ColumnCreationQueue.size(), queued - 2);
    const std::size_t in_world = Children<EarthbreakerColumn>().size();
    auto* shell = dynamic_cast<TrainCarriage*>(eb->GetParent());
    ASSERT_NE(shell, nullptr);
    // The shell is freed and takes the unit, and with it the queue, along.
    shell->QueueFree();
    match->Step(30);
    // At most, not exactly, because columns already standing may end their animation during the 30
    // frames.
    EXPECT_LE(Children<EarthbreakerColumn>().size(), in_world) << "no queued column entered the world";
    // Starts at 2 because the step above released the first two of the watched columns into the
    // world; those have left the queue's ownership.
    for (std::size_t i = 2; i < waiting.size(); ++i) EXPECT_FALSE(waiting[i].Get()) << "queued column " << i << " freed";
}

// ---- elementalist ----

TEST_F(AreaCarriagesTest, ElementalistFieldsLastFiveLoopsAtStarOneAndAreCappedAtFourSecondsFromStarSeven) {
    struct Row {
        std::int64_t star;
        double seconds;
        int loops;
    };
    int n = 0;
    // Star 6 traced: 5 * (1 + 0.25 * 4.5) = 10.625 loops. The carriage keeps that unrounded figure
    // in CastDurationSeconds, while the field it casts lasts whole loops, here 11. From star 7 the
    // 4 second cap decides, giving 12 loops.
    for (const Row row : {Row{1, 5 * Loop, 5}, Row{6, 5 * Loop * (1 + 0.25 * 4.5), 11}, Row{7, 4.0, 12}, Row{12, 4.0, 12}}) {
        SCOPED_TRACE(row.star);
        auto* el = Place<Elementalist>("elementalist", row.star, Origin + Engine::Vector2{0.0f, 3000.0f * static_cast<float>(n++)});
        ASSERT_NE(el, nullptr);
        EXPECT_NEAR(el->CastDurationSeconds, row.seconds, 1e-6);
        Creature* orc = match->PlaceCreature(el->GetGlobalPosition() + Engine::Vector2{300.0f, 0.0f});
        ASSERT_NE(orc, nullptr);
        el->Cast(orc, MatchHarness::FrameSeconds);
        const auto fields = Children<ElementalistProjectile>();
        ASSERT_FALSE(fields.empty());
        EXPECT_NEAR(fields.back()->Duration, row.loops * Loop, 1e-9);
    }
}

TEST_F(AreaCarriagesTest, CastsAlternateFromFireWithoutRelicsAndKeepTheElementOfTheOneRelicHeld) {
    struct Case {
        const char* relic;
        std::vector<Element> casts;
    };
    int n = 0;
    for (const Case& c : {Case{"", {Element::Fire, Element::Ice, Element::Fire, Element::Ice}},
                          Case{"elementalist_ice", {Element::Ice, Element::Ice, Element::Ice, Element::Ice}},
                          Case{"elementalist_fire", {Element::Fire, Element::Fire, Element::Fire, Element::Fire}}}) {
        SCOPED_TRACE(c.relic);
        if (*c.relic) {
            ASSERT_TRUE(scene->relic_manager->AddRelic(c.relic));
        }
        // Placed after the relic was added, so the carriage already works under it at its first
        // cast. A fresh carriage per case also starts the alternation anew.
        auto* el = Place<Elementalist>("elementalist", 1, Origin + Engine::Vector2{0.0f, 3000.0f * static_cast<float>(n++)});
        Creature* orc = el ? match->PlaceCreature(el->GetGlobalPosition() + Engine::Vector2{300.0f, 0.0f}) : nullptr;
        ASSERT_TRUE(el && orc);
        std::vector<Element> seen;
        for (std::size_t i = 0; i < c.casts.size(); ++i) {
            el->Cast(orc, MatchHarness::FrameSeconds);
            // Read right after the cast, while the newest field is the last child.
            seen.push_back(Children<ElementalistProjectile>().back()->Element);
        }
        EXPECT_EQ(seen, c.casts);
        // Removed so that the next case runs with its own relic alone.
        if (*c.relic) scene->relic_manager->RemoveRelic(c.relic);
    }
}

TEST_F(AreaCarriagesTest, TicksDealAndLayWhatTheRelicsSay) {
    struct Case {
        const char* relic;
        Element element;
        double damage;   // times D
        int debuff;      // -1 none
        double seconds;  // 0: the tick's T times the factor below
        double t_factor;
    };
    // The time left in the field, eleven loops, plus one more loop: a freeze lasts a loop beyond
    // the field's end. With the factor 1.25 it comes to fifteen loops.
    const double t = 12 * Loop - Loop + Loop; // a 12-loop field one loop in
    int n = 0;
    for (const Case& c : {Case{"", Element::Fire, 1.0, -1, 0, 0}, Case{"", Element::Ice, 0.25, Debuff::Frozen, 0, 1.0},
                          Case{"elementalist_fire", Element::Fire, 1.5, Debuff::Stunned, 1.0, 0},
                          Case{"elementalist_fire", Element::Ice, 0.25, Debuff::Frozen, 0, 1.0},
                          Case{"elementalist_ice", Element::Ice, 0.5, Debuff::Frozen, 0, 1.25},
                          Case{"elementalist_ice", Element::Fire, 1.0, -1, 0, 0},
                          Case{"fire_and_ice", Element::Fire, 2.0, Debuff::Stunned, 0, 1.25},
                          Case{"fire_and_ice", Element::Ice, 2.0, Debuff::Frozen, 0, 1.25}}) {
        SCOPED_TRACE(std::string(c.relic) + (c.element == Element::Fire ? " fire" : " ice"));
        if (*c.relic) {
            ASSERT_TRUE(scene->relic_manager->AddRelic(c.relic));
        }
        auto* el = Place<Elementalist>("elementalist", 1, Origin + Engine::Vector2{0.0f, 3000.0f * static_cast<float>(n++)});
        Creature* orc = el ? match->PlaceCreature(el->GetGlobalPosition() + Engine::Vector2{300.0f, 0.0f}) : nullptr;
        ASSERT_TRUE(el && orc);
        el->Cast(orc, MatchHarness::FrameSeconds);
        ElementalistProjectile* field = Children<ElementalistProjectile>().back();
        // The cast only supplies a field. Its element, duration and elapsed time are then
        // overwritten, so each row tests a chosen element at a known moment whatever the carriage
        // would have cast.
        field->Element = c.element;
        field->Duration = 12 * Loop;
        field->TimeElapsedSeconds = Loop;
        const std::vector<CreatureRef> inside{CreatureRef(orc)};
        // With the combined relic the tick goes through its own method, so the test picks the
        // method by the same flag.
        if (el->CombinedRelicActive) el->OnCombinedFieldTick(inside, field);
        else el->OnFieldTick(inside, field);
        EXPECT_NEAR(el->LastTotalDamage, c.damage * el->Damage(), 1e-6);
        if (c.debuff < 0) {
            EXPECT_TRUE(DebuffsOf(*orc, Debuff::Frozen).empty());
            EXPECT_TRUE(DebuffsOf(*orc, Debuff::Stunned).empty());
        } else {
            const auto laid = DebuffsOf(*orc, c.debuff);
            ASSERT_EQ(laid.size(), 1u);
            // A row with fixed seconds, the one-second stun of the fire relic, is compared with
            // that; the others scale with the time left in the field.
            EXPECT_NEAR(laid[0]->TimeToExpireSecs, c.seconds > 0 ? c.seconds : t * c.t_factor, 1e-6);
        }
        if (*c.relic) scene->relic_manager->RemoveRelic(c.relic);
    }
}

TEST_F(AreaCarriagesTest, AFrozenCreatureKeepsItsFreezeAKillingTickLaysNothingAndTheCombinedRelicWidensOnce) {
    auto* el = Place<Elementalist>("elementalist", 1);
    Creature* frozen = At({300.0f, 0.0f});
    Creature* frail = At({300.0f, 60.0f}, 1.0);
    ASSERT_TRUE(el && frozen && frail);
    // Nine seconds is a length the test chose itself, so finding it unchanged after the tick shows
    // that the freeze was neither replaced nor extended.
    ASSERT_TRUE(frozen->ApplyDebuff(Debuff::Frozen, {{"TimeToExpireSecs", Engine::Variant(9.0)}}));
    el->Cast(frozen, MatchHarness::FrameSeconds);
    ElementalistProjectile* field = Children<ElementalistProjectile>().back();
    field->Element = Element::Ice;
    const double before = frozen->Health;
    el->OnFieldTick({CreatureRef(frozen), CreatureRef(frail)}, field);
    EXPECT_LT(frozen->Health, before);
    const auto freezes = DebuffsOf(*frozen, Debuff::Frozen);
    ASSERT_EQ(freezes.size(), 1u);
    EXPECT_DOUBLE_EQ(freezes[0]->TimeToExpireSecs, 9.0);
    EXPECT_FALSE(frail->IsAlive());
    // The tick's damage comes before its debuff, and a creature that dies of the damage gets none.
    EXPECT_TRUE(frail->Debuffs.empty());

    const double area = el->AreaOfEffect();
    const double scale = el->AreaOfEffectScale;
    ASSERT_TRUE(scene->relic_manager->AddRelic("fire_and_ice"));
    EXPECT_TRUE(el->CombinedRelicActive);
    EXPECT_NEAR(el->AreaOfEffect(), area + 151.0, 1e-9);
    // The picture's scale has to grow along with the radius: 151 units more come to 151 / 192.11,
    // about 0.786, more scale.
    EXPECT_NEAR(el->AreaOfEffectScale, scale + 151.0 / 192.11, 1e-9);
    // Run again by hand, and then by way of an unrelated relic, to show that a repeated check does
    // not add the 151 a second time.
    el->CheckRelics();
    ASSERT_TRUE(scene->relic_manager->AddRelic("laser_sight"));
    EXPECT_NEAR(el->AreaOfEffect(), area + 151.0, 1e-9) << "once";
}

TEST_F(AreaCarriagesTest, TwoSmartElementalistsWithStickyTargetingCastOnDifferentCreatures) {
    auto* a = Place<Elementalist>("elementalist", 1);
    auto* b = Place<Elementalist>("elementalist", 1, Origin + Engine::Vector2{0.0f, 40.0f});
    ASSERT_TRUE(a && b);
    a->SetTargeting(TargetingType::Smart);
    b->SetTargeting(TargetingType::Smart);
    Creature* near = At({250.0f, 0.0f});
    Creature* farther = At({-450.0f, 0.0f});
    ASSERT_TRUE(near && farther);
    // Waits for both casts, since the two carriages need not fire in the same frame.
    ASSERT_TRUE(StepUntil([&] { return Children<ElementalistProjectile>().size() >= 2; }));
    const auto fields = Children<ElementalistProjectile>();
    ASSERT_EQ(fields.size(), 2u);
    const auto on = [](const ElementalistProjectile* f, const Creature* c) { return f->GetGlobalPosition().DistanceTo(c->MapPosition()) < 1.0f; };
    // Either carriage may choose first, so both pairings pass; two fields on one creature do not.
    EXPECT_TRUE((on(fields[0], near) && on(fields[1], farther)) || (on(fields[0], farther) && on(fields[1], near)));
}

TEST_F(AreaCarriagesTest, UnderLargestClumpTheExclusionListNeverOutgrowsTheLivingCreatures) {
    auto* el = Place<Elementalist>("elementalist", 1);
    ASSERT_NE(el, nullptr);
    ASSERT_EQ(el->Targeting(), TargetingType::LargestClump);
    el->SetAttackSpeed(5.0); // a cast every 0.2 s
    std::vector<Creature*> standing;
    // Three lasting creatures keep a target available in every round, so a missed cast can only
    // come from the exclusions.
    for (int i = 0; i < 3; ++i) standing.push_back(At({300.0f, 30.0f * static_cast<float>(i)}));
    int casts = 0;
    for (int i = 0; i < 1000; ++i) {
        // Another elementalist picked this one, which then died; its body lies for seconds.
        Creature* picked = At({-300.0f, 0.0f}, 1.0);
        ASSERT_NE(picked, nullptr);
        // Calls the handler directly, as if another elementalist had announced its pick.
        el->OnOtherElementalistAcquiredTarget(picked);
        picked->InflictDamage(10.0);
        ASSERT_TRUE(StepUntil([&] { return el->CanAttack(); }, 30));
        match->Step();
        // The carriage was ready before this step, so no longer being ready after it means that it
        // cast.
        casts += !el->CanAttack();
    }
    EXPECT_EQ(casts, 1000);
    std::size_t alive = 0;
    for (Creature* creature : scene->creatures.Slots()) alive += creature && creature->IsAlive();
    // Slots may be empty and bodies linger, so only living creatures are counted. If dead picks
    // stayed in the list, it would hold up to 1000 entries by now against a handful of living
    // creatures.
    EXPECT_LE(el->ExcludedCreatures.size(), alive);
}

// ---- pulsing ----

TEST_F(AreaCarriagesTest, APulseNeedsACreatureInRangeAndPullsAllButThoseBeingKnockedBack) {
    // Inside the map's bounds, where pushes run their course.
    const Engine::Vector2 here{-1500.0f, -1000.0f};
    auto* pulse = Place<Pulsing>("pulsing", 1, here);
    // Replaces the fixture's At, which places relative to Origin and not to this test's spot.
    const auto at = [&](Engine::Vector2 offset) { return match->PlaceCreature(here + offset, CreatureType::Weak, 1e9); };
    ASSERT_NE(pulse, nullptr);
    match->Step();
    // 250 * 0.93 * 3.5 = 813.75: the radius at star one times the two strength factors. At star
    // two the last factor is 3.8.
    EXPECT_NEAR(pulse->Strength, 813.75, 1e-9);
    EXPECT_EQ(pulse->AnimName, "pbaoe_shockwave_1");
    Creature* away = at({600.0f, 0.0f});
    ASSERT_NE(away, nullptr);
    match->Step(10);
    EXPECT_TRUE(pulse->CanAttack()) << "no pulse and no cooldown with nobody in range";

    Creature* near = at({200.0f, 0.0f});
    Creature* knocked = at({0.0f, 200.0f});
    ASSERT_TRUE(near && knocked);
    knocked->Displace(knocked->MapPosition() + Engine::Vector2{0.0f, 100.0f}, 600.0);
    // Taken before the pulse, to compare directions afterwards: the product of the two y speeds is
    // positive only while the creature still moves the way it was pushed.
    const Engine::Vector2 knock = knocked->Velocity;
    match->Step();
    EXPECT_FALSE(pulse->CanAttack());
    EXPECT_EQ(near->GetState(), CreatureState::Knockback);
    EXPECT_LT(near->Velocity.x, 0.0f) << "toward the carriage";
    EXPECT_GT(knocked->Velocity.y * knock.y, 0.0f) << "kept its own push";
    EXPECT_EQ(away->GetState(), CreatureState::Idle);
    auto* player = dynamic_cast<Engine::AnimationPlayer*>(pulse->FindChild("AnimationPlayer", true));
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetCurrentAnimation(), "pbaoe_shockwave_1");
    EXPECT_LT(player->GetPlayingSpeed(), 0.0f) << "backwards: the ring closes in";
}

TEST_F(AreaCarriagesTest, AStarTwoPulsingCarriageLogsItsScaledFigures) {
    LogCapture log;
    // Set before the carriage is placed, because the figures are logged during placement and at
    // debug level.
    Log::LogLevel = Log::Level::Debug;
    auto* pulse = Place<Pulsing>("pulsing", 2);
    ASSERT_NE(pulse, nullptr);
    EXPECT_EQ(pulse->AnimName, "pbaoe_shockwave_2");
    const double m = DefensiveCarriage::GetDefaultMultiplier(2);
    EXPECT_NEAR(pulse->AreaOfEffect(), 250.0 * (1.0 + 0.33 * m), 1e-9);
    EXPECT_NEAR(pulse->Strength, pulse->AreaOfEffect() * 0.93 * 3.8, 1e-9);
    EXPECT_EQ(log.Count(fmt::format("[DefensiveCarriage]: Pulsing(2): AoE={:.2f}, AtkSpd={:.2f}", pulse->AreaOfEffect(), pulse->AttackSpeed())), 1);
}

} // namespace
