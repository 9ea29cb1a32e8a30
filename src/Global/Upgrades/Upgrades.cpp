/*
 * Owns the basic upgrades and handles them as a group for a new game, for counting the maxed ones
 * and for the run save. Typed accessors and the list from All lead to the same objects in one
 * static registry, so a change made through either is seen through both. NewGame resets the levels
 * and installs the callbacks that saving and loading go through. A load gathers and checks the
 * whole block before it touches an upgrade.
 */
#include "Global/Upgrades/Upgrades.h"

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Global/Upgrades/Custom/AttackSpeedUpgrade.h"
#include "Global/Upgrades/Custom/BaseDamageUpgrade.h"
#include "Global/Upgrades/Custom/CloakUpgrade.h"
#include "Global/Upgrades/Custom/CoreHealthUpgrade.h"
#include "Global/Upgrades/Custom/CritChanceUpgrade.h"
#include "Global/Upgrades/Custom/CritDamageUpgrade.h"
#include "Global/Upgrades/Custom/GemValueUpgrade.h"
#include "Global/Upgrades/Custom/MinerUpgrade.h"
#include "Global/Upgrades/Custom/PityUpgrade.h"
#include "Global/Upgrades/Custom/PowerUpDurationUpgrade.h"
#include "Global/Upgrades/Custom/PowerUpFrequencyUpgrade.h"
#include "Global/Upgrades/Custom/ProbabilityUpgrade.h"
#include "Global/Upgrades/Custom/RollNumberUpgrade.h"
#include "Global/Upgrades/Custom/TrainSpeedUpgrade.h"
#include "Global/Upgrades/Custom/TrainStrengthUpgrade.h"
#include "Util/GameSave/GameSaveFileSerializer.h"

namespace {
// The list holds pointers to the members beside it, so both must live in the same object. Its
// order is the save order, while the declaration order of the members has no effect on the file.
// Swapping two list entries makes existing saves fail, because each slot is checked against the
// key of the upgrade standing there. A new kind needs a member, a list entry and a higher Count; a
// slot left without an entry would hold a null pointer that the loops below dereference.
struct Registry {
    GemValueUpgrade gemValue;
    BaseDamageUpgrade baseDamage;
    TrainSpeedUpgrade trainSpeed;
    CoreHealthUpgrade coreHealth;
    MinerUpgrade miner;
    ProbabilityUpgrade probability;
    CritChanceUpgrade critChance;
    CritDamageUpgrade critDamage;
    TrainStrengthUpgrade trainStrength;
    RollNumberUpgrade rollNumber;
    AttackSpeedUpgrade attackSpeed;
    PowerUpFrequencyUpgrade powerUpFrequency;
    PowerUpDurationUpgrade powerUpDuration;
    CloakUpgrade cloak;
    PityUpgrade pity;
    // Miner stands before CoreHealth here.
    std::array<Upgrade*, Upgrades::Count> all{&gemValue,    &baseDamage,    &trainSpeed,       &miner,
                                              &coreHealth,  &probability,   &critChance,       &critDamage,
                                              &trainStrength, &rollNumber,  &attackSpeed,      &powerUpFrequency,
                                              &powerUpDuration, &cloak,     &pity};
};

Registry& Instances() {
    // Constructed at the first call from anywhere and kept until the program ends, which is what
    // lets deferred calls hold pointers to the upgrades.
    static Registry registry;
    return registry;
}
} // namespace

GemValueUpgrade& Upgrades::GemValue() { return Instances().gemValue; }
BaseDamageUpgrade& Upgrades::BaseDamage() { return Instances().baseDamage; }
TrainSpeedUpgrade& Upgrades::TrainSpeed() { return Instances().trainSpeed; }
CoreHealthUpgrade& Upgrades::CoreHealth() { return Instances().coreHealth; }
MinerUpgrade& Upgrades::Miner() { return Instances().miner; }
ProbabilityUpgrade& Upgrades::Probability() { return Instances().probability; }
CritChanceUpgrade& Upgrades::CritChance() { return Instances().critChance; }
CritDamageUpgrade& Upgrades::CritDamage() { return Instances().critDamage; }
TrainStrengthUpgrade& Upgrades::TrainStrength() { return Instances().trainStrength; }
RollNumberUpgrade& Upgrades::RollNumber() { return Instances().rollNumber; }
AttackSpeedUpgrade& Upgrades::AttackSpeed() { return Instances().attackSpeed; }
PowerUpFrequencyUpgrade& Upgrades::PowerUpFrequency() { return Instances().powerUpFrequency; }
PowerUpDurationUpgrade& Upgrades::PowerUpDuration() { return Instances().powerUpDuration; }
CloakUpgrade& Upgrades::Cloak() { return Instances().cloak; }
PityUpgrade& Upgrades::Pity() { return Instances().pity; }

const std::array<Upgrade*, Upgrades::Count>& Upgrades::All() { return Instances().all; }

bool Upgrades::AreAllUpgradesMaxedOut() { return GetNumberOfMaxedOutUpgrades() == static_cast<int>(Count); }

int Upgrades::GetNumberOfMaxedOutUpgrades() {
    // Each true adds 1, so the result runs from 0 to Count, and equality with Count means that
    // everything is maxed.
    int n = 0;
    for (const Upgrade* u : All()) n += u->IsMaxLevel();
    return n;
}

void Upgrades::NewGame() {
    for (Upgrade* u : All()) u->Reset();
    RegisterSaveBlock();
}

void Upgrades::SaveState(Engine::BinaryWriter& file) {
    for (const Upgrade* u : All()) u->SaveState(file);
}

Engine::ErrorCode Upgrades::LoadState(Engine::BinaryReader& file) {
    // Records wait here until all of them have passed. If the fifteenth is damaged, the first
    // fourteen upgrades still hold their old levels.
    std::array<Upgrade::Record, Count> records;
    for (std::size_t i = 0; i < Count; ++i) {
        records[i] = Upgrade::ReadRecord(file);
        // Comes before the key check, so a block that is cut short is not logged as a record of
        // the wrong upgrade.
        if (file.HasFailed()) return Engine::ErrorCode::InvalidData;
        // May also lower the level inside the record to the upgrade's maximum, so the array must
        // be passed on as changed here.
        if (All()[i]->CheckRecord(records[i]) != Engine::ErrorCode::Ok) {
            file.MarkFailed();
            return Engine::ErrorCode::InvalidData;
        }
    }
    // Nothing can fail from this point on. Only the upgrades' own fields are set; the run
    // variables still need ApplyUpgrade.
    for (std::size_t i = 0; i < Count; ++i) All()[i]->ApplyRecord(records[i]);
    return Engine::ErrorCode::Ok;
}

void Upgrades::RegisterSaveBlock() {
    // The callbacks capture nothing and reach the upgrades through the registry, so they stay
    // valid however long they are kept. The version is ignored on loading because the record
    // layout is read the same way for all versions.
    GameSaveFileSerializer::SetBlock(
        GameSaveFileSerializer::Block::BasicUpgrades,
        [](Engine::BinaryWriter& w) {
            SaveState(w);
            // Individual writes are not checked, so the writer's failure state is read once after
            // the last record.
            return w.HasFailed() ? Engine::ErrorCode::Failed : Engine::ErrorCode::Ok;
        },
        [](Engine::BinaryReader& r, std::uint16_t /*version*/) { return LoadState(r); });
}
