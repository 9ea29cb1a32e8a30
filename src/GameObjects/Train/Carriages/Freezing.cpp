#include "GameObjects/Train/Carriages/Freezing.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "Engine/Canvas/Texture.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/FreezingProjectile.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Objects/Debuff.h"
#include "Scenes/GameScripts/GameScene.h"

Freezing::Freezing() : DefensiveCarriage("Freezing") {
    SetIsEffectOpacityConfigurable(true);
    SetProjectileScene(ProjectilePath);
}

void Freezing::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double m = GetDefaultMultiplier(star_level);
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + AttackSpeedScaling * m));
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + DamageScaling * m));
    SetAreaOfEffect(_base_stats.AreaOfEffect.value_or(0.0) * (1.0 + AreaOfEffectScaling * m));
    StarLevel = star_level;
    TimeFrozenSecs = 2.5 + TimeFrozenAdditionalPerStarLevel * static_cast<double>(star_level - 1);
}

void Freezing::Process(double delta) {
    DefensiveCarriage::Process(delta);
    if (!CanAttack()) return;
    Creature* target = GetCurrentTarget();
    if (!target) target = AcquireTarget();
    if (!target) return;
    if (IsInRangeOfCurrentTarget())
        Fire(target);
    else
        SetCurrentTarget(nullptr);
}

void Freezing::Fire(Creature* target) {
    GameScene* scene = GameScene::Instance();
    if (!scene || !target) return;
    std::unique_ptr<Engine::Node> made(CreateProjectile());
    auto* shot = dynamic_cast<FreezingProjectile*>(made.get());
    if (!shot) return;
    scene->AddChild(made.release());
    Engine::Color tint = shot->GetModulate();
    tint.a = static_cast<float>(std::min(LowEffectMode ? LowEffectsOpacity : 1.0, EffectOpacity));
    shot->SetModulate(tint);
    shot->Impact.Connect(this, &Freezing::OnFreezingProjectileImpact, Engine::ConnectOneShot);
    shot->AdditionalExplosionScale = ExtraScalingPerStarLevel * static_cast<float>(StarLevel - 1);
    shot->Fire(GetGlobalPosition(), target);
    TriggerAttackTimer(true);
}

void Freezing::OnFreezingProjectileImpact(Engine::Vector2 point) {
    GameScene* scene = GameScene::Instance();
    if (!scene) return;
    const double d = CalculateAttackDamage();
    // The burst's one outcome, held across the kill signals below (a listener may roll again).
    const bool critical = LastAttackWasCrit;
    std::vector<CreatureRef> burst;
    {
        const std::vector<Creature*> found = scene->GetCreaturesInRadius(point, std::min(AreaOfEffect(), MaxStrikeRadius));
        burst.assign(found.begin(), found.end());
    }
    const DamageSourceKey source = _SourceKey();
    // The ice picture from the cache, handed to every freeze of the burst: a burst may freeze
    // hundreds of creatures, and each would otherwise fetch the picture on its own.
    Debuff::Overrides freeze{{"TimeToExpireSecs", TimeFrozenSecs}};
    if (Engine::TexturePtr ice = Global::Resources().GetAs<Engine::Texture>(Debuff::FrozenTexturePath)) freeze.emplace_back("Texture", ice);
    double total = 0.0;
    for (const CreatureRef& ref : burst) {
        Creature* creature = ref.Get();
        if (!creature || !creature->IsAlive()) continue;
        const double a = creature->ApplyDamageIncrease(d);
        total += a;
        if (creature->InflictDamage(a, critical, {}, source)) {
            _CountKill(creature, total);
        } else if (Creature* alive = ref.Get(); alive && alive->IsAlive()) {
            alive->ApplyDebuff(Debuff::Frozen, freeze);
        }
        GameScene::ShowDamageNumbers(ref, GameScene::DamageSource::Player, a, critical);
    }
    if (total > 0.0) _AddToMeter(total);
}
