#include "GameObjects/Items/PowerUpSpawner.h"

#include <algorithm>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Items/PowerUp.h"
#include "GameObjects/Items/PowerUps.h"
#include "Global/Log.h"
#include "Global/Rand.h"

namespace {
const Log& Logger() {
    static const Log log("PowerUpSpawner");
    return log;
}
// The state record of a stopped timer.
std::array<std::uint8_t, GameTimer::StateRecordSize> StoppedTimerRecord() {
    Engine::BinaryWriter w;
    GameTimer("opening_ban_timer").save_state(w);
    std::array<std::uint8_t, GameTimer::StateRecordSize> record{};
    std::copy_n(w.GetBuffer().begin(), record.size(), record.begin());
    return record;
}
} // namespace

PowerUpSpawner::PowerUpSpawner() : Engine::Node("power_up_spawner"), _OpeningBanRecord(StoppedTimerRecord()) {
    SetProcess(true);
}

void PowerUpSpawner::SaveState(Engine::BinaryWriter& file) const {
    file.WriteBool(IsOnCooldown());
    file.WriteFloat(static_cast<float>(Chance));
    file.WriteFloat(static_cast<float>(CooldownSeconds));
    file.WriteBytes(_OpeningBanRecord);
    GameTimer cooldown("cooldown_timer");
    cooldown.one_shot = true;
    if (IsOnCooldown()) {
        cooldown.start(_CooldownLeft);
        if (CooldownSeconds > 0.0) cooldown.wait_time = CooldownSeconds;
    }
    cooldown.save_state(file);
}

Engine::ErrorCode PowerUpSpawner::LoadState(Engine::BinaryReader& file) {
    (void)file.ReadU8(); // the cooldown timer's record says it again
    const float chance = file.ReadFloat(), cooldownSeconds = file.ReadFloat();
    const std::size_t banAt = file.GetPosition();
    GameTimer ban("opening_ban_timer"), cooldown("cooldown_timer");
    const Engine::ErrorCode banRead = ban.load_state(file);
    const Engine::ErrorCode cooldownRead = cooldown.load_state(file);
    if (file.HasFailed() || banRead != Engine::ErrorCode::Ok || cooldownRead != Engine::ErrorCode::Ok) {
        Logger().Error("LoadState: the power-up spawner's block is cut short or damaged");
        return Engine::ErrorCode::InvalidData;
    }
    Chance = chance;
    CooldownSeconds = cooldownSeconds;
    std::copy_n(file.GetBytes().begin() + static_cast<std::ptrdiff_t>(banAt), _OpeningBanRecord.size(),
                _OpeningBanRecord.begin());
    _CooldownLeft = cooldown.get_time_left();
    return Engine::ErrorCode::Ok;
}

void PowerUpSpawner::Process(double delta) {
    if (_CooldownLeft > 0.0) _CooldownLeft -= delta;
}

std::unique_ptr<PowerUp> PowerUpSpawner::TrySpawnPowerUp(const Creature& creature) {
    if (!(Chance > 0.0) || IsOnCooldown()) return nullptr;
    double factor = WeakNormalChanceMultiplier;
    switch (creature.Type) {
        case CreatureType::Weak:
            factor = creature.SpawnType == CreatureSpawnType::Alt ? WeakAltChanceMultiplier : WeakNormalChanceMultiplier;
            break;
        case CreatureType::Strong: factor = StrongChanceMultiplier; break;
        case CreatureType::Boss: factor = BossChanceMultiplier; break;
        default: break;
    }
    if (Rand::FloatRange(0.0, 1.0) >= Chance * factor) return nullptr;
    _CooldownLeft = CooldownSeconds;
    return PowerUps::CreateRandomPowerUp(creature.MapPosition());
}
