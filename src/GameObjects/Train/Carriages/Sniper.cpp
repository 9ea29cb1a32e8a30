/*
 * Stays on one target from shot to shot, turning towards it while the cooldown runs. A ready
 * sniper searches again only when it has no target or when its target is on _Exclusions, which the
 * AcquiredTarget signals of snipers that entered the tree earlier fill. Its own shots add nothing
 * to that list, so it keeps its target until that is gone, out of range or claimed by one of them.
 */
#include "GameObjects/Train/Carriages/Sniper.h"

#include <algorithm>

#include "Engine/Canvas/Node2D.h"
#include "Engine/Core/SceneTree.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/SniperRifleProjectile.h"
#include "GameObjects/Train/Train.h"
#include "Scenes/GameScripts/GameScene.h"

Sniper::Sniper() : DefensiveCarriage("Sniper") {
    SetIsEffectOpacityConfigurable(true);
    SetProjectileScene(SniperRifleProjectile::LayoutPath);
    AddToGroup(SniperNodeGroup);
}

void Sniper::EnterTree() {
    DefensiveCarriage::EnterTree();
    if (auto* muzzle = dynamic_cast<Engine::Node2D*>(FindChild("Muzzle", false))) MuzzlePoint = muzzle->GetPosition();
    // Old connections go first, so that entering the tree twice does not make one announcement
    // arrive twice.
    for (Engine::Connection& connection : _SniperConnections) connection.Disconnect();
    _SniperConnections.clear();
    // Only the snipers already out there: they do not listen to this one in turn.
    if (Engine::SceneTree* tree = GetTree())
        for (Engine::Node* node : tree->GetNodesInGroup(SniperNodeGroup)) {
            auto* other = dynamic_cast<Sniper*>(node);
            // Without this skip the sniper would hear its own announcement and exclude the
            // creature it has just picked.
            if (!other || other == this) continue;
            _SniperConnections.push_back(other->AcquiredTarget.Connect(this, &Sniper::OnOtherSniperAcquiredTarget));
        }
}

void Sniper::ExitTree() {
    for (Engine::Connection& connection : _SniperConnections) connection.Disconnect();
    _SniperConnections.clear();
    DefensiveCarriage::ExitTree();
}

void Sniper::OnOtherSniperAcquiredTarget(Creature* creature) {
    // Bosses never enter the list, so several snipers can fire at the same one.
    if (!StickyTargeting || !creature || creature->IsBoss()) return;
    AddExclusion(_Exclusions, creature);
}

void Sniper::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double m = GetDefaultMultiplier(star_level);
    // With m = 2 the damage is 5.5 times the base and the attack speed 4.6 times.
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + DamageMultiplier * m));
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + SniperBonusAttackSpeedMultiplier * m));
    // Grows with the star level itself, not with m, and is added rather than multiplied: a base of
    // 0.1 at star 3 becomes 0.1 + 0.45 = 0.55. Star 2 already adds 0.3, as star 1 returned above
    // with no bonus.
    CriticalStrikeChance = _base_stats.CriticalStrikeChance.value_or(0.0) + BonusCritPerStarLevel * static_cast<double>(star_level);
}

void Sniper::Process(double delta) {
    DefensiveCarriage::Process(delta);
    Creature* first = GetCurrentTarget();
    Creature* target = first;
    // No search happens during the cooldown; the sniper only keeps facing the target it has.
    if (!CanAttack()) {
        if (target) LookAt(target->GetGlobalPosition());
        return;
    }
    const auto excluded = [this](const Creature* creature) {
        return std::any_of(_Exclusions.begin(), _Exclusions.end(), [creature](const CreatureRef& ref) { return ref.Get() == creature; });
    };
    if (!target || excluded(target)) {
        DropStaleExclusions(_Exclusions);
        // Removes creatures that still exist but are no longer alive; the fallback below tests
        // only for null and could otherwise pick one of them.
        _Exclusions.erase(std::remove_if(_Exclusions.begin(), _Exclusions.end(),
                                         [](const CreatureRef& ref) { return !ref.Get() || !ref.Get()->IsAlive(); }),
                          _Exclusions.end());
        if (Creature* found = AcquireTarget(_Exclusions)) {
            target = found;
            AcquiredTarget.Emit(found);
            // A listener may have struck or removed it.
            target = CurrentTarget();
        } else if (!_Exclusions.empty()) {
            // Nothing else in range: the nearest of the taken ones (the earliest on ties).
            const Engine::Vector2 at = GetGlobalPosition();
            Creature* nearest = nullptr;
            double best = 0.0;
            for (const CreatureRef& ref : _Exclusions) {
                Creature* creature = ref.Get();
                if (!creature) continue;
                // Squared distances sort like real ones and need no root: 30 and 40 compare as 900
                // and 1600. Range plays no part here; it is tested before firing.
                const double d = (creature->GetGlobalPosition() - at).LengthSquared();
                if (!nearest || d < best) {
                    nearest = creature;
                    best = d;
                }
            }
            target = nearest;
        } else {
            // Null if there was no target at the start of the frame, in which case the next check
            // returns.
            target = first;
        }
        if (!target) return;
        SetCurrentTarget(target);
    }
    LookAt(target->GetGlobalPosition());
    // A target out of range is let go without a cooldown, so the next frame can search at once.
    if (IsInRangeOfTarget(target))
        Fire(target);
    else
        SetCurrentTarget(nullptr);
}

void Sniper::Fire(Creature* target) {
    GameScene* scene = GameScene::Instance();
    if (!scene || !target) return;
    auto* tracer = dynamic_cast<SniperRifleProjectile*>(CreateProjectile());
    if (!tracer) return;
    scene->AddChild(tracer);
    // Connected at most once per tracer, since a second connection would deal the same hit twice.
    // The check and the connect must name the same receiver and method to match.
    if (!tracer->Hit.IsConnected(static_cast<DefensiveCarriage*>(this), &DefensiveCarriage::OnProjectileHitHandler)) tracer->Hit.Connect(static_cast<DefensiveCarriage*>(this), &DefensiveCarriage::OnProjectileHitHandler);
    Engine::Color tint = tracer->GetModulate();
    tint.a = static_cast<float>(EffectOpacity);
    tracer->SetModulate(tint);
    // Hands over the creature without a predicted spot, as the tracer follows it; that is why this
    // Fire takes no delta.
    tracer->Fire(GetGlobalPosition() + MuzzlePoint.Rotated(GetGlobalRotation()), target);
    Train* train = scene->GetTrain();
    // True plays the attack sound, which happens with no train or with at most 9 parts.
    TriggerAttackTimer(!train || train->Count() < QuietTrainParts);
}
