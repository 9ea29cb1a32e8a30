/*
 * Makes power-ups and keeps the arithmetic of the run-wide bonuses. A random drop first collects
 * the unlocked kinds, draws one and passes its key to CreatePowerUp, which builds the node and
 * loads the kind's record from PowerUpDb into it. The caller owns the result and has to place it
 * in the world.
 */
#include "GameObjects/Items/PowerUps.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Engine/Resources/Layout.h"
#include "GameObjects/Items/PowerUp.h"
#include "GameObjects/Items/PowerUpDb.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Log.h"
#include "Global/MetaData.h"
#include "Global/Rand.h"
#include "Global/UnlockableNotification.h"

namespace {
const Log& Logger() {
    static const Log log("PowerUps");
    return log;
}
} // namespace

void PowerUps::Reset() {
    GemValueBonusPercent = 0.0;
    CarriageDamageBonusPercent = 0.0;
    EnemyMovementSpeedPenaltyPercent = 0.0;
    TrainSpeedBonusPercent = 0.0;
    TrainStrengthBonusPercent = 0.0;
    CarriageCritDamageBonusPercent = 0.0;
    BonusCritChance = 0.0;
    ActiveCreatureSlowCount = 0;
}

bool PowerUps::IsKnownKey(std::string_view key) { return PowerUpDb::Find(key) != nullptr; }

std::unique_ptr<PowerUp> PowerUps::CreatePowerUp(const std::string& key, Engine::Vector2 position) {
    const PowerUpRecord* kind = PowerUpDb::Find(key);
    if (!kind) {
        Logger().Error("CreatePowerUp failed: invalid key '{}'", key);
        return nullptr;
    }
    std::unique_ptr<PowerUp> power_up;
    if (auto layout = Global::Resources().GetAs<Engine::Layout>(PowerUp::LayoutPath))
        power_up = layout->InstantiateAs<PowerUp>();
    if (!power_up) {
        Logger().Error("CreatePowerUp: the layout {} gives no power-up; '{}' is made without its pictures",
                       PowerUp::LayoutPath, key);
        power_up = std::make_unique<PowerUp>();
    }
    // Both ways of making the node meet here, so a power-up without pictures still gets its
    // record.
    power_up->LoadData(*kind);
    power_up->SetPosition(position);
    return power_up;
}

std::unique_ptr<PowerUp> PowerUps::CreateRandomPowerUp(Engine::Vector2 position) {
    std::vector<const std::string*> unlocked;
    // The key is read without a test, so each record in the table must have one. The collected
    // pointers refer to the static table and stay valid.
    for (const PowerUpRecord& kind : PowerUpDb::Kinds())
        if (Global::Meta().IsUnlocked(UnlockableType::PowerUp, *kind.Key)) unlocked.push_back(&*kind.Key);
    if (unlocked.empty()) return nullptr;
    // Both ends count, hence the - 1: three unlocked kinds draw from 0 to 2. An empty list has to
    // be turned away first.
    const std::int64_t index = Rand::IntRange(0, static_cast<std::int64_t>(unlocked.size()) - 1);
    return CreatePowerUp(*unlocked[static_cast<std::size_t>(index)], position);
}

double PowerUps::CalculateDiminishingReturns(double stacks, double base_amount, double maximum) {
    // Written as a negation so that NaN also gives 0, like zero and negative counts.
    if (!(stacks > 0.0)) return 0.0;
    return std::min(1.0 - std::pow(1.0 - base_amount, stacks), maximum);
}
