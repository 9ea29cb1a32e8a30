/*
 * Rolls for a loot fairy at fixed intervals of run time, with a chance that climbs after each
 * miss. Process lets time through only for the running match, Advance steps through ban, cooldown
 * and check timer in that order, and SpawnLootFairy starts the cooldown once a fairy has been
 * created.
 */
#include "GameObjects/Creatures/LootFairySpawner.h"

#include <algorithm>
#include <cmath>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Creatures/CreatureDb.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Log.h"
#include "Global/Rand.h"
#include "Global/SeenFile.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
const Log& Logger() {
    static const Log log("LootFairySpawner");
    return log;
}
} // namespace

LootFairySpawner::LootFairySpawner() : Engine::Node("loot_fairy_spawner") { SetProcess(true); }

void LootFairySpawner::Process(double delta) {
    // Only the run in play rolls: not the menu's world, nor a run that has ended.
    const GameScene* scene = GameScene::Instance();
    if (!scene || scene != GetParent() || !scene->started || GameScene::IsGameOver) return;
    Advance(delta);
}

void LootFairySpawner::Advance(double delta) {
    // 1.
    if (GameVars::ElapsedTimeSeconds < BanSpawnsUntilSeconds) return;
    // 2.
    if (SpawnCooldownTimer > 0.0) {
        // The check timer stands still during the cooldown, and the frame that ends it does not
        // count toward the next roll either.
        SpawnCooldownTimer = std::max(0.0, SpawnCooldownTimer - delta);
        return;
    }
    // 3.
    CheckTimer += delta;
    if (CheckTimer < CheckSpawnEverySeconds) return;
    // The excess is carried over, so 42.6 s leaves 0.1 s for the next interval. One call makes at
    // most one roll, however long the delta.
    CheckTimer = std::max(0.0, CheckTimer - CheckSpawnEverySeconds);
    if (Rand::Chance(ChanceToSpawn)) {
        // The chance is reset before the spawn is tried, so a roll that finds no free creature
        // still drops it back to 1 %. After two misses it stands at 1.2 %.
        ChanceToSpawn = BaseChanceToSpawn;
        (void)SpawnLootFairy();
    } else {
        ChanceToSpawn += BaseChanceIncrement;
    }
}

Creature* LootFairySpawner::SpawnLootFairy() {
    GameScene* scene = GameScene::Instance();
    Creature* fairy = scene && scene->creature_pool ? CreatureDb::Create(CreatureKey, scene->creature_pool) : nullptr;
    if (!fairy) {
        Logger().Warn("Couldn't spawn loot fairy - no creatures available!");
        return nullptr;
    }
    // Spares the seen file a write for every later fairy of this spawner.
    if (!_MarkedSeen) {
        _MarkedSeen = true;
        Global::Seen().SetLootFairySeen(true);
    }
    GameScene::SpawnCreature(fairy);
    SpawnCooldownTimer = SpawnCooldownSeconds;
    return fairy;
}

void LootFairySpawner::SaveState(Engine::BinaryWriter& file) const {
    file.WriteFloat(static_cast<float>(ChanceToSpawn));
    file.WriteFloat(static_cast<float>(CheckTimer));
    file.WriteFloat(static_cast<float>(SpawnCooldownTimer));
}

Engine::ErrorCode LootFairySpawner::LoadState(Engine::BinaryReader& file, std::uint16_t version) {
    (void)version; // one layout since version 4, the first that holds it
    const float chance = file.ReadFloat(), check = file.ReadFloat(), cooldown = file.ReadFloat();
    const auto valid = [](float v) { return std::isfinite(v) && v >= 0.0f; };
    if (file.HasFailed() || !valid(chance) || !valid(check) || !valid(cooldown)) {
        Logger().Error("LoadState: the loot-fairy spawner's block is cut short or holds an invalid value");
        return Engine::ErrorCode::InvalidData;
    }
    ChanceToSpawn = chance;
    CheckTimer = check;
    SpawnCooldownTimer = cooldown;
    return Engine::ErrorCode::Ok;
}
