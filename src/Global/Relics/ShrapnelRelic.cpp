/*
 * Caches the bleed, burn and area values for the current stack count and builds the texts from the
 * same static formulas. The cached fields are plain copies, so each path that sets Count has to
 * end in _Compute.
 */
#include "Global/Relics/ShrapnelRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Util/NumberFormat.h"

ShrapnelRelic::ShrapnelRelic() : Relic(Key) {
    Rarity = RelicRarity::Uncommon;
    CarriagesTargeted = {GrenadeKey};
    _Compute();
}

// With Count 3 this gives 15 bleeds, 3 burns and an area increase of 200.
void ShrapnelRelic::_Compute() {
    Bleeds = GetBleedStacks(Count);
    Burns = GetBurningStacks(Count);
    AreaOfEffectIncrease = GetAreaOfEffectIncrease(Count);
}

void ShrapnelRelic::OnAcquired() {
    UpgradeOrAddCarriage(GrenadeKey);
    _Compute();
}

Engine::ErrorCode ShrapnelRelic::LoadState(Engine::BinaryReader& file) {
    const Engine::ErrorCode code = Relic::LoadState(file);
    // Count is only relied on after a successful load; on an error the cached values stay as they
    // were.
    if (code == Engine::ErrorCode::Ok) _Compute();
    return code;
}

std::string ShrapnelRelic::DescribeAt(std::int64_t count, bool preview) const {
    return Engine::TrFormat(
        DescriptionKey(Key),
        {{"burns", CountedValue(count, preview, [](std::int64_t n) { return NumberFormat::Format(static_cast<double>(GetBurningStacks(n))); })},
         {"bleeds", CountedValue(count, preview, [](std::int64_t n) { return NumberFormat::Format(static_cast<double>(GetBleedStacks(n))); })},
         {"aoe", CountedValue(count, preview, [](std::int64_t n) { return NumberFormat::Format(GetAreaOfEffectIncrease(n)); })},
         {"carriage_name", GetCarriageDisplayNameWithRarityColor(GrenadeKey)}});
}

std::string ShrapnelRelic::GainTextAt(std::int64_t) const { return CreateUpgradeOrGainOneText(GrenadeKey); }
