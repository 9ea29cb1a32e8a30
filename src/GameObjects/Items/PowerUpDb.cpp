/*
 * Defines what each power-up kind does. MakeKinds fills the table once, and its hooks change the
 * run-wide bonuses in PowerUps, heal the objective or call blasts. Hooks that raise a bonus come
 * in pairs, where deactivation takes back exactly what activation added, so overlapping power-ups
 * of a kind stack and must each be activated and deactivated once. Air support keeps its state in
 * the power-up's own Variables instead, so two of them run independently.
 */
#include "GameObjects/Items/PowerUpDb.h"

#include <utility>

#include "Engine/Core/Random.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/InfinitePowerSource.h"
#include "GameObjects/Items/PowerUp.h"
#include "GameObjects/Items/PowerUpAirSupportExplosion.h"
#include "GameObjects/Items/PowerUps.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Scenes/GameScripts/GameScene.h"
#include "Util/ToText.h"

namespace {

void SetSlowPenalty() {
    PowerUps::EnemyMovementSpeedPenaltyPercent =
        PowerUps::CalculateDiminishingReturns(PowerUps::ActiveCreatureSlowCount, 0.5, 0.95);
}

// Derived from the critical damage bonus, so it must run after that bonus changes: one active
// power-up gives 1.0 * 0.25 = 0.25, two give 0.5.
void SetCritChance() {
    PowerUps::BonusCritChance = PowerUps::CarriageCritDamageBonusPercent * PowerUps::CritDamageBonusCritPerStack;
}

// Air support: a blast every 0.5 to 2 s (the first 2 s after activation) on the largest clump
// of creatures near the objective, or on any creature when there is no clump.
constexpr double AirSupportFirstBlastSeconds = 2.0;
constexpr double AirSupportShortestInterval = 0.5;
constexpr double AirSupportReach = 600.0;

// Fixes the blast damage at 1.25 times the weak creatures' current maximum health, so 40 health
// gives 50. The value is not updated while the power-up lasts, even if that health grows. The
// carriage bonus is left out here because the explosion adds it when it hits.
void AirSupportActivated(PowerUp& power_up) {
    (void)Global::Resources().BackgroundLoad(PowerUpAirSupportExplosion::LayoutPath);
    const double health = GameScene::GetCurrentMaxHealthOfEnemyType(CreatureType::Weak, CreatureSpawnType::Default);
    power_up.Variables["Damage"] = health + health * 0.25;
    power_up.Variables["Timer"] = AirSupportFirstBlastSeconds;
    power_up.Variables["Interval"] = AirSupportFirstBlastSeconds;
}

void AirSupportProcess(PowerUp& power_up, double delta) {
    // A reference, so the countdown and the new interval below are written straight into the
    // power-up's stored state.
    double& timer = power_up.Variables["Timer"];
    timer -= delta;
    if (timer > 0.0) return;
    const auto interval = power_up.Variables.find("Interval");
    // Without a stored interval the upper bound falls back to 2 s.
    const double longest = interval == power_up.Variables.end() ? AirSupportFirstBlastSeconds : interval->second;
    // Not the run's generator: the blasts' rhythm is no part of a replayed run.
    timer = Engine::RandomGenerator::Global().RandfRange(AirSupportShortestInterval, longest);
    GameScene* scene = GameScene::Instance();
    if (!scene) return;
    const std::int64_t id = scene->unit_grid.FindLargestClump(GameScene::GetObjectivePosition(), 0.0, AirSupportReach,
                                                              PowerUpAirSupportExplosion::DefaultRadius);
    Creature* target = scene->creatures.Find(id);
    // Covers both a search that found no clump and an id whose creature is already dead.
    if (!target || !target->IsAlive()) target = scene->GetRandomCreature();
    if (!target) return;
    const auto damage = power_up.Variables.find("Damage");
    // The flags keep their defaults: the blast joins the match and deals its damage within this
    // call.
    PowerUpAirSupportExplosion::Create(target->MapPosition(),
                                       damage == power_up.Variables.end() ? PowerUpAirSupportExplosion::DefaultDamage
                                                                          : damage->second,
                                       PowerUpAirSupportExplosion::DefaultRadius);
}

// Heals the objective by passing it negative damage. With the base of 0.15, a strong creature
// restores 0.6 and a boss 3.75; other types restore the base.
void LifeRegenKill(PowerUp&, Creature& creature) {
    GameScene* scene = GameScene::Instance();
    if (!scene || !scene->objective) return;
    double heal = PowerUps::LifeRegenBaseHealthRestored;
    if (creature.Type == CreatureType::Strong) heal *= 4.0;
    else if (creature.Type == CreatureType::Boss) heal *= 25.0;
    scene->objective->InflictDamage(-heal);
}

std::vector<PowerUpRecord> MakeKinds() {
    // Sized up front because the references below point into the vector; growing it later would
    // leave them dangling. The indexes set the table order, which the random draw in PowerUps
    // depends on.
    std::vector<PowerUpRecord> kinds(7);
    PowerUpRecord& double_damage = kinds[0];
    double_damage.Key = "double_damage";
    double_damage.Duration = 60.0;
    // Adds instead of setting, so two at once give 2.0, and the end of one leaves 1.0 for the
    // other.
    double_damage.OnActivated = [](PowerUp&) { PowerUps::CarriageDamageBonusPercent += 1.0; };
    double_damage.OnDeactivated = [](PowerUp&) { PowerUps::CarriageDamageBonusPercent -= 1.0; };

    PowerUpRecord& double_gem_value = kinds[1];
    double_gem_value.Key = "double_gem_value";
    double_gem_value.Duration = 60.0;
    double_gem_value.OnActivated = [](PowerUp&) {
        // The total is calculated from the bonus, so both hooks change the bonus first and
        // recalculate after.
        PowerUps::GemValueBonusPercent += 1.0;
        (void)GameVars::CalculateTotalGemValue();
    };
    double_gem_value.OnDeactivated = [](PowerUp&) {
        PowerUps::GemValueBonusPercent -= 1.0;
        (void)GameVars::CalculateTotalGemValue();
    };

    PowerUpRecord& creature_slow = kinds[2];
    creature_slow.Key = "creature_slow";
    creature_slow.Duration = 45.0;
    creature_slow.OnActivated = [](PowerUp&) {
        ++PowerUps::ActiveCreatureSlowCount;
        SetSlowPenalty();
    };
    creature_slow.OnDeactivated = [](PowerUp&) {
        --PowerUps::ActiveCreatureSlowCount;
        SetSlowPenalty();
    };

    PowerUpRecord& life_regen = kinds[3];
    life_regen.Key = "life_regen";
    life_regen.Duration = 45.0;
    // The effect exists only at the moment of a kill, so there is no bonus to take back and no
    // deactivation hook.
    life_regen.OnKill = LifeRegenKill;

    PowerUpRecord& air_support = kinds[4];
    air_support.Key = "air_support";
    air_support.Duration = 45.0;
    air_support.OnActivated = AirSupportActivated;
    // The blasts come from the process hook alone; activation changes nothing run-wide, so nothing
    // needs undoing.
    air_support.OnProcess = AirSupportProcess;

    PowerUpRecord& train_strength = kinds[5];
    train_strength.Key = "train_strength";
    train_strength.Duration = 45.0;
    train_strength.OnActivated = [](PowerUp&) { PowerUps::TrainStrengthBonusPercent += 1.0; };
    train_strength.OnDeactivated = [](PowerUp&) { PowerUps::TrainStrengthBonusPercent -= 1.0; };

    PowerUpRecord& crit_damage = kinds[6];
    crit_damage.Key = "crit_damage";
    crit_damage.Duration = 45.0;
    crit_damage.OnActivated = [](PowerUp&) {
        PowerUps::CarriageCritDamageBonusPercent += 1.0;
        SetCritChance();
    };
    crit_damage.OnDeactivated = [](PowerUp&) {
        PowerUps::CarriageCritDamageBonusPercent -= 1.0;
        SetCritChance();
    };
    return kinds;
}

} // namespace

// Lists just the fields that are set, in a fixed order. Hooks cannot be printed, so a marker shows
// their presence.
std::string PowerUpRecord::ToText() const {
    std::vector<std::pair<std::string, std::string>> fields;
    if (Key) fields.emplace_back("Key", ToTextNested(*Key));
    if (TexturePath) fields.emplace_back("TexturePath", ToTextNested(*TexturePath));
    // The leading :: is needed: inside this member the plain name would find the member itself,
    // which takes no arguments.
    if (Duration) fields.emplace_back("Duration", ::ToText(*Duration));
    if (Elapsed) fields.emplace_back("Elapsed", ::ToText(*Elapsed));
    if (IsActivated) fields.emplace_back("IsActivated", ::ToText(*IsActivated));
    if (ApplyBonuses) fields.emplace_back("ApplyBonuses", ::ToText(*ApplyBonuses));
    if (x) fields.emplace_back("x", ::ToText(*x));
    if (y) fields.emplace_back("y", ::ToText(*y));
    if (OnActivated) fields.emplace_back("OnActivated", "<hook>");
    if (OnDeactivated) fields.emplace_back("OnDeactivated", "<hook>");
    if (OnProcess) fields.emplace_back("OnProcess", "<hook>");
    if (OnKill) fields.emplace_back("OnKill", "<hook>");
    std::string out = "{";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i) out += ", ";
        out += "\"" + fields[i].first + "\": " + fields[i].second;
    }
    return out + "}";
}

const std::vector<PowerUpRecord>& PowerUpDb::Kinds() {
    // Built on the first call and kept until the program ends, so pointers to its records, such as
    // those Find returns, stay valid.
    static const std::vector<PowerUpRecord> kinds = MakeKinds();
    return kinds;
}

const PowerUpRecord* PowerUpDb::Find(std::string_view key) {
    for (const PowerUpRecord& kind : Kinds())
        if (kind.Key && *kind.Key == key) return &kind;
    return nullptr;
}
