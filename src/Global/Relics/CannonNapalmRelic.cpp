/*
 * Supplies the burning patch's size and tick damage, and hands out the cannon. The getters without
 * arguments look up the held relic and pass its count to the header's overloads, which the
 * description also uses, so shown and applied values agree.
 */
#include "Global/Relics/CannonNapalmRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Util/NumberFormat.h"

CannonNapalmRelic::CannonNapalmRelic() : Relic(Key) {
    Rarity = RelicRarity::Common;
    IsUnique = false;
    HeroRelic = true;
    CarriagesTargeted = {CannonKey};
}

double CannonNapalmRelic::GetAreaOfEffect() {
    // The argument selects the static overload, so this does not call itself. Two stacks give 150
    // + 100 = 250.
    return OwnedValue(Key, 0.0, [](const Relic& relic) { return GetAreaOfEffect(relic.Count); });
}

double CannonNapalmRelic::GetDamagePerTick() {
    return OwnedValue(Key, 0.0, [](const Relic& relic) { return GetDamagePerTick(relic.Count); });
}

void CannonNapalmRelic::OnAcquired() { AddCarriageToTrain(CannonKey, CannonStarLevel); }

std::string CannonNapalmRelic::DescribeAt(std::int64_t count, bool preview) const {
    return Engine::TrFormat(DescriptionKey(Key),
                            {{"aoe", CountedValue(count, preview, [](std::int64_t n) {
                                  return NumberFormat::FormatNumberWithSeparators(GetAreaOfEffect(n), false);
                              })},
                             {"percent_damage", CountedValue(count, preview, [](std::int64_t n) {
                                  return NumberFormat::FormatPercent(GetDamagePerTick(n));
                              })}});
}

// The count is ignored because each acquisition hands out one cannon; keep this in step with
// OnAcquired.
std::string CannonNapalmRelic::GainTextAt(std::int64_t) const { return CreateGainOneText(CannonKey, CannonStarLevel, 1); }
