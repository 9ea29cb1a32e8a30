#include "GameObjects/Items/PowerUps.h"

#include <vector>

#include "GameObjects/Items/PowerUp.h"
#include "Global/Global.h"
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

bool PowerUps::IsKnownKey(std::string_view key) {
    for (std::string_view k : PowerUpDb)
        if (k == key) return true;
    return false;
}

std::unique_ptr<PowerUp> PowerUps::CreatePowerUp(const std::string& key, Engine::Vector2 position) {
    if (!IsKnownKey(key)) {
        Logger().Error("CreatePowerUp failed: invalid key '{}'", key);
        return nullptr;
    }
    auto power_up = std::make_unique<PowerUp>(key);
    power_up->SetPosition(position);
    return power_up;
}

std::unique_ptr<PowerUp> PowerUps::CreateRandomPowerUp(Engine::Vector2 position) {
    std::vector<std::string> unlocked;
    for (std::string_view key : PowerUpDb)
        if (Global::Meta().IsUnlocked(UnlockableType::PowerUp, std::string(key))) unlocked.emplace_back(key);
    if (unlocked.empty()) return nullptr;
    const std::int64_t index = Rand::IntRange(0, static_cast<std::int64_t>(unlocked.size()) - 1);
    return CreatePowerUp(unlocked[static_cast<std::size_t>(index)], position);
}
