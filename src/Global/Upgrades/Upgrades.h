// The registry of the fifteen basic upgrades: one instance of each kind, created on first use
// and kept for the life of the process, and the fixed list All (save order, the dialog's
// order). Levels go back to 0 with every new game world.
//
// Run-save block (the slot after the game scene's): fifteen records, one per entry of All in
// that order, each laid out as described in Upgrade.h. No header, no count and no version
// gate: the same layout in every file version. A record that names another kind than the one
// expected at its place makes the block damaged: nothing is applied and the reader returns
// InvalidData. Type, maximum and percentage flag always come from the code (a differing
// stored value is logged and dropped); a stored level above the maximum is clamped.
#pragma once

#include <array>
#include <cstdint>

#include "Engine/Core/ErrorCode.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine

class Upgrade;
class GemValueUpgrade;
class BaseDamageUpgrade;
class TrainSpeedUpgrade;
class CoreHealthUpgrade;
class MinerUpgrade;
class ProbabilityUpgrade;
class CritChanceUpgrade;
class CritDamageUpgrade;
class TrainStrengthUpgrade;
class RollNumberUpgrade;
class AttackSpeedUpgrade;
class PowerUpFrequencyUpgrade;
class PowerUpDurationUpgrade;
class CloakUpgrade;
class PityUpgrade;

class Upgrades {
public:
    static constexpr std::size_t Count = 15;

    // The instances, named like their keys.
    static GemValueUpgrade& GemValue();
    static BaseDamageUpgrade& BaseDamage();
    static TrainSpeedUpgrade& TrainSpeed();
    static CoreHealthUpgrade& CoreHealth();
    static MinerUpgrade& Miner();
    static ProbabilityUpgrade& Probability();
    static CritChanceUpgrade& CritChance();
    static CritDamageUpgrade& CritDamage();
    static TrainStrengthUpgrade& TrainStrength();
    static RollNumberUpgrade& RollNumber();
    static AttackSpeedUpgrade& AttackSpeed();
    static PowerUpFrequencyUpgrade& PowerUpFrequency();
    static PowerUpDurationUpgrade& PowerUpDuration();
    static CloakUpgrade& Cloak();
    static PityUpgrade& Pity();

    // GemValue, BaseDamage, TrainSpeed, Miner, CoreHealth, Probability, CritChance,
    // CritDamage, TrainStrength, RollNumber, AttackSpeed, PowerUpFrequency, PowerUpDuration,
    // Cloak, Pity.
    static const std::array<Upgrade*, Count>& All();

    static bool AreAllUpgradesMaxedOut();
    static int GetNumberOfMaxedOutUpgrades();

    // Every upgrade back to level 0, in order; also (re)registers the run-save block.
    static void NewGame();

    static void SaveState(Engine::BinaryWriter& file);
    // All fifteen records are read and checked before any is applied, so a damaged block
    // leaves every upgrade as it was. The block has no version gate.
    static Engine::ErrorCode LoadState(Engine::BinaryReader& file);
    // Puts the block into its run-save slot (replacing what stood there).
    static void RegisterSaveBlock();
};
