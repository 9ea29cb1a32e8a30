/*
 * Keeps three bonuses cached on the relic and offers static queries that fall back to a neutral
 * value when it is not held. _Recompute refreshes the cache on pickup, on each count change and
 * after loading, so the ticket and health queries only read it.
 */
#include "Global/Relics/DealDevilRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Util/NumberFormat.h"

namespace {

// Null when no relic is found under the key or when it is of another type.
const DealDevilRelic* Owned() { return dynamic_cast<const DealDevilRelic*>(Relic::FindOwned(DealDevilRelic::Key)); }

} // namespace

DealDevilRelic::DealDevilRelic() : Relic(Key) { Rarity = RelicRarity::Uncommon; }

double DealDevilRelic::BonusGemValueFactor() { return IsOwned() ? BonusGemValue : 0.0; }

double DealDevilRelic::ApplyIncreasedTicketRate(double rate) {
    const DealDevilRelic* relic = Owned();
    // A cached TicketRate of 2.0 multiplies the rate by 3.
    return relic ? rate * (1.0 + relic->TicketRate) : rate;
}

LargeNumber DealDevilRelic::ModifyGemValue(const LargeNumber& amount) {
    return IsOwned() ? amount.multiply_percent(1.0 + BonusGemValue) : amount;
}

double DealDevilRelic::GetEnemyHealth() {
    const DealDevilRelic* relic = Owned();
    return relic ? relic->EnemyHealth : 0.0;
}

// Must run after every change of Count. An effective count of 2 gives 4.0, 4.0 and 0.5.
void DealDevilRelic::_Recompute() {
    const auto n = static_cast<double>(EffectiveCount(Count));
    GemValue = BonusGemValue * n;
    TicketRate = BonusTicketDropRate * n;
    EnemyHealth = BonusEnemyHealth * n;
}

Engine::ErrorCode DealDevilRelic::LoadState(Engine::BinaryReader& file) {
    const Engine::ErrorCode code = Relic::LoadState(file);
    // The bonuses are derived from Count, so they are rebuilt only after the base load succeeds.
    if (code == Engine::ErrorCode::Ok) _Recompute();
    return code;
}

std::string DealDevilRelic::DescribeAt(std::int64_t count, bool preview) const {
    const auto percent = [](double step) {
        // The step is captured by value because the returned formatter outlives this call.
        return [step](std::int64_t n) { return NumberFormat::FormatPercent(step * static_cast<double>(n)); };
    };
    return Engine::TrFormat(DescriptionKey(Key), {{"gem_value", CountedValue(count, preview, percent(BonusGemValue))},
                                                  {"ticket_rate", CountedValue(count, preview, percent(BonusTicketDropRate))},
                                                  {"enemy_health", CountedValue(count, preview, percent(BonusEnemyHealth))}});
}
