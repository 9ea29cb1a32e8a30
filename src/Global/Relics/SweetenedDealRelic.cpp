#include "Global/Relics/SweetenedDealRelic.h"

#include "Engine/Translation/TranslationServer.h"
#include "Util/NumberFormat.h"

SweetenedDealRelic::SweetenedDealRelic() : Relic(Key) { Rarity = RelicRarity::Rare; }

double SweetenedDealRelic::GetChanceToUpgrade() {
    const auto* relic = dynamic_cast<const SweetenedDealRelic*>(FindOwned(Key));
    return relic ? relic->Chance : 0.0;
}

Engine::ErrorCode SweetenedDealRelic::LoadState(Engine::BinaryReader& file) {
    const Engine::ErrorCode code = Relic::LoadState(file);
    if (code == Engine::ErrorCode::Ok) _Recompute();
    return code;
}

std::string SweetenedDealRelic::DescribeAt(std::int64_t count, bool preview) const {
    return Engine::TrFormat(DescriptionKey(Key), {{"chance", CountedValue(count, preview, [](std::int64_t n) {
                                                       return NumberFormat::FormatPercent(BaseChance * static_cast<double>(n));
                                                   })}});
}
