/*
 * A countdown in Process paces the gun, and each shot damages its target at once, with no
 * projectile in between. ApplyStarLevelScaling stores the star level, at least 1, that the next
 * shot multiplies its damage by.
 */
#include "Support/TestHitscanGun.h"

#include <memory>

#include "Engine/Resources/Layout.h"
#include "GameObjects/Creatures/Creature.h"
#include "Scenes/GameScripts/GameScene.h"

TestHitscanGun::TestHitscanGun() : DefensiveCarriage("TestHitscanGun") {
    SetMinRange(0.0);
    SetMaxRange(Range);
    SetProcess(true);
}

void TestHitscanGun::SetAttackStats(const std::string& key, const AttackRecord& stats) {
    // The base call comes first, so the gun's own range replaces whatever the handed stats set.
    DefensiveCarriage::SetAttackStats(key, stats);
    SetMinRange(0.0);
    SetMaxRange(Range);
}

void TestHitscanGun::ApplyStarLevelScaling(std::int64_t star_level) { StarLevel = star_level < 1 ? 1 : star_level; }

void TestHitscanGun::Process(double delta) {
    _Cooldown -= delta;
    if (_Cooldown > 0.0) return;
    // Adding the interval keeps the overshoot: -0.1 becomes 0.4. After a long step, -0.7 would
    // still be -0.2, so the wait restarts at 0.5 and the missed shots are dropped. The interval is
    // spent even when there is no match or target.
    _Cooldown += IntervalSeconds;
    if (_Cooldown <= 0.0) _Cooldown = IntervalSeconds;
    GameScene* scene = GameScene::Instance();
    if (!scene || !scene->started) return;
    Creature* target = scene->GetCreatureClosestToObjective(this);
    if (!target) return;
    ++Shots;
    target->InflictDamage(DamagePerStar * static_cast<double>(StarLevel));
    if (!target->IsAlive()) ++_Kills;
}

CLATTERMOOR_REGISTER_LAYOUT(TestHitscanGun::LayoutPath, [] { return std::make_unique<TestHitscanGun>(); });
