/*
 * Sets up the relic, hands out its Midas carriage and writes its texts; the touch values
 * themselves are only constants here.
 */
#include "Global/Relics/MidasTouchRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Util/NumberFormat.h"

MidasTouchRelic::MidasTouchRelic() : Relic(Key) {
    Rarity = RelicRarity::Uncommon;
    CarriagesTargeted = {MidasKey};
}

void MidasTouchRelic::OnAcquired() { AddCarriageToTrain(MidasKey, 1); }

std::string MidasTouchRelic::DescribeAt(std::int64_t, bool) const {
    // GemValueScaling is a fraction like the other percentages, so 5.0 stands for 500 %.
    return Engine::TrFormat(DescriptionKey(Key), {{"carriage_name", GetCarriageDisplayNameWithRarityColor(MidasKey)},
                                                  {"scaling", WrapValueColor(NumberFormat::FormatPercent(GemValueScaling))}});
}

std::string MidasTouchRelic::GainTextAt(std::int64_t) const { return CreateGainOneText(MidasKey, 1, 1); }
