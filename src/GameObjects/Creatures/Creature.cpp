#include "GameObjects/Creatures/Creature.h"

#include <algorithm>
#include <cmath>

#include "Global/Global.h"
#include "Global/Log.h"

namespace {
const Log& Logger() {
    static const Log log("Creature");
    return log;
}

std::int64_t BaseScore(const Creature& creature) {
    if (creature.IsSuperBoss) return 1000;
    switch (creature.Type) {
        case CreatureType::Weak: return creature.SpawnType == CreatureSpawnType::Alt ? 5 : 1;
        case CreatureType::Strong: return 10;
        case CreatureType::Boss: return 50;
        default: return 1;
    }
}
} // namespace

void Creature::SetMaxHealth(double maxHealth) {
    if (maxHealth < 0.0 || std::isnan(maxHealth)) {
        Logger().Error("Error: attempted to set max health to a value < 0! (Creature={})", DisplayName);
        maxHealth = static_cast<double>(Global::IntMaxValue);
    }
    MaxHealth = maxHealth;
    Health = maxHealth;
}

void Creature::SetScale(double scale, double difficultyScaling, double sizeOverride, std::int64_t currentLevel) {
    DifficultyScaling = difficultyScaling;
    double size = sizeOverride;
    if (!std::isfinite(size)) {
        const double grown = (IsSuperBoss ? scale * 1.5 : scale) - 10.0 * static_cast<double>(currentLevel - 1);
        size = std::clamp(grown / 3.5, 1.0, IsSuperBoss ? 4.5 : 3.5);
        if (std::isnan(size)) size = 1.0;
    }
    Scale = Engine::Vector2(static_cast<float>(size), static_cast<float>(size));
    const double score = std::round(static_cast<double>(BaseScore(*this)) * difficultyScaling);
    Score = score >= 9223372036854775807.0 ? Global::IntMaxValue : score > 0.0 ? static_cast<std::int64_t>(score) : 0;
}
