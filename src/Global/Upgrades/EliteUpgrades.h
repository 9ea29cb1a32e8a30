// The registry of the four elite upgrades, offered once every basic upgrade is maxed: one
// instance of each kind for the life of the process and the fixed list All (also the save
// order): basic income, boss damage, shop level, recruitment. Levels go back to 0 with every
// new game world.
//
// Run-save block (the slot after the basic upgrades' and before the train's): one unsigned
// byte per upgrade, the level, in All order. Files of format version 2 or lower hold only the
// first three (recruitment then stays at 0). A level above an upgrade's maximum is clamped
// with a warning. After the levels are read, basic income, boss damage and shop level
// re-apply their run variables (the shop level's raise of the train's carriages runs at the
// end of that frame, after the train's block); recruitment applies nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "Engine/Core/ErrorCode.h"

namespace Engine {
class BinaryReader;
class BinaryWriter;
} // namespace Engine

class EliteUpgrade;
class BasicIncomeUpgrade;
class BossDamageUpgrade;
class ShopLevelUpgrade;
class RecruitmentUpgrade;

class EliteUpgrades {
public:
    static constexpr std::size_t Count = 4;
    // The last format version without the recruitment byte.
    static constexpr std::uint16_t LastVersionWithoutRecruitment = 2;

    static BasicIncomeUpgrade& BasicIncome();
    static BossDamageUpgrade& BossDamage();
    static ShopLevelUpgrade& ShopLevel();
    static RecruitmentUpgrade& Recruitment();
    static const std::array<EliteUpgrade*, Count>& All();

    // Every elite upgrade back to level 0 (nothing applied); also (re)registers the
    // run-save block.
    static void NewGame();
    static bool AreAllUpgradesMaxedOut();
    // Those below their maximum, in All order.
    static std::vector<EliteUpgrade*> GetEliteUpgradesNotMaxedOut();
    static int GetNumberOfMaxedOutUpgrades();

    static void SaveState(Engine::BinaryWriter& file);
    // InvalidData, nothing changed, when the block is cut short.
    static Engine::ErrorCode LoadState(Engine::BinaryReader& file, std::uint16_t version);
    static void RegisterSaveBlock();
};
