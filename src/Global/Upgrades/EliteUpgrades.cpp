/*
 * Owns the elite upgrades and runs the operations that concern them as a group: reset, counting
 * the maxed ones, and the run-save block. The instances sit in one static registry, and the group
 * operations walk its pointer list, whose order also fixes the byte order in the save. NewGame
 * installs the save callbacks, which lead back to SaveState and LoadState here.
 */
#include "Global/Upgrades/EliteUpgrades.h"

#include "Engine/Files/BinaryReader.h"
#include "Engine/Files/BinaryWriter.h"
#include "Global/Upgrades/Elite/BasicIncomeUpgrade.h"
#include "Global/Upgrades/Elite/BossDamageUpgrade.h"
#include "Global/Upgrades/Elite/RecruitmentUpgrade.h"
#include "Global/Upgrades/Elite/ShopLevelUpgrade.h"
#include "Util/GameSave/GameSaveFileSerializer.h"

namespace {
struct Registry {
    BasicIncomeUpgrade basicIncome;
    BossDamageUpgrade bossDamage;
    ShopLevelUpgrade shopLevel;
    RecruitmentUpgrade recruitment;
    // Recruitment must stay last, because older saves are read by dropping the final entry.
    // Reordering the others would give stored levels to the wrong upgrades, as the bytes carry no
    // key.
    std::array<EliteUpgrade*, EliteUpgrades::Count> all{&basicIncome, &bossDamage, &shopLevel, &recruitment};
};

Registry& Instances() {
    // Built on first use. A constructor of one of the upgrades must not call back into the
    // registry, since the static is still being initialised then.
    static Registry registry;
    return registry;
}
} // namespace

BasicIncomeUpgrade& EliteUpgrades::BasicIncome() { return Instances().basicIncome; }
BossDamageUpgrade& EliteUpgrades::BossDamage() { return Instances().bossDamage; }
ShopLevelUpgrade& EliteUpgrades::ShopLevel() { return Instances().shopLevel; }
RecruitmentUpgrade& EliteUpgrades::Recruitment() { return Instances().recruitment; }
const std::array<EliteUpgrade*, EliteUpgrades::Count>& EliteUpgrades::All() { return Instances().all; }

void EliteUpgrades::NewGame() {
    for (EliteUpgrade* u : All()) u->Reset();
    RegisterSaveBlock();
}

bool EliteUpgrades::AreAllUpgradesMaxedOut() { return GetNumberOfMaxedOutUpgrades() == static_cast<int>(Count); }

std::vector<EliteUpgrade*> EliteUpgrades::GetEliteUpgradesNotMaxedOut() {
    std::vector<EliteUpgrade*> out;
    for (EliteUpgrade* u : All())
        if (!u->IsMaxLevel()) out.push_back(u);
    return out;
}

int EliteUpgrades::GetNumberOfMaxedOutUpgrades() {
    int n = 0;
    for (const EliteUpgrade* u : All()) n += u->IsMaxLevel();
    return n;
}

void EliteUpgrades::SaveState(Engine::BinaryWriter& file) {
    for (const EliteUpgrade* u : All()) u->SaveState(file);
}

Engine::ErrorCode EliteUpgrades::LoadState(Engine::BinaryReader& file, std::uint16_t version) {
    // Version 2 reads three bytes and version 3 reads four. Reading a fourth from an old file
    // would swallow a byte of whatever follows the block.
    const std::size_t stored = version <= LastVersionWithoutRecruitment ? Count - 1 : Count;
    // Zero-filled, so an upgrade without a stored byte is set to level 0 and does not keep the
    // level of the previous run.
    std::array<int, Count> levels{};
    for (std::size_t i = 0; i < stored; ++i) levels[i] = file.ReadU8();
    // Checked before any level is set, so a truncated block cannot leave some upgrades loaded and
    // others not.
    if (file.HasFailed()) return Engine::ErrorCode::InvalidData;
    for (std::size_t i = 0; i < Count; ++i) All()[i]->SetLoadedLevel(levels[i]);
    return Engine::ErrorCode::Ok;
}

void EliteUpgrades::RegisterSaveBlock() {
    GameSaveFileSerializer::SetBlock(
        GameSaveFileSerializer::Block::EliteUpgrades,
        [](Engine::BinaryWriter& w) {
            SaveState(w);
            return w.HasFailed() ? Engine::ErrorCode::Failed : Engine::ErrorCode::Ok;
        },
        [](Engine::BinaryReader& r, std::uint16_t version) { return LoadState(r, version); });
}
