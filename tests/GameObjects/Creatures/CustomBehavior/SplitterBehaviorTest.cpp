// The splitter on a real match: its level table, a whole family killed piece by piece (one gem,
// one chest, one damage report), the slide of its pieces, a restored piece and the families
// across a load, its save block, and a spawner freed before it lands its piece.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <vector>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Game.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureDb.h"
#include "GameObjects/Creatures/CustomBehavior/SplitterCustomCreatureBehavior.h"
#include "GameObjects/InfinitePowerSource.h"
#include "Global/Cheats.h"
#include "Global/Global.h"
#include "Global/Relics/RelicChest.h"
#include "Pools/CreaturePool.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "Support/QuietFieldMatchTest.h"
#include "Util/Effects/DamageReportManager.h"
#include "Util/GameSave/GameSaveFile.h"
#include "Util/SplitterSplitSpawner.h"

namespace {

using Splitter = SplitterCustomCreatureBehavior;

// Fixture for the splitter tests. The families are kept in a static map inside the behaviour,
// outside any match, while scene and the creatures belong to the current match. Tests that replace
// the match must fetch scene again and drop their old creature pointers, but the family counts can
// be read at any time.
class SplitterTest : public QuietFieldMatchTest {
protected:
    void SetUp() override {
        // Families left by an earlier test would still be in the static map and could shift the
        // ids, and the first root is expected to get id 0.
        Splitter::ResetGroups();
        QuietFieldMatchTest::SetUp();
    }
    Engine::Vector2 Objective() const { return scene->objective->GetGlobalPosition(); }
    // A root splitter on the field with its level applied (its first frame has passed).
    Creature* Root(Engine::Vector2 offset = {-500.0f, 0.0f}) {
        Creature* root = match->Spawn("splitter", CreatureType::Boss, Objective() + offset);
        // The level's stats are applied in the first frame, so a root that has not stepped yet
        // can't be checked against the table.
        if (root) match->Step();
        return root;
    }
    // Gives null for a null creature as well as for one with another behaviour.
    static Splitter* Of(Creature* c) { return c ? dynamic_cast<Splitter*>(c->CustomBehavior.get()) : nullptr; }
    // A piece that is still sliding is leased but not in the tree, so it is not listed. The list
    // is a copy, which lets tests kill creatures while they loop over it.
    std::vector<Creature*> LivingSplitters() const {
        std::vector<Creature*> out;
        for (Creature* c : scene->creatures)
            if (c->Key == "splitter" && c->IsAlive() && c->IsInsideTree()) out.push_back(c);
        return out;
    }
    // Spawners that have already landed their piece stay in this list until they free themselves,
    // so a test that wants only the sliding ones must also ask HasReleased.
    std::vector<SplitterSplitSpawner*> Spawners() const {
        std::vector<SplitterSplitSpawner*> out;
        for (Engine::Node* child : scene->GetChildren())
            if (auto* s = dynamic_cast<SplitterSplitSpawner*>(child)) out.push_back(s);
        return out;
    }
    void ExpectLevelStats(Creature* c, std::int64_t level) {
        struct Row {
            double scale, health, damage, speed, weight;
        };
        static const Row table[] = {{4.0, 515.0, 40, 6, 3.0},        {3.35, 432.6, 33.6, 10.8, 2.57},
                                    {2.7, 350.2, 27.2, 15.6, 2.14},  {2.05, 267.8, 20.8, 20.4, 1.71},
                                    {1.4, 185.4, 14.4, 25.2, 1.28}, {0.75, 103.0, 8, 30, 0.85}};
        // The level is used as an index without a check, so callers must pass 0 to 5.
        const Row& row = table[level];
        SCOPED_TRACE(level);
        EXPECT_EQ(Of(c)->SpawnLevel, level);
        EXPECT_NEAR(c->GetScale().x, row.scale, 1e-4);
        EXPECT_NEAR(c->Damage, row.damage, 1e-9);
        EXPECT_NEAR(c->MoveSpeed, row.speed, 1e-9);
        EXPECT_NEAR(c->Weight, row.weight, 1e-9);
    }
};

// A plain test without a match: StatsForLevel is static and works from the creature's row and the
// level alone.
TEST(SplitterLevels, TheLevelTableRunsStraightFromTheRowToAFifthOfItsDamageAndFiveTimesItsSpeed) {
    const CreatureData* row = CreatureDb::Find("splitter");
    ASSERT_NE(row, nullptr);
    // Each value moves by an equal step per level. From level 0 to 5 the scale falls by 0.65, the
    // health share by 0.16, the damage by 6.4 and the weight by 0.43, while the speed rises by
    // 4.8. Level 3, for example, has damage 40 - 3 x 6.4 = 20.8 and speed 6 + 3 x 4.8 = 20.4.
    struct Case {
        std::int64_t level;
        double scale, health, damage, speed, weight;
    } cases[] = {{0, 4.0, 1.0, 40, 6, 3.0},      {1, 3.35, 0.84, 33.6, 10.8, 2.57}, {2, 2.7, 0.68, 27.2, 15.6, 2.14},
                 {3, 2.05, 0.52, 20.8, 20.4, 1.71}, {4, 1.4, 0.36, 14.4, 25.2, 1.28},  {5, 0.75, 0.2, 8, 30, 0.85}};
    for (const Case& c : cases) {
        const Splitter::LevelStats s = Splitter::StatsForLevel(*row, c.level);
        EXPECT_NEAR(s.scale, c.scale, 1e-9) << c.level;
        EXPECT_NEAR(s.healthFraction, c.health, 1e-9) << c.level;
        EXPECT_NEAR(s.damage, c.damage, 1e-9) << c.level;
        EXPECT_NEAR(s.moveSpeed, c.speed, 1e-9) << c.level;
        EXPECT_NEAR(s.weight, c.weight, 1e-9) << c.level;
    }
}

TEST_F(SplitterTest, KillingAWholeFamilyGivesSixtyThreeCreaturesOneGemOneChestAndOneReport) {
    Creature* root = match->Spawn("splitter", CreatureType::Boss, Objective() - Engine::Vector2{600, 0});
    ASSERT_NE(root, nullptr);
    root->SpawnsRelicChest = true; // as the match's boss bookkeeping leaves it
    match->Step();
    ASSERT_EQ(Of(root)->GroupId, 0);
    EXPECT_TRUE(Of(root)->DropsRelicChest);
    EXPECT_FALSE(root->SpawnsRelicChest) << "the flag moved into the family";
    // The gem is held back from the root, because only the last piece of the family to die may
    // drop it.
    EXPECT_FALSE(root->DropsGem);
    ExpectLevelStats(root, 0);
    // Copied now, as the root dies in the first rounds and its object can't be relied on after
    // that.
    const std::int64_t family = root->Id;

    int deaths = 0, gems = 0, chests = 0, lastLevel = -1;
    std::vector<std::size_t> reportsWhileAlive;
    // The flags are read while the death is being reported, so this also checks that the behaviour
    // sets them on the last piece before the listeners hear of it.
    scene->CreatureKilled.Connect(scene, [&](Creature* c) {
        if (c->Key != "splitter") return;
        ++deaths;
        EXPECT_EQ(c->ParentId, family) << "every piece reports under the root";
        if (c->DropsGem) {
            ++gems;
            lastLevel = static_cast<int>(Of(c)->SpawnLevel);
        }
        if (c->SpawnsRelicChest) ++chests;
    });
    const std::size_t chestsBefore = scene->relic_chests.size();
    // Two pieces from each death down to level 5 make 1 + 2 + 4 + 8 + 16 + 32 = 63 deaths. The
    // limit on rounds ends the test if a piece is lost on the way.
    for (int round = 0; round < 400 && (deaths < 63); ++round) {
        for (Creature* c : LivingSplitters()) {
            // A piece that has only just landed may not be ready yet, and is left for a later
            // round.
            if (!c->ReadyToFight) continue;
            // Ten times its full health kills a piece of any level in one hit. The named source
            // gives the family's damage report something to record.
            c->InflictDamage(c->MaxHealth * 10.0, false, {}, DamageSourceKey("machine_gun"));
            // Sampling stops before the last piece dies, because that death takes the report away
            // and would add a size of zero.
            if (deaths < 62 && Global::Reports()) reportsWhileAlive.push_back(Global::Reports()->Reports().size());
        }
        match->Step();
    }
    // Time for the last spawners to fade and free themselves, so that the live count below can
    // reach zero.
    match->Step(40);
    EXPECT_EQ(deaths, 63);
    EXPECT_EQ(gems, 1);
    EXPECT_EQ(lastLevel, 5);
    EXPECT_EQ(chests, 1);
    EXPECT_EQ(scene->relic_chests.size(), chestsBefore + 1);
    EXPECT_TRUE(LivingSplitters().empty());
    EXPECT_EQ(Splitter::GroupCount(0), 0);
    EXPECT_TRUE(Splitter::Groups().empty());
    ASSERT_FALSE(reportsWhileAlive.empty());
    for (std::size_t n : reportsWhileAlive) EXPECT_EQ(n, 1u) << "the family shares one report";
    ASSERT_NE(Global::Reports(), nullptr);
    EXPECT_TRUE(Global::Reports()->Reports().empty()) << "the last piece took the report";
    EXPECT_EQ(SplitterSplitSpawner::LiveCount(), 0);
}

TEST_F(SplitterTest, PiecesSlideOffAtMinusAndPlusFortyFiveDegreesAndLandOneToTwoHundredOutHalfASecondLater) {
    // Away from both axes, so a slide measured from a fixed axis instead of from the line to the
    // objective would give the wrong angle.
    Creature* root = Root({-500.0f, -200.0f});
    ASSERT_NE(root, nullptr);
    const Engine::Vector2 at = root->GetGlobalPosition();
    const Engine::Vector2 away = (at - Objective()).Normalized();
    const std::size_t leased = scene->creature_pool->Leased();
    ASSERT_TRUE(root->Kill());
    const std::vector<SplitterSplitSpawner*> spawners = Spawners();
    ASSERT_EQ(spawners.size(), 2u);
    // The dead root still holds its own lease at this moment, so the count rises by the full two.
    EXPECT_EQ(scene->creature_pool->Leased(), leased + 2) << "leased at once, not yet in the world";
    EXPECT_EQ(Splitter::GroupCount(Of(root)->GroupId), 2) << "the root left, two pieces in flight count";
    std::vector<Engine::Vector2> ends;
    for (int i = 0; i < 2; ++i) {
        const Engine::Vector2 offset = spawners[i]->SpawnPosition() - at;
        const double d = offset.Length();
        EXPECT_GE(d, 100.0 - 1e-3);
        EXPECT_LE(d, 200.0 + 1e-3);
        // Cross and dot together give the signed angle from the outward direction to the piece's
        // path, so left and right can be told apart.
        const double angle = std::atan2(away.Cross(offset), away.Dot(offset));
        // 2 * i - 1 is -1 for the first spawner and +1 for the second: minus and plus 45 degrees.
        EXPECT_NEAR(angle, std::numbers::pi / 4.0 * (2 * i - 1), 1e-4) << i;
        ends.push_back(spawners[i]->SpawnPosition());
        EXPECT_FALSE(spawners[i]->SpawnCreature()->CreateBossTag);
        EXPECT_FALSE(spawners[i]->SpawnCreature()->DropsGem);
    }
    // 29 frames are about 0.48 s, just short of the half-second slide. Three more make about 0.53
    // s, just past it.
    match->Step(29);
    EXPECT_TRUE(LivingSplitters().empty()) << "still sliding";
    match->Step(3);
    const std::vector<Creature*> pieces = LivingSplitters();
    ASSERT_EQ(pieces.size(), 2u);
    for (Creature* piece : pieces) {
        // The creature list need not have the order of the spawners, so either end is accepted.
        const bool atAnEnd = piece->GetGlobalPosition().DistanceTo(ends[0]) < 1.0f || piece->GetGlobalPosition().DistanceTo(ends[1]) < 1.0f;
        EXPECT_TRUE(atAnEnd);
        EXPECT_EQ(piece->ParentId, root->ParentId);
        ExpectLevelStats(piece, 1);
    }
    match->Step(10);
    EXPECT_EQ(SplitterSplitSpawner::LiveCount(), 0) << "each spawner fades and frees itself";
}

TEST_F(SplitterTest, ASpawnerFreedBeforeItLandsGivesItsPieceBackAndAFamilyLeftEmptyEndsWithoutLoot) {
    Creature* root = Root();
    ASSERT_NE(root, nullptr);
    // Taken before the kill, so the family can still be looked up once its creatures are gone.
    const std::int64_t group = Of(root)->GroupId;
    ASSERT_TRUE(root->Kill());
    std::vector<Creature*> pieces;
    for (SplitterSplitSpawner* s : Spawners()) {
        // The piece has to be noted before its spawner is freed, as the spawner is the way to
        // reach it.
        pieces.push_back(s->SpawnCreature());
        s->QueueFree();
    }
    ASSERT_EQ(pieces.size(), 2u);
    int gems = 0;
    // Connected after the root has died, so only the deaths of pieces could add to the count.
    scene->CreatureKilled.Connect(scene, [&](Creature* c) { gems += c->DropsGem; });
    // One second, twice the length of a slide: a piece whose spawner had gone on working would
    // have landed by now.
    match->Step(60);
    for (Creature* piece : pieces) EXPECT_FALSE(scene->creature_pool->IsLeased(piece)) << "back in the pool";
    EXPECT_EQ(Splitter::GroupCount(group), 0);
    EXPECT_TRUE(LivingSplitters().empty());
    EXPECT_EQ(gems, 0);
}

TEST_F(SplitterTest, TheBlockIsTwentyThreeBytesAndALevelAboveFiveIsRefused) {
    Creature* root = Root();
    ASSERT_NE(root, nullptr);
    Splitter* b = Of(root);
    // The level and both flags are moved off zero and false, so a field missed by the save or the
    // load is not hidden by a default that happens to match.
    b->SetSpawnLevel(3);
    b->IsSuperBoss = true;
    b->DropsRelicChest = true;
    Engine::BinaryWriter out;
    b->SaveState(out);
    ASSERT_EQ(out.GetLength(), Splitter::SaveBlockBytes);
    // Loads into a behaviour that belongs to no creature, so LoadState has to manage without one.
    Splitter copy;
    Engine::BinaryReader in(out.GetBuffer());
    ASSERT_EQ(copy.LoadState(in), Engine::ErrorCode::Ok);
    Engine::BinaryWriter again;
    copy.SaveState(again);
    EXPECT_EQ(again.GetBuffer(), out.GetBuffer());

    for (std::uint8_t level : {std::uint8_t{6}, std::uint8_t{255}}) {
        std::vector<std::uint8_t> bytes = out.GetBuffer();
        // The level is the first byte of the block. 6 is the first value above the deepest level,
        // 5.
        bytes[0] = level;
        Splitter bad;
        Engine::BinaryReader r(bytes);
        EXPECT_EQ(bad.LoadState(r), Engine::ErrorCode::InvalidData) << int(level);
    }
    Splitter cut;
    Engine::BinaryReader r(std::vector<std::uint8_t>(out.GetBuffer().begin(), out.GetBuffer().end() - 1));
    EXPECT_EQ(cut.LoadState(r), Engine::ErrorCode::InvalidData);
}

// Saved with a level-3 piece on the field, continued in a fresh process (no families known):
// the piece keeps its level and size, regains its level's stats, splits into two level-4 pieces,
// and a new root splitter starts a family of its own.
TEST_F(SplitterTest, ARestoredLevelThreePieceSplitsIntoLevelFourPiecesAndANewRootKeepsItsOwnFamily) {
    Creature* root = Root();
    ASSERT_NE(root, nullptr);
    // The root itself is turned into a level-3 piece, which saves killing through three
    // generations first.
    Of(root)->SetSpawnLevel(3);
    const std::int64_t group = Of(root)->GroupId;
    ASSERT_EQ(GameSaveFile::SaveState(true), Engine::ErrorCode::Ok);
    // The order matters: the map is emptied after the save and before the load, so whatever family
    // is found later must have come from the saved piece.
    Splitter::ResetGroups();
    ASSERT_EQ(match->ContinueRun(), MatchHarness::ContinueResult::Run);
    // The continued run has its own scene, so the old scene and root pointers must not be used
    // from here on.
    scene = match->Scene();
    Game::UnpauseGame(); // a continued run waits paused for the player
    match->Step();
    std::vector<Creature*> restored = LivingSplitters();
    ASSERT_EQ(restored.size(), 1u);
    Creature* piece = restored[0];
    EXPECT_TRUE(Of(piece)->IsRestored());
    EXPECT_EQ(Of(piece)->GroupId, group);
    ExpectLevelStats(piece, 3);
    EXPECT_EQ(Splitter::GroupCount(group), 1) << "the piece entered itself on load";

    Creature* fresh = Root({300.0f, 300.0f});
    ASSERT_NE(fresh, nullptr);
    EXPECT_GT(Of(fresh)->GroupId, group) << "a new family never takes a restored family's id";
    EXPECT_EQ(Splitter::GroupCount(Of(fresh)->GroupId), 1);
    EXPECT_EQ(Splitter::GroupCount(group), 1);

    ASSERT_TRUE(piece->Kill());
    // The piece leaves the family and its two children enter it while still in flight: 1 - 1 + 2 =
    // 2.
    EXPECT_EQ(Splitter::GroupCount(group), 2);
    match->Step(35);
    int level4 = 0;
    for (Creature* c : LivingSplitters()) {
        // The new root is alive as well and belongs to another family, so it must not be counted
        // as a level-4 piece.
        if (Of(c)->GroupId != group) continue;
        ++level4;
        ExpectLevelStats(c, 4);
    }
    EXPECT_EQ(level4, 2);
    EXPECT_EQ(Splitter::GroupCount(Of(fresh)->GroupId), 1);
}

} // namespace

namespace {

// The case the kill hook is for: in a continued run the match listens to the restored piece's
// death before its behaviour is attached, yet the last piece of a family still drops the loot.
TEST_F(SplitterTest, TheLastPieceOfARestoredFamilyDropsTheGemAndChestThroughTheMatchsOwnKillHandling) {
    Creature* root = Root();
    ASSERT_NE(root, nullptr);
    // At level 5 it no longer splits, and it is alone in its family, so its death is the family's
    // last.
    Of(root)->SetSpawnLevel(5);
    // The flag is set on the behaviour, not the creature, so it has to go through the save block
    // to reach the restored piece.
    Of(root)->DropsRelicChest = true;
    ASSERT_EQ(GameSaveFile::SaveState(true), Engine::ErrorCode::Ok);
    ASSERT_EQ(match->ContinueRun(), MatchHarness::ContinueResult::Run);
    scene = match->Scene();
    Game::UnpauseGame();
    match->Step();
    std::vector<Creature*> restored = LivingSplitters();
    ASSERT_EQ(restored.size(), 1u);
    // Still false before the kill, so the gem seen by the handler must have been granted during
    // the death itself.
    EXPECT_FALSE(restored[0]->DropsGem);
    bool gem = false, chest = false;
    // Connected to the new scene after the load, so it hears of the death behind the listeners
    // that the match set up for itself.
    scene->CreatureKilled.Connect(scene, [&](Creature* c) {
        gem = c->DropsGem;
        chest = c->SpawnsRelicChest;
    });
    const std::size_t chests = scene->relic_chests.size();
    ASSERT_TRUE(restored[0]->Kill());
    EXPECT_TRUE(gem);
    EXPECT_TRUE(chest);
    EXPECT_EQ(scene->relic_chests.size(), chests + 1);
    EXPECT_TRUE(Splitter::Groups().empty());
}

} // namespace

namespace {

// A field of three families, each with pieces walking and pieces still sliding, leaves without a
// death in each way the match knows; no family may stay in the map (a long run would otherwise
// keep one entry per family for good).
TEST_F(SplitterTest, AFieldOfPiecesThatLeavesAliveInAnyWayLeavesNoFamilyBehind) {
    enum class Way { EmergencyRemoval, PoolTakesAllBack, WorldEnds };
    for (Way way : {Way::EmergencyRemoval, Way::PoolTakesAllBack, Way::WorldEnds}) {
        SCOPED_TRACE(static_cast<int>(way));
        // The old match is destroyed before the map is cleared, so nothing from the last round can
        // touch the families of this one.
        match.reset();
        Splitter::ResetGroups();
        match = std::make_unique<MatchHarness>();
        match->StartQuietField();
        match->SetFps(60.0);
        scene = match->Scene();
        ASSERT_NE(scene, nullptr);
        for (float y : {-300.0f, 0.0f, 300.0f}) {
            Creature* root = Root({-600.0f, y});
            ASSERT_NE(root, nullptr);
            ASSERT_TRUE(root->Kill());
        }
        match->Step(35); // six level-1 pieces walk
        std::vector<Creature*> walking = LivingSplitters();
        ASSERT_EQ(walking.size(), 6u);
        ASSERT_TRUE(walking[0]->Kill()); // two level-2 pieces slide
        // Listed again, so that the piece just killed is not among those removed below.
        walking = LivingSplitters();
        int sliding = 0;
        // Spawners that have landed their piece may still be fading, so only those that have not
        // released count as sliding.
        for (SplitterSplitSpawner* s : Spawners()) sliding += !s->HasReleased();
        ASSERT_EQ(sliding, 2);
        ASSERT_EQ(Splitter::Groups().size(), 3u);
        std::int64_t counted = 0;
        for (const auto& [group, n] : Splitter::Groups()) counted += n;
        // Six landed, one of them died and left two: 6 - 1 + 2 = 7, spread over three families.
        ASSERT_EQ(counted, 7) << "five walking, two sliding";

        switch (way) {
        case Way::EmergencyRemoval:
            for (Creature* c : walking) scene->EmergencyCreatureRemove(c);
            // 35 frames are about 0.58 s, more than the half-second slide, so the last two pieces
            // are on the field and can be removed by hand too.
            match->Step(35); // the sliding two land, and go the same way
            for (Creature* c : LivingSplitters()) scene->EmergencyCreatureRemove(c);
            match->Step();
            break;
        case Way::PoolTakesAllBack:
            scene->creature_pool->ForceRelinquishAll(); // the sliding two with them
            // Runs past the moment the two spawners would have landed, so they also have to cope
            // with pieces that the pool has already taken back.
            match->Step(40);
            break;
        case Way::WorldEnds:
            // Ends the match with pieces still walking and sliding. The static map can still be
            // read afterwards, and the null scene skips the check that needs a field.
            match.reset();
            scene = nullptr;
            break;
        }
        EXPECT_TRUE(Splitter::Groups().empty()) << Splitter::Groups().size() << " families stayed";
        if (scene) {
            EXPECT_TRUE(LivingSplitters().empty());
        }
    }
}

} // namespace
