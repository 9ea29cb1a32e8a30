/*
 * Gates power-up drops with one flag, _OnCooldown, shared by the opening ban and the cooldown
 * after a drop. Ready sets the flag, the match's start signal starts the ban timer, and the end of
 * either timer clears it through the same handler. TrySpawnPowerUp then rolls for a kill and, on
 * success, sets the flag again and starts the cooldown timer. SaveState and LoadState carry flag,
 * tuning and timers across a save, and must keep the same field order.
 */
#include "GameObjects/Items/PowerUpSpawner.h"

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Items/PowerUp.h"
#include "GameObjects/Items/PowerUpAirSupportExplosion.h"
#include "GameObjects/Items/PowerUps.h"
#include "Global/GameVars.h"
#include "Global/Log.h"
#include "Global/Rand.h"
#include "Global/Upgrades/Custom/PowerUpFrequencyUpgrade.h"
#include "Global/Upgrades/Upgrades.h"
#include "Scenes/GameScripts/GameScene.h"

namespace {
const Log& Logger() {
    static const Log log("PowerUpSpawner");
    return log;
}
constexpr double CooldownSecondsPerLevel = 1.5;
} // namespace

PowerUpSpawner::PowerUpSpawner() : Engine::Node("power_up_spawner") {
    _CooldownTimer = AddNew<GameTimer>("cooldown_timer");
    _CooldownTimer->one_shot = true;
    _CooldownTimer->wait_time = CooldownSeconds;
    _CooldownTimer->timeout.Connect(this, &PowerUpSpawner::_OnCooldownTimeout);
    _BanTimer = AddNew<GameTimer>("opening_ban_timer");
    _BanTimer->one_shot = true;
    _BanTimer->wait_time = BanForFirstSeconds;
    _BanTimer->timeout.Connect(this, &PowerUpSpawner::_OnCooldownTimeout);
}

PowerUpSpawner::~PowerUpSpawner() {
    // The upgrade's handler captures this spawner, so it must not be left connected once the
    // spawner is gone.
    _UpgradedConnection.Disconnect();
    _GameStartedConnection.Disconnect();
}

void PowerUpSpawner::Ready() {
    // The world is set up: the upgrade's tuning, and the ban until the run's clock has run a while.
    UpdateChanceAndCooldown();
    // A blast called late, on a full field, finds its picture ready.
    PowerUpAirSupportExplosion::PrepareArt();
    // Dropped first so that a second Ready does not leave two handlers connected.
    _UpgradedConnection.Disconnect();
    _UpgradedConnection = Upgrades::PowerUpFrequency().Upgraded.Connect(this, [this] { UpdateChanceAndCooldown(); });
    if (BanForFirstSeconds > 0.0) {
        // Set now, though the timer starts only with the game, so nothing can drop in between.
        _OnCooldown = true;
        if (auto* match = dynamic_cast<GameScene*>(GetParent())) {
            _GameStartedConnection.Disconnect();
            _GameStartedConnection = match->GameStarted.Connect(this, &PowerUpSpawner::_OnGameStarted);
        }
    }
}

void PowerUpSpawner::_OnGameStarted() {
    // The ban runs once per spawner; LoadState sets the same flag so that a restored ban is not
    // restarted.
    if (_BanStarted) return;
    _BanStarted = true;
    _GameStartedConnection.Disconnect();
    _BanTimer->start(BanForFirstSeconds);
}

// With a frequency bonus of 0.5 the chance is 0.001 * 1.5 = 0.0015; at level 4 the cooldown is 90
// - 6 = 84 s. A cooldown already running is not touched: the new length applies from the next
// drop.
void PowerUpSpawner::UpdateChanceAndCooldown() {
    Chance = BaseChance * (1.0 + GameVars::PowerUpBonusSpawnFrequency);
    CooldownSeconds = BaseCooldownSeconds - CooldownSecondsPerLevel * Upgrades::PowerUpFrequency().Level();
    Logger().Debug("Power up chance/cooldown: {:.4f} / {:.2f}", Chance, CooldownSeconds);
}

std::unique_ptr<PowerUp> PowerUpSpawner::TrySpawnPowerUp(const Creature& creature) {
    // Leaves before the roll, so kills during a cooldown draw nothing from the generator.
    if (_OnCooldown) return nullptr;
    // The boss factor is the starting value, so it holds for any type that is neither weak nor
    // strong.
    double factor = BossChanceMultiplier;
    if (creature.Type == CreatureType::Weak)
        factor = creature.SpawnType == CreatureSpawnType::Alt ? WeakAltChanceMultiplier : WeakNormalChanceMultiplier;
    else if (creature.Type == CreatureType::Strong)
        factor = StrongChanceMultiplier;
    if (!Rand::Chance(Chance * factor)) return nullptr;
    // The cooldown begins before the power-up is made, so a successful roll uses it up even when
    // no kind is unlocked and none is returned.
    _OnCooldown = true;
    _CooldownTimer->start(CooldownSeconds);
    return PowerUps::CreateRandomPowerUp(creature.MapPosition());
}

void PowerUpSpawner::SaveState(Engine::BinaryWriter& file) const {
    file.WriteBool(_OnCooldown);
    file.WriteFloat(static_cast<float>(Chance));
    file.WriteFloat(static_cast<float>(CooldownSeconds));
    _BanTimer->save_state(file);
    _CooldownTimer->save_state(file);
}

Engine::ErrorCode PowerUpSpawner::LoadState(Engine::BinaryReader& file) {
    const bool on_cooldown = file.ReadU8() != 0;
    const float chance = file.ReadFloat(), cooldown_seconds = file.ReadFloat();
    // Read into scratch timers first, so a refused block changes nothing.
    GameTimer ban("opening_ban_timer"), cooldown("cooldown_timer");
    // Marks the start of the two timer records, which are read twice: first into the scratch
    // timers, then into the real ones.
    const std::size_t at = file.GetPosition();
    const Engine::ErrorCode ban_read = ban.load_state(file);
    const Engine::ErrorCode cooldown_read = cooldown.load_state(file);
    if (file.HasFailed() || ban_read != Engine::ErrorCode::Ok || cooldown_read != Engine::ErrorCode::Ok) {
        Logger().Error("LoadState: the power-up spawner's block is cut short or damaged");
        return Engine::ErrorCode::InvalidData;
    }
    // Copies just the 40 bytes of both records into a second reader. The caller's reader already
    // stands behind the block after the scratch reads and need not be moved back.
    Engine::BinaryReader again(std::vector<std::uint8_t>(file.GetBytes().begin() + static_cast<std::ptrdiff_t>(at),
                                                         file.GetBytes().begin() + static_cast<std::ptrdiff_t>(at) +
                                                             2 * GameTimer::StateRecordSize));
    (void)_BanTimer->load_state(again);
    (void)_CooldownTimer->load_state(again);
    _OnCooldown = on_cooldown;
    Chance = chance;
    CooldownSeconds = cooldown_seconds;
    // A loaded run does not start its clock again: its ban is the one saved.
    _BanStarted = true;
    _GameStartedConnection.Disconnect();
    return Engine::ErrorCode::Ok;
}
