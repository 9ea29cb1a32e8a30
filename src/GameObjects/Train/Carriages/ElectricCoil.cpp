/*
 * Rings the carriage with permanently charged discs and turns their signals into damage, lightning
 * and stuns. Star scaling sets the stats, the stun time and the width that CreateDiscs reads when
 * it runs. EnterTree puts that creation off to a deferred call, and from then on each disc reports
 * cuts and near creatures through signals handled here. Config updates touch only the discs'
 * opacity.
 */
#include "GameObjects/Train/Carriages/ElectricCoil.h"

#include <algorithm>

#include "Engine/Core/Deferred.h"
#include "Engine/Core/Object.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/DiscProjectile.h"
#include "GameObjects/Train/Carriages/Disc.h"
#include "Global/GameConfig.h"
#include "Global/Global.h"
#include "Global/Objects/Debuff.h"
#include "Global/Relics/ElectricCoilRelic.h"
#include "Scenes/GameScripts/GameScene.h"

ElectricCoil::ElectricCoil() : DefensiveCarriage("ElectricCoil") { SetIsEffectOpacityConfigurable(true); }

void ElectricCoil::ApplyStarLevelScaling(std::int64_t star_level) {
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    _StarLevel = star_level;
    const double m = GetDefaultMultiplier(star_level);
    SetAttackSpeed(_base_stats.AttackSpeed.value_or(0.0) * (1.0 + Disc::AttackSpeedScaling * m));
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + Disc::DamageScaling * m));
    SetMaxRange(std::min(_base_stats.MaxRange.value_or(0.0) * (1.0 + Disc::MaxRangeScaling * m), RangeCap));
    _DiscWidth = Disc::DiscWidthFor(star_level);
    // Star 2 gives 1.5 + 0.75 = 2.25 s and star 4 gives 3.75 s; star 5 would give 4.5 s, so the
    // cap of 4 s holds from there on.
    StunTime = std::min(BaseStunTime + BonusStunTimePerLevel * static_cast<double>(star_level - 1), MaxStunTime);
}

void ElectricCoil::EnterTree() {
    DefensiveCarriage::EnterTree();
    _ConfigConnection.Disconnect();
    if (!GameScene::Instance() || !Global::Relics()) return;
    _ConfigConnection = Global::Config().ConfigUpdated.Connect(this, &ElectricCoil::OnConfigUpdated);
    if (_DiscsCreated) return;
    // The carriage may be freed or taken out of the tree before the call runs, hence the weak
    // reference and the tree test. Leaving and entering again can queue a second call, which the
    // flag turns into nothing.
    Engine::CallDeferred([self = Engine::WeakRef<ElectricCoil>(this)] {
        ElectricCoil* unit = self.Get();
        if (unit && unit->IsInsideTree() && !unit->_DiscsCreated) unit->CreateDiscs();
    });
}

void ElectricCoil::ExitTree() {
    _ConfigConnection.Disconnect();
    DefensiveCarriage::ExitTree();
}

double ElectricCoil::_Opacity() const { return std::min(LowEffectMode ? LowEffectsOpacity : 1.0, EffectOpacity); }

void ElectricCoil::CreateDiscs() {
    if (_DiscsCreated) return;
    _DiscsCreated = true;
    // Growth is added to a disc's scale, not multiplied: a width of 1.5 times the base gives 0.5,
    // taking a disc at scale 1 to 1.5.
    const double grow = _DiscWidth / Disc::BaseDiscWidth - 1.0;
    for (DiscProjectile* disc : Disc::MakeDiscs(*this, _StarLevel)) {
        // Through the disc's own scaling, which sizes its coil zone too.
        disc->SetScale(static_cast<double>(disc->GetScale().x) + grow);
        disc->Hit.Connect(this, [this](Creature* creature) { OnProjectileHitHandler(creature); });
        disc->ElectricCoilHit.Connect(this, [this, disc](Creature* creature) { OnZap(creature, disc); });
        disc->SetPermanentlyFullCharged(true);
        disc->SetOpacity(_Opacity());
        disc->SetLightningLinesToUse(2);
    }
}

void ElectricCoil::OnZap(Creature* creature, DiscProjectile* disc) {
    if (!creature || !disc || !creature->IsAlive()) return;
    // The creature keeps its map position with every move: no walk up the tree per zap.
    const Engine::Vector2 at = creature->MapPosition();
    // A disc of this unit orbits in its frame: its global position is the unit's transform of
    // its own position (one step up the tree fewer than asking the disc).
    const Engine::Vector2 from = disc->GetParent() == this && !disc->IsTopLevel() ? GetGlobalTransform().Xform(disc->GetPosition())
                                                                                  : disc->GetGlobalPosition();
    if ((at - from).LengthSquared() > disc->ElectricCoilRadiusSq()) return;
    disc->LightningStrike(from, at);
    // The damage may remove the creature, so the stun goes through this reference and not the raw
    // pointer. A kill ends the method before the stun.
    const CreatureRef zapped(creature);
    const double damage = CalculateAttackDamage(true, Damage() * ElectricCoilRelic::LightningDamageIncreasePercent);
    if (InflictDamage(creature, damage)) return;
    // A stunned creature is not stunned again (its stun is not lengthened).
    if (Creature* still = zapped.Get(); still && !still->HasDebuff(Debuff::Stunned)) still->ApplyStun(StunTime);
}

void ElectricCoil::OnConfigUpdated() {
    const double opacity = _Opacity();
    for (DiscProjectile* disc : Disc::DiscsOf(*this)) disc->SetOpacity(opacity);
}
