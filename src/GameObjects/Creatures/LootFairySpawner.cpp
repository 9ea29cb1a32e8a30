#include "GameObjects/Creatures/LootFairySpawner.h"

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Global/Log.h"

namespace {
const Log& Logger() {
    static const Log log("LootFairySpawner");
    return log;
}
} // namespace

void LootFairySpawner::SaveState(Engine::BinaryWriter& file) const {
    file.WriteFloat(static_cast<float>(ChanceToSpawn));
    file.WriteFloat(static_cast<float>(CheckTimeLeft));
    file.WriteFloat(static_cast<float>(SpawnCooldownLeft));
}

Engine::ErrorCode LootFairySpawner::LoadState(Engine::BinaryReader& file, std::uint16_t version) {
    (void)version; // one layout so far
    const float chance = file.ReadFloat(), check = file.ReadFloat(), cooldown = file.ReadFloat();
    if (file.HasFailed()) {
        Logger().Error("LoadState: the loot-fairy spawner's block is cut short");
        return Engine::ErrorCode::InvalidData;
    }
    ChanceToSpawn = chance;
    CheckTimeLeft = check;
    SpawnCooldownLeft = cooldown;
    return Engine::ErrorCode::Ok;
}
