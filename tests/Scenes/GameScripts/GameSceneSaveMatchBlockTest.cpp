// The match's block of the run save: what it writes for the field, what a continued run finds
// again, the ids of restored creatures, and damaged blocks that must never load as a run.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Game.h"
#include "GameObjects/Creatures/CreatureDb.h"
#include "GameObjects/Creatures/LootFairySpawner.h"
#include "GameObjects/InfinitePowerSource.h"
#include "GameObjects/Items/PowerUp.h"
#include "GameObjects/Items/PowerUpSpawner.h"
#include "GameObjects/Train/TrainDb.h"
#include "Global/Cheats.h"
#include "Global/GameVars.h"
#include "Global/LogCapture.h"
#include "Global/Rand.h"
#include "Global/Relics/RelicChest.h"
#include "Global/Scripts/EndlessModeRunner.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Support/MatchHarness.h"
#include "Util/GameSave/GameSaveFile.h"
#include "Util/GameSave/GameSaveFileSerializer.h"
#include "Util/GameTimer.h"
#include "Util/NumberFormat.h"
#include "Engine/UI/Label.h"

namespace {

using Engine::ErrorCode;

std::vector<std::uint8_t> MatchBlock(GameScene& scene) {
    Engine::BinaryWriter w;
    scene.SaveState(w);
    return w.GetBuffer();
}

// The bytes before the first count: generator, catalogue, boss queues, side bar, hour timer.
std::size_t CountsOffset(GameScene& scene) {
    Engine::BinaryWriter w;
    Rand::SaveState(w);
    TrainDb::SaveState(w);
    CreatureDb::SaveState(w);
    scene.check_hour_timer->save_state(w);
    return w.GetLength();
}

void PutU64(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint64_t GetU64(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | bytes[at + static_cast<std::size_t>(i)];
    return v;
}

// A started run whose director stands still and whose field is empty: the test lays it out.
class MatchBlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        Cheats::Immunity = true;
        match = std::make_unique<MatchHarness>();
        match->StartRun();
        match->BuyFirstChest();
        match->Step();
        scene = match->Scene();
        ASSERT_NE(scene, nullptr);
        ASSERT_NE(scene->GetDirector(), nullptr);
        scene->GetDirector()->Pause();
        ClearField();
    }
    void TearDown() override {
        match.reset();
        Cheats::Immunity = false;
    }
    void ClearField() {
        const std::vector<Creature*> early(scene->creatures.begin(), scene->creatures.end());
        for (Creature* c : early) scene->EmergencyCreatureRemove(c);
        scene->num_weak = scene->num_strong = scene->num_boss = 0;
        match->Step();
    }

    std::unique_ptr<MatchHarness> match;
    GameScene* scene = nullptr;
};

TEST_F(MatchBlockTest, AnEmptyFieldWritesThreeZeroCountsBetweenTheHourTimerAndTheSpawner) {
    const std::vector<std::uint8_t> block = MatchBlock(*scene);
    const std::size_t at = CountsOffset(*scene);
    ASSERT_GE(block.size(), at + 24);
    EXPECT_EQ(GetU64(block, at), 0u);
    EXPECT_EQ(GetU64(block, at + 8), 0u);
    EXPECT_EQ(GetU64(block, at + 16), 0u);
    Engine::BinaryWriter spawner;
    scene->power_up_spawner->SaveState(spawner);
    EXPECT_TRUE(std::equal(spawner.GetBuffer().begin(), spawner.GetBuffer().end(), block.begin() + static_cast<std::ptrdiff_t>(at + 24)))
        << "the spawner's block follows the three counts";
}

TEST_F(MatchBlockTest, ADeadCreatureStillInTheRegistryIsNotWritten) {
    Creature* a = match->Spawn("orc", CreatureType::Weak, {400.0f, 200.0f});
    Creature* b = match->Spawn("orc", CreatureType::Weak, {450.0f, 200.0f});
    Creature* c = match->Spawn("orc_rider", CreatureType::Strong, {500.0f, 200.0f});
    ASSERT_TRUE(a && b && c);
    b->Health = 0.0; // dead, not yet handled
    ASSERT_TRUE(scene->creatures.Contains(b->Id));
    const std::vector<std::uint8_t> block = MatchBlock(*scene);
    const std::size_t at = CountsOffset(*scene);
    EXPECT_EQ(GetU64(block, at), 2u);
    // The two blocks follow, then the chest count.
    Engine::BinaryWriter two;
    a->SaveState(two);
    c->SaveState(two);
    EXPECT_TRUE(std::equal(two.GetBuffer().begin(), two.GetBuffer().end(), block.begin() + static_cast<std::ptrdiff_t>(at + 8)));
    EXPECT_EQ(GetU64(block, at + 8 + two.GetLength()), 0u);
}

// Two strong creatures, a boss (a requested save may hold one), a chest and a power-up: the
// continued run has them with their ids, counts, places and grid entries, the same digest, and
// writes the same block again; later spawns take new ids.
TEST_F(MatchBlockTest, SaveLoadSaveKeepsTheFieldItsIdsAndItsBytes) {
    Creature* s1 = match->Spawn("orc_rider", CreatureType::Strong, {500.0f, 300.0f}, 900.0);
    Creature* s2 = match->Spawn("orc_rider", CreatureType::Strong, {-500.0f, 300.0f}, 800.0);
    Creature* boss = match->Spawn("werebear", CreatureType::Boss, {-600.0f, -250.0f}, 50000.0);
    ASSERT_TRUE(s1 && s2 && boss);
    s1->Health = 450.0;
    RelicChest* chest = scene->_SpawnRelicChest(nullptr, RelicRarity::Rare);
    ASSERT_NE(chest, nullptr);
    ASSERT_NE(scene->CreatePowerUpOnMap("life_regen", {300.0f, 250.0f}), nullptr);
    scene->stats.TicketsEarned = 12345;
    match->Step();
    const Engine::Vector2 bossAt = boss->MapPosition();
    const std::int64_t bossId = boss->Id, s1Id = s1->Id;
    const std::vector<std::uint8_t> before = MatchBlock(*scene);
    const std::string digest = match->Digest();
    ASSERT_EQ(GameSaveFile::SaveState(true), ErrorCode::Ok);

    ASSERT_EQ(match->ContinueRun(), MatchHarness::ContinueResult::Run);
    GameScene* loaded = match->Scene();
    ASSERT_NE(loaded, scene);
    EXPECT_EQ(match->Digest(), digest);
    EXPECT_EQ(MatchBlock(*loaded), before) << "save, load, save gives the same bytes";
    EXPECT_EQ(loaded->num_strong, 2);
    EXPECT_EQ(loaded->num_boss, 1);
    EXPECT_EQ(loaded->num_weak, 0);
    EXPECT_EQ(loaded->relic_chests.size(), 1u);
    EXPECT_EQ(loaded->power_ups.size(), 1u);
    EXPECT_EQ(loaded->ticket_label->GetText(), NumberFormat::FormatNumberWithSeparators(12345.0, false));
    EXPECT_FALSE(loaded->start_here->IsVisible());

    Creature* restored = loaded->creatures.Find(bossId);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->Key, "werebear");
    EXPECT_EQ(restored->MapPosition(), bossAt);
    EXPECT_TRUE(loaded->unit_grid.HasUnit(bossId));
    EXPECT_EQ(loaded->creatures.Find(s1Id)->Health, 450.0);
    // Found at its place only.
    const std::vector<Creature*> near = loaded->GetCreaturesInRadius(bossAt, 40.0);
    EXPECT_EQ(near, std::vector<Creature*>{restored});
    EXPECT_TRUE(loaded->GetCreaturesInRadius({1500.0f, 1500.0f}, 40.0).empty());
    EXPECT_EQ(loaded->GetNearestCreature(bossAt, 0.0, 40.0 * 40.0), restored);

    // A later spawn never reuses a restored id.
    Creature* fresh = match->Spawn("orc", CreatureType::Weak, {100.0f, 100.0f});
    ASSERT_NE(fresh, nullptr);
    EXPECT_GT(fresh->Id, bossId);
    EXPECT_GT(fresh->Id, s1Id);

    // Once dead, neither the registry nor the grid holds it.
    restored->Kill();
    match->Step(2);
    EXPECT_FALSE(loaded->creatures.Contains(bossId));
    EXPECT_FALSE(loaded->unit_grid.HasUnit(bossId));
    EXPECT_TRUE(loaded->GetCreaturesInRadius(bossAt, 40.0).empty());
    EXPECT_EQ(loaded->num_boss, 0);
}

// A block may hold a creature at no health (no writer of ours makes one): it is handed to the
// kill handler after the load, without a fade, and leaves the field.
TEST_F(MatchBlockTest, ARestoredCreatureWithoutHealthIsHandledAsAKillAfterTheLoad) {
    Creature* rider = match->Spawn("orc_rider", CreatureType::Strong, {500.0f, 300.0f});
    ASSERT_NE(rider, nullptr);
    const std::int64_t id = rider->Id;
    std::vector<std::uint8_t> block = MatchBlock(*scene);
    ClearField();
    const std::size_t healthAt = CountsOffset(*scene) + 8 + 51 + std::string("orc_rider").size();
    PutU64(block, healthAt, 0); // +0.0
    const std::int64_t killsBefore = scene->stats.StrongKills;
    Engine::BinaryReader in(block);
    ASSERT_EQ(scene->LoadState(in, GameSaveFileSerializer::SaveFileVersion), ErrorCode::Ok);
    ASSERT_TRUE(scene->creatures.Contains(id)) << "registered first";
    EXPECT_EQ(scene->num_strong, 1);
    match->Step();
    EXPECT_FALSE(scene->creatures.Contains(id));
    EXPECT_FALSE(scene->unit_grid.HasUnit(id));
    EXPECT_EQ(scene->num_strong, 0);
    EXPECT_EQ(scene->stats.StrongKills, killsBefore + 1);
    EXPECT_EQ(scene->FadingCount(), 0u) << "no fade";
}

TEST_F(MatchBlockTest, AChestFiftySecondsOldAtTheSaveOpensSixtySecondsAfterTheLoad) {
    GameVars::AutoOpenRelicChests = true; // a run variable: saved and restored with the run
    RelicChest* chest = scene->_SpawnRelicChest(nullptr, RelicRarity::Common);
    ASSERT_NE(chest, nullptr);
    match->RunFor(50.0);
    ASSERT_EQ(scene->relic_chests.size(), 1u);
    ASSERT_NEAR(GameVars::ElapsedTimeSeconds - chest->SpawnGameTimeSeconds, 50.0, 0.5);
    ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);
    ASSERT_EQ(match->ContinueRun(), MatchHarness::ContinueResult::Run);
    GameScene* loaded = match->Scene();
    ASSERT_EQ(loaded->relic_chests.size(), 1u);
    Game::UnpauseGame();
    const double loadedAt = GameVars::ElapsedTimeSeconds;
    match->RunFor(58.0);
    ASSERT_NEAR(GameVars::ElapsedTimeSeconds - loadedAt, 58.0, 0.5);
    EXPECT_EQ(loaded->relic_chests.size(), 1u) << "its age counts from the load";
    match->RunFor(3.0);
    EXPECT_TRUE(loaded->relic_chests.empty());
}

// A version-3 block ends after the director: the loot-fairy spawner keeps its start values and
// the reader stops where the block ends.
TEST_F(MatchBlockTest, AVersionThreeBlockReadsNoLootFairyBlock) {
    scene->loot_fairy_spawner->ChanceToSpawn = 0.75;
    std::vector<std::uint8_t> block = MatchBlock(*scene);
    // Version 3: no merge list in the catalogue (an empty one is 8 bytes, after the banished
    // list), no extra lives in the objective, no loot-fairy block.
    Engine::BinaryWriter head;
    Rand::SaveState(head);
    const std::size_t mergeAt = head.GetLength() + 8 + 0; // no banished kinds in a fresh run
    ASSERT_EQ(GetU64(block, head.GetLength()), 0u);
    ASSERT_EQ(GetU64(block, mergeAt), 0u);
    block.erase(block.end() - static_cast<std::ptrdiff_t>(LootFairySpawner::SaveBlockBytes), block.end());
    Engine::BinaryWriter director;
    scene->GetDirector()->SaveState(director);
    const std::size_t livesAt = block.size() - director.GetLength() - 2;
    block.erase(block.begin() + static_cast<std::ptrdiff_t>(livesAt), block.begin() + static_cast<std::ptrdiff_t>(livesAt + 2));
    block.erase(block.begin() + static_cast<std::ptrdiff_t>(mergeAt), block.begin() + static_cast<std::ptrdiff_t>(mergeAt + 8));

    scene->loot_fairy_spawner->ChanceToSpawn = 0.0;
    Engine::BinaryReader in(block);
    ASSERT_EQ(scene->LoadState(in, 3), ErrorCode::Ok);
    EXPECT_TRUE(in.IsEof());
    EXPECT_EQ(scene->loot_fairy_spawner->ChanceToSpawn, 0.0);
}

// Every cut, and every count set to 2^63, ends in InvalidData and never in a crash (the
// sanitizer build runs this too).
TEST_F(MatchBlockTest, TruncationsAndHugeCountsAreInvalidData) {
    LogCapture log;
    ASSERT_NE(match->Spawn("orc_rider", CreatureType::Strong, {500.0f, 300.0f}), nullptr);
    ASSERT_NE(scene->_SpawnRelicChest(nullptr, RelicRarity::Rare), nullptr);
    ASSERT_NE(scene->CreatePowerUpOnMap("life_regen", {300.0f, 250.0f}), nullptr);
    match->Step();
    const std::vector<std::uint8_t> block = MatchBlock(*scene);
    // The whole block loads.
    {
        Engine::BinaryReader whole(block);
        ASSERT_EQ(scene->LoadState(whole, GameSaveFileSerializer::SaveFileVersion), ErrorCode::Ok);
        EXPECT_TRUE(whole.IsEof());
    }
    for (std::size_t cut = 0; cut < block.size(); cut += 1) {
        Engine::BinaryReader in(std::vector<std::uint8_t>(block.begin(), block.begin() + static_cast<std::ptrdiff_t>(cut)));
        ASSERT_EQ(scene->LoadState(in, GameSaveFileSerializer::SaveFileVersion), ErrorCode::InvalidData) << "cut at " << cut;
        match->Step(); // creatures of the half-read block go their way
    }
    // The three counts of the match, then the power-up bar's.
    const std::size_t creaturesAt = CountsOffset(*scene);
    Engine::BinaryWriter creature;
    (*scene->creatures.begin())->SaveState(creature);
    const std::size_t chestsAt = creaturesAt + 8 + creature.GetLength();
    const std::size_t powerUpsAt = chestsAt + 8 + RelicChest::SaveBlockBytes;
    const std::size_t barAt = powerUpsAt + 8 + 4 + std::string("life_regen").size() + 8 + PowerUpSpawner::SaveBlockBytes;
    for (const std::size_t at : {creaturesAt, chestsAt, powerUpsAt, barAt, std::size_t{16}}) {
        std::vector<std::uint8_t> huge = block;
        PutU64(huge, at, std::uint64_t{1} << 63);
        Engine::BinaryReader in(huge);
        EXPECT_EQ(scene->LoadState(in, GameSaveFileSerializer::SaveFileVersion), ErrorCode::InvalidData) << "count at " << at;
    }
    EXPECT_GE(log.Count("cannot fit the"), 3);
}

// A damaged match block in the run save with a good backup: the backup continues in a fresh
// world.
TEST_F(MatchBlockTest, ADamagedMatchBlockWithAGoodBackupContinuesTheBackup) {
    Creature* kept = match->Spawn("orc_rider", CreatureType::Strong, {500.0f, 300.0f});
    ASSERT_NE(kept, nullptr);
    const std::int64_t keptId = kept->Id;
    ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);
    // The second save keeps the first as its backup; its creature has a kind no table holds.
    Creature* broken = match->Spawn("orc", CreatureType::Weak, {-500.0f, 300.0f});
    ASSERT_NE(broken, nullptr);
    broken->Key = "no_such_creature";
    ASSERT_EQ(GameSaveFile::SaveState(), ErrorCode::Ok);
    ASSERT_TRUE(GameSaveFile::BackupExists());
    broken->Key = "orc";

    ASSERT_EQ(match->ContinueRun(), MatchHarness::ContinueResult::Run);
    GameScene* loaded = match->Scene();
    EXPECT_EQ(match->Log().Count("continuing from its backup"), 1);
    EXPECT_EQ(loaded->creatures.Size(), 1u) << "only the backup's creature, in a fresh world";
    EXPECT_NE(loaded->creatures.Find(keptId), nullptr);
    EXPECT_EQ(loaded->num_strong, 1);
    EXPECT_EQ(loaded->num_weak, 0);
}

} // namespace
