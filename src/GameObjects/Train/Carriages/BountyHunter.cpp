/*
 * Fires gun shots from one or two muzzles and raises the run-wide gem bonus with each hit handled.
 * Relic state is read in UpdateRelics, which the base calls while the unit enters the tree and
 * again on relic changes; it settles the picture, the pass-through count and which muzzles Fire
 * hands to FireHunterShots. The muzzle points are filled after the base's entering step, so
 * nothing run from that step may rely on them.
 */
#include "GameObjects/Train/Carriages/BountyHunter.h"

#include <span>

#include "Engine/Canvas/Sprite2D.h"
#include "Engine/Canvas/Texture.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/Carriages/HunterShots.h"
#include "GameObjects/Projectiles/Types/MachineGunProjectile.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Loader.h"
#include "Global/Relics/DualWieldRelic.h"
#include "Global/Relics/PenetratingBulletsRelic.h"
#include "Pools/Pools.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Game/InGameSideBarUI.h"

BountyHunter::BountyHunter() : DefensiveCarriage("BountyHunter") {
    SetIsEffectOpacityConfigurable(true);
    SetProjectileScene(Pools::MachineGunProjectile);
    _DefaultTexture = Global::Resources().GetAs<Engine::Texture>(DefaultTexturePath);
    _DualWieldTexture = Global::Resources().GetAs<Engine::Texture>(DualWieldTexturePath);
}

void BountyHunter::EnterTree() {
    DefensiveCarriage::EnterTree();
    const auto point = [this](const char* name) {
        auto* node = dynamic_cast<Engine::Node2D*>(FindChild(name, false));
        return node ? node->GetPosition() : Engine::Vector2{};
    };
    MuzzlePoint = point("Muzzle");
    MuzzleLeftPoint = point("MuzzleLeft");
    MuzzleRightPoint = point("MuzzleRight");
}

void BountyHunter::UpdateRelics() {
    // The weapon base asks for this before the kind's own entering step: find the picture here.
    if (!_Sprite) _Sprite = dynamic_cast<Engine::Sprite2D*>(FindChild("BountyHunterSprite2D", false));
    NumberOfEnemiesToPenetrate = PenetratingBulletsRelic::GetNumberOfEnemiesPenetrated();
    DualWielding = DualWieldRelic::IsOwned();
    if (_Sprite) _Sprite->SetTexture(DualWielding ? _DualWieldTexture : _DefaultTexture);
}

void BountyHunter::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double m = GetDefaultMultiplier(star_level);
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + AttackSpeedScaling * m));
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + DamageScaling * m));
    // Star 4 gives 1 + 3 * 3 = 10 per hit; star 1 returns above and keeps the field's initial 1.
    GemIncreaseAmount = LargeNumber::from_int(1 + GemIncreasePerStarLevel * (star_level - 1));
}

void BountyHunter::Process(double delta) {
    DefensiveCarriage::Process(delta);
    Creature* target = TrackTargetInRange();
    if (target && CanAttack()) Fire(target, delta);
}

void BountyHunter::Fire(Creature* target, double delta) {
    const Engine::Vector2 single[] = {MuzzlePoint};
    const Engine::Vector2 both[] = {MuzzleLeftPoint, MuzzleRightPoint};
    // The arrays have different types (one and two elements), so both branches convert to a span
    // to share one. The spans only view these locals and must not be kept past this call.
    FireHunterShots(*this, DualWielding ? std::span<const Engine::Vector2>(both) : std::span<const Engine::Vector2>(single),
                    target, delta);
}

void BountyHunter::OnHitHandler(Creature* creature) {
    if (!creature) return;
    // The hit is dealt before the bonus grows, and the total is recalculated only after the bonus
    // has changed.
    OnProjectileHitHandler(creature);
    GameVars::BonusGemValue.mutable_add(GemIncreaseAmount);
    GameVars::CalculateTotalGemValue();
    InGameSideBarUI::MarkStatsAsDirty();
}
