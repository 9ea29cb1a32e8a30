#include "GameObjects/Train/Carriages/Earthbreaker.h"

#include <algorithm>
#include <cmath>

#include "Engine/Core/Object.h"
#include "Engine/Core/Random.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/GameVars.h"
#include "Global/Rand.h"
#include "Global/Upgrades/Custom/BaseDamageUpgrade.h"
#include "Global/Upgrades/Upgrades.h"
#include "Scenes/GameScripts/GameScene.h"

Earthbreaker::Earthbreaker() : DefensiveCarriage("Earthbreaker") { SetIsEffectOpacityConfigurable(true); }

// The queued columns go with the carriage (the deque frees them); none ever enters the world.
Earthbreaker::~Earthbreaker() = default;

std::int64_t Earthbreaker::StarLevel() const {
    const auto* shell = dynamic_cast<const TrainCarriage*>(GetParent());
    return shell ? shell->StarLevel : 1;
}

void Earthbreaker::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level < 2) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double m = GetDefaultMultiplier(star_level);
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + 0.15 * m));
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + 1.75 * m));
    const double base_area = _base_stats.AreaOfEffect.value_or(0.0);
    SetAreaOfEffect(base_area * (1.0 + 2.5 * m));
    ColumnScale = 2.0 + AreaOfEffect() / base_area;
    KnockbackStrength = std::min(DefaultKnockbackStrength * (1.0 + 0.65 * m), MaxKnockbackStrength);
}

void Earthbreaker::Process(double delta) {
    DefensiveCarriage::Process(delta);
    UpdateCooldowns(delta);
    UpdateColumnCreationQueue(delta);
    if (!CanAttack()) return;
    Creature* target = GetCurrentTarget();
    if (!target) target = AcquireTarget();
    if (target) Fire(target);
}

void Earthbreaker::UpdateCooldowns(double delta) {
    _ExpiredIds.clear();
    std::erase_if(HitCooldowns, [this, delta](std::pair<CreatureRef, double>& entry) {
        entry.second -= delta;
        const Creature* creature = entry.first.Get();
        const bool expired = entry.second <= 0.0 || !creature || !creature->IsAlive();
        if (expired) _ExpiredIds.push_back(entry.first.Id());
        return expired;
    });
    if (_ExpiredIds.empty()) return;
    if (_CooldownIds.size() != HitCooldowns.size() + _ExpiredIds.size()) {
        _CooldownIds.clear(); // out of step with the list: the next look-up builds them again
        return;
    }
    // Each expired entry takes one occurrence of its id with it.
    std::sort(_ExpiredIds.begin(), _ExpiredIds.end());
    auto expired = _ExpiredIds.begin();
    std::erase_if(_CooldownIds, [&](std::int64_t id) {
        while (expired != _ExpiredIds.end() && *expired < id) ++expired;
        if (expired == _ExpiredIds.end() || *expired != id) return false;
        ++expired;
        return true;
    });
}

void Earthbreaker::StartHitCooldown(const CreatureRef& struck) {
    const bool in_step = _CooldownIds.size() == HitCooldowns.size();
    HitCooldowns.emplace_back(struck, HitCooldownSeconds);
    if (in_step) _CooldownIds.insert(std::upper_bound(_CooldownIds.begin(), _CooldownIds.end(), struck.Id()), struck.Id());
}

void Earthbreaker::UpdateColumnCreationQueue(double delta) {
    if (_ColumnCreationQueue.empty()) return;
    _ReleaseTimer -= delta;
    if (_ReleaseTimer > 0.0) return;
    GameScene* scene = GameScene::Instance();
    for (int i = 0; i < _NumberToAdd && !_ColumnCreationQueue.empty(); ++i) {
        std::unique_ptr<EarthbreakerColumn> column = std::move(_ColumnCreationQueue.front());
        _ColumnCreationQueue.pop_front();
        // Without a match there is no world to release it into; it goes.
        if (scene) scene->AddChild(std::move(column));
    }
    _ReleaseTimer = _AddColumnEverySeconds;
}

bool Earthbreaker::IsOnHitCooldown(const Creature* creature) const {
    // By the id the handle was taken with: a creature's id is its life's own, so an entry of a
    // creature that has since gone never matches the one asked about, and no handle needs opening
    // (a dense crowd holds hundreds of entries and every column asks for every creature it meets).
    if (!creature || creature->Id < 0) return false;
    if (_CooldownIds.size() != HitCooldowns.size()) {
        _CooldownIds.clear();
        for (const auto& entry : HitCooldowns) _CooldownIds.push_back(entry.first.Id());
        std::sort(_CooldownIds.begin(), _CooldownIds.end());
    }
    return std::binary_search(_CooldownIds.begin(), _CooldownIds.end(), creature->Id);
}

void Earthbreaker::Fire(Creature* target) {
    if (!target) return;
    if (!_ColumnCreationQueue.empty()) ++_NumberToAdd;
    LookAt(target->GetGlobalPosition());
    const Engine::Vector2 direction = (target->MapPosition() - GetGlobalPosition()).Normalized();
    CreateLineOfColumns(direction);
    TriggerAttackTimer();
}

void Earthbreaker::CreateLineOfColumns(Engine::Vector2 direction) {
    const double alpha = std::min(EffectOpacity, LowEffectMode ? 0.25 : (StarLevel() < 4 ? 1.0 : 0.5));
    const double spacing = 24.0 * ColumnScale;
    const int count = static_cast<int>(std::ceil(LineLength / spacing));
    const Engine::Vector2 from = GetGlobalPosition();
    for (int i = 0; i < count; ++i) {
        const double along = i == 0 ? CarriageWidth : spacing * 0.85 * static_cast<double>(i);
        EarthbreakerColumn* column =
            EarthbreakerColumn::Create(from + direction * static_cast<float>(along), static_cast<float>(ColumnScale), i == 0, alpha);
        if (!column) continue;
        column->Hit.Connect(this, [this, ref = Engine::WeakRef<EarthbreakerColumn>(column)](Creature* creature) {
            if (EarthbreakerColumn* standing = ref.Get()) OnHit(creature, standing);
        });
        if (i > 0) _ColumnCreationQueue.emplace_back(column);
    }
}

void Earthbreaker::OnHit(Creature* creature, EarthbreakerColumn* column) {
    if (!creature || !column || !creature->IsAlive() || IsOnHitCooldown(creature)) return;
    const Engine::Vector2 at = creature->MapPosition();
    const Engine::Vector2 away = (at - GameScene::GetObjectivePosition()).Normalized();
    Engine::Vector2 push = at - column->GetGlobalPosition();
    const double distance = static_cast<double>(push.Length());
    if (distance > 0.0) {
        push = push.Normalized();
    } else {
        Engine::RandomGenerator& random = Engine::RandomGenerator::Global();
        const float x = static_cast<float>(random.RandfRange(-1.0, 1.0));
        const float y = static_cast<float>(random.RandfRange(-1.0, 1.0));
        push = Engine::Vector2{x, y}.Normalized();
    }
    const Engine::Vector2 knock = (away * 0.8f + push * 0.2f).Normalized();
    const double reach = ColumnScale * 16.0;
    const double f = 1.0 - std::clamp(distance / reach, 0.5, 1.0);
    const double strength = KnockbackStrength * f;
    double damage = Damage() * (1.0 + f);

    // Its own critical roll: the flat base damage and the power-up of CalculateAttackDamage stay out.
    const double chance = CriticalStrikeChance + GameVars::TotalCritChance();
    double factor = GameVars::TotalCritDamage();
    bool critical = false;
    if (chance > 1.0) {
        critical = true;
        factor += chance - 1.0;
    } else {
        critical = Rand::Chance(chance);
    }
    LastAttackWasCrit = critical;
    const double upgrade = Upgrades::BaseDamage().Value;
    if (upgrade > 0.0) damage *= 1.0 + upgrade * BaseDamageUpgradeFactor;
    if (critical) damage *= factor;

    // No knock at all beyond the reach: a push of strength 0 would still stop the creature and
    // count toward its push immunity.
    if (strength > 0.0) creature->Displace(at + knock, strength);

    const double area = AreaOfEffect();
    SetAreaOfEffect(0.0);
    const CreatureRef struck(creature);
    const bool killed = InflictDamage(creature, damage);
    SetAreaOfEffect(area);
    if (!killed && struck.Get()) StartHitCooldown(struck);
}
