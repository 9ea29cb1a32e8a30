/*
 * Turns critical hits of the train's weapon carriages into gold and raises the critical chance
 * given by relics. _Connect hooks the weapons already on the train and listens for later ones;
 * each paying hit adds to GPMBuffer, which Process empties once a frame. Count changes refresh the
 * cached values, and certain boss kills refresh GemValue. _AppliedCritChance must mirror this
 * relic's share of GameVars::RelicCritChance, or taking the share back would leave a remainder.
 */
#include "Global/Relics/PillageRelic.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "Engine/Files/BinaryReader.h"
#include "Engine/Translation/TranslationServer.h"
#include "GameObjects/Creatures/Creature.h"
#include "GameObjects/Train/DefensiveCarriage.h"
#include "GameObjects/Train/Train.h"
#include "GameObjects/Train/TrainCarriage.h"
#include "Global/GameVars.h"
#include "Global/Global.h"
#include "Global/Rand.h"
#include "Scenes/GameScripts/GameScene.h"
#include "UI/Game/InGameSideBarUI.h"
#include "Util/NumberFormat.h"

PillageRelic::PillageRelic() : Relic(Key) {
    Rarity = RelicRarity::Rare;
    IsUnique = false;
    SetProcess(true);
}

// One stack already reaches the cap of 1.0, so further stacks raise only the other values.
double PillageRelic::ChanceAt(std::int64_t count) { return std::min(ChanceToGenerateGem * static_cast<double>(EffectiveCount(count)), 1.0); }
double PillageRelic::CritChanceAt(std::int64_t count) { return BonusCritChance * static_cast<double>(EffectiveCount(count)); }
double PillageRelic::GemValueFactorAt(std::int64_t count) {
    const auto n = static_cast<double>(EffectiveCount(count));
    return GemValueFactor * n * n;
}
double PillageRelic::SuperBossFactorAt(std::int64_t count) { return ScaledValue(SuperBossKillFactor, SuperBossKillFactorIncreasePerCount, count); }

std::int64_t PillageRelic::PayoutMultiplier(std::int64_t count, std::int64_t super_bosses) {
    // With 2 stacks and 3 super bosses, f is 8 and s is 3, so the result is 8 x (1 + 2 x 3) = 56.
    // A negative boss count is taken as 0.
    const double value = std::round(GemValueFactorAt(count) * (1.0 + (SuperBossFactorAt(count) - 1.0) * static_cast<double>(std::max<std::int64_t>(super_bosses, 0))));
    // Casting a double beyond the int64 range is undefined, so the value saturates first. The
    // negated comparison catches NaN as well.
    if (!(value < 9.2e18)) return INT64_MAX;
    return static_cast<std::int64_t>(value);
}

void PillageRelic::_WorkOutGemValue() {
    SuperBossesKilled = GameVars::SuperBossesKilled;
    GemValue = PayoutMultiplier(Count, SuperBossesKilled);
}

void PillageRelic::_ApplyCritChance() {
    // The old share is taken out before the new one goes in, which leaves the shares of other
    // relics alone. Going from 1 to 2 stacks subtracts 0.15 and adds 0.30.
    GameVars::RelicCritChance -= _AppliedCritChance;
    CritChance = CritChanceAt(Count);
    GameVars::RelicCritChance += CritChance;
    _AppliedCritChance = CritChance;
}

void PillageRelic::_OnStacksChanged() {
    Chance = ChanceAt(Count);
    _ApplyCritChance();
    _WorkOutGemValue();
}

void PillageRelic::_OnCarriageAdded(TrainCarriage* carriage) {
    DefensiveCarriage* weapon = carriage ? carriage->DefCarriage() : nullptr;
    if (!weapon) return;
    std::erase_if(_Weapons, [](const Engine::WeakRef<DefensiveCarriage>& held) { return held.Get() == nullptr; });
    // The strike handler below is a lambda, so this list is what shows that a weapon is already
    // hooked. A second connection would pay each critical hit twice.
    if (std::any_of(_Weapons.begin(), _Weapons.end(), [weapon](const auto& held) { return held.Get() == weapon; })) return;
    _Weapons.emplace_back(weapon);
    // The lambda holds a weak handle, so it does not keep the weapon alive, and passes on the
    // weapon because the signal's own arguments do not name it.
    weapon->CriticalStrikeDelivered.Connect(this, [this, handle = Engine::WeakRef<DefensiveCarriage>(weapon)](Creature*, double) {
        if (const DefensiveCarriage* striker = handle.Get()) _OnCriticalStrike(*striker);
    });
    if (!weapon->BossKilled.IsConnected(this, &PillageRelic::_OnBossKilled)) weapon->BossKilled.Connect(this, &PillageRelic::_OnBossKilled);
}

void PillageRelic::_Connect() {
    Train* train = Global::Player();
    if (!train) return;
    if (!train->CarriageAdded.IsConnected(this, &PillageRelic::_OnCarriageAdded))
        train->CarriageAdded.Connect(this, &PillageRelic::_OnCarriageAdded);
    // Carriages that joined before the relic raise no further signal, so they are hooked here.
    // Repeated calls are harmless, as _OnCarriageAdded skips known weapons.
    for (TrainCarriage* carriage : train->Carriages) _OnCarriageAdded(carriage);
}

void PillageRelic::OnAcquired() {
    if (!Global::Player()) return;
    _Connect();
    Chance = ChanceAt(Count);
    _ApplyCritChance();
    _WorkOutGemValue();
}

void PillageRelic::OnLost() {
    // Give back the relic's share of the critical chance.
    GameVars::RelicCritChance -= _AppliedCritChance;
    // Zeroed so that a second call, or a later _ApplyCritChance, does not subtract the same share
    // again.
    _AppliedCritChance = 0.0;
}

Engine::ErrorCode PillageRelic::LoadState(Engine::BinaryReader& file) {
    if (const Engine::ErrorCode code = Relic::LoadState(file); code != Engine::ErrorCode::Ok) return code;
    // The run variables start a loaded run with RelicCritChance at 0, so the share goes in anew.
    _AppliedCritChance = 0.0;
    OnAcquired();
    return Engine::ErrorCode::Ok;
}

void PillageRelic::_OnBossKilled(Creature* boss) {
    // The total is read afresh from the run variables instead of being counted up here, so
    // GemValue cannot drift from it.
    if (boss && boss->IsSuperBoss && boss->DropsGem) _WorkOutGemValue();
}

void PillageRelic::_OnCriticalStrike(const DefensiveCarriage& weapon) {
    if (!weapon.LastAttackWasCrit) return;
    if (!Rand::Chance(Chance)) return;
    GPMBuffer.mutable_add(GameVars::GetCachedTotalGemValue().multiply_int(GemValue));
}

void PillageRelic::Process(double delta) {
    Relic::Process(delta);
    // The meter's clock has to advance on frames without gold too, hence its place before the
    // early return.
    GPM.UpdateGameTime(delta);
    if (!GPMBuffer.is_greater_than_zero()) return;
    GPM.AddGoldLargeNumber(GPMBuffer);
    if (GameScene* scene = GetGameScene(); scene && scene->side_bar) scene->side_bar->AddGoldLargeNumber(GPMBuffer);
    GPMBuffer = LargeNumber();
}

// The values come from the static functions at the given count, not from the cached fields, so a
// preview of another count leaves the relic unchanged.
std::string PillageRelic::DescribeAt(std::int64_t count, bool preview) const {
    const std::string chance = WrapValueColor(NumberFormat::FormatPercent(ChanceAt(count)));
    return Engine::TrFormat(
        DescriptionKey(Key),
        {{"chance", chance},
         {"crit_chance", CountedValue(count, preview, [](std::int64_t n) { return NumberFormat::FormatPercent(CritChanceAt(n)); })},
         {"gem_value", CountedValue(count, preview, [](std::int64_t n) { return NumberFormat::FormatFloat(std::round(GemValueFactorAt(n)), 0); })},
         {"superboss_factor", CountedValue(count, preview, [](std::int64_t n) { return NumberFormat::FormatFloat(SuperBossFactorAt(n), 1); })}});
}

std::string PillageRelic::GetTooltipText() const {
    return GetFormattedDescription(false) + GoldPerMinuteLine(GPM) +
           fmt::format("\n{}: {}x", Engine::Tr("PILLAGE_CURRENT_VALUE"), NumberFormat::FormatFloat(static_cast<double>(GemValue), 2));
}
