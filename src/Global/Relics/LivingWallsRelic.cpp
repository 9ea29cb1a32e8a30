/*
 * Sets the relic's stacking limits, describes its shield share and renews the cached share after a
 * load.
 */
#include "Global/Relics/LivingWallsRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Util/NumberFormat.h"

LivingWallsRelic::LivingWallsRelic() : Relic(Key) {
    IsUnique = false;
    MaxCount = 10;
}

std::string LivingWallsRelic::DescribeAt(std::int64_t count, bool preview) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"value", CountedValue(count, preview, [](std::int64_t n) {
                                                       return NumberFormat::FormatPercent(GetShieldAmount(n));
                                                   })}});
}

Engine::ErrorCode LivingWallsRelic::LoadState(Engine::BinaryReader& file) {
    const Engine::ErrorCode code = Relic::LoadState(file);
    // Amount is derived from Count and has to follow the base load; 3 stacks give 0.3. A failed
    // load leaves the cached share alone.
    if (code == Engine::ErrorCode::Ok) _Cache();
    return code;
}
