#include "Global/Relics/StaticDischargeRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Global/Relics/ElectricCoilRelic.h"
#include "Global/Relics/RelicMerge.h"
#include "Util/NumberFormat.h"

StaticDischargeRelic::StaticDischargeRelic() : Relic(Key) {}

void StaticDischargeRelic::OnAcquired() {
    UpgradeOrAddCarriage(ChainlitKey);
    if (ElectricCoilRelic::CanMergeRelicsForElectricCoil()) RelicMerge::Schedule(*this, [] { ElectricCoilRelic::MergeRelicsForElectricCoil(); });
}

std::string StaticDischargeRelic::DescribeAt(std::int64_t, bool) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"chainlit", GetCarriageDisplayNameWithRarityColor(ChainlitKey)},
                                                  {"damage_increase", WrapValueColor(NumberFormat::FormatPercent(DamageIncrease))}});
}

std::string StaticDischargeRelic::GainTextAt(std::int64_t) const { return CreateUpgradeOrGainOneText(ChainlitKey); }
