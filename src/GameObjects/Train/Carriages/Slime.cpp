/*
 * Spreads slime balls over the creatures in range. Fire puts each target it lobs at on
 * ExcludedCreatures, so the next ready frame finds its current target excluded and looks for
 * another. A pick made through AcquireTarget is announced on AcquiredTarget, and slimes that
 * entered the tree later add it to their own lists. The pit opacity is worked out apart from this,
 * in OnConfigUpdated, and handed to each ball.
 */
#include "GameObjects/Train/Carriages/Slime.h"

#include <algorithm>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Core/SceneTree.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/SlimeProjectile.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Scenes/GameScripts/GameScene.h"

Slime::Slime() : DefensiveCarriage("Slime") {
    SetIsEffectOpacityConfigurable(true);
    SetProjectileScene(SlimeProjectile::LayoutPath);
    AddToGroup(NodeGroup);
}

void Slime::EnterTree() {
    DefensiveCarriage::EnterTree();
    if (auto* muzzle = dynamic_cast<Engine::Node2D*>(FindChild("Muzzle", false))) MuzzlePoint = muzzle->GetPosition();
    _MuzzleFlash = dynamic_cast<Engine::Node2D*>(FindChild("MuzzleFlash", false));
    // Entering the tree again must not stack a second set of connections on the first.
    for (Engine::Connection& connection : _SlimeConnections) connection.Disconnect();
    _SlimeConnections.clear();
    // Only the slime carriages already out there: they do not hear this one in turn.
    if (Engine::SceneTree* tree = GetTree())
        for (Engine::Node* node : tree->GetNodesInGroup(NodeGroup)) {
            auto* other = dynamic_cast<Slime*>(node);
            // This carriage is in the group as well; hearing itself would exclude its own pick as
            // soon as it is announced.
            if (!other || other == this) continue;
            _SlimeConnections.push_back(other->AcquiredTarget.Connect(this, &Slime::OnOtherSlimeAcquiredTarget));
        }
    _SlimeConnections.push_back(Global::Config().ConfigUpdated.Connect(this, &Slime::OnConfigUpdated));
    // The signal only reports later changes; without this call PitTargetOpacity would stay at its
    // default of 1.0 until the first one.
    OnConfigUpdated();
}

void Slime::ExitTree() {
    for (Engine::Connection& connection : _SlimeConnections) connection.Disconnect();
    _SlimeConnections.clear();
    DefensiveCarriage::ExitTree();
}

void Slime::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double m = GetDefaultMultiplier(star_level);
    // Computed from the base stats, so repeated calls do not compound: m = 2 gives 1.6 times the
    // attack speed and area and 2.7 times the damage.
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + AttackSpeedScaling * m));
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + DamageScaling * m));
    SetAreaOfEffect(_base_stats.AreaOfEffect.value_or(0.0) * (1.0 + AreaOfEffectScaling * m));
    StarLevel = star_level;
}

void Slime::OnConfigUpdated() {
    // The weapon base reads the settings on the same signal; read them here too so the order
    // of the two listeners does not matter.
    ApplySettings();
    // The caps combine by taking the lowest, then EffectOpacity multiplies the result. Star 4
    // keeps 0.25, stars 5 to 10 get 0.04 and star 11 gets 0.01. In low effect mode star 5 gets
    // 0.02, and an EffectOpacity of 0.5 halves that to 0.01.
    double opacity = PitOpacity;
    if (LowEffectMode) opacity = std::min(opacity, LowEffectsPitOpacity);
    if (StarLevel > 10)
        opacity = std::min(opacity, HighStarPitOpacity);
    else if (StarLevel > 4)
        opacity = std::min(opacity, MidStarPitOpacity);
    PitTargetOpacity = opacity * EffectOpacity;
}

void Slime::OnOtherSlimeAcquiredTarget(Creature* creature) {
    // Read as each announcement arrives; creatures already on the list stay there when the setting
    // is turned off.
    if (!StickyTargeting) return;
    AddExclusion(ExcludedCreatures, creature);
}

bool Slime::_IsExcluded(const Creature* creature) const {
    // A reference whose creature is gone yields null and cannot match, as Process only asks about
    // a non-null target.
    return std::any_of(ExcludedCreatures.begin(), ExcludedCreatures.end(),
                       [creature](const CreatureRef& ref) { return ref.Get() == creature; });
}

void Slime::Process(double delta) {
    DefensiveCarriage::Process(delta);
    AdvanceMuzzleFlash(_MuzzleFlash, _FlashTime, delta, MuzzleFlashSeconds);
    if (!CanAttack()) return;
    Creature* target = GetCurrentTarget();
    Creature* const previous = target;
    if (!target || _IsExcluded(target)) {
        // Pruned only when a new target is needed. The fallback below skips null references but
        // does not ask whether a creature is alive, so the dead must leave the list here.
        std::erase_if(ExcludedCreatures, [](const CreatureRef& ref) { return !ref.Get() || !ref.Get()->IsAlive(); });
        if (Creature* found = AcquireTarget(ExcludedCreatures)) {
            // Held before the signal goes out, since found may be invalid afterwards. If it is
            // gone, target becomes null and this frame ends without a shot or a cooldown.
            const CreatureRef picked(found);
            AcquiredTarget.Emit(found);
            // A listener may have struck or removed it.
            target = picked.Get();
        } else {
            // Nothing else in range: the nearest of the excluded ones (the first on ties).
            const Engine::Vector2 at = GetGlobalPosition();
            Creature* nearest = nullptr;
            double best = 0.0;
            for (const CreatureRef& ref : ExcludedCreatures) {
                Creature* creature = ref.Get();
                if (!creature) continue;
                const double d = static_cast<double>(at.DistanceSquaredTo(creature->MapPosition()));
                if (!nearest || d < best) {
                    nearest = creature;
                    best = d;
                }
            }
            // An empty list leaves no nearest. previous is null if there was no target at all, and
            // the check below then returns.
            target = nearest ? nearest : previous;
        }
        if (!target) return;
        SetCurrentTarget(target);
    }
    // The fallback chose by distance alone, so range is tested here. A target out of reach is
    // dropped without starting the cooldown, and the next frame searches again.
    if (IsInRangeOfTarget(target)) {
        LookAt(target->GetGlobalPosition());
        Fire(target, delta);
    } else {
        SetCurrentTarget(nullptr);
    }
}

void Slime::Fire(Creature* target, double delta) {
    GameScene* scene = GameScene::Instance();
    if (!scene || !target) return;
    auto* ball = dynamic_cast<SlimeProjectile*>(CreateProjectile());
    if (!ball) return;
    scene->AddChild(ball);
    auto* self = static_cast<DefensiveCarriage*>(this);
    if (!ball->Impact.IsConnected(self, &DefensiveCarriage::OnProjectileImpactHandler))
        ball->Impact.Connect(self, &DefensiveCarriage::OnProjectileImpactHandler);
    ball->FireWith(AreaOfEffect(), GetDefaultMultiplier(StarLevel), GetGlobalPosition() + MuzzlePoint.Rotated(GetGlobalRotation()),
                   target, PredictPosition(target, 5.0 * delta));
    ball->TargetAlpha = PitTargetOpacity;
    ball->MaxAlpha = EffectOpacity;
    if (_MuzzleFlash) {
        _MuzzleFlash->Show();
        _FlashTime = 0.0;
    }
    // With a single creature in range, the next search finds nothing outside the list and falls
    // back to that same creature, so the carriage keeps firing.
    AddExclusion(ExcludedCreatures, target);
    TriggerAttackTimer(true);
}
