/*
 * Each frame a ready Midas picks a target and touches it: the projectile and the "Effect"
 * animation are for show, while OnHit deals the damage and pays the gold in the same call. The
 * payout adds a linear and an exponential share of the cached total gem value, both driven by the
 * stored star level. Relic changes arrive by signal and reset the attack speed and the piggy bank
 * factor, which the next touch then uses. The signal connections live from EnterTree to ExitTree.
 */
#include "GameObjects/Train/Carriages/Midas.h"

#include <cmath>

#include "Engine/Canvas/AnimatedSprite2D.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Projectiles/Types/MidasProjectile.h"
#include "GameObjects/Train/EconomicCarriage.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Relics/MidasTouchRelic.h"
#include "Global/Relics/PiggyBankRelic.h"
#include "Global/Relics/Relic.h"
#include "Global/Relics/RelicManager.h"
#include "Scenes/GameScripts/GameScene.h"

Midas::Midas() : DefensiveCarriage("Midas") {
    SetGeneratesMoney(true);
    SetIsEffectOpacityConfigurable(true);
    SetProjectileScene(ProjectilePath);
}

// The percentage climbs gently up to star 4 (2.5, 7.5, 12.5, 17.5), then jumps: star 5 gives 50 +
// 50 x 4 = 250.
LargeNumber Midas::GoldLinear(const LargeNumber& g, std::int64_t star) {
    const double s = static_cast<double>(star - 1);
    if (star <= 4) return g.multiply_percent(2.5 + 5.0 * s);
    return g.multiply_percent(std::abs(50.0 + 50.0 * s));
}

// Each band has its own base and growth, but the exponent counts from star 1 in all of them, so a
// new band starts with a leap: star 4 gives 50 x 1.2^3 = 86.4 percent, star 5 gives 1500 x 2.3^4,
// about 41976 percent.
LargeNumber Midas::GoldExponential(const LargeNumber& g, std::int64_t star) {
    const double s = static_cast<double>(star - 1);
    if (star <= 4) return g.multiply_percent(50.0 * std::pow(1.2, s));
    if (star <= 10) return g.multiply_percent(1500.0 * std::pow(2.3, s));
    // These two values hold from star 50 up; the lower bands replace them. From star 11 the result
    // is a plain multiple of g, no longer a percentage.
    std::int64_t base = 15000;
    double growth = 6.8;
    if (star <= 24) {
        base = 7500;
        growth = 3.6;
    } else if (star <= 49) {
        base = 12500;
        growth = 5.5;
    }
    return g.multiply(LargeNumber::from_int(base).multiply(LargeNumber::from_double(std::pow(growth, s))));
}

void Midas::EnterTree() {
    DefensiveCarriage::EnterTree();
    _Effect = dynamic_cast<Engine::AnimatedSprite2D*>(FindChild("Effect"));
    // Dropping old connections first keeps a second entry from running the handlers twice.
    for (Engine::Connection& connection : _MidasConnections) connection.Disconnect();
    _MidasConnections.clear();
    if (_Effect) _MidasConnections.push_back(_Effect->AnimationFinished.Connect(this, &Midas::AnimationEnded));
    if (!GameScene::Instance()) return;
    // The first touch waits one full cooldown.
    TriggerAttackTimer(false);
    if (RelicManager* relics = Global::Relics())
        _MidasConnections.push_back(relics->RelicsChanged.Connect(this, &Midas::UpdateRelics));
    // The signal reports only later changes, so the relics already held are read once here.
    UpdateRelics();
}

void Midas::ExitTree() {
    for (Engine::Connection& connection : _MidasConnections) connection.Disconnect();
    _MidasConnections.clear();
    DefensiveCarriage::ExitTree();
}

double Midas::_ScaledAttackSpeed() const {
    return _base_stats.AttackSpeed.value_or(0.0) * (1.0 + AttackSpeedScaling * GetDefaultMultiplier(_StarLevel));
}

// The relic pointer kept from the previous call tells a lost relic from one never held: only a
// loss restores the star-scaled speed, and without either the speed is left alone.
void Midas::UpdateRelics() {
    MoneyBonusFactor = PiggyBankRelic::GetMoneyBonusFactor(Key);
    const Relic* held = Relic::FindOwned(MidasTouchRelic::Key);
    if (held)
        SetAttackSpeed(MidasTouchRelic::NewAttackSpeed * (1.0 + AttackSpeedScaling * GetDefaultMultiplier(_StarLevel)));
    else if (_MidasTouchRelic)
        SetAttackSpeed(_ScaledAttackSpeed()); // the relic was lost: back to the star-scaled speed
    _MidasTouchRelic = held;
}

void Midas::ApplyStarLevelScaling(std::int64_t star_level) {
    // Stored before the early return, because the gold formulas and _ScaledAttackSpeed read it, at
    // star 1 too.
    _StarLevel = star_level;
    if (star_level <= 1) return;
    DefensiveCarriage::ApplyStarLevelScaling(star_level);
    const double m = GetDefaultMultiplier(star_level);
    SetAttackSpeed(_ScaledAttackSpeed());
    SetDamage(_base_stats.Damage.value_or(0.0) * (1.0 + DamageScaling * m));
    // The chance is added, not multiplied: star 3 gives the base chance plus 0.2.
    CriticalStrikeChance = _base_stats.CriticalStrikeChance.value_or(0.0) + static_cast<double>(star_level - 1) * AdditionalCritChancePerLevel;
    // This must come after the star-scaled speed is set, since it overrides it while the relic is
    // held.
    if (Relic::IsKeyOwned(MidasTouchRelic::Key)) SetAttackSpeed(MidasTouchRelic::NewAttackSpeed * (1.0 + AttackSpeedScaling * m));
}

Engine::ErrorCode Midas::LoadState(Engine::BinaryReader& file, std::uint16_t version) {
    const Engine::ErrorCode result = DefensiveCarriage::LoadState(file, version);
    // The factor is worked out anew from the relic, whatever result the base load returned.
    MoneyBonusFactor = PiggyBankRelic::GetMoneyBonusFactor(Key);
    return result;
}

void Midas::Process(double delta) {
    DefensiveCarriage::Process(delta);
    if (!CanAttack()) return;
    Creature* target = GetCurrentTarget();
    if (!target) target = AcquireTarget();
    // Giving up here starts no cooldown, so the next frame tries again.
    if (!target || !target->IsInsideTree()) return;
    Fire(target);
}

void Midas::Fire(Creature* target) {
    GameScene* scene = GameScene::Instance();
    if (!scene || !target) return;
    auto* touch = dynamic_cast<MidasProjectile*>(CreateProjectile());
    if (!touch) return;
    if (_Effect) {
        _Effect->Show();
        _Effect->Play(TouchAnimation);
    }
    scene->AddChild(touch);
    Engine::Color tint = touch->GetModulate();
    tint.a = static_cast<float>(EffectOpacity);
    touch->SetModulate(tint);
    touch->Fire(target); // a picture only: the damage is dealt here
    OnHit(target);
    TriggerAttackTimer(true);
}

// A factor of 0.5 turns 100 gold into 150; a factor of practically zero returns the amount
// untouched.
LargeNumber Midas::_WithPiggyBank(const LargeNumber& amount) const {
    if (std::abs(MoneyBonusFactor) < 1e-9) return amount;
    return EconomicCarriage::ApplyFactor(amount, 1.0 + MoneyBonusFactor);
}

void Midas::OnHit(Creature* creature) {
    if (!creature) return;
    const CreatureRef ref(creature);
    // Position and gem scale are read before the damage, as a kill may take the creature away
    // while the gem and the relic payout still need them.
    const Engine::Vector2 at = creature->MapPosition();
    const double scale = creature->GemValueScale;
    const double damage = CalculateAttackDamage();
    // Read right after the damage roll it belongs to, before the hit can set off anything else
    // that rolls.
    const bool critical = LastAttackWasCrit;
    const bool killed = InflictDamage(creature, damage);
    const LargeNumber g = GameVars::GetCachedTotalGemValue();
    if (critical || killed) {
        const LargeNumber money = _WithPiggyBank(GoldLinear(g, _StarLevel).add(GoldExponential(g, _StarLevel)));
        GenerateMoneyLargeNumber(money);
        GameScene::SpawnGem(money, at);
    }
    if (!Relic::IsKeyOwned(MidasTouchRelic::Key)) return;
    const double bonus = MidasTouchRelic::GemValueScaling * static_cast<double>(_StarLevel);
    Creature* alive = ref.Get();
    if (!killed && alive && alive->IsAlive()) {
        alive->GemValueScale += bonus;
    } else if (killed) {
        // Only the raise is paid: the gem's worth with the bonus less its worth at the scale it
        // had before this hit.
        const LargeNumber extra = _WithPiggyBank(g.multiply_percent(scale + bonus).subtract(g.multiply_percent(scale)));
        GameScene::AddGoldLargeNumber(extra, false);
        GenerateMoneyLargeNumber(extra);
    }
}

void Midas::AnimationEnded() {
    if (!_Effect) return;
    _Effect->Play(DefaultAnimation);
    _Effect->Hide();
}
