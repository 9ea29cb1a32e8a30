#include "Global/Relics/SpinningBeamsRelic.h"

#include <algorithm>

#include "Engine/Translation/TranslationServer.h"
#include "Util/NumberFormat.h"

SpinningBeamsRelic::SpinningBeamsRelic() : Relic(Key) {
    Rarity = RelicRarity::Rare;
    IsUnique = false;
    MaxCount = MaxStacks;
    CarriagesTargeted = {BeamKey};
}

std::int64_t SpinningBeamsRelic::HeldCount() {
    return OwnedValue<std::int64_t>(Key, 0, [](const Relic& relic) {
        return std::clamp<std::int64_t>(relic.Count, 1, MaxStacks);
    });
}

const char* SpinningBeamsRelic::SecondBeamColor(std::int64_t count, bool preview) {
    return count > 1 || (count == 1 && preview) ? SecondBeamOnColor : SecondBeamOffColor;
}

void SpinningBeamsRelic::OnAcquired() { UpgradeOrAddCarriage(BeamKey); }

std::string SpinningBeamsRelic::DescribeAt(std::int64_t count, bool preview) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"carriage_name", GetCarriageDisplayNameWithRarityColor(BeamKey)},
                                                  {"damage", NumberFormat::FormatPercent(DamagePercent)},
                                                  {"color", SecondBeamColor(count, preview)}});
}

std::string SpinningBeamsRelic::GainTextAt(std::int64_t) const { return CreateUpgradeOrGainOneText(BeamKey, 1); }
