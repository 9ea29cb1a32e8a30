#include "Global/Relics/TurretOffenseRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Global/Relics/FlameturretRelic.h"
#include "Global/Relics/RelicMerge.h"
#include "Util/NumberFormat.h"

namespace {

const TurretOffenseRelic* Held() { return dynamic_cast<const TurretOffenseRelic*>(Relic::FindOwned(TurretOffenseRelic::Key)); }

} // namespace

TurretOffenseRelic::TurretOffenseRelic() : Relic(Key) {}

double TurretOffenseRelic::GetAreaOfEffect(std::int64_t count) const {
    return BaseAreaOfEffect + AreaOfEffectPerCount * static_cast<double>(CountOrOwn(count));
}

double TurretOffenseRelic::GetIncreasedDamagePercentTaken(std::int64_t count) const {
    return BasePercentDamage + PercentDamagePerCount * static_cast<double>(CountOrOwn(count));
}

double TurretOffenseRelic::GetBonusTurretDamage(std::int64_t count) const {
    return BaseBonusTurretDamagePercent + BonusTurretDamagePercentPerLevel * static_cast<double>(CountOrOwn(count));
}

double TurretOffenseRelic::GetTurretBonusDamagePercent() {
    const TurretOffenseRelic* relic = Held();
    return relic ? relic->GetBonusTurretDamage() : 0.0;
}

double TurretOffenseRelic::GetAreaOfEffect() {
    const TurretOffenseRelic* relic = Held();
    return relic ? relic->GetAreaOfEffect(0) : 0.0;
}

double TurretOffenseRelic::GetIncreasedDamagePercentTaken() {
    const TurretOffenseRelic* relic = Held();
    return relic ? relic->GetIncreasedDamagePercentTaken(0) : 0.0;
}

// Only a new relic comes here; a further stack hands out nothing and merges nothing.
void TurretOffenseRelic::OnAcquired() {
    UpgradeOrAddCarriage(TurretKey);
    if (FlameturretRelic::CanMergeRelicsForFlameturret()) RelicMerge::Schedule(*this, [] { FlameturretRelic::MergeRelicsForFlameturret(); });
}

std::string TurretOffenseRelic::DescribeAt(std::int64_t count, bool preview) const {
    return Engine::TrFormat(DescriptionKey(Key),
                            {{"aoe", CountedValue(count, preview, [this](std::int64_t n) {
                                  return NumberFormat::FormatNumberWithSeparators(GetAreaOfEffect(n), false);
                              })},
                             {"damage_taken", CountedValue(count, preview, [this](std::int64_t n) {
                                  return NumberFormat::FormatPercent(GetIncreasedDamagePercentTaken(n));
                              })},
                             {"damage", CountedValue(count, preview, [this](std::int64_t n) {
                                  return NumberFormat::FormatPercent(GetBonusTurretDamage(n));
                              })}});
}

std::string TurretOffenseRelic::GainTextAt(std::int64_t) const { return CreateUpgradeOrGainOneText(TurretKey); }
