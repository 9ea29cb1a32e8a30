// The floating combat text over the field: damage values, immune and level-up texts, gold
// popups, power-up and merge notices, the gem value increase. For now it records what it was
// asked to show (kind and text), which the match's budget and switches decide; the drawing of
// each text grows here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Core/Math.h"
#include "Util/LargeNumber.h"

class Creature;
class TrainCarriage;

class DamageNumbers : public Engine::Node2D {
public:
    enum class DamageSource : int { Player = 0, Ally = 1, Enemy = 2 };
    enum class Kind : int {
        EnemyDamageTaken,
        AllyDamageTaken,
        Immune,
        LevelUp,
        AddGold,
        PowerUpCollected,
        DeathPrevented,
        RelicsMerged,
        GemValueUp,
    };
    struct Shown {
        Kind kind;
        Engine::Vector2 position;
        double amount = 0.0;
    };
    // The last texts asked for, oldest first (at most MaxRemembered; reused storage).
    static constexpr std::size_t MaxRemembered = 256;

    DamageNumbers();

    // How hard a hit was against the victim's maximum health: floor(damage / max_health x 4),
    // 0 to 30 (a hit of the whole maximum health is 4).
    static constexpr int MaxIntensity = 30;
    static int GetIntensity(double damage, double max_health);

    void EnemyDamageTaken(const Creature& creature, DamageSource source, double damage, bool critical, bool tick,
                          Engine::Color color);
    void AllyDamageTaken(Engine::Vector2 position, double damage, bool critical, bool tick, Engine::Color color);
    void Immune(Engine::Vector2 position);
    void LevelUp(const TrainCarriage& carriage);
    void AddGold(const LargeNumber& amount, Engine::Vector2 position);
    void PowerUpCollected(const std::string& display_name);
    void DeathPrevented();
    void RelicsMerged(const std::string& first, const std::string& second, const std::string& third = {});
    void GemValueUp(const LargeNumber& amount);

    const std::vector<Shown>& History() const { return _Shown; }
    // Every text asked for since the match began.
    std::int64_t Count(Kind kind) const { return _Counts[static_cast<int>(kind)]; }

private:
    void Record(Kind kind, Engine::Vector2 position, double amount);

    std::vector<Shown> _Shown;
    std::int64_t _Counts[9] = {};
};
